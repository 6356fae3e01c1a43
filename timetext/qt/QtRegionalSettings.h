#pragma once

#include "RegionalSettings.h"

class QLocale;
class QString;

// The user's regional settings as the Linux desktop holds them: Qt's system locale, which
// follows LC_ALL, LC_TIME and LANG and needs no generated C library locales.
TRegionalSettings LoadQtRegionalSettings();

// The regional settings that a Qt locale describes: its short date and short time
// formats, AM/PM texts, month and day names, language and digits. Linux has no per-user
// calendar setting, so the calendar is always Gregorian.
TRegionalSettings RegionalSettingsFromLocale(const QLocale& locale);

// The short-date pattern and the date separator read from a Qt date format (such as
// "dd.MM.yyyy"). The separator is the first visible non-letter character between two
// fields, "/" when there is none. An empty format leaves the settings alone.
void ReadQtDateFormat(const QString& format, TRegionalSettings& settings);

// The 12-hour clock, the leading zero, the designator place and the time separator read
// from a Qt time format (such as "h:mm AP"). The separator is the first visible non-letter
// character between hour and minutes; it is ":" when there is none and when a word stands
// there (as in "HH 'h' mm"). A format without an hour leaves the settings alone.
void ReadQtTimeFormat(const QString& format, TRegionalSettings& settings);
