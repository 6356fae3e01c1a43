#include "SNTPsend.h"

#include "ByteOrder.h"
#include "Deadline.h"
#include "NtsKeyExchange.h"
#include "RandomSource.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t LeapNotSynchronised = 3;
constexpr std::uint8_t ServerMode = 4;
constexpr std::uint8_t MaxStratum = 15;

// Long enough to empty a receive buffer of any size; the bound is time, not a count of
// datagrams, so that neither a large buffer nor a flood still arriving holds the caller.
constexpr int DrainTimeMs = 5;

// The datagram's first 48 bytes when they answer the request: the server copies our
// transmit timestamp into its originate timestamp. Anything else is a reply to some other
// request (a stale one, or a forgery from off the path).
std::optional<TNtpPacket> AnswerTo(const TNtpPacket& request, std::span<const std::uint8_t> datagram)
{
    TNtpPacket candidate;
    if (datagram.size() < sizeof candidate)
        return std::nullopt;
    std::memcpy(&candidate, datagram.data(), sizeof candidate);
    if (candidate.OriginateSeconds != request.TransmitSeconds ||
        candidate.OriginateFraction != request.TransmitFraction)
        return std::nullopt;
    return candidate;
}

} // namespace

TNtpPacket BuildRequest(std::uint64_t nonce)
{
    TNtpPacket request;
    request.LiVnMode = ClientRequestHeader;
    // One word of the nonce in each of the timestamp's two words. Its byte order does not
    // matter, only that the server echoes the eight bytes unchanged.
    request.TransmitSeconds = static_cast<std::uint32_t>(nonce >> 32);
    request.TransmitFraction = static_cast<std::uint32_t>(nonce);
    return request;
}

TReplyVerdict JudgeReply(const TNtpPacket& request, std::span<const std::uint8_t> datagram, TNtpPacket& reply)
{
    // Only the first 48 bytes count; an authenticator after them is ignored.
    const auto answer = AnswerTo(request, datagram);
    if (!answer)
        return TReplyVerdict::Stray;
    const TNtpPacket& candidate = *answer;
    // Only a server answers a client's request (RFC 4330 section 5); a client or a
    // broadcaster that echoes the nonce is not one.
    if ((candidate.LiVnMode & 0x07) != ServerMode)
        return TReplyVerdict::Unusable;
    // A server whose clock is not synchronised says so with leap indicator 3; its time is
    // not worth showing.
    if ((candidate.LiVnMode >> 6) == LeapNotSynchronised)
        return TReplyVerdict::Unusable;
    // Stratum 0 is a Kiss-o'-Death (RFC 4330 section 8) or an unsynchronised server;
    // strata above 15 do not exist.
    if (candidate.Stratum == 0 || candidate.Stratum > MaxStratum)
        return TReplyVerdict::Unusable;
    // A zero transmit timestamp carries no time at all.
    if (candidate.TransmitSeconds == 0 && candidate.TransmitFraction == 0)
        return TReplyVerdict::Unusable;

    reply = candidate;
    return TReplyVerdict::Accepted;
}

TReplyVerdict JudgeAuthenticatedReply(const TNtpPacket& request, std::span<const std::uint8_t> datagram,
                                      const TNtsAssociation& association, TNtpPacket& reply)
{
    if (!AnswerTo(request, datagram))
        return TReplyVerdict::Stray;
    switch (association.OpenReply(datagram)) {
    case TNtsReplyVerdict::Authentic:
        return JudgeReply(request, datagram, reply);
    case TNtsReplyVerdict::Nak:
        return TReplyVerdict::Unusable;
    case TNtsReplyVerdict::Unauthentic:
        break;
    }
    return TReplyVerdict::Stray;
}

TDayTime TimestampToDayTime(std::uint32_t seconds, std::uint32_t fraction)
{
    const std::uint32_t s = NetToHost32(seconds);
    const std::uint32_t f = NetToHost32(fraction);
    const double milliseconds = static_cast<double>((static_cast<std::uint64_t>(f) * 1000) >> 32);

    // The seconds counter wraps on 2036-02-07 06:28:16 UTC. With the top bit set it counts
    // from 1900 (1968-2036); with it clear, from the wrap (2036-2104) (RFC 4330 section 3).
    double fromNtpEpoch = static_cast<double>(s);
    if ((s & 0x80000000u) == 0)
        fromNtpEpoch += 4294967296.0;

    // 1899-12-30, the TDayTime epoch, is two days before the NTP epoch 1900-01-01.
    return (fromNtpEpoch + milliseconds / 1000.0) / 86400.0 + 2.0;
}

TSNTPSend::TSNTPSend() : Socket(std::make_unique<TUDPBlockSocket>())
{
    Socket->CreateSocket();
}

