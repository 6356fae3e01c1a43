#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

// One datagram the responder sends back for a request.
struct TScriptedDatagram {
    TBytes Bytes;
    // Sent from a second socket, so that it comes from a port the client did not ask (and
    // from the responder's other address when it has one).
    bool FromOtherPort = false;
    // How long after the datagram before it (or the request) this one is sent.
    std::chrono::milliseconds After{0};
};

// A scripted NTP server on one address (127.0.0.1 unless another is named): for every
// request it receives, it sends back whatever the script returns, in order. It runs on a
// thread of its own, since the client blocks.
class TLoopbackResponder {
public:
    using TScript = std::function<std::vector<TScriptedDatagram>(const TBytes& request, int requestNumber)>;

    // Binds address:port (0 = any free port); an address is numeric, an IPv6 one with its
    // zone where it needs one. The second socket binds otherAddress, or address.
    explicit TLoopbackResponder(TScript script, std::uint16_t port = 0, const std::string& address = "127.0.0.1",
                                const std::string& otherAddress = "");
    ~TLoopbackResponder();
    TLoopbackResponder(const TLoopbackResponder&) = delete;
    TLoopbackResponder& operator=(const TLoopbackResponder&) = delete;

    // The bound port as decimal text, ready for TSNTPSend::ServerPort.
    std::string Port() const { return std::to_string(FPort); }
    std::uint16_t PortNumber() const { return FPort; }
    int Requests() const;
    TBytes LastRequest() const;
    // Waits (at most 5 s) until `count` requests have been answered in full.
    bool WaitForAnswered(int count) const;

private:
    // The serving thread and the lock over what it shares with the test; see the source.
    class TLock;
    class TThread;

    void Serve();

    TScript FScript;
    std::intptr_t FSocket;
    std::intptr_t FOtherSocket;
    std::uint16_t FPort = 0;
    std::atomic<bool> FStop{false};
    std::unique_ptr<TLock> FLock;
    int FRequests = 0;
    TBytes FLastRequest;
    std::unique_ptr<TThread> FThread;
};

// The transmit time the tests' servers answer with: 2026-12-15 04:00:00 UTC as NTP seconds,
// noon at UTC+8.
inline constexpr std::uint32_t NoonAtUtcPlus8 = 4'006'296'000u;

// A reply as a synchronised stratum-2 server would send it: it echoes the request's transmit
// timestamp and carries the given transmit time (host order).
TBytes ServerReply(const TBytes& request, std::uint32_t transmitSeconds, std::uint32_t transmitFraction = 0);

// A UDP port on 127.0.0.1 that nobody listens on (bound, then closed).
std::uint16_t FreeUdpPort();
