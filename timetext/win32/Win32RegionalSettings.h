#pragma once

#include "RegionalSettings.h"

#include <cstdint>

// LOCALE_USER_DEFAULT: the user's own locale with the changes made in the Control Panel.
inline constexpr std::uint32_t UserDefaultLocale = 0x0400;

// The regional settings of a Windows locale (an LCID) as GetLocaleInfoW reports them: short
// date, date and time separators, designators, 12/24-hour clock, leading zero and
// designator position, calendar type, language, month and day names. A setting that
// cannot be read keeps the TRegionalSettings default. The digits stay ASCII, as in
// Windows' own date texts: Windows puts the locale's digits in when it draws the text,
// as the user's digit-substitution setting says.
TRegionalSettings LoadWin32RegionalSettings(std::uint32_t locale = UserDefaultLocale);
