#pragma once

#include "DayTime.h"
#include "NtsOutcome.h"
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

// Follows the time when it came over NTS: "(authenticated with NTS)".
inline constexpr const char* NtsMarker = "（NTS 已驗證）";

// Why an "nts://" text gave no time, in brackets after FailureText.
// "The NTS address is malformed."
inline constexpr const char* NtsMalformedReason = "NTS 位址格式錯誤";
// "This version does not support NTS."
inline constexpr const char* NtsNotAvailableReason = "此版本不支援 NTS";
// "The certificate is not trusted or does not match the host name."
inline constexpr const char* NtsUntrustedReason = "憑證不受信任或與主機名稱不符";
// "The server does not offer NTS."
inline constexpr const char* NtsNoNtsReason = "伺服器不提供 NTS";
// "No authenticated reply was received."
inline constexpr const char* NtsNoAnswerReason = "沒有收到經驗證的回應";

// FailureText followed by the reason for the outcome, in full-width brackets.
std::string NtsFailureText(TNtsOutcome outcome);

// The status text for a server's UTC time: that time at UTC+8 in the given settings.
std::string ServerTimeText(TDayTime serverTime, const TRegionalSettings& settings);

// Asks the server named by `edit1` (as typed) for the time and writes it, at UTC+8 in the
// given settings, or FailureText to `label2`. ESocketError leaves with `label2` untouched.
// A text starting "nts://" (any letter case) asks over NTS: the time is followed by
// NtsMarker, a failure by its reason (NtsFailureText); a malformed one ends before
// anything is sent.
void Button1Click(const TTextSource& edit1, const TTextSink& label2, const TRegionalSettings& settings);
