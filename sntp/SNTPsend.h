#pragma once

#include "BlockSocket.h"
#include "DayTime.h"
#include "NtsAddress.h"
#include "NtsAssociation.h"
#include "NtsOutcome.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

// The 48-byte NTP message (RFC 2030, NTP version 3 layout) exactly as it travels: every
// multi-byte field stays in network byte order until it is converted.
struct TNtpPacket {
    std::uint8_t LiVnMode = 0; // leap indicator (bits 7-6), version (5-3), mode (2-0)
    std::uint8_t Stratum = 0;
    std::int8_t Poll = 0;
    std::int8_t Precision = 0;
    std::uint32_t RootDelay = 0;
    std::uint32_t RootDispersion = 0;
    std::uint32_t ReferenceId = 0;
    std::uint32_t ReferenceSeconds = 0;
    std::uint32_t ReferenceFraction = 0;
    std::uint32_t OriginateSeconds = 0;
    std::uint32_t OriginateFraction = 0;
    std::uint32_t ReceiveSeconds = 0;
    std::uint32_t ReceiveFraction = 0;
    std::uint32_t TransmitSeconds = 0;
    std::uint32_t TransmitFraction = 0;
};

static_assert(sizeof(TNtpPacket) == 48);
static_assert(offsetof(TNtpPacket, Stratum) == 1);
static_assert(offsetof(TNtpPacket, Poll) == 2);
static_assert(offsetof(TNtpPacket, Precision) == 3);
static_assert(offsetof(TNtpPacket, RootDelay) == 4);
static_assert(offsetof(TNtpPacket, RootDispersion) == 8);
static_assert(offsetof(TNtpPacket, ReferenceId) == 12);
static_assert(offsetof(TNtpPacket, ReferenceSeconds) == 16);
static_assert(offsetof(TNtpPacket, OriginateSeconds) == 24);
static_assert(offsetof(TNtpPacket, ReceiveSeconds) == 32);
static_assert(offsetof(TNtpPacket, TransmitSeconds) == 40);
static_assert(offsetof(TNtpPacket, TransmitFraction) == 44);

// Byte 0 of every request: leap indicator 0, version 3, mode 3 (client).
inline constexpr std::uint8_t ClientRequestHeader = 0x1B;

// Byte 0 of an NTS request: leap indicator 0, version 4, mode 3. Extension fields exist
// from NTP version 4 on (RFC 7822), and NTS servers read them only there.
inline constexpr std::uint8_t AuthenticatedRequestHeader = 0x23;

// The largest datagram read for an NTS reply: the most that one UDP datagram over IPv4
// carries. An authenticator cut short would never verify.
inline constexpr std::size_t MaxAuthenticatedReplySize = 65507;

// The request: the client header and, as transmit timestamp, the 8 bytes of `nonce` that
// the server must echo as the reply's originate timestamp. Everything else is zero.
TNtpPacket BuildRequest(std::uint64_t nonce);

// What a received datagram is to the request it may answer.
enum class TReplyVerdict {
    // No answer to this request: shorter than a message, or its originate timestamp does
    // not echo ours (a late answer to an earlier request, or a forgery). It is dropped.
    Stray,
    // The server's answer to this request, but with no time worth showing.
    Unusable,
    // The server's answer with its time.
    Accepted,
};

// Judges a received datagram against the request it may answer. When accepted, its first
// 48 bytes are copied into `reply`; otherwise `reply` is left alone.
TReplyVerdict JudgeReply(const TNtpPacket& request, std::span<const std::uint8_t> datagram, TNtpPacket& reply);

// Judges a datagram against an NTS request made through `association`. A datagram that
// does not echo the nonce, or does but is not proven by the server's key, is Stray: anyone
// on the path could have sent it, so it neither ends the wait nor gives a time. The
// server's NTS NAK is Unusable; an authentic reply is judged as JudgeReply judges one.
TReplyVerdict JudgeAuthenticatedReply(const TNtpPacket& request, std::span<const std::uint8_t> datagram,
                                      const TNtsAssociation& association, TNtpPacket& reply);

// An NTP timestamp (both words in network order, as in the packet) as a UTC TDayTime with
// whole milliseconds; the fraction below a millisecond is dropped, never rounded.
TDayTime TimestampToDayTime(std::uint32_t seconds, std::uint32_t fraction);

// One SNTP client: each RequestTime performs one request/reply exchange over its own UDP
// socket, which lives as long as the object.
class TSNTPSend {
public:
    // Raises ESocketError when the socket library cannot be loaded.
    TSNTPSend();

    // Asks ServerHost for the time: one request, to the first address of ServerHost that
    // takes it (see TBlockSocket::Connect; a name's next address only when the request
    // could not leave for the one before at all), and until TimeoutMs after sending it (no
    // time at all when 0 or negative) the wait for its answer, dropping datagrams that do not
    // answer it; they do not move that one deadline. True when the answer was accepted;
    // Reply and ServerTime then hold it, otherwise they are unchanged, and
    // Socket->LastError() keeps any socket error and NonceError any error of the random
    // source. Raises nothing.
    // With NtsServer set, the request goes over NTS instead: first the key exchange with
    // that server (at most KeTimeoutMs), which sets ServerHost and ServerPort to the NTP
    // server it names, then the sealed request, and only an authenticated reply is
    // accepted. Nothing is sent unsealed; NtsOutcome says how it ended.
    bool RequestTime();

    std::unique_ptr<TUDPBlockSocket> Socket;
    int TimeoutMs = 5000;
    std::string ServerHost = "localhost";
    // The service (or port number) asked on ServerHost.
    std::string ServerPort = "ntp";
    TNtpPacket Reply;
    TDayTime ServerTime = 0.0;
    // The random source's error code when the last call could not draw its request's nonce
    // (it then asked nothing of the network); 0 otherwise.
    int NonceError = 0;
    // The server to ask over NTS; none for plain SNTP.
    std::optional<TNtsAddress> NtsServer;
    // How the last call with NtsServer ended.
    TNtsOutcome NtsOutcome = TNtsOutcome::NoAuthenticatedAnswer;

private:
    bool DrawRandom(std::uint64_t& nonce, TNtsRequestRandom& ntsRandom);
    void DrainQueuedDatagrams();
    bool SendRequest(std::span<const std::uint8_t> datagram);
};
