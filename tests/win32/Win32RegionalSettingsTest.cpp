#include "Win32RegionalSettings.h"
#include "CaseName.h"

#include "Utf16.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <ostream>

namespace {

struct LocaleCase {
    const char* name;
    LCID locale;
    bool twelveHourClock;
    // Checked on the 12-hour clock only.
    TDesignatorPlace designatorPlace;
    const char* morningDesignator;
    bool eastAsianLanguage;
    const char* dateSeparator;
    const char* sunday;
};

void PrintTo(const LocaleCase& c, std::ostream* out)
{
    *out << c.name;
}

// Facts of these locales that Windows and Wine agree on (their data differ elsewhere,
// such as the Korean designators). None of them is the test prefix's user locale, so no
// user change applies.
const LocaleCase LocaleCases[] = {
    {"de_DE", MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT), false, {}, "", false, ".", "Sonntag"},
    {"zh_TW", MAKELCID(MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL), SORT_DEFAULT), true,
     TDesignatorPlace::BeforeTime, "上午", true, "/", "星期日"},
    {"ja_JP",
     MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), SORT_DEFAULT),
     false,
     {},
     "",
     true,
     "/",
     "日曜日"},
};

class LocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleTest, ReadsTheLocalesSettings)
{
    const auto& c = GetParam();
    const TRegionalSettings settings = LoadWin32RegionalSettings(c.locale);
    EXPECT_EQ(settings.TwelveHourClock, c.twelveHourClock);
    if (c.twelveHourClock) {
        EXPECT_EQ(settings.DesignatorPlace, c.designatorPlace);
        EXPECT_EQ(settings.MorningDesignator, c.morningDesignator);
    }
    EXPECT_EQ(settings.EastAsianLanguage, c.eastAsianLanguage);
    EXPECT_EQ(settings.DateSeparator, c.dateSeparator);
    // Windows counts the days from Monday; the settings from Sunday.
    EXPECT_EQ(settings.LongDayNames[0], c.sunday);
    EXPECT_EQ(settings.Calendar, TCalendar::Gregorian);
}

INSTANTIATE_TEST_SUITE_P(Table, LocaleTest, ::testing::ValuesIn(LocaleCases), CaseName());

TEST(Win32RegionalSettings, NamesRunFromSundayAndFromJanuary)
{
    const TRegionalSettings settings =
        LoadWin32RegionalSettings(MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT));
    EXPECT_EQ(settings.LongDayNames[1], "Montag");
    EXPECT_EQ(settings.LongDayNames[6], "Samstag");
    EXPECT_EQ(settings.LongMonthNames[0], "Januar");
    EXPECT_EQ(settings.LongMonthNames[11], "Dezember");
}

// Windows' own date texts keep ASCII digits in every locale and substitute the locale's
// when the text is drawn: the program's text must not bring them in a second time.
TEST(Win32RegionalSettings, DigitsStayAsciiWhereTheLocaleHasItsOwn)
{
    const TRegionalSettings settings =
        LoadWin32RegionalSettings(MAKELCID(MAKELANGID(LANG_ARABIC, SUBLANG_ARABIC_EGYPT), SORT_DEFAULT));
    EXPECT_EQ(settings.Digits, TRegionalSettings{}.Digits);
}

TEST(Win32RegionalSettings, LocaleThatCannotBeReadKeepsTheDefaults)
{
    EXPECT_EQ(LoadWin32RegionalSettings(0x7FFF), TRegionalSettings{});
}

// The user's own changes, as the Control Panel makes them (SetLocaleInfoW), put back
// afterwards since the prefix is shared by the other tests.
class UserChangesTest : public ::testing::Test {
protected:
    void Change(LCTYPE type, const std::wstring& value)
    {
        if (!FSaved.count(type)) {
            wchar_t saved[80] = L"";
            GetLocaleInfoW(LOCALE_USER_DEFAULT, type, saved, 80);
            FSaved[type] = saved;
        }
        ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, type, value.c_str()));
    }

    void TearDown() override
    {
        for (const auto& [type, value] : FSaved)
            SetLocaleInfoW(LOCALE_USER_DEFAULT, type, value.c_str());
    }

private:
    std::map<LCTYPE, std::wstring> FSaved;
};

TEST_F(UserChangesTest, UserDefaultFollowsTheChanges)
{
    Change(LOCALE_SSHORTDATE, L"yyyy-MM-dd");
    Change(LOCALE_STIMEFORMAT, L"tt hh.mm.ss");
    Change(LOCALE_S1159, L"vorm.");
    Change(LOCALE_S2359, L"nachm.");
    Change(LOCALE_ICALENDARTYPE, L"4");

    const TRegionalSettings settings = LoadWin32RegionalSettings();
    EXPECT_EQ(settings.ShortDatePattern, "yyyy-MM-dd");
    EXPECT_EQ(settings.DateSeparator, "-");
    EXPECT_EQ(settings.TimeSeparator, ".");
    EXPECT_EQ(settings.MorningDesignator, "vorm.");
    EXPECT_EQ(settings.AfternoonDesignator, "nachm.");
    EXPECT_TRUE(settings.TwelveHourClock);
    EXPECT_TRUE(settings.LeadingZeroOnHour);
    EXPECT_EQ(settings.DesignatorPlace, TDesignatorPlace::BeforeTime);
    EXPECT_EQ(settings.Calendar, TCalendar::TaiwanEra);

    Change(LOCALE_STIMEFORMAT, L"H:mm:ss");
    Change(LOCALE_ICALENDARTYPE, L"1");
    const TRegionalSettings changed = LoadWin32RegionalSettings();
    EXPECT_FALSE(changed.TwelveHourClock);
    EXPECT_FALSE(changed.LeadingZeroOnHour);
    EXPECT_EQ(changed.TimeSeparator, ":");
    EXPECT_EQ(changed.Calendar, TCalendar::Gregorian);
}

TEST(Utf16, ConvertsBothWaysAndReplacesBrokenBytes)
{
    EXPECT_EQ(ToUtf16("中原標準時間"), L"中原標準時間");
    EXPECT_EQ(ToUtf8(L"連不上主機!"), "連不上主機!");
    EXPECT_EQ(ToUtf16(""), L"");
    EXPECT_EQ(ToUtf16("a\xFF"
                      "b"),
              L"a\xFFFD"
              L"b");
}

} // namespace