void TSNTPSend::DrainQueuedDatagrams()
{
    const TDeadline end(DrainTimeMs);
    std::uint8_t discard[sizeof(TNtpPacket)];
    while (end.MillisecondsLeft() > 0 && Socket->CanRead(0))
        Socket->RecvBuffer(discard, sizeof discard);
}

bool TSNTPSend::SendRequest(std::span<const std::uint8_t> datagram)
{
    Socket->Connect(ServerHost, ServerPort);
    for (;;) {
        // A socket that could not take the new peer (a broadcast address, a name that did
        // not resolve, no route to the address) still has the last one, and would ask the
        // previous server.
        if (Socket->LastError() == 0) {
            // Whatever is queued already answers an earlier request, not this one.
            DrainQueuedDatagrams();
            const int sent = Socket->SendBuffer(datagram.data(), static_cast<int>(datagram.size()));
            if (sent == static_cast<int>(datagram.size()))
                return true;
            // Part of it left: that address took a request, and no other may get a second.
            if (sent >= 0)
                return false;
        }
        // The request could not leave for this address at all (a network without a route
        // for its family, a firewall's drop rule): the name's next address may take it. The
        // socket keeps the last cause when none is left.
        if (!Socket->ConnectNext())
            return false;
    }
}

bool TSNTPSend::DrawRandom(std::uint64_t& nonce, TNtsRequestRandom& ntsRandom)
{
    NonceError = 0;
    if (!FillRandom(&nonce, sizeof nonce, NonceError))
        return false;
    return !NtsServer || (FillRandom(ntsRandom.UniqueId.data(), ntsRandom.UniqueId.size(), NonceError) &&
                          FillRandom(ntsRandom.Nonce.data(), ntsRandom.Nonce.size(), NonceError));
}

bool TSNTPSend::RequestTime()
{
    // Without a nonce there is no request to make: nothing is asked of the network, and no
    // authenticated answer comes.
    NtsOutcome = TNtsOutcome::NoAuthenticatedAnswer;
    std::uint64_t nonce = 0;
    TNtsRequestRandom ntsRandom;
    if (!DrawRandom(nonce, ntsRandom))
        return false;

    // The keys first; without them no request may leave, sealed or not.
    std::optional<TNtsAssociation> association;
    if (NtsServer) {
        const TNtsOutcome exchanged = ExchangeKeys(*NtsServer, association);
        if (exchanged != TNtsOutcome::Authenticated) {
            NtsOutcome = exchanged;
            return false;
        }
        ServerHost = association->NtpServer();
        ServerPort = std::to_string(association->NtpPort());
    }

    // No socket could be had when the object was made (no descriptor was free then): ask
    // again, so that the error kept is this call's own cause.
    if (!Socket->HasSocket()) {
        Socket->CreateSocket();
        if (!Socket->HasSocket())
            return false;
    }
    TNtpPacket request = BuildRequest(nonce);
    if (association)
        request.LiVnMode = AuthenticatedRequestHeader;
    std::uint8_t header[sizeof request];
    std::memcpy(header, &request, sizeof request);
    // An NTS request is the same header with the fields that prove it after it.
    std::vector<std::uint8_t> datagram(header, header + sizeof header);
    if (association && !association->SealRequest(header, ntsRandom, datagram))
        return false;
    if (!SendRequest(datagram))
        return false;

    // One datagram per receive, into room for one message: a longer datagram arrives cut
    // to its first 48 bytes, all of it that counts; an NTS reply, whole.
    std::vector<std::uint8_t> received(association ? MaxAuthenticatedReplySize : sizeof(TNtpPacket));
    // One deadline for the answer, however many strays come before it.
    const TDeadline deadline(TimeoutMs);
    for (int left = deadline.MillisecondsLeft(); left > 0; left = deadline.MillisecondsLeft()) {
        if (!Socket->CanRead(left))
            return false;
        const int delivered = Socket->RecvBuffer(received.data(), static_cast<int>(received.size()));
        // An error that the system reports on the socket, such as a port that refused the
        // request, is this exchange's end.
        if (delivered < 0)
            return false;

        const std::span<const std::uint8_t> reply(received.data(), static_cast<std::size_t>(delivered));
        switch (association ? JudgeAuthenticatedReply(request, reply, *association, Reply)
                            : JudgeReply(request, reply, Reply)) {
        case TReplyVerdict::Accepted:
            if (association)
                NtsOutcome = TNtsOutcome::Authenticated;
            ServerTime = TimestampToDayTime(Reply.TransmitSeconds, Reply.TransmitFraction);
            return true;
        case TReplyVerdict::Unusable:
            return false;
        case TReplyVerdict::Stray:
            break;
        }
    }
    return false;
}
