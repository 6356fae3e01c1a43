#include "QtRegionalSettings.h"
#include "CaseName.h"
#include "DateTimeToText.h"
#include "LocaleCases.h"

#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Found by argument-dependent lookup, so it lives beside TLocaleCase in the global namespace.
void PrintTo(const TLocaleCase& c, std::ostream* os)
{
    *os << c.Name;
}

namespace {

class LocaleTest : public ::testing::TestWithParam<TLocaleCase> {};

TEST_P(LocaleTest, ReadsTheMeasuredSettings)
{
    const auto& c = GetParam();
    const TRegionalSettings settings = RegionalSettingsFromLocale(QLocale(QString::fromUtf8(c.Name)));
    EXPECT_EQ(settings.ShortDatePattern, c.ShortDatePattern);
    EXPECT_EQ(settings.DateSeparator, c.DateSeparator);
    EXPECT_EQ(settings.TimeSeparator, c.TimeSeparator);
    EXPECT_EQ(settings.TwelveHourClock, c.TwelveHourClock);
    EXPECT_EQ(settings.LeadingZeroOnHour, c.LeadingZeroOnHour);
    EXPECT_EQ(settings.DesignatorPlace, c.DesignatorPlace);
    EXPECT_EQ(settings.Calendar, TCalendar::Gregorian);
    EXPECT_EQ(DateTimeToText(LocaleCaseTime, settings), c.Text);
}

INSTANTIATE_TEST_SUITE_P(Measured, LocaleTest, ::testing::ValuesIn(LocaleCases), CaseName());

struct DigitsCase {
    const char* what;
    QLocale locale;
    const char* zero;
    const char* nine;
};

class QtDigitsTest : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(QtDigitsTest, ReadsTheLocalesDigits)
{
    const auto& c = GetParam();
    const TRegionalSettings settings = RegionalSettingsFromLocale(c.locale);
    EXPECT_EQ(settings.Digits[0], c.zero);
    EXPECT_EQ(settings.Digits[9], c.nine);
}

INSTANTIATE_TEST_SUITE_P(
    Table, QtDigitsTest,
    ::testing::Values(DigitsCase{"ASCII", QLocale(QLocale::English, QLocale::UnitedStates), "0", "9"},
                      DigitsCase{"Arabic-Indic", QLocale(QLocale::Arabic, QLocale::Egypt), "٠", "٩"},
                      DigitsCase{"Extended Arabic-Indic", QLocale(QLocale::Persian, QLocale::Iran), "۰", "۹"},
                      DigitsCase{"Devanagari", QLocale(QLocale::Marathi, QLocale::India), "०", "९"},
                      DigitsCase{"Adlam, outside the Basic Multilingual Plane",
                                 QLocale(QLocale::Fulah, QLocale::AdlamScript, QLocale::Guinea), "𞥐", "𞥙"}),
    CaseName());

TEST(LocaleTest, ReadsNamesDesignatorsAndLanguage)
{
    const TRegionalSettings taiwan = RegionalSettingsFromLocale(QLocale(QLocale::Chinese, QLocale::Taiwan));
    EXPECT_EQ(taiwan.MorningDesignator, "上午");
    EXPECT_EQ(taiwan.AfternoonDesignator, "下午");
    EXPECT_EQ(taiwan.LongDayNames[0], "星期日");
    EXPECT_EQ(taiwan.LongDayNames[6], "星期六");
    EXPECT_TRUE(taiwan.EastAsianLanguage);

    const TRegionalSettings german = RegionalSettingsFromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.ShortMonthNames[2], "März");
    EXPECT_EQ(german.LongMonthNames[11], "Dezember");
    EXPECT_EQ(german.ShortDayNames[0], "So.");
    EXPECT_FALSE(german.EastAsianLanguage);

    EXPECT_TRUE(RegionalSettingsFromLocale(QLocale(QLocale::Japanese, QLocale::Japan)).EastAsianLanguage);
    EXPECT_TRUE(RegionalSettingsFromLocale(QLocale(QLocale::Korean, QLocale::SouthKorea)).EastAsianLanguage);
}

struct DateFormatCase {
    const char* what;
    const char* format;
    const char* text; // of 2026-03-05
    const char* separator;
};

class QtDateFormatTest : public ::testing::TestWithParam<DateFormatCase> {};

