#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// A TCP listener on one address that takes every connection and never says a word: a key
// exchange server that hangs, or, by its count, a witness that nobody connected.
class TSilentListener {
public:
    explicit TSilentListener(std::uint16_t port, const std::string& address = "127.0.0.1");
    ~TSilentListener();
    TSilentListener(const TSilentListener&) = delete;
    TSilentListener& operator=(const TSilentListener&) = delete;

    int Connections() const { return FConnections; }
    // The error of the first wait or accept that failed, 0 when none did: a connection it
    // failed to take would not be counted.
    int Error() const { return FError; }

private:
    void Serve();

    int FSocket = -1;
    std::vector<int> FAccepted;
    std::atomic<int> FConnections{0};
    std::atomic<int> FError{0};
    std::atomic<bool> FStop{false};
    std::thread FThread;
};
