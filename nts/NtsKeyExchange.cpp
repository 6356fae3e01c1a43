#include "NtsKeyExchange.h"

#include "KeRecords.h"
#include "TlsBackend.h"

TNtsOutcome ExchangeKeys(const TNtsAddress& address, std::optional<TNtsAssociation>& association)
{
    const TDeadline deadline(KeTimeoutMs);
    std::vector<std::uint8_t> bytes;
    TNtsKeys keys;
    const TNtsOutcome outcome = ExchangeKeRecords(address, BuildKeRequest(), deadline, bytes, keys);
    if (outcome != TNtsOutcome::Authenticated)
        return outcome;
    TKeReply reply;
    if (ParseKeReply(bytes, reply) != TKeReplyStatus::Usable)
        return TNtsOutcome::NoNts;
    association.emplace(keys, std::move(reply.Cookies.front()), reply.Server.empty() ? address.Host : reply.Server,
                        reply.Port ? reply.Port : DefaultNtpPort);
    return TNtsOutcome::Authenticated;
}
