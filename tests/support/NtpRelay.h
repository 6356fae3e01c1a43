#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

// What an attacker on the path does to an NTS exchange that passes through the relay.
enum class TTamper {
    None,
    FlipTransmitBit,      // the reply's transmit time one second off
    FlipAuthenticatorBit, // one bit of the reply's Authenticator's ciphertext
    StripExtensionFields, // the reply cut to its 48-byte header
    ReplayEarlierReply,   // the first reply passes; later requests get it again, made to
                          // echo their own transmit timestamp, and never reach the server
    DropReply,
    FlipCookieBit, // one bit of the request's cookie: the server answers with an NTS NAK
};

// An on-path relay between an NTP client and a server on loopback: it listens on
// `address`:`port`, sends each request on to 127.0.0.1:`serverPort` and the answer back,
// doing to the one or the other what `tamper` says. It runs on a thread of its own.
class TNtpRelay {
public:
    TNtpRelay(TTamper tamper, const std::string& address, std::uint16_t port, std::uint16_t serverPort);
    ~TNtpRelay();
    TNtpRelay(const TNtpRelay&) = delete;
    TNtpRelay& operator=(const TNtpRelay&) = delete;

    int Requests() const { return FRequests; }
    // How many datagrams were changed as `tamper` says (a dropped reply counts as changed).
    int Tampered() const { return FTampered; }
    // The error of the first receive or send that failed, 0 when none did: a relay that lost
    // a datagram by fault would pass for one that dropped it on purpose.
    int Error() const { return FError; }

private:
    void Serve();
    void FromClient(std::vector<std::uint8_t>& request);
    void FromServer(std::vector<std::uint8_t>& reply);
    void ToClient(const std::vector<std::uint8_t>& reply);
    void Check(ssize_t result);

    TTamper FTamper;
    int FClientSide = -1;
    int FServerSide = -1;
    std::vector<std::uint8_t> FClientAddress;
    std::vector<std::uint8_t> FFirstReply;
    std::atomic<int> FRequests{0};
    std::atomic<int> FTampered{0};
    std::atomic<int> FError{0};
    std::atomic<bool> FStop{false};
    std::thread FThread;
};
