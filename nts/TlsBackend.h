#pragma once

#include "Deadline.h"
#include "NtsAddress.h"
#include "NtsOutcome.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The TLS and crypto library behind NTS, one backend a platform: GnuTLS on Linux
// (GnuTLSBackend.cpp), none yet on Windows (NoTlsBackend.cpp). Nothing else in the
// program calls a TLS or cipher function.

// An AES-SIV-CMAC-256 key (RFC 5297: two AES-128 keys, 32 bytes).
using TSivKey = std::array<std::uint8_t, 32>;

// The two keys the key exchange exports (RFC 8915 section 5.1).
struct TNtsKeys {
    TSivKey ClientToServer{};
    TSivKey ServerToClient{};
};

// The key exchange's TLS session: a TCP connection to the address, TLS 1.3 only with ALPN
// "ntske/1", the certificate checked against the system's trusted certificates and the
// host (its DNS name, or its IP address entry); then the request sent and the reply read
// until ParseKeReply no longer finds it incomplete, the stream ends, or the deadline
// passes. The keys are exported from the session for NTPv4 with AES-SIV-CMAC-256.
// Authenticated when `reply` and `keys` hold what the server sent and the session gave;
// Untrusted for a certificate that fails either check; NoNts for anything else;
// NotAvailable where the platform has no backend.
TNtsOutcome ExchangeKeRecords(const TNtsAddress& address, std::span<const std::uint8_t> request,
                              const TDeadline& deadline, std::vector<std::uint8_t>& reply, TNtsKeys& keys);

// AES-SIV-CMAC-256 with one associated-data string and a nonce (RFC 5297's AEAD form):
// `sealed` becomes the 16-byte synthetic IV followed by the ciphertext. False for an empty
// nonce, which the cipher does not take, or when the library fails.
bool SealSiv(const TSivKey& key, std::span<const std::uint8_t> nonce, std::span<const std::uint8_t> associatedData,
             std::span<const std::uint8_t> plaintext, std::vector<std::uint8_t>& sealed);

// The reverse: true, with the plaintext, only when `sealed` verifies under the key, nonce
// and associated data.
bool OpenSiv(const TSivKey& key, std::span<const std::uint8_t> nonce, std::span<const std::uint8_t> associatedData,
             std::span<const std::uint8_t> sealed, std::vector<std::uint8_t>& plaintext);
