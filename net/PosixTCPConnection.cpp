// The TCP connection on POSIX systems: a non-blocking socket and poll().

#include "TCPConnection.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

TTCPConnection::~TTCPConnection()
{
    Close();
}

void TTCPConnection::Close()
{
    // A failed close loses nothing here: whatever was written has been answered or is no
    // longer wanted, and the descriptor is released either way.
    if (FSocket >= 0)
        ::close(FSocket);
    FSocket = -1;
}

bool TTCPConnection::Connect(const std::string& host, bool isIPv6, std::uint16_t port, const TDeadline& deadline)
{
    Close();
    addrinfo hints{};
    hints.ai_family = isIPv6 ? AF_INET6 : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | (isIPv6 ? AI_NUMERICHOST : 0);
    addrinfo* list = nullptr;
    const int looked = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list);
    if (looked != 0) {
        FError = looked == EAI_SYSTEM ? errno : looked;
        return false;
    }
    bool connected = false;
    for (const addrinfo* entry = list; entry && !connected; entry = entry->ai_next)
        connected = ConnectOne(entry->ai_addr, entry->ai_addrlen, entry->ai_family, deadline);
    ::freeaddrinfo(list);
    return connected;
}

bool TTCPConnection::ConnectOne(const void* address, unsigned addressSize, int family, const TDeadline& deadline)
{
    Close();
    FSocket = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (FSocket < 0) {
        FError = errno;
        return false;
    }
    // Each write is a whole message the peer waits for (the handshake's last one, then the
    // request right after it): held back until the one before is acknowledged, it would
    // wait out the peer's delayed acknowledgement, 40 ms on Linux.
    const int noDelay = 1;
    if (::setsockopt(FSocket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay) != 0) {
        FError = errno;
        Close();
        return false;
    }
    if (::connect(FSocket, static_cast<const sockaddr*>(address), addressSize) == 0) {
        FError = 0;
        return true;
    }
    if (errno != EINPROGRESS) {
        FError = errno;
        Close();
        return false;
    }
    // The outcome of a connection in progress is the socket's pending error once it can be
    // written.
    int pending = 0;
    socklen_t size = sizeof pending;
    if (!WaitReady(true, deadline) || ::getsockopt(FSocket, SOL_SOCKET, SO_ERROR, &pending, &size) != 0) {
        if (FError == 0)
            FError = errno;
        Close();
        return false;
    }
    FError = pending;
    if (pending != 0)
        Close();
    return pending == 0;
}

bool TTCPConnection::WaitReady(bool forWriting, const TDeadline& deadline)
{
    pollfd entry{FSocket, static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
    for (;;) {
        const int left = deadline.MillisecondsLeft();
        if (left <= 0) {
            FError = ETIMEDOUT;
            return false;
        }
        const int ready = ::poll(&entry, 1, left);
        // A signal cuts the wait short; go on waiting for what is left of it.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            FError = errno;
            return false;
        }
        if (ready > 0) {
            FError = 0;
            return true;
        }
    }
}
