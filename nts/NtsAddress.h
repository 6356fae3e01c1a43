#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Where an NTS key exchange goes: "nts://HOST" or "nts://HOST:PORT" as the user types it.
struct TNtsAddress {
    // A name, an IPv4 address, or an IPv6 address without its brackets.
    std::string Host;
    // Written in brackets: an IPv6 address, never a name to look up.
    bool IsIPv6 = false;
    // The NTS-KE port, host byte order.
    std::uint16_t Port = 4460;
};

// True when the text asks for NTS: it starts with "nts://" in any letter case.
bool HasNtsScheme(std::string_view text);

// The address in a text that has the scheme; none when what follows it is malformed: an
// empty host, a character no host name or address holds, an unclosed bracket, an empty or
// non-numeric port, port 0 or one above 65535.
std::optional<TNtsAddress> ParseNtsAddress(std::string_view text);
