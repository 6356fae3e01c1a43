#include "LoopbackResponder.h"

#include "ByteOrder.h"
#include "SNTPsend.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>
using TSocketLength = int;
static void CloseNative(std::intptr_t s)
{
    closesocket(static_cast<SOCKET>(s));
}
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
using TSocketLength = socklen_t;
static void CloseNative(std::intptr_t s)
{
    close(static_cast<int>(s));
}
#endif

namespace {

#ifdef _WIN32
// The responder's own Winsock session, separate from the one the client under test loads.
struct TWinsockSession {
    TWinsockSession()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~TWinsockSession() { WSACleanup(); }
};
#endif

std::intptr_t BoundSocket(const std::string& host, std::uint16_t port, std::uint16_t& boundPort)
{
#ifdef _WIN32
    static TWinsockSession session;
#endif
    const std::string where = host + " port " + std::to_string(port);
    addrinfo hints{};
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        throw std::runtime_error("not an address to bind: " + where);
    const auto s = static_cast<std::intptr_t>(socket(found->ai_family, SOCK_DGRAM, IPPROTO_UDP));
    const bool bound = s >= 0 && bind(s, found->ai_addr, static_cast<TSocketLength>(found->ai_addrlen)) == 0;
    freeaddrinfo(found);
    if (!bound) {
        if (s >= 0)
            CloseNative(s);
        throw std::runtime_error("cannot bind a UDP socket on " + where);
    }
    sockaddr_storage address{};
    TSocketLength length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    // The port is at the same place in both families' addresses.
    boundPort = ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    return s;
}

} // namespace

#ifdef _WIN32
// The Windows build uses MinGW's win32 thread model, in which GCC 12 has no std::thread and
// no std::mutex: Windows' own take their place.
class TLoopbackResponder::TLock {
public:
    TLock() { InitializeCriticalSection(&FSection); }
    ~TLock() { DeleteCriticalSection(&FSection); }
    TLock(const TLock&) = delete;
    TLock& operator=(const TLock&) = delete;
    void lock() { EnterCriticalSection(&FSection); }
    void unlock() { LeaveCriticalSection(&FSection); }

private:
    CRITICAL_SECTION FSection;
};

class TLoopbackResponder::TThread {
public:
    explicit TThread(TLoopbackResponder& responder) : FHandle(CreateThread(nullptr, 0, Run, &responder, 0, nullptr))
    {
        if (FHandle == nullptr)
            throw std::runtime_error("cannot start the responder's thread: error " + std::to_string(GetLastError()));
    }
    ~TThread()
    {
        WaitForSingleObject(FHandle, INFINITE);
        CloseHandle(FHandle);
    }
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

private:
    static DWORD WINAPI Run(void* responder)
    {
        static_cast<TLoopbackResponder*>(responder)->Serve();
        return 0;
    }

    HANDLE FHandle;
};
#else
class TLoopbackResponder::TLock : public std::mutex {};

class TLoopbackResponder::TThread {
public:
    explicit TThread(TLoopbackResponder& responder) : FThread([&responder] { responder.Serve(); }) {}
    ~TThread() { FThread.join(); }

private:
    std::thread FThread;
};
#endif

TLoopbackResponder::TLoopbackResponder(TScript script, std::uint16_t port, const std::string& address,
                                       const std::string& otherAddress)
    : FScript(std::move(script))
{
    FSocket = BoundSocket(address, port, FPort);
    std::uint16_t otherPort = 0;
    FOtherSocket = BoundSocket(otherAddress.empty() ? address : otherAddress, 0, otherPort);
    FLock = std::make_unique<TLock>();
    FThread = std::make_unique<TThread>(*this);
}

TLoopbackResponder::~TLoopbackResponder()
{
    FStop = true;
    FThread.reset();
    CloseNative(FSocket);
    CloseNative(FOtherSocket);
}

void TLoopbackResponder::Serve()
{
    while (!FStop) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(FSocket, &readable);
        timeval tick{0, 20'000};
        if (select(static_cast<int>(FSocket) + 1, &readable, nullptr, nullptr, &tick) <= 0)
            continue;

        TBytes request(65536);
        sockaddr_storage client{};
        TSocketLength length = sizeof client;
        const auto received =
            recvfrom(FSocket, reinterpret_cast<char*>(request.data()), static_cast<int>(request.size()), 0,
                     reinterpret_cast<sockaddr*>(&client), &length);
        if (received < 0)
            continue;
        request.resize(static_cast<std::size_t>(received));

        int number;
        {
            std::lock_guard lock(*FLock);
            number = FRequests;
            FLastRequest = request;
        }
        for (const auto& datagram : FScript(request, number)) {
            std::this_thread::sleep_for(datagram.After);
            sendto(datagram.FromOtherPort ? FOtherSocket : FSocket,
                   reinterpret_cast<const char*>(datagram.Bytes.data()), static_cast<int>(datagram.Bytes.size()), 0,
                   reinterpret_cast<const sockaddr*>(&client), length);
        }
        {
            std::lock_guard lock(*FLock);
            ++FRequests;
        }
    }
}

int TLoopbackResponder::Requests() const
{
    std::lock_guard lock(*FLock);
    return FRequests;
}

TBytes TLoopbackResponder::LastRequest() const
{
    std::lock_guard lock(*FLock);
    return FLastRequest;
}

bool TLoopbackResponder::WaitForAnswered(int count) const
{
    // Polled: an answer takes well under a millisecond, and the 5 s only bound a failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Requests() < count) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TBytes ServerReply(const TBytes& request, std::uint32_t transmitSeconds, std::uint32_t transmitFraction)
{
    TNtpPacket reply;
    reply.LiVnMode = 0x1C; // leap indicator 0, version 3, mode 4 (server)
    reply.Stratum = 2;
    if (request.size() >= sizeof reply) {
        std::memcpy(&reply.OriginateSeconds, request.data() + offsetof(TNtpPacket, TransmitSeconds), 4);
        std::memcpy(&reply.OriginateFraction, request.data() + offsetof(TNtpPacket, TransmitFraction), 4);
    }
    reply.TransmitSeconds = HostToNet32(transmitSeconds);
    reply.TransmitFraction = HostToNet32(transmitFraction);
    TBytes bytes(sizeof reply);
    std::memcpy(bytes.data(), &reply, sizeof reply);
    return bytes;
}

std::uint16_t FreeUdpPort()
{
    std::uint16_t port = 0;
    CloseNative(BoundSocket("127.0.0.1", 0, port));
    return port;
}
