// The checks on an NTS reply: built replies, sealed for real under known keys, each changed
// as someone on the path could change it. Only the authentic one gives a time; the NTS NAK
// and an authentic reply without a usable time end the exchange; anything not proven to
// come from the server is dropped as a stray, so that a forgery cannot end the wait.

#include "ExtensionFields.h"
#include "NtsAssociation.h"
#include "SNTPsend.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

constexpr std::size_t HeaderSize = 48;
constexpr std::size_t TransmitOffset = 40;

TNtsKeys KnownKeys()
{
    TNtsKeys keys;
    keys.ClientToServer.fill(0x11);
    keys.ServerToClient.fill(0x22);
    return keys;
}

TNtsRequestRandom KnownRandom()
{
    TNtsRequestRandom random;
    random.UniqueId.fill(0xA5);
    random.Nonce.fill(0x5A);
    return random;
}

const TBytes Cookie(100, 0xC0);

struct TExchange {
    TNtsAssociation Association{KnownKeys(), Cookie, "127.0.0.1", 123};
    TNtpPacket Request = BuildRequest(0x0123456789ABCDEFull);
    TBytes Datagram;

    TExchange()
    {
        Request.LiVnMode = AuthenticatedRequestHeader;
        std::uint8_t header[HeaderSize];
        std::memcpy(header, &Request, sizeof header);
        EXPECT_TRUE(Association.SealRequest(header, KnownRandom(), Datagram));
    }
};

// How the server's reply is made before anyone on the path changes it.
struct TReplyShape {
    std::uint8_t LiVnMode = 0x24; // leap 0, version 4, server
    std::uint8_t Stratum = 2;
    const char* ReferenceId = "GPS\0";
    bool EchoesOriginate = true;
    bool EchoesUniqueId = true;
    bool OtherUniqueId = false;
    bool SealedWithClientKey = false;
    bool Authenticated = true;
};

TBytes BuildReply(const TNtpPacket& request, const TReplyShape& shape)
{
    TNtpPacket header;
    header.LiVnMode = shape.LiVnMode;
    header.Stratum = shape.Stratum;
    std::memcpy(&header.ReferenceId, shape.ReferenceId, 4);
    header.OriginateSeconds = shape.EchoesOriginate ? request.TransmitSeconds : request.TransmitSeconds ^ 1;
    header.OriginateFraction = request.TransmitFraction;
    header.TransmitSeconds = 0x01020304u;
    TBytes reply(HeaderSize);
    std::memcpy(reply.data(), &header, HeaderSize);
    if (shape.EchoesUniqueId) {
        std::array<std::uint8_t, 32> id = KnownRandom().UniqueId;
        if (shape.OtherUniqueId)
            id[0] ^= 1;
        AppendExtensionField(reply, UniqueIdentifierField, id);
    }
    if (!shape.Authenticated)
        return reply;
    // New cookies go encrypted, as servers send them.
    TBytes plaintext;
    AppendExtensionField(plaintext, CookieField, Cookie);
    const TBytes nonce(16, 0x33);
    const TNtsKeys keys = KnownKeys();
    TBytes sealed;
    EXPECT_TRUE(SealSiv(shape.SealedWithClientKey ? keys.ClientToServer : keys.ServerToClient, nonce, reply, plaintext,
                        sealed));
    TBytes body{0, 16, static_cast<std::uint8_t>(sealed.size() >> 8), static_cast<std::uint8_t>(sealed.size())};
    body.insert(body.end(), nonce.begin(), nonce.end());
    body.insert(body.end(), sealed.begin(), sealed.end());
    AppendExtensionField(reply, AuthenticatorField, body);
    return reply;
}

// Where the authenticator's field starts in a reply built with the identifier echoed.
constexpr std::size_t AuthenticatorOffset = HeaderSize + 36;

struct ReplyCase {
    const char* what;
    TReplyShape shape;
    void (*edit)(TBytes& reply);
    TReplyVerdict expected;
};

void Unchanged(TBytes&) {}

