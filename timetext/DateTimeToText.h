#pragma once

#include "DayTime.h"
#include "RegionalSettings.h"

#include <string>
#include <string_view>

// The short-date pattern fitted to the calendar and the language before use. With an era
// calendar the year letters show the year of the era ("yyyy" -> "eeee", "yy" -> "ee",
// any other "y" -> "e") and "gg" becomes "ggg"; with the Gregorian calendar a Chinese,
// Japanese or Korean user sees no era, so the "g" letters are dropped. Quoted text is kept.
std::string FitDatePattern(std::string_view pattern, TCalendar calendar, bool eastAsianLanguage);

// The long-time pattern put together from the hour settings: "h" or "hh", then ":mm:ss",
// and on the 12-hour clock "AMPM " before or " AMPM" after.
std::string LongTimePattern(const TRegionalSettings& settings);

// The value as UTF-8 text in the user's format: the date in the fitted short-date pattern
// and, unless the time of day is 00:00:00 once rounded to the millisecond, one space and
// the time in the long-time pattern, every number in the settings' digits. Milliseconds
// are never shown. A value that DecodeDayTime rejects (NaN, infinite, outside 0001..9999)
// gives the empty text.
//
// Short-date pattern letters, case-insensitive, each run of one letter an element:
//   d, dd        day without / with a leading zero; ddd, dddd and longer: day name
//   m, mm        month without / with a leading zero; mmm; mmmm and longer: month name
//   yy           last two digits of the year; y, yyy, yyyy and longer: the full year
//   g, gg, ggg…  era name
//   e            year of the era; ee and longer: with a leading zero below 10
// '/' stands for the date separator; text in single or double quotes is literal (an
// unclosed quote runs to the end of the pattern); every other byte stands as it is.
std::string DateTimeToText(TDayTime value, const TRegionalSettings& settings);
