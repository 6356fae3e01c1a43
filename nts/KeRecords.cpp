#include "KeRecords.h"

#include <algorithm>

namespace {

constexpr std::uint16_t CriticalBit = 0x8000;

// Record types (RFC 8915 section 7.6).
enum TRecordType : std::uint16_t {
    EndOfMessage,
    NextProtocol,
    Error,
    Warning,
    AeadAlgorithm,
    NewCookie,
    Server,
    Port,
};

constexpr std::uint16_t ProtocolNtpV4 = 0;
constexpr std::uint16_t AeadAesSivCmac256 = 15;

constexpr std::size_t RecordHeaderSize = 4;
// A host name is at most 253 characters; an IPv6 address in text, fewer.
constexpr std::size_t MaxServerSize = 253;

std::uint16_t Read16(std::span<const std::uint8_t> bytes)
{
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

void Append16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// A critical record of one 16-bit value.
void AppendRecord(std::vector<std::uint8_t>& out, std::uint16_t type, std::uint16_t value)
{
    Append16(out, type | CriticalBit);
    Append16(out, 2);
    Append16(out, value);
}

// The one value a Next Protocol, AEAD or Port record may carry.
bool HoldsOneValue(std::span<const std::uint8_t> body)
{
    return body.size() == 2;
}

// The server's name goes to the socket layer as a host text: printable ASCII only, so no
// NUL cuts it short and no space or control character reaches a lookup.
bool IsServerText(std::span<const std::uint8_t> body)
{
    return !body.empty() && body.size() <= MaxServerSize &&
           std::all_of(body.begin(), body.end(), [](std::uint8_t c) { return c > 0x20 && c < 0x7F; });
}

} // namespace

std::vector<std::uint8_t> BuildKeRequest()
{
    std::vector<std::uint8_t> request;
    AppendRecord(request, NextProtocol, ProtocolNtpV4);
    AppendRecord(request, AeadAlgorithm, AeadAesSivCmac256);
    Append16(request, EndOfMessage | CriticalBit);
    Append16(request, 0);
    return request;
}

TKeReplyStatus ParseKeReply(std::span<const std::uint8_t> bytes, TKeReply& reply)
{
    if (bytes.size() > MaxKeReplySize)
        return TKeReplyStatus::Refused;
    TKeReply found;
    int protocols = 0;
    int algorithms = 0;
    int servers = 0;
    int ports = 0;
    std::size_t at = 0;
    for (;;) {
        if (bytes.size() - at < RecordHeaderSize)
            return TKeReplyStatus::Incomplete;
        const std::uint16_t word = Read16(bytes.subspan(at));
        const std::size_t length = Read16(bytes.subspan(at + 2));
        if (bytes.size() - at - RecordHeaderSize < length)
            return TKeReplyStatus::Incomplete;
        const auto body = bytes.subspan(at + RecordHeaderSize, length);
        at += RecordHeaderSize + length;

        switch (word & ~CriticalBit) {
        case EndOfMessage:
            // The reply ends here; anything after it belongs to no reply of ours.
            if (!body.empty() || at != bytes.size())
                return TKeReplyStatus::Refused;
            if (protocols != 1 || algorithms != 1 || found.Cookies.empty())
                return TKeReplyStatus::Refused;
            reply = std::move(found);
            return TKeReplyStatus::Usable;
        case NextProtocol:
            // Exactly one protocol, NTPv4: an empty list is the server's refusal.
            if (++protocols > 1 || !HoldsOneValue(body) || Read16(body) != ProtocolNtpV4)
                return TKeReplyStatus::Refused;
            break;
        case AeadAlgorithm:
            // The one algorithm asked for; its keys are what the exporter gives.
            if (++algorithms > 1 || !HoldsOneValue(body) || Read16(body) != AeadAesSivCmac256)
                return TKeReplyStatus::Refused;
            break;
        case Error:
        case Warning:
            // A server that reports a problem has given no keys to rely on.
            return TKeReplyStatus::Refused;
        case NewCookie:
            if (body.empty() || body.size() > MaxCookieSize)
                return TKeReplyStatus::Refused;
            found.Cookies.emplace_back(body.begin(), body.end());
            break;
        case Server:
            if (++servers > 1 || !IsServerText(body))
                return TKeReplyStatus::Refused;
            found.Server.assign(body.begin(), body.end());
            break;
        case Port:
            if (++ports > 1 || !HoldsOneValue(body) || Read16(body) == 0)
                return TKeReplyStatus::Refused;
            found.Port = Read16(body);
            break;
        default:
            // An unknown record may be skipped only when the server says it may.
            if (word & CriticalBit)
                return TKeReplyStatus::Refused;
            break;
        }
    }
}
