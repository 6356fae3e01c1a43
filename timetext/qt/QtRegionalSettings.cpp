#include "QtRegionalSettings.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

// One piece of a Qt date or time format: a run of one ASCII letter (a field such as "MM"
// or "h", or a letter Qt shows as it stands) or literal text with Qt's quoting removed.
struct TFormatToken {
    QString Text;
    bool Field = false;

    QChar Letter() const { return Field ? Text.front() : QChar(); }
};

bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

void AppendLiteral(std::vector<TFormatToken>& tokens, const QString& text)
{
    if (!tokens.empty() && !tokens.back().Field)
        tokens.back().Text += text;
    else
        tokens.push_back({text, false});
}

// Qt's format quoting: text in single quotes is literal, "''" is one single quote inside
// and outside quoted text, and an unclosed quote runs to the end of the format.
std::vector<TFormatToken> TokenizeQtFormat(const QString& format)
{
    std::vector<TFormatToken> tokens;
    qsizetype pos = 0;
    while (pos < format.size()) {
        const QChar c = format[pos];
        if (c == u'\'' && pos + 1 < format.size() && format[pos + 1] == u'\'') {
            AppendLiteral(tokens, QStringLiteral("'"));
            pos += 2;
        } else if (c == u'\'') {
            QString quoted;
            ++pos;
            while (pos < format.size()) {
                if (format[pos] != u'\'') {
                    quoted += format[pos++];
                } else if (pos + 1 < format.size() && format[pos + 1] == u'\'') {
                    quoted += u'\'';
                    pos += 2;
                } else {
                    ++pos;
                    break;
                }
            }
            AppendLiteral(tokens, quoted);
        } else if (IsAsciiLetter(c)) {
            qsizetype end = pos;
            while (end < format.size() && format[end] == c)
                ++end;
            tokens.push_back({format.mid(pos, end - pos), true});
            pos = end;
        } else {
            AppendLiteral(tokens, QString(c));
            ++pos;
        }
    }
    return tokens;
}

// A separator is a visible character that is not a letter: this skips the invisible
// direction marks that some right-to-left locales put around their separators.
std::optional<std::string> FirstSeparator(const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isPrint(c) && !QChar::isLetter(c))
            return QString::fromUcs4(&c, 1).toStdString();
    }
    return std::nullopt;
}

// The first separator in literal text that stands between two fields.
std::optional<std::string> SeparatorBetweenFields(const std::vector<TFormatToken>& tokens)
{
    bool afterField = false;
    std::optional<std::string> separator;
    for (const TFormatToken& token : tokens) {
        if (token.Field && separator)
            return separator;
        if (token.Field)
            afterField = true;
        else if (afterField)
            separator = FirstSeparator(token.Text);
    }
    return std::nullopt;
}

// Our pattern reads every d, m, y, g and e (either case) and both quote characters, where
// Qt reads only its own case-sensitive fields: literal text that holds any of them is quoted.
std::string PatternLiteral(const QString& text)
{
    const bool plain =
        std::none_of(text.begin(), text.end(), [](QChar c) { return IsAsciiLetter(c) || c == u'\'' || c == u'"'; });
    if (plain)
        return text.toStdString();
    std::string quoted;
    const QStringList parts = text.split(u'\'');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            quoted += "\"'\"";
        if (!parts[i].isEmpty())
            quoted += '\'' + parts[i].toStdString() + '\'';
    }
    return quoted;
}

// Qt's date fields d, M and y have the same meaning in our pattern; everything else is
// carried over as literal text.
std::string PatternFromQtDateFormat(const std::vector<TFormatToken>& tokens)
{
    std::string pattern;
    for (const TFormatToken& token : tokens) {
        const QChar letter = token.Letter();
        if (letter == u'd' || letter == u'M' || letter == u'y')
            pattern += token.Text.toStdString();
        else
            pattern += PatternLiteral(token.Text);
    }
    return pattern;
}

// Qt's AM/PM fields are "AP", "ap", "A" and "a"; newer locale data also has "B" (a day
// period, morning or afternoon in the Chinese locales).
bool IsDesignatorField(QChar letter)
{
    return letter == u'a' || letter == u'A' || letter == u'B';
}

void ReadDesignator(const QString& text, std::string& designator)
{
    if (!text.isEmpty())
        designator = text.toStdString();
}

