#pragma once

#include "DayTime.h"
#include "RegionalSettings.h"

#include <functional>
#include <string>

// What the Get-time command reads (the edit box's current text) and where it writes (the
// status label's caption). UTF-8 both ways.
using TTextSource = std::function<std::string()>;
using TTextSink = std::function<void(const std::string&)>;

// UTC+8, the zone the window's title names, in days; added at long double precision.
inline constexpr long double UtcOffsetDays = 1.0L / 3.0L;

// Shown when no usable answer came: "cannot reach the host!".
inline constexpr const char* FailureText = "連不上主機!";

// The status text for a server's UTC time: that time at UTC+8 in the given settings.
std::string ServerTimeText(TDayTime serverTime, const TRegionalSettings& settings);

// Asks the server named by `edit1` (as typed) for the time and writes it, at UTC+8 in the
// given settings, or FailureText to `label2`. ESocketError leaves with `label2` untouched.
void Button1Click(const TTextSource& edit1, const TTextSink& label2, const TRegionalSettings& settings);
