#pragma once

#include "SocketLibrary.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The one error that the socket classes raise: the socket library could not be loaded.
// Everything that goes wrong afterwards is recorded on the socket instead (LastError).
class ESocketError : public std::runtime_error {
public:
    ESocketError(const std::string& message, int errorCode);
    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

// A blocking IPv4 or IPv6 socket over the platform's socket library. It owns the library
// for its whole life and the operating-system socket from CreateSocket on. No operation
// raises: a failure is recorded in LastError and shows in the result.
class TBlockSocket {
public:
    // Loads the socket library; raises ESocketError("Error loading Winsock DLL!", 0) when
    // it cannot, without calling into it.
    TBlockSocket();
    TBlockSocket(const TBlockSocket&) = delete;
    TBlockSocket& operator=(const TBlockSocket&) = delete;
    // Closes the operating-system socket, then releases the library.
    virtual ~TBlockSocket();

    // Opens the operating-system socket of the kind the subclass names, for the family of
    // the last address connected to (IPv4 until then), closing any socket open before.
    void CreateSocket();
    // True once CreateSocket has opened an operating-system socket.
    bool HasSocket() const { return FSocket != TSocketLibrary::InvalidHandle; }

    // Makes (host, service) the socket's fixed peer. The port comes from the service
    // database under the name of the socket's protocol, or from the service text read as
    // a decimal number. The host: "255.255.255.255" is the broadcast address as it stands;
    // a dotted IPv4 address; an IPv6 address, plain or in brackets, with a zone where the
    // system takes one (an IPv4 address written as IPv6, "::ffff:192.0.2.1", is asked over
    // IPv4); otherwise a name: its first IPv4 address, or when it has none its first address
    // in the order the system gives; all ones when nothing is found. A decimal port after
    // the host ("192.0.2.1:123", "[2001:db8::1]:123", "name:123"; a bare IPv6 address has
    // none) replaces the service. A host or service text holding a NUL byte names nothing:
    // all ones, and port 0. Port 0 (an empty service text, "0", a number past 65535, or a
    // text that names nothing) is refused with a socket error. An address of the other
    // family has the socket made again for it.
    void Connect(const std::string& hostAndPort, const std::string& service);
    // Makes the next address of the name last given to Connect the peer, in the order the
    // system gives, skipping those tried already: for a request that could not leave for
    // the address before. False, with LastError left as it was, when there is none (a host
    // that is an address has no other).
    bool ConnectNext();
    // Sends one datagram; returns the bytes sent, or -1. A send that hands over only part of
    // the datagram leaves PartialSendError.
    int SendBuffer(const void* data, int count);
    // True when data (or an error) is waiting before timeoutMs ends; -1 waits without limit.
    bool CanRead(int timeoutMs);
    // Reads the next datagram, cut to count bytes when longer; returns the bytes delivered,
    // or -1.
    int RecvBuffer(void* buffer, int count);

    // The error of the last operation: the system's code, PartialSendError, or 0.
    int LastError() const { return FLastError; }

    // No system reports a datagram sent in part, so this code is the socket's own; every
    // system's codes are positive.
    static constexpr int PartialSendError = -1;

protected:
    virtual int SocketType() const = 0;
    virtual int SocketProtocol() const = 0;

private:
    std::uint16_t ResolvePort(const std::string& service);
    std::optional<TSocketAddress> ParseHost(const std::string& host);
    std::optional<TSocketAddress> NextAddress();
    void ConnectTo(const TSocketAddress& address);
    void RecordResult(bool succeeded);

    std::unique_ptr<TSocketLibrary> FLibrary;
    TSocketLibrary::THandle FSocket = TSocketLibrary::InvalidHandle;
    TSocketAddress::TFamily FFamily = TSocketAddress::TFamily::IPv4;
    int FLastError = 0;
    // What Connect was last given, and what of it ConnectNext needs: the port, the name
    // (none when the host was an address), its addresses once looked up, those tried.
    std::uint16_t FPort = 0;
    std::optional<std::string> FName;
    std::optional<std::vector<TSocketAddress>> FNameAddresses;
    std::vector<TSocketAddress> FTried;
};

class TUDPBlockSocket : public TBlockSocket {
protected:
    int SocketType() const override;
    int SocketProtocol() const override;
};
