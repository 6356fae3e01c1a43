#pragma once

#include "SocketLibrary.h"

#include <cstdint>
#include <cstring>
#include <vector>

// The addresses of a getaddrinfo result list, in its order. POSIX systems and Windows
// share the list's layout but not the header that declares it, so each backend names its
// own types and family numbers.
template <typename TSockaddrIn, typename TSockaddrIn6, typename TAddrInfo>
std::vector<TSocketAddress> AddressesOfList(const TAddrInfo* list, int familyIPv4, int familyIPv6)
{
    std::vector<TSocketAddress> addresses;
    for (const TAddrInfo* entry = list; entry; entry = entry->ai_next) {
        TSocketAddress address;
        if (entry->ai_family == familyIPv4 && entry->ai_addrlen >= sizeof(TSockaddrIn)) {
            TSockaddrIn ipv4;
            std::memcpy(&ipv4, entry->ai_addr, sizeof ipv4);
            std::uint32_t value = 0;
            static_assert(sizeof ipv4.sin_addr == sizeof value);
            std::memcpy(&value, &ipv4.sin_addr, sizeof value);
            address = TSocketAddress::IPv4(value);
        } else if (entry->ai_family == familyIPv6 && entry->ai_addrlen >= sizeof(TSockaddrIn6)) {
            TSockaddrIn6 ipv6;
            std::memcpy(&ipv6, entry->ai_addr, sizeof ipv6);
            address.Family = TSocketAddress::TFamily::IPv6;
            std::memcpy(address.Bytes.data(), &ipv6.sin6_addr, sizeof ipv6.sin6_addr);
            address.Zone = ipv6.sin6_scope_id;
        } else {
            continue;
        }
        addresses.push_back(address);
    }
    return addresses;
}
