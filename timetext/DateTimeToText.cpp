#include "DateTimeToText.h"

#include "EraCalendar.h"

#include <algorithm>

namespace {

// Only ASCII letters are pattern letters: the bytes of a multi-byte UTF-8 character are
// all above 0x7F and so always stand as they are.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsQuote(char c)
{
    return c == '\'' || c == '"';
}

// Length of the run of `letter` (either case) that starts at `pos`.
std::size_t RunLength(std::string_view pattern, std::size_t pos, char letter)
{
    std::size_t end = pos;
    while (end < pattern.size() && LowerAscii(pattern[end]) == letter)
        ++end;
    return end - pos;
}

// Length of the quoted text at `pos` including its quotes; an unclosed quote runs to the end.
std::size_t QuotedLength(std::string_view pattern, std::size_t pos)
{
    const std::size_t close = pattern.find(pattern[pos], pos + 1);
    return close == std::string_view::npos ? pattern.size() - pos : close - pos + 1;
}

// The text between the quotes of a quoted run as QuotedLength measured it.
std::string_view QuotedText(std::string_view quoted)
{
    const bool closed = quoted.size() >= 2 && quoted.back() == quoted.front();
    return quoted.substr(1, quoted.size() - (closed ? 2 : 1));
}

// A non-negative number in the settings' digits, padded with their zero to `minDigits`.
void AppendNumber(std::string& text, int value, std::size_t minDigits, const TRegionalSettings& settings)
{
    const std::string ascii = std::to_string(value);
    for (std::size_t i = ascii.size(); i < minDigits; ++i)
        text += settings.Digits[0];
    for (const char digit : ascii)
        text += settings.Digits[static_cast<std::size_t>(digit - '0')];
}

void AppendDateElement(std::string& text, char letter, std::size_t count, const TDayTimeParts& parts,
                       const TRegionalSettings& settings)
{
    switch (letter) {
    case 'd':
        if (count <= 2)
            AppendNumber(text, parts.Day, count, settings);
        else
            text += (count == 3 ? settings.ShortDayNames : settings.LongDayNames)[parts.DayOfWeek];
        return;
    case 'm':
        if (count <= 2)
            AppendNumber(text, parts.Month, count, settings);
        else
            text += (count == 3 ? settings.ShortMonthNames : settings.LongMonthNames)[parts.Month - 1];
        return;
    case 'y':
        if (count == 2)
            AppendNumber(text, parts.Year % 100, 2, settings);
        else
            AppendNumber(text, parts.Year, 4, settings);
        return;
    case 'g':
        text += EraOf(settings.Calendar, parts.Year, parts.Month, parts.Day).Name;
        return;
    case 'e':
        AppendNumber(text, EraOf(settings.Calendar, parts.Year, parts.Month, parts.Day).Year,
                     std::min(count, std::size_t{2}), settings);
        return;
    }
}

bool IsDateLetter(char letter)
{
    return letter == 'd' || letter == 'm' || letter == 'y' || letter == 'g' || letter == 'e';
}

std::string RenderDatePattern(std::string_view pattern, const TDayTimeParts& parts, const TRegionalSettings& settings)
{
    std::string text;
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        const char c = pattern[pos];
        const char letter = LowerAscii(c);
        if (IsQuote(c)) {
            const std::size_t length = QuotedLength(pattern, pos);
            text += QuotedText(pattern.substr(pos, length));
            pos += length;
        } else if (IsDateLetter(letter)) {
            const std::size_t count = RunLength(pattern, pos, letter);
            AppendDateElement(text, letter, count, parts, settings);
            pos += count;
        } else {
            if (c == '/')
                text += settings.DateSeparator;
            else
                text += c;
            ++pos;
        }
    }
    return text;
}

constexpr std::string_view DesignatorElement = "AMPM";

// Renders only what LongTimePattern builds: h/hh, mm, ss, AMPM and ':'.
std::string RenderTimePattern(std::string_view pattern, const TDayTimeParts& parts, const TRegionalSettings& settings)
{
    const bool twelveHour = pattern.find(DesignatorElement) != std::string_view::npos;
    int hour = parts.Hour;
    if (twelveHour) {
        // 12 stands for hour 0 and for hour 12, so the clock runs 12, 1, ... 11 twice a day.
        hour = hour % 12 == 0 ? 12 : hour % 12;
    }

    std::string text;
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        const char c = pattern[pos];
        if (pattern.substr(pos).starts_with(DesignatorElement)) {
            text += parts.Hour < 12 ? settings.MorningDesignator : settings.AfternoonDesignator;
            pos += DesignatorElement.size();
        } else if (c == 'h' || c == 'm' || c == 's') {
            const std::size_t count = RunLength(pattern, pos, c);
            const int value = c == 'h' ? hour : c == 'm' ? parts.Minute : parts.Second;
            AppendNumber(text, value, std::min(count, std::size_t{2}), settings);
            pos += count;
        } else {
            if (c == ':')
                text += settings.TimeSeparator;
            else
                text += c;
            ++pos;
        }
    }
    return text;
}

bool IsEraCalendar(TCalendar calendar)
{
    return calendar != TCalendar::Gregorian;
}

} // namespace

std::string FitDatePattern(std::string_view pattern, TCalendar calendar, bool eastAsianLanguage)
{
    const bool era = IsEraCalendar(calendar);
    std::string fitted;
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        const char letter = LowerAscii(pattern[pos]);
        std::size_t length = 1;
        if (IsQuote(pattern[pos])) {
            length = QuotedLength(pattern, pos);
            fitted += pattern.substr(pos, length);
        } else if (letter == 'g') {
            length = RunLength(pattern, pos, 'g');
            if (era)
                fitted += length == 2 ? std::string_view("ggg") : pattern.substr(pos, length);
            else if (!eastAsianLanguage)
                fitted += pattern.substr(pos, length);
        } else if (letter == 'y' && era) {
            // "yyyy" -> "eeee", "yy" -> "ee" and every other "y" -> "e": each y becomes an e.
            fitted += 'e';
        } else {
            fitted += pattern[pos];
        }
        pos += length;
    }
    return fitted;
}

std::string LongTimePattern(const TRegionalSettings& settings)
{
    std::string pattern = settings.LeadingZeroOnHour ? "hh:mm:ss" : "h:mm:ss";
    if (!settings.TwelveHourClock)
        return pattern;
    if (settings.DesignatorPlace == TDesignatorPlace::BeforeTime)
        return std::string(DesignatorElement) + ' ' + pattern;
    return pattern + ' ' + std::string(DesignatorElement);
}

std::string DateTimeToText(TDayTime value, const TRegionalSettings& settings)
{
    TDayTimeParts parts;
    if (!DecodeDayTime(value, parts))
        return {};
    const std::string datePattern =
        FitDatePattern(settings.ShortDatePattern, settings.Calendar, settings.EastAsianLanguage);
    std::string text = RenderDatePattern(datePattern, parts, settings);
    // The milliseconds were dropped: a time of 00:00:00.400 is midnight and shows no time.
    if (parts.Hour != 0 || parts.Minute != 0 || parts.Second != 0) {
        text += ' ';
        text += RenderTimePattern(LongTimePattern(settings), parts, settings);
    }
    return text;
}
