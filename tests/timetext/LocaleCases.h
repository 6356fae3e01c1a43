#pragma once

#include "DayTime.h"
#include "RegionalSettings.h"

#include <string_view>

// What the Linux regional settings of a handful of locales give, as measured with Qt 6.4,
// and the full text of one fixed time in each.
struct TLocaleCase {
    const char* Name;
    const char* ShortDatePattern;
    const char* DateSeparator;
    const char* TimeSeparator;
    bool TwelveHourClock;
    bool LeadingZeroOnHour;
    TDesignatorPlace DesignatorPlace;
    const char* Text;
};

// A Thursday afternoon with single-digit month, day and 12-hour hour, so that leading
// zeros and the clock show.
inline const TDayTime LocaleCaseTime = EncodeDayTime(2026, 3, 5, 16, 7, 9);

inline constexpr TLocaleCase LocaleCases[] = {
    {"zh_TW", "yyyy/M/d", "/", ":", true, false, TDesignatorPlace::BeforeTime, "2026/3/5 下午 4:07:09"},
    {"en_US", "M/d/yy", "/", ":", true, false, TDesignatorPlace::AfterTime, "3/5/26 4:07:09 PM"},
    {"en_GB", "dd/MM/yyyy", "/", ":", false, true, TDesignatorPlace::AfterTime, "05/03/2026 16:07:09"},
    {"de_DE", "dd.MM.yy", ".", ":", false, true, TDesignatorPlace::AfterTime, "05.03.26 16:07:09"},
    {"ja_JP", "yyyy/MM/dd", "/", ":", false, false, TDesignatorPlace::AfterTime, "2026/03/05 16:07:09"},
    {"ko_KR", "yy. M. d.", ".", ":", true, false, TDesignatorPlace::BeforeTime, "26. 3. 5. 오후 4:07:09"},
    {"C", "d MMM yyyy", " ", ":", false, true, TDesignatorPlace::AfterTime, "5 Mar 2026 16:07:09"},
    {"fa_IR", "yyyy/M/d", "/", ":", false, false, TDesignatorPlace::AfterTime, "۲۰۲۶/۳/۵ ۱۶:۰۷:۰۹"},
    {"fr_CA", "yyyy-MM-dd", "-", ":", false, true, TDesignatorPlace::AfterTime, "2026-03-05 16:07:09"},
};

inline const TLocaleCase* FindLocaleCase(std::string_view name)
{
    for (const TLocaleCase& c : LocaleCases) {
        if (c.Name == name)
            return &c;
    }
    return nullptr;
}
