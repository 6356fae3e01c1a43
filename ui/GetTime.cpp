#include "GetTime.h"

#include "DateTimeToText.h"
#include "SNTPsend.h"

namespace {

const char* NtsReason(TNtsOutcome outcome)
{
    switch (outcome) {
    case TNtsOutcome::MalformedAddress:
        return NtsMalformedReason;
    case TNtsOutcome::NotAvailable:
        return NtsNotAvailableReason;
    case TNtsOutcome::Untrusted:
        return NtsUntrustedReason;
    case TNtsOutcome::NoNts:
        return NtsNoNtsReason;
    case TNtsOutcome::Authenticated:
    case TNtsOutcome::NoAuthenticatedAnswer:
        break;
    }
    return NtsNoAnswerReason;
}

} // namespace

std::string NtsFailureText(TNtsOutcome outcome)
{
    return std::string(FailureText) + "（" + NtsReason(outcome) + "）";
}

void Button1Click(const TTextSource& edit1, const TTextSink& label2, const TRegionalSettings& settings)
{
    // The client and its socket end with this block on every way out; nothing survives
    // from one press to the next. The socket library comes first: without it the text is
    // never read.
    TSNTPSend client;
    const std::string text = edit1();
    const bool nts = HasNtsScheme(text);
    client.ServerHost = text;
    client.NtsServer = ParseNtsAddress(text);
    if (nts && !client.NtsServer) {
        label2(NtsFailureText(TNtsOutcome::MalformedAddress));
        return;
    }
    if (!client.RequestTime()) {
        label2(nts ? NtsFailureText(client.NtsOutcome) : FailureText);
        return;
    }
    label2(ServerTimeText(client.ServerTime, settings) + (nts ? NtsMarker : ""));
}

std::string ServerTimeText(TDayTime serverTime, const TRegionalSettings& settings)
{
    const long double local = static_cast<long double>(serverTime) + UtcOffsetDays;
    return DateTimeToText(static_cast<TDayTime>(local), settings);
}
