#pragma once

#include <bit>
#include <cstdint>

// Conversions between host and network (big-endian) byte order, without the system headers
// that differ between POSIX and Windows.

constexpr std::uint16_t NetToHost16(std::uint16_t value)
{
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::uint16_t>((value >> 8) | (value << 8));
    return value;
}

constexpr std::uint32_t NetToHost32(std::uint32_t value)
{
    if constexpr (std::endian::native == std::endian::little)
        return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
    return value;
}

constexpr std::uint16_t HostToNet16(std::uint16_t value)
{
    return NetToHost16(value);
}
constexpr std::uint32_t HostToNet32(std::uint32_t value)
{
    return NetToHost32(value);
}
