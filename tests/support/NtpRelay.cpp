#include "NtpRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

using TBytes = std::vector<std::uint8_t>;

constexpr std::size_t HeaderSize = 48;
constexpr std::uint16_t CookieField = 0x0204;
constexpr std::uint16_t AuthenticatorField = 0x0404;

std::uint16_t Read16(const TBytes& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// Where the extension field of `type` starts in an NTP datagram, or 0 when it has none.
std::size_t FieldAt(const TBytes& datagram, std::uint16_t type)
{
    for (std::size_t at = HeaderSize; at + 4 <= datagram.size();) {
        const std::size_t length = Read16(datagram, at + 2);
        if (length < 4 || at + length > datagram.size())
            return 0;
        if (Read16(datagram, at) == type)
            return at;
        at += length;
    }
    return 0;
}

sockaddr_in Loopback(const std::string& address, std::uint16_t port)
{
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1)
        throw std::runtime_error("not an IPv4 address for the relay: " + address);
    return where;
}

int UdpSocket(const sockaddr_in& local, const std::string& what)
{
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0 || bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        const int error = errno;
        if (s >= 0)
            close(s);
        throw std::runtime_error("cannot bind the relay's " + what + ": " + std::strerror(error));
    }
    return s;
}

} // namespace

TNtpRelay::TNtpRelay(TTamper tamper, const std::string& address, std::uint16_t port, std::uint16_t serverPort)
    : FTamper(tamper)
{
    FClientSide = UdpSocket(Loopback(address, port), "listening socket");
    try {
        FServerSide = UdpSocket(Loopback("127.0.0.1", 0), "socket to the server");
        const sockaddr_in server = Loopback("127.0.0.1", serverPort);
        if (connect(FServerSide, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0)
            throw std::runtime_error(std::string("cannot connect the relay to the server: ") + std::strerror(errno));
    } catch (...) {
        close(FClientSide);
        if (FServerSide >= 0)
            close(FServerSide);
        throw;
    }
    FThread = std::thread([this] { Serve(); });
}

TNtpRelay::~TNtpRelay()
{
    FStop = true;
    FThread.join();
    close(FClientSide);
    close(FServerSide);
}

// Looks for the stop flag between waits of 50 ms.
void TNtpRelay::Serve()
{
    while (!FStop) {
        pollfd sides[] = {{FClientSide, POLLIN, 0}, {FServerSide, POLLIN, 0}};
        if (poll(sides, 2, 50) <= 0)
            continue;
        TBytes datagram(2048);
        if (sides[0].revents & POLLIN) {
            sockaddr_storage from{};
            socklen_t length = sizeof from;
            const ssize_t got =
                recvfrom(FClientSide, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
            Check(got);
            if (got < 0)
                continue;
            datagram.resize(static_cast<std::size_t>(got));
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(&from);
            FClientAddress.assign(bytes, bytes + length);
            FromClient(datagram);
        } else if (sides[1].revents & POLLIN) {
            const ssize_t got = recv(FServerSide, datagram.data(), datagram.size(), 0);
            Check(got);
            if (got < 0)
                continue;
            datagram.resize(static_cast<std::size_t>(got));
            FromServer(datagram);
        }
    }
}

void TNtpRelay::FromClient(TBytes& request)
{
    ++FRequests;
    if (FTamper == TTamper::ReplayEarlierReply && !FFirstReply.empty()) {
        // The old reply now echoes this request's transmit timestamp, as an attacker who
        // read the request can make it do; only its authentication can give it away.
        TBytes replayed = FFirstReply;
        if (request.size() >= HeaderSize)
            std::memcpy(replayed.data() + 24, request.data() + 40, 8);
        ++FTampered;
        ToClient(replayed);
        return;
    }
    if (FTamper == TTamper::FlipCookieBit) {
        // The byte after the cookie's key identifier: its sealed part no longer opens.
        if (const std::size_t cookie = FieldAt(request, CookieField); cookie && Read16(request, cookie + 2) > 8) {
            request[cookie + 8] ^= 0x01;
            ++FTampered;
        }
    }
    Check(send(FServerSide, request.data(), request.size(), 0));
}

void TNtpRelay::FromServer(TBytes& reply)
{
    switch (FTamper) {
    case TTamper::FlipTransmitBit:
        if (reply.size() >= HeaderSize) {
            reply[43] ^= 0x01;
            ++FTampered;
        }
        break;
    case TTamper::FlipAuthenticatorBit:
        // Past the field's header, its lengths and its nonce (padded to 4 bytes).
        if (const std::size_t field = FieldAt(reply, AuthenticatorField)) {
            const std::size_t ciphertext = field + 8 + (Read16(reply, field + 4) + 3u) / 4u * 4u;
            if (ciphertext < reply.size()) {
                reply[ciphertext] ^= 0x01;
                ++FTampered;
            }
        }
        break;
    case TTamper::StripExtensionFields:
        if (reply.size() > HeaderSize) {
            reply.resize(HeaderSize);
            ++FTampered;
        }
        break;
    case TTamper::ReplayEarlierReply:
        FFirstReply = reply;
        break;
    case TTamper::DropReply:
        ++FTampered;
        return;
    case TTamper::None:
    case TTamper::FlipCookieBit:
        break;
    }
    ToClient(reply);
}

void TNtpRelay::ToClient(const TBytes& reply)
{
    Check(sendto(FClientSide, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(FClientAddress.data()),
                 static_cast<socklen_t>(FClientAddress.size())));
}

void TNtpRelay::Check(ssize_t result)
{
    int none = 0;
    if (result < 0)
        FError.compare_exchange_strong(none, errno);
}