// Qt gives a locale's zero digit; Unicode keeps each set of decimal digits in ten
// consecutive code points. A zero that does not start such a run leaves the ASCII digits.
void ReadDigits(const QString& zero, std::array<std::string, 10>& digits)
{
    const auto zeroCode = zero.toUcs4();
    if (zeroCode.size() != 1)
        return;
    std::array<std::string, 10> read;
    for (int value = 0; value < 10; ++value) {
        const char32_t code = zeroCode.front() + static_cast<char32_t>(value);
        if (QChar::digitValue(code) != value)
            return;
        read[static_cast<std::size_t>(value)] = QString::fromUcs4(&code, 1).toStdString();
    }
    digits = read;
}

// Letters between the hour and the minutes are a word for the hour ("13 h 05"), not a
// separator.
bool HoldsLetter(const QString& text)
{
    const auto codes = text.toUcs4();
    return std::any_of(codes.begin(), codes.end(), [](char32_t c) { return QChar::isLetter(c); });
}

bool IsEastAsianLanguage(QLocale::Language language)
{
    return language == QLocale::Chinese || language == QLocale::Japanese || language == QLocale::Korean;
}

} // namespace

void ReadQtDateFormat(const QString& format, TRegionalSettings& settings)
{
    if (format.isEmpty())
        return;
    const std::vector<TFormatToken> tokens = TokenizeQtFormat(format);
    settings.ShortDatePattern = PatternFromQtDateFormat(tokens);
    settings.DateSeparator = SeparatorBetweenFields(tokens).value_or("/");
}

void ReadQtTimeFormat(const QString& format, TRegionalSettings& settings)
{
    const std::vector<TFormatToken> tokens = TokenizeQtFormat(format);
    std::optional<std::size_t> hour;
    std::optional<std::size_t> minute;
    std::optional<std::size_t> designator;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const QChar letter = tokens[i].Letter();
        if (!hour && (letter == u'h' || letter == u'H'))
            hour = i;
        else if (hour && !minute && letter == u'm')
            minute = i;
        else if (!designator && IsDesignatorField(letter))
            designator = i;
    }
    // Without an hour there is nothing to learn the clock from: the defaults stand.
    if (!hour)
        return;

    // Qt's "h" counts 1 to 12 only when the format also shows AM/PM; "H" always counts 0 to 23.
    settings.TwelveHourClock = tokens[*hour].Letter() == u'h' && designator.has_value();
    settings.LeadingZeroOnHour = tokens[*hour].Text.size() >= 2;
    if (designator)
        settings.DesignatorPlace = *designator < *hour ? TDesignatorPlace::BeforeTime : TDesignatorPlace::AfterTime;

    QString betweenHourAndMinute;
    for (std::size_t i = *hour + 1; minute && i < *minute; ++i)
        betweenHourAndMinute += tokens[i].Text;
    // The clock has one separator: a word for the hour would label the minutes and seconds
    // too, and the bare space beside it does not read as a time ("13 05 09"). The colon
    // does, and a locale's own clock with seconds has it there (Dzongkha's "mm:ss").
    const std::optional<std::string> separator =
        HoldsLetter(betweenHourAndMinute) ? std::nullopt : FirstSeparator(betweenHourAndMinute);
    settings.TimeSeparator = separator.value_or(":");
}

TRegionalSettings RegionalSettingsFromLocale(const QLocale& locale)
{
    TRegionalSettings settings;
    ReadQtDateFormat(locale.dateFormat(QLocale::ShortFormat), settings);
    ReadQtTimeFormat(locale.timeFormat(QLocale::ShortFormat), settings);
    ReadDesignator(locale.amText(), settings.MorningDesignator);
    ReadDesignator(locale.pmText(), settings.AfternoonDesignator);
    settings.Calendar = TCalendar::Gregorian;
    settings.EastAsianLanguage = IsEastAsianLanguage(locale.language());
    ReadDigits(locale.zeroDigit(), settings.Digits);
    for (int month = 1; month <= 12; ++month) {
        settings.ShortMonthNames[month - 1] = locale.monthName(month, QLocale::ShortFormat).toStdString();
        settings.LongMonthNames[month - 1] = locale.monthName(month, QLocale::LongFormat).toStdString();
    }
    // Qt counts Monday as day 1 and Sunday as day 7; the settings start on Sunday.
    for (int day = 0; day < 7; ++day) {
        const int qtDay = day == 0 ? 7 : day;
        settings.ShortDayNames[day] = locale.dayName(qtDay, QLocale::ShortFormat).toStdString();
        settings.LongDayNames[day] = locale.dayName(qtDay, QLocale::LongFormat).toStdString();
    }
    return settings;
}

TRegionalSettings LoadQtRegionalSettings()
{
    return RegionalSettingsFromLocale(QLocale::system());
}
