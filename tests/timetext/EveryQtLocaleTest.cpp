// The program's text in every locale Qt knows, held against Qt's own formatter: the
// locale's short date, one space, and its time with seconds (Qt's long time format
// without the time zone). Where the program follows conventions of its own, they are
// written into Qt's side as named rules, each a rewrite of the time format that Qt then
// formats; a disagreement that no rule explains fails, and every disagreement is
// printed under the rule that explains it.
#include "DateTimeToText.h"
#include "QtRegionalSettings.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One piece of a Qt format: a field (a run of one ASCII letter outside quotes; "AP" and
// "ap" are one field) or literal text exactly as the format writes it, quotes included.
struct TPiece {
    QString Text;
    bool Field = false;

    QChar Letter() const { return Field ? Text.front() : QChar(); }
};

using TFormat = std::vector<TPiece>;

bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Qt's fields run while the letter repeats; its AM/PM field "AP" is the exception.
qsizetype FieldLength(const QString& format, qsizetype pos)
{
    const QString pair = format.mid(pos, 2);
    if (pair.compare(u"ap", Qt::CaseInsensitive) == 0)
        return 2;
    qsizetype end = pos;
    while (end < format.size() && format[end] == format[pos])
        ++end;
    return end - pos;
}

TFormat Split(const QString& format)
{
    TFormat pieces;
    qsizetype pos = 0;
    while (pos < format.size()) {
        qsizetype length = 1;
        const bool field = IsAsciiLetter(format[pos]);
        if (field) {
            length = FieldLength(format, pos);
        } else if (format[pos] == u'\'') {
            const qsizetype close = format.indexOf(u'\'', pos + 1);
            length = close < 0 ? format.size() - pos : close - pos + 1;
        }
        const QString text = format.mid(pos, length);
        if (!field && !pieces.empty() && !pieces.back().Field)
            pieces.back().Text += text;
        else
            pieces.push_back({text, field});
        pos += length;
    }
    return pieces;
}

QString Join(const TFormat& format)
{
    QString joined;
    for (const TPiece& piece : format)
        joined += piece.Text;
    return joined;
}

bool HoldsLetter(const TPiece& piece)
{
    const auto codes = piece.Text.toUcs4();
    return std::any_of(codes.begin(), codes.end(), [](char32_t c) { return QChar::isLetter(c); });
}

