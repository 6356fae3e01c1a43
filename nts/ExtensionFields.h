#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// NTPv4 extension fields (RFC 7822) as NTS uses them (RFC 8915 section 5): each a type, a
// length that counts the four header bytes, and a body padded to a multiple of four.

// The NTS field types.
inline constexpr std::uint16_t UniqueIdentifierField = 0x0104;
inline constexpr std::uint16_t CookieField = 0x0204;
inline constexpr std::uint16_t AuthenticatorField = 0x0404;

struct TExtensionField {
    std::uint16_t Type = 0;
    // Where the field starts in the datagram: everything before it is what an
    // authenticator in it covers.
    std::size_t Offset = 0;
    // The body, padding included.
    std::span<const std::uint8_t> Body;
};

// Appends a field holding `body`, padded with zeros to a multiple of four and to the
// 16-byte least size of a field.
void AppendExtensionField(std::vector<std::uint8_t>& datagram, std::uint16_t type, std::span<const std::uint8_t> body);

// The fields after the 48-byte header, in order; none when the datagram is shorter than a
// header or a field's length is not a multiple of four, is below 16 or runs past the end.
std::optional<std::vector<TExtensionField>> SplitExtensionFields(std::span<const std::uint8_t> datagram);
