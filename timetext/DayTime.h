#pragma once

#include <cstdint>

// A point in time as a count of days since 1899-12-30 00:00; the fraction is the time
// of day (0.5 is noon). The client produces it in UTC, the window shows it at UTC+8.
using TDayTime = double;

// The calendar fields of a TDayTime (proleptic Gregorian calendar).
struct TDayTimeParts {
    int Year = 0;
    int Month = 0;       // 1..12
    int Day = 0;         // 1..31
    int DayOfWeek = 0;   // 0 = Sunday .. 6 = Saturday
    int Hour = 0;        // 0..23
    int Minute = 0;      // 0..59
    int Second = 0;      // 0..59
    int Millisecond = 0; // 0..999
};

// Smallest and largest TDayTime that DecodeDayTime splits: 0001-01-01 00:00 and the
// last millisecond of 9999-12-31.
inline constexpr TDayTime MinDayTime = -693593.0;
inline constexpr TDayTime MaxDayTime = 2958466.0 - 1.0 / 86400000.0;

// Rounds to the nearest whole millisecond, then splits into calendar fields. Returns
// false, leaving `parts` alone, for NaN and for values outside MinDayTime..MaxDayTime
// after rounding.
bool DecodeDayTime(TDayTime value, TDayTimeParts& parts);

// The TDayTime of a calendar date and time of day; fields are not range-checked.
TDayTime EncodeDayTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);
