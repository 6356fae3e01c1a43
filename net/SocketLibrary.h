#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// An IPv4 or IPv6 address as it travels, in network byte order, with an IPv6 address's
// zone (the interface number of a link-local address; 0 for none).
struct TSocketAddress {
    enum class TFamily { IPv4, IPv6 };

    TFamily Family = TFamily::IPv4;
    // An IPv4 address in the first four bytes.
    std::array<std::uint8_t, 16> Bytes{};
    std::uint32_t Zone = 0;

    static TSocketAddress IPv4(std::uint32_t address)
    {
        TSocketAddress result;
        std::memcpy(result.Bytes.data(), &address, sizeof address);
        return result;
    }
    std::uint32_t IPv4Value() const
    {
        std::uint32_t address = 0;
        std::memcpy(&address, Bytes.data(), sizeof address);
        return address;
    }
    bool operator==(const TSocketAddress&) const = default;
};

// The operating system's sockets, as far as the socket classes use them. Each platform
// has one implementation (PosixSocketLibrary.cpp, WinsockSocketLibrary.cpp); the socket
// classes never call the system themselves, so this is the whole platform seam.
//
// Ports and IPv4 values are in network byte order. Calls that can fail return false or an
// empty optional; LastError() then tells the system's error code.
class TSocketLibrary {
public:
    using THandle = std::intptr_t;
    static constexpr THandle InvalidHandle = -1;

    TSocketLibrary() = default;
    TSocketLibrary(const TSocketLibrary&) = delete;
    TSocketLibrary& operator=(const TSocketLibrary&) = delete;
    // Releases the library (on Windows: WSACleanup and unloading the DLL).
    virtual ~TSocketLibrary() = default;

    virtual THandle OpenSocket(TSocketAddress::TFamily family, int type, int protocol) = 0;
    virtual void CloseSocket(THandle socket) = 0;

    // Protocol database: the name of a protocol number ("udp" for 17).
    virtual std::optional<std::string> ProtocolName(int number) = 0;
    // Service database: the port of a named service over a named protocol.
    virtual std::optional<std::uint16_t> ServicePort(const std::string& service, const std::string& protocol) = 0;
    // A dotted IPv4 address, parsed without any lookup.
    virtual std::optional<std::uint32_t> ParseAddress(const std::string& text) = 0;
    // The first IPv4 address of a host name.
    virtual std::optional<std::uint32_t> LookUpHost(const std::string& name) = 0;
    // An IPv6 address written as such ("2001:db8::123", "fe80::1%2"), parsed without any
    // lookup; none where the system has no IPv6 functions (Windows 2000).
    virtual std::optional<TSocketAddress> ParseIPv6Address(const std::string& text) = 0;
    // Every address of a host name, of both families, in the order the system gives; none
    // where the system has no IPv6 functions.
    virtual std::vector<TSocketAddress> LookUpAddresses(const std::string& name) = 0;

    // Port 0 is refused, as no service has it.
    virtual bool Connect(THandle socket, const TSocketAddress& address, std::uint16_t port) = 0;
    // Bytes sent, or -1.
    virtual int Send(THandle socket, const void* data, int count) = 0;
    // 1 readable, 0 timed out, -1 failed; timeoutMs -1 waits without limit.
    virtual int WaitReadable(THandle socket, int timeoutMs) = 0;
    // Bytes of the next datagram delivered, or -1; a longer datagram is cut to count bytes.
    virtual int Receive(THandle socket, void* buffer, int count) = 0;

    virtual int LastError() const = 0;
};

// Loads and starts the platform's socket library; an empty pointer when it cannot be loaded.
using TSocketLibraryLoader = std::unique_ptr<TSocketLibrary> (*)();

// The platform's own loader.
std::unique_ptr<TSocketLibrary> LoadSocketLibrary();

// The loader that new sockets use; tests put a failing one in place to prove the
// "library missing" path. Returns the loader it replaces.
TSocketLibraryLoader SetSocketLibraryLoader(TSocketLibraryLoader loader);
