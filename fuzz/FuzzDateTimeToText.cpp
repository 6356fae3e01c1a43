#include "DateTimeToText.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t MaxSettingText = 16;

void ConsumeNames(FuzzedDataProvider& input, auto& names)
{
    for (std::string& name : names)
        name = input.ConsumeRandomLengthString(MaxSettingText);
}

// The zeros of real digit sets, two, three and four bytes long in UTF-8. In each set the
// digits one to nine differ from the zero only in the last byte, by their value.
constexpr std::string_view LocaleZeros[] = {"\u0660", "\u0966", "\U0001E950"};

// ASCII digits, a locale's own digits, or any ten texts at all.
void ConsumeDigits(FuzzedDataProvider& input, std::array<std::string, 10>& digits)
{
    switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return;
    case 1: {
        const std::string_view zero = input.PickValueInArray(LocaleZeros);
        for (std::size_t value = 0; value < digits.size(); ++value) {
            digits[value] = zero;
            digits[value].back() = static_cast<char>(digits[value].back() + static_cast<char>(value));
        }
        return;
    }
    default:
        ConsumeNames(input, digits);
    }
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
    ConsumeDigits(input, settings.Digits);
    // The pattern takes what is left, so the fuzzer grows it freely.
    settings.ShortDatePattern = input.ConsumeRemainingBytesAsString();

    DateTimeToText(value, settings);
    return 0;
}
