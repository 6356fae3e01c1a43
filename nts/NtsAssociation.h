#pragma once

#include "TlsBackend.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The random parts of one NTS request, drawn by the caller from the source its nonce
// comes from.
struct TNtsRequestRandom {
    std::array<std::uint8_t, 32> UniqueId{};
    std::array<std::uint8_t, 16> Nonce{};
};

// What a reply is to the request sealed before it.
enum class TNtsReplyVerdict {
    // It echoes the request's Unique Identifier and its authenticator, the last field,
    // verifies under the server's key.
    Authentic,
    // The server's NTS NAK (a Kiss-o'-Death "NTSN" echoing the Unique Identifier): it no
    // longer knows the cookie. Unauthenticated by nature; it ends the exchange, no more.
    Nak,
    // Anything else: not proven to come from the server.
    Unauthentic,
};

// What one key exchange gave: the keys, one cookie, and the NTP server to ask. Seals one
// request and opens the replies to it.
class TNtsAssociation {
public:
    TNtsAssociation(const TNtsKeys& keys, std::vector<std::uint8_t> cookie, std::string ntpServer,
                    std::uint16_t ntpPort);

    // The host and port (host byte order) of the NTP server.
    const std::string& NtpServer() const { return FNtpServer; }
    std::uint16_t NtpPort() const { return FNtpPort; }

    // The request: the 48-byte header, the Unique Identifier, the cookie, and the
    // authenticator last, sealing all before it under the client's key with an empty
    // plaintext. Remembers the identifier for OpenReply. False when the cipher fails.
    bool SealRequest(std::span<const std::uint8_t> header, const TNtsRequestRandom& random,
                     std::vector<std::uint8_t>& datagram);

    TNtsReplyVerdict OpenReply(std::span<const std::uint8_t> datagram) const;

private:
    bool EchoesUniqueId(std::span<const std::uint8_t> body) const;

    TNtsKeys FKeys;
    std::vector<std::uint8_t> FCookie;
    std::string FNtpServer;
    std::uint16_t FNtpPort;
    std::array<std::uint8_t, 32> FUniqueId{};
};