std::optional<std::size_t> FindField(const TFormat& format, const QString& letters, std::size_t from = 0)
{
    for (std::size_t i = from; i < format.size(); ++i) {
        if (format[i].Field && letters.contains(format[i].Letter()))
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> FindHour(const TFormat& format)
{
    return FindField(format, QStringLiteral("hH"));
}

std::optional<std::size_t> FindMinute(const TFormat& format)
{
    const auto hour = FindHour(format);
    return hour ? FindField(format, QStringLiteral("m"), *hour + 1) : std::nullopt;
}

std::optional<std::size_t> FindSecond(const TFormat& format)
{
    const auto minute = FindMinute(format);
    return minute ? FindField(format, QStringLiteral("s"), *minute + 1) : std::nullopt;
}

std::optional<std::size_t> FindDesignator(const TFormat& format)
{
    return FindField(format, QStringLiteral("aA"));
}

// The literal that follows a field, if one does.
std::optional<std::size_t> GapAfter(const TFormat& format, std::optional<std::size_t> field)
{
    if (field && *field + 1 < format.size() && !format[*field + 1].Field)
        return *field + 1;
    return std::nullopt;
}

void Erase(TFormat& format, std::size_t first, std::size_t end)
{
    format.erase(format.begin() + static_cast<std::ptrdiff_t>(first),
                 format.begin() + static_cast<std::ptrdiff_t>(end));
}

void Insert(TFormat& format, std::size_t pos, const TFormat& pieces)
{
    format.insert(format.begin() + static_cast<std::ptrdiff_t>(pos), pieces.begin(), pieces.end());
}

// The time format with seconds that the comparison starts from: Qt's long time format
// without its time-zone field and the spaces, comma and brackets that join that field to
// the clock ("h:mm:ss AP t", "H:mm:ss (t)", "t APh:mm:ss", "HH:mm:ss, t").
TFormat WithoutTimeZone(const QString& longFormat)
{
    TFormat format = Split(longFormat);
    const auto zone = FindField(format, QStringLiteral("t"));
    if (!zone)
        return format;
    if (*zone > 0 && !format[*zone - 1].Field) {
        QString& before = format[*zone - 1].Text;
        while (!before.isEmpty() && QStringLiteral(" ,([").contains(before.back()))
            before.chop(1);
    }
    if (const auto gap = GapAfter(format, zone)) {
        QString& after = format[*gap].Text;
        while (!after.isEmpty() && QStringLiteral(" )]").contains(after.front()))
            after.remove(0, 1);
    }
    Erase(format, *zone, *zone + 1);
    std::erase_if(format, [](const TPiece& piece) { return piece.Text.isEmpty(); });
    return format;
}

// What a rule sees besides the time format it rewrites.
struct TFacts {
    TFormat ShortTime;
    QTime Time;
};

struct TRule {
    const char* Name;
    void (*Apply)(TFormat&, const TFacts&);
};

// Qt 6.4's own fault, not a convention: it prints the day-period field "B" (zh_TW) as a
// letter and counts the hour beside it to 23 ("B13:05:09"). The locale means the period
// of the day before a 12-hour clock, so Qt's side gets its AM/PM field in that place.
void DayPeriodAsAmPm(TFormat& format, const TFacts&)
{
    if (const auto period = FindField(format, QStringLiteral("B")))
        format[*period] = {QStringLiteral("AP"), true};
}

// The literals between hour and minutes and between minutes and seconds.
std::vector<std::size_t> ClockGaps(const TFormat& format)
{
    std::vector<std::size_t> gaps;
    for (const auto field : {FindHour(format), FindMinute(format)}) {
        if (const auto gap = GapAfter(format, field))
            gaps.push_back(*gap);
    }
    return gaps;
}

// The program's clock is the short time with seconds. Where the long time names its
// units in words ("13時05分09秒", "오후 1시 5분 9초", "13 h 05 min 09 s"), Qt's side is
// the short time with the seconds added behind the minutes as the short time joins
// hour and minutes.
void ShortTimeWhereUnitWords(TFormat& format, const TFacts& facts)
{
    const std::vector<std::size_t> gaps = ClockGaps(format);
    if (std::none_of(gaps.begin(), gaps.end(), [&](std::size_t gap) { return HoldsLetter(format[gap]); }))
        return;
    TFormat time = facts.ShortTime;
    const auto minute = FindMinute(time);
    if (!minute)
        return;
    TFormat seconds{{QStringLiteral("ss"), true}};
    if (const auto gap = GapAfter(time, FindHour(time)))
        seconds.insert(seconds.begin(), time[*gap]);
    Insert(time, *minute + 1, seconds);
    format = time;
}

// The hour shows a leading zero as the short time has it (Qt's long and short times
// differ in my_MM, uz_UZ and yo_NG).
void HourAsTheShortTime(TFormat& format, const TFacts& facts)
{
    const auto hour = FindHour(format);
    const auto shortHour = FindHour(facts.ShortTime);
    if (hour && shortHour)
        format[*hour] = facts.ShortTime[*shortHour];
}

// One separator joins hour, minutes and seconds: the one between hour and minutes in the
// short time (Qt's long time mixes two in fr_CH "13.05:09" and nds).
void OneSeparator(TFormat& format, const TFacts& facts)
{
    const auto separator = GapAfter(facts.ShortTime, FindHour(facts.ShortTime));
    if (!separator)
        return;
    for (const std::size_t gap : ClockGaps(format))
        format[gap] = facts.ShortTime[*separator];
}

// A word between the clock's fields ("HH 'h' mm") is no separator: the colon stands.
void ColonForAWord(TFormat& format, const TFacts&)
{
    for (const std::size_t gap : ClockGaps(format)) {
        if (HoldsLetter(format[gap]))
            format[gap] = {QStringLiteral(":"), false};
    }
}

// The time is the clock and its AM/PM text alone: words before or after it ("kl. 13:05",
// "13:05:09 ч.", "Klock 13.05") are not shown.
void ClockAlone(TFormat& format, const TFacts&)
{
    if (!format.empty() && !format.back().Field)
        format.pop_back();
    if (!format.empty() && !format.front().Field)
        format.erase(format.begin());
}

// Exactly one space between the AM/PM text and the clock ("下午1:05:09" is
// "下午 1:05:09"; ee_GH's "PM ga 1:05:09" is "PM 1:05:09").
void OneSpaceBesideDesignator(TFormat& format, const TFacts&)
{
    const auto designator = FindDesignator(format);
    const auto hour = FindHour(format);
    const auto second = FindSecond(format);
    if (!designator || !hour)
        return;
    // The pieces between the AM/PM field and the clock field beside it.
    std::size_t first = 0;
    std::size_t end = 0;
    if (*designator < *hour) {
        first = *designator + 1;
        end = *hour;
    } else if (second && *second < *designator) {
        first = *second + 1;
        end = *designator;
    } else {
        return;
    }
    Erase(format, first, end);
    Insert(format, first, {{QStringLiteral(" "), false}});
}

// The AM/PM text as the locale writes it, where Qt's "AP" field capitalises it
// ("p.m." for Qt's "P.M."): Qt's own "aP" field writes it so.
void DesignatorAsWritten(TFormat& format, const TFacts&)
{
    if (const auto designator = FindDesignator(format))
        format[*designator] = {QStringLiteral("aP"), true};
}

// At midnight the date stands alone.
void DateAloneAtMidnight(TFormat& format, const TFacts& facts)
{
    if (facts.Time == QTime(0, 0))
        format.clear();
}

// In this order: each rule rewrites what the ones before it left.
const TRule Rules[] = {
    {"the date alone at midnight", DateAloneAtMidnight},
    {"Qt 6.4 cannot format the day period B: Qt's AM/PM field stands in for it", DayPeriodAsAmPm},
    {"the short time with seconds where Qt's long time uses unit words", ShortTimeWhereUnitWords},
    {"the hour's leading zero as in the short time", HourAsTheShortTime},
    {"one separator joins hour, minutes and seconds", OneSeparator},
    {"a word between hour and minutes gives way to the colon", ColonForAWord},
    {"the clock without the words around it", ClockAlone},
    {"one space between the AM/PM text and the clock", OneSpaceBesideDesignator},
    {"the AM/PM text as the locale writes it", DesignatorAsWritten},
};

QString Text(const QLocale& locale, QDate date, QTime time, const TFormat& timeFormat)
{
    const QString dateText = locale.toString(date, locale.dateFormat(QLocale::ShortFormat));
    return timeFormat.empty() ? dateText : dateText + u' ' + locale.toString(time, Join(timeFormat));
}

// Language, script and territory: Qt has zh_HK in two scripts, for one.
QString LocaleLabel(const QLocale& locale)
{
    QStringList codes{QLocale::languageToCode(locale.language()), QLocale::scriptToCode(locale.script()),
                      QLocale::territoryToCode(locale.territory())};
    codes.removeAll(QString());
    return codes.join(u'_');
}

// Empty text, U+FFFD (also what broken UTF-8 decodes to), a control character or a
// doubled space: each a fault whatever Qt says.
std::optional<std::string> Blemish(const std::string& text)
{
    if (text.empty())
        return "empty";
    if (text.find("  ") != std::string::npos)
        return "a doubled space";
    for (const char32_t c : QString::fromUtf8(text).toUcs4()) {
        if (c == 0xFFFD)
            return "U+FFFD";
        if (QChar::category(c) == QChar::Other_Control)
            return "a control character";
    }
    return std::nullopt;
}

struct TInstant {
    const char* What;
    QDate Date;
    QTime Time;
};

const TInstant Instants[] = {
    {"midnight", QDate(2026, 12, 15), QTime(0, 0)},
    {"noon", QDate(2026, 12, 15), QTime(12, 0)},
    {"afternoon", QDate(2026, 12, 15), QTime(13, 5, 9)},
    {"single-digit month, day and hour", QDate(2026, 3, 5), QTime(7, 8, 9)},
    {"half past midnight", QDate(2026, 3, 5), QTime(0, 30)},
    {"the last second of the year", QDate(2026, 12, 31), QTime(23, 59, 59)},
};

struct TClass {
    std::set<QString> Locales;
    int Texts = 0;
    std::string Example;
};

TEST(EveryQtLocale, ShowsWhatQtShowsUnderTheNamedConventions)
{
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // Qt carries hundreds of locales; a handful would mean the walk compared next to nothing.
    ASSERT_GT(locales.size(), 100) << "Qt listed only " << locales.size() << " locales";

    std::map<std::string, TClass> classes;
    std::ostringstream faults;
    int agreeing = 0;
    for (const QLocale& locale : locales) {
        const TRegionalSettings settings = RegionalSettingsFromLocale(locale);
        const QString label = LocaleLabel(locale);
        const TFormat shortTime = Split(locale.timeFormat(QLocale::ShortFormat));
        const TFormat longTime = WithoutTimeZone(locale.timeFormat(QLocale::LongFormat));
        for (const TInstant& instant : Instants) {
            const std::string ours =
                DateTimeToText(EncodeDayTime(instant.Date.year(), instant.Date.month(), instant.Date.day(),
                                             instant.Time.hour(), instant.Time.minute(), instant.Time.second()),
                               settings);
            const std::string where = label.toStdString() + ", " + instant.What;
            if (const auto blemish = Blemish(ours))
                faults << where << ": ours holds " << *blemish << ": \"" << ours << "\"\n";

            const TFacts facts{shortTime, instant.Time};
            // The rules rewrite it, instant by instant.
            TFormat time = longTime;
            const QString qt = Text(locale, instant.Date, instant.Time, time);
            if (ours == qt.toStdString()) {
                ++agreeing;
                continue;
            }
            QString expected = qt;
            for (const TRule& rule : Rules) {
                rule.Apply(time, facts);
                const QString rewritten = Text(locale, instant.Date, instant.Time, time);
                if (rewritten == expected)
                    continue;
                TClass& c = classes[rule.Name];
                c.Locales.insert(label);
                ++c.Texts;
                if (c.Example.empty())
                    c.Example = where + ": Qt \"" + qt.toStdString() + "\", ours \"" + ours + '"';
                expected = rewritten;
            }
            if (ours != expected.toStdString()) {
                faults << where << ": Qt \"" << qt.toStdString() << "\", under the conventions \""
                       << expected.toStdString() << "\", ours \"" << ours << "\"\n";
            }
        }
    }

    std::cout << locales.size() << " locales at " << std::size(Instants) << " instants: " << agreeing
              << " texts as Qt writes them; the others differ by these rules:\n";
    for (const TRule& rule : Rules) {
        const TClass& c = classes[rule.Name];
        std::cout << "- " << rule.Name << ": " << c.Texts << " texts in " << c.Locales.size() << " locales";
        if (c.Locales.size() <= 20) {
            for (const QString& label : c.Locales)
                std::cout << ' ' << label.toStdString();
        }
        std::cout << "\n  e.g. " << c.Example << '\n';
    }
    if (!faults.str().empty())
        ADD_FAILURE() << "texts that no rule explains or that are malformed:\n" << faults.str();
}

} // namespace
