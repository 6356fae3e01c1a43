// Any datagram a server (or anyone on the path) can send, through the client's acceptance
// checks and the decoding of an accepted reply.

#include "SNTPsend.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A UDP datagram over IPv4 carries at most 65507 bytes.
    if (size > 65507)
        return -1;
    static const TNtpPacket request = BuildRequest(0x0123456789ABCDEFull);
    TNtpPacket reply;
    if (!AcceptReply(request, {data, size}, reply))
        return 0;
    const TDayTime time = TimestampToDayTime(reply.TransmitSeconds, reply.TransmitFraction);
    // Every accepted transmit time lies between 1968 and 2104.
    TDayTimeParts parts;
    if (!DecodeDayTime(time, parts) || parts.Year < 1968 || parts.Year > 2104)
        std::abort();
    return 0;
}
