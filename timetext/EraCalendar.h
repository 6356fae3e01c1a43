#pragma once

#include "RegionalSettings.h"

#include <string_view>

// The era that a calendar date falls in, and the year counted within that era.
struct TEraYear {
    std::string_view Name; // UTF-8
    int Year = 0;
};

// Finds the era of a proleptic Gregorian date in the given calendar. Dates before the
// first era of a calendar (Japanese before 1868-09-08, Taiwan before 1912) and every date
// of the Gregorian calendar belong to the Gregorian era "A.D." and keep their year.
TEraYear EraOf(TCalendar calendar, int year, int month, int day);
