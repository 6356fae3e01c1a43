#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The records of an NTS key exchange (RFC 8915 section 4): the client's one request and
// the check of the server's reply, which is taken whole or not at all: nothing of it is
// used unless every record passes.

// The largest reply read; a server that sends more is not answering this request.
inline constexpr std::size_t MaxKeReplySize = 65536;

// The largest cookie taken: it travels in every request, which must stay one datagram
// below the 1280 bytes that every IPv6 path carries, beside the header and two fields.
inline constexpr std::size_t MaxCookieSize = 1024;

// What a usable reply gives: the cookies to send with requests, and where to send them.
struct TKeReply {
    std::vector<std::vector<std::uint8_t>> Cookies;
    // The NTP server named by the reply; empty for the key-exchange host itself.
    std::string Server;
    // The NTP port named by the reply (host byte order); 0 for the default, 123.
    std::uint16_t Port = 0;
};

enum class TKeReplyStatus {
    // The reply ends with End of Message and offers NTPv4 with AES-SIV-CMAC-256 and a cookie.
    Usable,
    // The bytes end before End of Message: more may follow; at the end of the stream they
    // are a truncated reply.
    Incomplete,
    // Anything else: an Error or Warning, an unknown critical record, a record of the wrong
    // size (a cookie empty or over MaxCookieSize), a second Next Protocol, AEAD, Server or Port record, bytes after End
    // of
    // Message, no cookie, or a protocol or algorithm other than ours.
    Refused,
};

// Next Protocol {NTPv4}, AEAD Algorithm {AES-SIV-CMAC-256}, End of Message, each critical.
std::vector<std::uint8_t> BuildKeRequest();

// Judges the bytes received so far; `reply` is set only when Usable.
TKeReplyStatus ParseKeReply(std::span<const std::uint8_t> bytes, TKeReply& reply);
