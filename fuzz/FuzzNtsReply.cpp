// Whatever anyone on the path can send in answer to one NTS request: the reply checks must
// judge any datagram without crashing (nettle aborts on an empty nonce, so none may reach
// it) and accept only one whose authenticator, the last field, verifies.
//
// The first input byte is flags: 1 writes the request's nonce into the originate timestamp
// and 2 the request's Unique Identifier field after the header, which the fuzzer could not
// guess. The rest is the datagram.

#include "ExtensionFields.h"
#include "NtsAssociation.h"
#include "SNTPsend.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t HeaderSize = 48;
constexpr std::size_t OriginateOffset = 24;
constexpr std::size_t FieldHeaderSize = 4;
constexpr std::size_t UniqueIdFieldSize = 36;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > MaxAuthenticatedReplySize + 1)
        return -1;
    TNtsKeys keys;
    keys.ClientToServer.fill(0x11);
    keys.ServerToClient.fill(0x22);
    TNtsAssociation association(keys, std::vector<std::uint8_t>(100, 0xC0), "127.0.0.1", 123);
    TNtsRequestRandom random;
    random.UniqueId.fill(0xA5);
    random.Nonce.fill(0x5A);
    TNtpPacket request = BuildRequest(0x0123456789ABCDEFull);
    request.LiVnMode = AuthenticatedRequestHeader;
    std::uint8_t header[HeaderSize];
    std::memcpy(header, &request, sizeof header);
    std::vector<std::uint8_t> sealed;
    if (!association.SealRequest(header, random, sealed))
        std::abort();

    std::vector<std::uint8_t> datagram(data + 1, data + size);
    if ((data[0] & 1) && datagram.size() >= HeaderSize)
        std::memcpy(datagram.data() + OriginateOffset, &request.TransmitSeconds, 8);
    if ((data[0] & 2) && datagram.size() >= HeaderSize + UniqueIdFieldSize)
        std::memcpy(datagram.data() + HeaderSize, sealed.data() + HeaderSize, UniqueIdFieldSize);

    TNtpPacket reply;
    const TReplyVerdict verdict = JudgeAuthenticatedReply(request, datagram, association, reply);
    if (verdict == TReplyVerdict::Accepted) {
        // Only a reply whose last field is an authenticator can have verified.
        const auto fields = SplitExtensionFields(datagram);
        if (!fields || fields->empty() || fields->back().Type != AuthenticatorField ||
            fields->back().Body.size() + FieldHeaderSize + fields->back().Offset != datagram.size())
            std::abort();
    }
    return 0;
}
