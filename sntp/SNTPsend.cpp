#include "SNTPsend.h"

#include "ByteOrder.h"

#include <cstring>
#include <random>

namespace {

constexpr std::uint8_t LeapNotSynchronised = 3;
constexpr std::uint8_t MaxStratum = 15;

// More datagrams than a socket buffer holds of stale replies; the bound only keeps a
// flood from holding the caller here.
constexpr int MaxDrainedDatagrams = 256;

std::uint64_t RandomNonce()
{
    // libstdc++ draws from the CPU's or the system's random source (getrandom, RtlGenRandom).
    // Opening it probes the CPU, which a virtual machine traps: on one, that cost as much as a
    // loopback round trip, so each thread opens it once.
    thread_local std::random_device source;
    return (static_cast<std::uint64_t>(source()) << 32) | source();
}

} // namespace

TNtpPacket BuildRequest(std::uint64_t nonce)
{
    TNtpPacket request;
    request.LiVnMode = ClientRequestHeader;
    std::memcpy(&request.TransmitSeconds, &nonce, sizeof nonce);
    return request;
}

bool AcceptReply(const TNtpPacket& request, std::span<const std::uint8_t> datagram, TNtpPacket& reply)
{
    // Only the first 48 bytes count; an authenticator after them is ignored.
    TNtpPacket candidate;
    if (datagram.size() < sizeof candidate)
        return false;
    std::memcpy(&candidate, datagram.data(), sizeof candidate);

    // The server copies our transmit timestamp into its originate timestamp. Anything else
    // is a reply to some other request (a stale one, or a forgery from off the path).
    if (candidate.OriginateSeconds != request.TransmitSeconds ||
        candidate.OriginateFraction != request.TransmitFraction)
        return false;
    // A server whose clock is not synchronised says so with leap indicator 3; its time is
    // not worth showing.
    if ((candidate.LiVnMode >> 6) == LeapNotSynchronised)
        return false;
    // Stratum 0 is a Kiss-o'-Death (RFC 4330 section 8) or an unsynchronised server;
    // strata above 15 do not exist.
    if (candidate.Stratum == 0 || candidate.Stratum > MaxStratum)
        return false;
    // A zero transmit timestamp carries no time at all.
    if (candidate.TransmitSeconds == 0 && candidate.TransmitFraction == 0)
        return false;

    reply = candidate;
    return true;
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
    std::uint8_t discard[sizeof(TNtpPacket)];
    for (int i = 0; i < MaxDrainedDatagrams && Socket->CanRead(0); ++i)
        Socket->RecvBuffer(discard, sizeof discard);
}

bool TSNTPSend::RequestTime()
{
    Socket->Connect(ServerHost, ServerPort);
    // A socket that could not take the new peer (no socket, a broadcast address, a name
    // that did not resolve) still has the last one, and would ask the previous server.
    if (Socket->LastError() != 0)
        return false;
    // Whatever is queued already answers an earlier request, not this one.
    DrainQueuedDatagrams();

    const TNtpPacket request = BuildRequest(RandomNonce());
    Socket->SendBuffer(&request, sizeof request);

    if (!Socket->CanRead(TimeoutMs))
        return false;
    const int waiting = Socket->WaitingData();
    if (waiting < 0)
        return false;
    ReceiveBuffer.resize(static_cast<std::size_t>(waiting));
    const int delivered = Socket->RecvBuffer(ReceiveBuffer.data(), waiting);
    if (delivered < 0)
        return false;

    // Windows counts every queued datagram as waiting, so only the delivered count tells
    // how long this reply is.
    if (!AcceptReply(request, {ReceiveBuffer.data(), static_cast<std::size_t>(delivered)}, Reply))
        return false;
    ServerTime = TimestampToDayTime(Reply.TransmitSeconds, Reply.TransmitFraction);
    return true;
}
