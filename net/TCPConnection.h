#pragma once

#include "Deadline.h"

#include <cstdint>
#include <string>

// One TCP connection made and used within a deadline, for the NTS key exchange. The POSIX
// build has it (PosixTCPConnection.cpp); the Windows program asks no NTS server yet. The
// socket does not block: a caller that reads or writes waits with WaitReady first.
class TTCPConnection {
public:
    TTCPConnection() = default;
    TTCPConnection(const TTCPConnection&) = delete;
    TTCPConnection& operator=(const TTCPConnection&) = delete;
    ~TTCPConnection();

    // Connects to host (a name, an IPv4 address, or an IPv6 address without brackets; with
    // isIPv6 it is taken only as an address, never looked up) on port (host byte order):
    // each of the host's addresses in the system's order until one accepts. A refusal
    // moves on to the next address at once; the deadline ends the whole attempt. False,
    // with LastError, when none accepted.
    bool Connect(const std::string& host, bool isIPv6, std::uint16_t port, const TDeadline& deadline);

    // Waits until the socket can be written (forWriting) or read, or has an error to
    // report, before the deadline. False, with LastError, when the deadline passed first.
    bool WaitReady(bool forWriting, const TDeadline& deadline);

    // The system's descriptor, for a library that reads and writes it itself.
    int Handle() const { return FSocket; }

    // The system's error code of the last failure (ETIMEDOUT for a deadline that passed,
    // EAI_* codes below zero for a name that could not be looked up); 0 when none.
    int LastError() const { return FError; }

private:
    bool ConnectOne(const void* address, unsigned addressSize, int family, const TDeadline& deadline);
    void Close();

    int FSocket = -1;
    int FError = 0;
};