// Checked through the rendered date: what matters is that our pattern shows what Qt would.
TEST_P(QtDateFormatTest, ShowsWhatQtShows)
{
    const auto& c = GetParam();
    TRegionalSettings settings;
    ReadQtDateFormat(QString::fromUtf8(c.format), settings);
    EXPECT_EQ(DateTimeToText(EncodeDayTime(2026, 3, 5), settings), c.text) << c.what;
    EXPECT_EQ(settings.DateSeparator, c.separator) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, QtDateFormatTest,
    ::testing::Values(DateFormatCase{"quoted non-letters", "d.MM.yy 'г'.", "5.03.26 г.", "."},
                      DateFormatCase{"quoted letters stay literal", "d 'de' MMMM", "5 de March", " "},
                      DateFormatCase{"unquoted letters Qt shows as they are", "d x M", "5 x 3", " "},
                      DateFormatCase{"Qt shows e and g as they are", "dd/MM/yyyy e g", "05/03/2026 e g", "/"},
                      DateFormatCase{"Qt's minute letter is no month", "d m", "5 m", " "},
                      DateFormatCase{"Qt's doubled quote is one quote, inside and outside quoted text",
                                     "d''M 'o''clock'", "5'3 o'clock", "'"},
                      DateFormatCase{"a double quote is literal in Qt", "d\"M", "5\"3", "\""},
                      DateFormatCase{"an unclosed quote runs to the end, so no field follows", "d 'MM", "5 MM", "/"},
                      DateFormatCase{"direction marks are no separator", "d\u200F/M\u200F/yyyy", "5\u200F/3\u200F/2026",
                                     "/"},
                      DateFormatCase{"letters are no separator", "yyyy年M月d日", "2026年3月5日", "/"},
                      DateFormatCase{"no separator at all", "yyyyMMdd", "20260305", "/"},
                      DateFormatCase{"text after the last field is no separator", "yyyy.", "2026.", "/"},
                      DateFormatCase{"an empty format leaves the default", "", "3/5/26", "/"}),
    CaseName());

struct TimeFormatCase {
    const char* what;
    const char* format;
    bool twelveHourClock;
    bool leadingZeroOnHour;
    TDesignatorPlace designatorPlace;
    const char* separator;
};

class QtTimeFormatTest : public ::testing::TestWithParam<TimeFormatCase> {};

TEST_P(QtTimeFormatTest, GivesTheHourSettings)
{
    const auto& c = GetParam();
    TRegionalSettings settings;
    ReadQtTimeFormat(QString::fromUtf8(c.format), settings);
    EXPECT_EQ(settings.TwelveHourClock, c.twelveHourClock) << c.what;
    EXPECT_EQ(settings.LeadingZeroOnHour, c.leadingZeroOnHour) << c.what;
    EXPECT_EQ(settings.DesignatorPlace, c.designatorPlace) << c.what;
    EXPECT_EQ(settings.TimeSeparator, c.separator) << c.what;
}

constexpr auto Before = TDesignatorPlace::BeforeTime;
constexpr auto After = TDesignatorPlace::AfterTime;

INSTANTIATE_TEST_SUITE_P(
    Table, QtTimeFormatTest,
    ::testing::Values(
        TimeFormatCase{"AP after", "h:mm AP", true, false, After, ":"},
        TimeFormatCase{"ap before", "ap h:mm", true, false, Before, ":"},
        TimeFormatCase{"A with a leading zero", "hh:mm A", true, true, After, ":"},
        TimeFormatCase{"a before without a space", "ah:mm", true, false, Before, ":"},
        TimeFormatCase{"B, the day period of the Chinese locales", "Bh:mm", true, false, Before, ":"},
        TimeFormatCase{"h without AM/PM counts to 23", "h:mm", false, false, After, ":"},
        TimeFormatCase{"H keeps the 24-hour clock beside AM/PM", "H:mm AP", false, false, After, ":"},
        TimeFormatCase{"dot separator", "HH.mm", false, true, After, "."},
        TimeFormatCase{"quoted text after the minutes is ignored", "H:mm 'ч'.", false, false, After, ":"},
        TimeFormatCase{"a word between hour and minutes gives the colon", "HH 'h' mm", false, true, After, ":"},
        TimeFormatCase{"a word beside a non-letter gives the colon too", "h སྐར་ mm AP", true, false, After, ":"},
        TimeFormatCase{"words before the hour and after the minutes do not count", "'Kl'. H.mm 'Uhr'", false, false,
                       After, "."},
        TimeFormatCase{"multi-byte separator", "H\u2236mm", false, false, After, "\u2236"},
        TimeFormatCase{"no separator", "HHmm", false, true, After, ":"},
        TimeFormatCase{"without an hour the defaults stand", "mm:ss", true, false, After, ":"}),
    CaseName());

} // namespace
