#include "DateTimeToText.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t MaxSettingText = 16;

void ConsumeNames(FuzzedDataProvider& input, auto& names)
{
    for (std::string& name : names)
        name = input.ConsumeRandomLengthString(MaxSettingText);
}

// Any double at all (NaN, infinities, denormals, huge values) or one inside the range
// that DecodeDayTime splits, so that the renderers are reached often.
TDayTime ConsumeDayTime(FuzzedDataProvider& input)
{
    if (input.ConsumeBool())
        return std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>());
    return input.ConsumeFloatingPointInRange(MinDayTime - 1.0, MaxDayTime + 1.0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    TRegionalSettings settings;
    settings.TwelveHourClock = input.ConsumeBool();
    settings.LeadingZeroOnHour = input.ConsumeBool();
    settings.DesignatorPlace = input.ConsumeBool() ? TDesignatorPlace::BeforeTime : TDesignatorPlace::AfterTime;
    settings.Calendar = input.PickValueInArray(
        {TCalendar::Gregorian, TCalendar::JapaneseEra, TCalendar::TaiwanEra, TCalendar::KoreanEra});
    settings.EastAsianLanguage = input.ConsumeBool();
    const TDayTime value = ConsumeDayTime(input);
    settings.DateSeparator = input.ConsumeRandomLengthString(MaxSettingText);
    settings.TimeSeparator = input.ConsumeRandomLengthString(MaxSettingText);
    settings.MorningDesignator = input.ConsumeRandomLengthString(MaxSettingText);
    settings.AfternoonDesignator = input.ConsumeRandomLengthString(MaxSettingText);
    ConsumeNames(input, settings.ShortMonthNames);
    ConsumeNames(input, settings.LongMonthNames);
    ConsumeNames(input, settings.ShortDayNames);
    ConsumeNames(input, settings.LongDayNames);
    // The pattern takes what is left, so the fuzzer grows it freely.
    settings.ShortDatePattern = input.ConsumeRemainingBytesAsString();

    DateTimeToText(value, settings);
    return 0;
}
