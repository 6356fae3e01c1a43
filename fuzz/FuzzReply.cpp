// Whatever a server (or anyone on the path) can send in answer to one request: a run of
// datagrams, through the client's whole exchange and the decoding of an accepted reply.
//
// The input is a run of records, each a flags byte, a two-byte length (big-endian) and
// that many bytes of datagram; a record cut short by the end of the input is cut short.
// Flag 1 writes the request's nonce into the datagram's originate timestamp, which the
// fuzzer could not guess.

#include "SNTPsend.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using TDatagram = std::vector<std::uint8_t>;

constexpr std::uint8_t EchoesNonce = 1;

constexpr std::size_t MessageSize = 48;
constexpr std::size_t OriginateOffset = 24;
constexpr std::size_t TransmitOffset = 40;

struct TRecord {
    std::uint8_t Flags;
    TDatagram Bytes;
};

std::vector<TRecord> Split(const std::uint8_t* data, std::size_t size)
{
    std::vector<TRecord> records;
    std::size_t at = 0;
    while (size - at >= 3) {
        const std::uint8_t flags = data[at];
        const std::size_t length = std::min<std::size_t>((data[at + 1] << 8) | data[at + 2], size - at - 3);
        at += 3;
        records.push_back({flags, TDatagram(data + at, data + at + length)});
        at += length;
    }
    return records;
}

// The exchange's one peer: it takes the request, then delivers the input's datagrams in
// order, and has nothing more to say once they are gone (the wait runs out at once).
class TScriptedPeer final : public TSocketLibrary {
public:
    explicit TScriptedPeer(std::vector<TRecord> records) : FRecords(std::move(records)) {}

    THandle OpenSocket(TSocketAddress::TFamily, int, int) override { return 3; }
    void CloseSocket(THandle) override {}
    std::optional<std::string> ProtocolName(int) override { return "udp"; }
    std::optional<std::uint16_t> ServicePort(const std::string&, const std::string&) override { return 0x7B00; }
    std::optional<std::uint32_t> ParseAddress(const std::string&) override { return 0x0100007Fu; }
    std::optional<std::uint32_t> LookUpHost(const std::string&) override { return std::nullopt; }
    std::optional<TSocketAddress> ParseIPv6Address(const std::string&) override { return std::nullopt; }
    std::vector<TSocketAddress> LookUpAddresses(const std::string&) override { return {}; }
    bool Connect(THandle, const TSocketAddress&, std::uint16_t) override { return true; }

    int Send(THandle, const void* data, int count) override
    {
        // The first send is the request; a second one would be a resend, which the
        // exchange never makes.
        if (++Sends > 1 || count != static_cast<int>(MessageSize))
            std::abort();
        std::memcpy(Request, data, MessageSize);
        for (auto& record : FRecords)
            if ((record.Flags & EchoesNonce) && record.Bytes.size() >= OriginateOffset + 8)
                std::memcpy(record.Bytes.data() + OriginateOffset, Request + TransmitOffset, 8);
        return count;
    }

    int WaitReadable(THandle, int) override { return Sends > 0 && Delivered < FRecords.size() ? 1 : 0; }

    int Receive(THandle, void* buffer, int count) override
    {
        const TDatagram& next = FRecords[Delivered++].Bytes;
        const std::size_t copied = std::min(next.size(), static_cast<std::size_t>(count));
        std::copy_n(next.begin(), copied, static_cast<std::uint8_t*>(buffer));
        return static_cast<int>(copied);
    }

    int LastError() const override { return 0; }

    const std::vector<TRecord>& Records() const { return FRecords; }

    int Sends = 0;
    std::size_t Delivered = 0;
    std::uint8_t Request[MessageSize] = {};

private:
    std::vector<TRecord> FRecords;
};

TScriptedPeer* Peer = nullptr;
std::vector<TRecord> NextRecords;

std::unique_ptr<TSocketLibrary> LoadPeer()
{
    auto peer = std::make_unique<TScriptedPeer>(std::move(NextRecords));
    Peer = peer.get();
    return peer;
}

// The rule, read off the bytes: the first datagram of a whole message whose originate
// timestamp echoes the request decides, and it is a server's (mode 4) usable time (leap
// indicator not 3, stratum 1 to 15, transmit timestamp not zero) or a failure.
struct TExpected {
    bool Accepted = false;
    std::size_t Decider = 0; // index of the deciding datagram, or the count when none
};

TExpected Expect(const std::uint8_t* request, const std::vector<TRecord>& records)
{
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TDatagram& d = records[i].Bytes;
        if (d.size() < MessageSize || std::memcmp(d.data() + OriginateOffset, request + TransmitOffset, 8) != 0)
            continue;
        const bool timeIsZero =
            std::all_of(d.begin() + TransmitOffset, d.begin() + MessageSize, [](std::uint8_t b) { return b == 0; });
        const bool usable = (d[0] & 0x07) == 4 && (d[0] >> 6) != 3 && d[1] >= 1 && d[1] <= 15 && !timeIsZero;
        return {usable, i};
    }
    return {false, records.size()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A UDP datagram over IPv4 carries at most 65507 bytes.
    if (size > 65507)
        return -1;
    NextRecords = Split(data, size);
    const TSocketLibraryLoader previous = SetSocketLibraryLoader(&LoadPeer);
    {
        TSNTPSend client;
        client.ServerHost = "127.0.0.1";
        const bool accepted = client.RequestTime();
        const TExpected expected = Expect(Peer->Request, Peer->Records());

        if (Peer->Sends != 1 || accepted != expected.Accepted)
            std::abort();
        // Nothing is read after the datagram that decides.
        if (Peer->Delivered != std::min(expected.Decider + 1, Peer->Records().size()))
            std::abort();
        if (accepted) {
            if (std::memcmp(&client.Reply, Peer->Records()[expected.Decider].Bytes.data(), MessageSize) != 0)
                std::abort();
            // Every accepted transmit time lies between 1968 and 2104.
            TDayTimeParts parts;
            if (!DecodeDayTime(client.ServerTime, parts) || parts.Year < 1968 || parts.Year > 2104)
                std::abort();
        } else {
            // A failure leaves the object as it was made.
            const TNtpPacket initial;
            if (std::memcmp(&client.Reply, &initial, sizeof initial) != 0 || client.ServerTime != 0.0)
                std::abort();
        }
    }
    SetSocketLibraryLoader(previous);
    return 0;
}
