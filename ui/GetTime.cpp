#include "GetTime.h"

#include "DateTimeToText.h"
#include "SNTPsend.h"

void Button1Click(const TTextSource& edit1, const TTextSink& label2, const TRegionalSettings& settings)
{
    // The client and its socket end with this block on every way out; nothing survives
    // from one press to the next.
    TSNTPSend client;
    client.ServerHost = edit1();
    if (!client.RequestTime()) {
        label2(FailureText);
        return;
    }
    label2(ServerTimeText(client.ServerTime, settings));
}

std::string ServerTimeText(TDayTime serverTime, const TRegionalSettings& settings)
{
    const long double local = static_cast<long double>(serverTime) + UtcOffsetDays;
    return DateTimeToText(static_cast<TDayTime>(local), settings);
}
