#include "SilentListener.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

TSilentListener::TSilentListener(std::uint16_t port, const std::string& address)
{
    const std::string where = address + " port " + std::to_string(port);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
    addrinfo* found = nullptr;
    if (getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        throw std::runtime_error("not an address to listen on: " + where);
    FSocket = socket(found->ai_family, SOCK_STREAM, 0);
    const bool listening =
        FSocket >= 0 && bind(FSocket, found->ai_addr, found->ai_addrlen) == 0 && listen(FSocket, 8) == 0;
    const int error = errno;
    freeaddrinfo(found);
    if (!listening) {
        if (FSocket >= 0)
            close(FSocket);
        throw std::runtime_error("cannot listen on " + where + ": " + std::strerror(error));
    }
    FThread = std::thread([this] { Serve(); });
}

TSilentListener::~TSilentListener()
{
    FStop = true;
    FThread.join();
    for (const int connection : FAccepted)
        close(connection);
    close(FSocket);
}

// Looks for the stop flag between waits of 50 ms.
void TSilentListener::Serve()
{
    while (!FStop) {
        pollfd listening{FSocket, POLLIN, 0};
        const int ready = poll(&listening, 1, 50);
        const int connection = ready > 0 ? accept(FSocket, nullptr, nullptr) : 0;
        if (ready < 0 || connection < 0) {
            int none = 0;
            FError.compare_exchange_strong(none, errno);
        }
        if (ready <= 0 || connection < 0)
            continue;
        FAccepted.push_back(connection);
        ++FConnections;
    }
}
