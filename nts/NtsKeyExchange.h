#pragma once

#include "NtsAddress.h"
#include "NtsAssociation.h"
#include "NtsOutcome.h"

#include <optional>

// The most that connecting, the TLS handshake and the key exchange take together. A name's
// lookup counts against it, but the system's resolver cannot be cut short.
inline constexpr int KeTimeoutMs = 5000;

// The NTP port when the server names none.
inline constexpr std::uint16_t DefaultNtpPort = 123;

// One NTS key exchange with the address (RFC 8915 section 4), within KeTimeoutMs. On
// Authenticated, `association` holds the keys, the first cookie, and the NTP server and
// port the reply names (else the key-exchange host and port 123); otherwise it is left
// alone and the outcome says why.
TNtsOutcome ExchangeKeys(const TNtsAddress& address, std::optional<TNtsAssociation>& association);