const ReplyCase ReplyCases[] = {
    {"an authentic reply", {}, Unchanged, TReplyVerdict::Accepted},
    {"a bit of the transmit time flipped", {}, [](TBytes& r) { r[TransmitOffset + 7] ^= 1; }, TReplyVerdict::Stray},
    {"a bit of the authenticator flipped", {}, [](TBytes& r) { r.back() ^= 0x80; }, TReplyVerdict::Stray},
    {"a bit of the echoed identifier flipped", {}, [](TBytes& r) { r[HeaderSize + 4] ^= 1; }, TReplyVerdict::Stray},
    {"the extension fields stripped", {}, [](TBytes& r) { r.resize(HeaderSize); }, TReplyVerdict::Stray},
    {"the authenticator stripped", {}, [](TBytes& r) { r.resize(AuthenticatorOffset); }, TReplyVerdict::Stray},
    {"the authenticator cut short", {}, [](TBytes& r) { r.resize(r.size() - 4); }, TReplyVerdict::Stray},
    {"a field after the authenticator",
     {},
     [](TBytes& r) { AppendExtensionField(r, UniqueIdentifierField, TBytes(32, 0xA5)); },
     TReplyVerdict::Stray},
    {"an empty authenticator nonce",
     {},
     [](TBytes& r) { r[AuthenticatorOffset + 4] = r[AuthenticatorOffset + 5] = 0; },
     TReplyVerdict::Stray},
    {"sealed with the client's key", {.SealedWithClientKey = true}, Unchanged, TReplyVerdict::Stray},
    {"sealed for another identifier", {.OtherUniqueId = true}, Unchanged, TReplyVerdict::Stray},
    {"sealed without the identifier", {.EchoesUniqueId = false}, Unchanged, TReplyVerdict::Stray},
    {"the answer to another request", {.EchoesOriginate = false}, Unchanged, TReplyVerdict::Stray},
    {"unauthenticated", {.Authenticated = false}, Unchanged, TReplyVerdict::Stray},
    {"an unauthenticated Kiss-o'-Death RATE",
     {.Stratum = 0, .ReferenceId = "RATE", .Authenticated = false},
     Unchanged,
     TReplyVerdict::Stray},
    {"an NTS NAK echoing the identifier",
     {.Stratum = 0, .ReferenceId = "NTSN", .Authenticated = false},
     Unchanged,
     TReplyVerdict::Unusable},
    {"an NTS NAK for another identifier",
     {.Stratum = 0, .ReferenceId = "NTSN", .OtherUniqueId = true, .Authenticated = false},
     Unchanged,
     TReplyVerdict::Stray},
    {"an authentic Kiss-o'-Death", {.Stratum = 0, .ReferenceId = "RATE"}, Unchanged, TReplyVerdict::Unusable},
    {"authentic, from an unsynchronised server", {.LiVnMode = 0xE4}, Unchanged, TReplyVerdict::Unusable},
    {"authentic, from a client", {.LiVnMode = 0x23}, Unchanged, TReplyVerdict::Unusable},
};

class AuthenticatedReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(AuthenticatedReplyTest, IsJudged)
{
    const auto& c = GetParam();
    const TExchange exchange;
    TBytes reply = BuildReply(exchange.Request, c.shape);
    c.edit(reply);
    TNtpPacket accepted;
    EXPECT_EQ(JudgeAuthenticatedReply(exchange.Request, reply, exchange.Association, accepted), c.expected);
    if (c.expected == TReplyVerdict::Accepted) {
        EXPECT_EQ(std::memcmp(&accepted, reply.data(), HeaderSize), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AuthenticatedReplyTest, ::testing::ValuesIn(ReplyCases), CaseName());

// The request: the NTPv4 header, then the identifier, the cookie and the authenticator,
// which covers all before it under the client's key.
TEST(AuthenticatedRequest, CarriesIdentifierCookieAndAuthenticatorLast)
{
    const TExchange exchange;
    const TBytes& request = exchange.Datagram;
    ASSERT_EQ(request.size(), HeaderSize + 36 + 104 + 40);
    EXPECT_EQ(request[0], 0x23);
    EXPECT_EQ(
        std::memcmp(request.data() + 1, reinterpret_cast<const std::uint8_t*>(&exchange.Request) + 1, HeaderSize - 1),
        0);
    const TBytes uidField(request.begin() + HeaderSize, request.begin() + HeaderSize + 36);
    TBytes expectedUid{0x01, 0x04, 0x00, 36};
    expectedUid.insert(expectedUid.end(), 32, 0xA5);
    EXPECT_EQ(uidField, expectedUid);
    const std::size_t cookieAt = HeaderSize + 36;
    EXPECT_EQ(TBytes(request.begin() + cookieAt, request.begin() + cookieAt + 4), (TBytes{0x02, 0x04, 0x00, 104}));
    EXPECT_EQ(TBytes(request.begin() + cookieAt + 4, request.begin() + cookieAt + 104), Cookie);

    const std::size_t authenticatorAt = cookieAt + 104;
    const TBytes authenticatorHeader(request.begin() + authenticatorAt, request.begin() + authenticatorAt + 24);
    TBytes expectedHeader{0x04, 0x04, 0x00, 40, 0x00, 16, 0x00, 16};
    expectedHeader.insert(expectedHeader.end(), 16, 0x5A);
    EXPECT_EQ(authenticatorHeader, expectedHeader);
    TBytes plaintext{9};
    EXPECT_TRUE(OpenSiv(KnownKeys().ClientToServer, TBytes(16, 0x5A), std::span(request).first(authenticatorAt),
                        std::span(request).subspan(authenticatorAt + 24), plaintext));
    EXPECT_TRUE(plaintext.empty());
}

} // namespace
