#include "GetTime.h"

#include "DateTimeToText.h"
#include "SNTPsend.h"

std::string NtsFailureText(TNtsOutcome outcome)
{
    const char* reason = NtsNoAnswerReason;
    switch (outcome) {
    case TNtsOutcome::MalformedAddress:
        reason = NtsMalformedReason;
        break;
    case TNtsOutcome::NotAvailable:
        reason = NtsNotAvailableReason;
        break;
    case TNtsOutcome::Untrusted:
        reason = NtsUntrustedReason;
        break;
    case TNtsOutcome::NoNts:
        reason = NtsNoNtsReason;
        break;
    case TNtsOutcome::Authenticated:
    case TNtsOutcome::NoAuthenticatedAnswer:
        break;
    }
    return std::string(FailureText) + "（" + reason + "）";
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
