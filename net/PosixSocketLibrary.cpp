// The socket library on POSIX systems: the C library's sockets, always present.

#include "AddressList.h"
#include "Deadline.h"
#include "SocketLibrary.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

class TPosixSocketLibrary final : public TSocketLibrary {
public:
    THandle OpenSocket(TSocketAddress::TFamily family, int type, int protocol) override
    {
        const int fd =
            ::socket(family == TSocketAddress::TFamily::IPv6 ? AF_INET6 : AF_INET, type | SOCK_CLOEXEC, protocol);
        Remember(fd >= 0);
        return fd >= 0 ? fd : InvalidHandle;
    }

    void CloseSocket(THandle socket) override { Remember(::close(Fd(socket)) == 0); }

    std::optional<std::string> ProtocolName(int number) override
    {
        protoent entry{};
        protoent* found = nullptr;
        char buffer[1024];
        if (::getprotobynumber_r(number, &entry, buffer, sizeof buffer, &found) != 0 || !found)
            return std::nullopt;
        return std::string(found->p_name);
    }

    std::optional<std::uint16_t> ServicePort(const std::string& service, const std::string& protocol) override
    {
        servent entry{};
        servent* found = nullptr;
        char buffer[1024];
        if (::getservbyname_r(service.c_str(), protocol.c_str(), &entry, buffer, sizeof buffer, &found) != 0 || !found)
            return std::nullopt;
        return static_cast<std::uint16_t>(found->s_port);
    }

    std::optional<std::uint32_t> ParseAddress(const std::string& text) override
    {
        in_addr address{};
        if (::inet_pton(AF_INET, text.c_str(), &address) != 1)
            return std::nullopt;
        return address.s_addr;
    }

    std::optional<std::uint32_t> LookUpHost(const std::string& name) override
    {
        const auto addresses = AddressesOf(name, AF_INET, 0);
        if (addresses.empty())
            return std::nullopt;
        return addresses.front().IPv4Value();
    }

    std::optional<TSocketAddress> ParseIPv6Address(const std::string& text) override
    {
        // The C library's numeric form takes the zone as an interface's name or number.
        const auto addresses = AddressesOf(text, AF_INET6, AI_NUMERICHOST);
        if (addresses.empty())
            return std::nullopt;
        return addresses.front();
    }

    std::vector<TSocketAddress> LookUpAddresses(const std::string& name) override
    {
        return AddressesOf(name, AF_UNSPEC, 0);
    }

    bool Connect(THandle socket, const TSocketAddress& address, std::uint16_t port) override
    {
        // Port 0 names no service. The system would take it as the peer of a datagram socket
        // and send there; Winsock refuses it with this error, and so does this library.
        if (port == 0) {
            FError = EADDRNOTAVAIL;
            return false;
        }
        if (address.Family == TSocketAddress::TFamily::IPv6) {
            sockaddr_in6 peer{};
            peer.sin6_family = AF_INET6;
            peer.sin6_port = port;
            std::memcpy(&peer.sin6_addr, address.Bytes.data(), sizeof peer.sin6_addr);
            peer.sin6_scope_id = address.Zone;
            return Remember(::connect(Fd(socket), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0);
        }
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = port;
        peer.sin_addr.s_addr = address.IPv4Value();
        return Remember(::connect(Fd(socket), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0);
    }

    int Send(THandle socket, const void* data, int count) override
    {
        const auto sent = ::send(Fd(socket), data, static_cast<std::size_t>(count), MSG_NOSIGNAL);
        Remember(sent >= 0);
        return static_cast<int>(sent);
    }

    int WaitReadable(THandle socket, int timeoutMs) override
    {
        // poll() would silently skip a negative descriptor and sleep out the whole time;
        // without a socket the wait fails at once, as select() does elsewhere.
        if (socket < 0) {
            FError = EBADF;
            return -1;
        }
        const TDeadline deadline(timeoutMs);
        pollfd entry{Fd(socket), POLLIN, 0};
        for (;;) {
            const int ready = ::poll(&entry, 1, timeoutMs < 0 ? -1 : deadline.MillisecondsLeft());
            // A signal cuts the wait short; go on waiting for what is left of it.
            if (ready < 0 && errno == EINTR)
                continue;
            Remember(ready >= 0);
            return ready < 0 ? -1 : (ready > 0 ? 1 : 0);
        }
    }

    int Receive(THandle socket, void* buffer, int count) override
    {
        const auto received = ::recv(Fd(socket), buffer, static_cast<std::size_t>(count), 0);
        Remember(received >= 0);
        return static_cast<int>(received);
    }

    int LastError() const override { return FError; }

private:
    static int Fd(THandle socket) { return static_cast<int>(socket); }

    // The addresses getaddrinfo gives for the text, in its order; one entry each, as the
    // datagram type is asked for.
    static std::vector<TSocketAddress> AddressesOf(const std::string& text, int family, int flags)
    {
        addrinfo hints{};
        hints.ai_family = family;
        hints.ai_socktype = SOCK_DGRAM;
        hints.ai_flags = flags;
        addrinfo* list = nullptr;
        if (::getaddrinfo(text.c_str(), nullptr, &hints, &list) != 0)
            return {};
        auto addresses = AddressesOfList<sockaddr_in, sockaddr_in6>(list, AF_INET, AF_INET6);
        ::freeaddrinfo(list);
        return addresses;
    }

    bool Remember(bool succeeded)
    {
        if (!succeeded)
            FError = errno;
        return succeeded;
    }

    int FError = 0;
};

} // namespace

std::unique_ptr<TSocketLibrary> LoadSocketLibrary()
{
    return std::make_unique<TPosixSocketLibrary>();
}
