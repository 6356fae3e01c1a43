#include "SNTPsend.h"

#include "ByteOrder.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <random>

namespace {

using TClock = std::chrono::steady_clock;

constexpr std::uint8_t LeapNotSynchronised = 3;
constexpr std::uint8_t ServerMode = 4;
constexpr std::uint8_t MaxStratum = 15;

// Long enough to empty a receive buffer of any size; the bound is time, not a count of
// datagrams, so that neither a large buffer nor a flood still arriving holds the caller.
constexpr auto DrainTime = std::chrono::milliseconds(5);

std::uint64_t RandomNonce()
{
    // libstdc++ draws from the CPU's or the system's random source (getrandom, RtlGenRandom).
    // Opening it probes the CPU, which a virtual machine traps: on one, that cost as much as a
    // loopback round trip, so each thread opens it once.
    thread_local std::random_device source;
    return (static_cast<std::uint64_t>(source()) << 32) | source();
}

// What is left of the time until `deadline`, for a wait: whole milliseconds rounded up, so
// that the wait never ends before the deadline; 0 once it has passed.
int MillisecondsUntil(TClock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, std::numeric_limits<int>::max()));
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
    TNtpPacket candidate;
    if (datagram.size() < sizeof candidate)
        return TReplyVerdict::Stray;
    std::memcpy(&candidate, datagram.data(), sizeof candidate);

    // The server copies our transmit timestamp into its originate timestamp. Anything else
    // is a reply to some other request (a stale one, or a forgery from off the path).
    if (candidate.OriginateSeconds != request.TransmitSeconds ||
        candidate.OriginateFraction != request.TransmitFraction)
        return TReplyVerdict::Stray;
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
    const auto end = TClock::now() + DrainTime;
    std::uint8_t discard[sizeof(TNtpPacket)];
    while (TClock::now() < end && Socket->CanRead(0))
        Socket->RecvBuffer(discard, sizeof discard);
}

bool TSNTPSend::RequestTime()
{
    // No socket could be had when the object was made (no descriptor was free then): ask
    // again, so that the error kept is this call's own cause.
    if (!Socket->HasSocket()) {
        Socket->CreateSocket();
        if (!Socket->HasSocket())
            return false;
    }
    Socket->Connect(ServerHost, ServerPort);
    // A socket that could not take the new peer (a broadcast address, a name that did not
    // resolve) still has the last one, and would ask the previous server.
    if (Socket->LastError() != 0)
        return false;
    // Whatever is queued already answers an earlier request, not this one.
    DrainQueuedDatagrams();

    const TNtpPacket request = BuildRequest(RandomNonce());
    // A request that did not leave whole (a firewall's drop rule refuses it) has no answer
    // to wait for; the socket keeps the cause.
    if (Socket->SendBuffer(&request, sizeof request) != static_cast<int>(sizeof request))
        return false;

    const auto deadline = TClock::now() + std::chrono::milliseconds(TimeoutMs);
    do {
        if (!Socket->CanRead(MillisecondsUntil(deadline)))
            return false;
        const int waiting = Socket->WaitingData();
        if (waiting < 0)
            return false;
        // Room for a whole message at least, so that an empty datagram is read and dropped
        // like any other stray and no receive is asked for zero bytes.
        ReceiveBuffer.resize(std::max(static_cast<std::size_t>(waiting), sizeof(TNtpPacket)));
        const int delivered = Socket->RecvBuffer(ReceiveBuffer.data(), static_cast<int>(ReceiveBuffer.size()));
        // An error that the system reports on the socket, such as a port that refused the
        // request, is this exchange's end.
        if (delivered < 0)
            return false;

        // Windows counts every queued datagram as waiting, so only the delivered count tells
        // how long this one is.
        switch (JudgeReply(request, {ReceiveBuffer.data(), static_cast<std::size_t>(delivered)}, Reply)) {
        case TReplyVerdict::Accepted:
            ServerTime = TimestampToDayTime(Reply.TransmitSeconds, Reply.TransmitFraction);
            return true;
        case TReplyVerdict::Unusable:
            return false;
        case TReplyVerdict::Stray:
            break;
        }
    } while (TClock::now() < deadline);
    return false;
}
