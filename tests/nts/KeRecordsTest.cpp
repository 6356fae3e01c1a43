// The key exchange's records: the request as RFC 8915 section 4 lays it out, and every kind
// of reply that must not give keys.

#include "KeRecords.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

constexpr bool Critical = true;

TBytes Record(std::uint16_t type, bool critical, const TBytes& body)
{
    const auto word = static_cast<std::uint16_t>(type | (critical ? 0x8000 : 0));
    TBytes record{static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word),
                  static_cast<std::uint8_t>(body.size() >> 8), static_cast<std::uint8_t>(body.size())};
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

TBytes Text(const std::string& text)
{
    return TBytes(text.begin(), text.end());
}

const TBytes NextProtocolNtp = Record(1, Critical, {0, 0});
const TBytes AeadSiv = Record(4, Critical, {0, 15});
const TBytes Cookie = Record(5, false, TBytes(100, 0xC0));
const TBytes EndOfMessage = Record(0, Critical, {});

TBytes Join(std::initializer_list<TBytes> records)
{
    TBytes joined;
    for (const TBytes& record : records)
        joined.insert(joined.end(), record.begin(), record.end());
    return joined;
}

TEST(KeRecords, RequestAsksForNtpV4AndAesSivCmac256)
{
    const TBytes expected{0x80, 0x01, 0x00, 0x02, 0x00, 0x00, // Next Protocol, critical: NTPv4
                          0x80, 0x04, 0x00, 0x02, 0x00, 0x0F, // AEAD Algorithm, critical: 15
                          0x80, 0x00, 0x00, 0x00};            // End of Message, critical
    EXPECT_EQ(BuildKeRequest(), expected);
}

struct ReplyCase {
    const char* what;
    TBytes bytes;
    TKeReplyStatus expected;
};

class KeReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(KeReplyTest, IsJudgedWhole)
{
    const auto& c = GetParam();
    TKeReply reply;
    EXPECT_EQ(ParseKeReply(c.bytes, reply), c.expected);
}

const ReplyCase ReplyCases[] = {
    {"the least usable reply", Join({NextProtocolNtp, AeadSiv, Cookie, EndOfMessage}), TKeReplyStatus::Usable},
    {"an unknown record that may be skipped",
     Join({NextProtocolNtp, Record(0x4000, false, {1, 2, 3}), AeadSiv, Cookie, EndOfMessage}), TKeReplyStatus::Usable},
    {"records in another order", Join({Cookie, AeadSiv, NextProtocolNtp, EndOfMessage}), TKeReplyStatus::Usable},

    {"no bytes yet", {}, TKeReplyStatus::Incomplete},
    {"a record header cut short", Join({NextProtocolNtp, {0x80}}), TKeReplyStatus::Incomplete},
    {"a body longer than the bytes", Join({NextProtocolNtp, {0x00, 0x05, 0xFF, 0xFF, 1, 2, 3}}),
     TKeReplyStatus::Incomplete},
    {"no End of Message", Join({NextProtocolNtp, AeadSiv, Cookie}), TKeReplyStatus::Incomplete},

    {"an Error record", Join({NextProtocolNtp, AeadSiv, Cookie, Record(2, Critical, {0, 1}), EndOfMessage}),
     TKeReplyStatus::Refused},
    {"a Warning record", Join({NextProtocolNtp, AeadSiv, Cookie, Record(3, Critical, {0, 0}), EndOfMessage}),
     TKeReplyStatus::Refused},
    {"an unknown critical record", Join({NextProtocolNtp, AeadSiv, Cookie, Record(0x4000, Critical, {}), EndOfMessage}),
     TKeReplyStatus::Refused},
    {"no Next Protocol", Join({AeadSiv, Cookie, EndOfMessage}), TKeReplyStatus::Refused},
    {"an empty Next Protocol: no protocol agreed", Join({Record(1, Critical, {}), AeadSiv, Cookie, EndOfMessage}),
     TKeReplyStatus::Refused},
    {"a protocol other than NTPv4", Join({Record(1, Critical, {0x80, 0x01}), AeadSiv, Cookie, EndOfMessage}),
     TKeReplyStatus::Refused},
    {"two protocols in one record", Join({Record(1, Critical, {0, 0, 0, 0}), AeadSiv, Cookie, EndOfMessage}),
     TKeReplyStatus::Refused},
    {"two Next Protocol records", Join({NextProtocolNtp, NextProtocolNtp, AeadSiv, Cookie, EndOfMessage}),
     TKeReplyStatus::Refused},
    {"no AEAD record", Join({NextProtocolNtp, Cookie, EndOfMessage}), TKeReplyStatus::Refused},
    {"AES-128-GCM instead of AES-SIV", Join({NextProtocolNtp, Record(4, Critical, {0, 1}), Cookie, EndOfMessage}),
     TKeReplyStatus::Refused},
    {"two algorithms in one record", Join({NextProtocolNtp, Record(4, Critical, {0, 15, 0, 15}), Cookie, EndOfMessage}),
     TKeReplyStatus::Refused},
    {"two AEAD records", Join({NextProtocolNtp, AeadSiv, AeadSiv, Cookie, EndOfMessage}), TKeReplyStatus::Refused},
    {"no cookie", Join({NextProtocolNtp, AeadSiv, EndOfMessage}), TKeReplyStatus::Refused},
    {"an empty cookie", Join({NextProtocolNtp, AeadSiv, Record(5, false, {}), EndOfMessage}), TKeReplyStatus::Refused},
    {"a cookie over 1024 bytes", Join({NextProtocolNtp, AeadSiv, Record(5, false, TBytes(1025, 1)), EndOfMessage}),
     TKeReplyStatus::Refused},
    {"End of Message with a body", Join({NextProtocolNtp, AeadSiv, Cookie, Record(0, Critical, {0})}),
     TKeReplyStatus::Refused},
    {"a record after End of Message", Join({NextProtocolNtp, AeadSiv, Cookie, EndOfMessage, Cookie}),
     TKeReplyStatus::Refused},
    {"a byte after End of Message", Join({NextProtocolNtp, AeadSiv, Cookie, EndOfMessage, {0}}),
     TKeReplyStatus::Refused},
    {"a Port record of three bytes",
     Join({NextProtocolNtp, AeadSiv, Cookie, Record(7, false, {0, 123, 0}), EndOfMessage}), TKeReplyStatus::Refused},
    {"port 0", Join({NextProtocolNtp, AeadSiv, Cookie, Record(7, false, {0, 0}), EndOfMessage}),
     TKeReplyStatus::Refused},
    {"two Port records",
     Join({NextProtocolNtp, AeadSiv, Cookie, Record(7, false, {0, 123}), Record(7, false, {0, 123}), EndOfMessage}),
     TKeReplyStatus::Refused},
    {"an empty Server record", Join({NextProtocolNtp, AeadSiv, Cookie, Record(6, false, {}), EndOfMessage}),
     TKeReplyStatus::Refused},
    {"a Server name with a NUL",
     Join({NextProtocolNtp, AeadSiv, Cookie, Record(6, false, Text(std::string("a\0b", 3))), EndOfMessage}),
     TKeReplyStatus::Refused},
    {"a Server name with a space",
     Join({NextProtocolNtp, AeadSiv, Cookie, Record(6, false, Text("a b")), EndOfMessage}), TKeReplyStatus::Refused},
    {"two Server records",
     Join({NextProtocolNtp, AeadSiv, Cookie, Record(6, false, Text("a")), Record(6, false, Text("b")), EndOfMessage}),
     TKeReplyStatus::Refused},
    {"a reply over 64 KiB",
     Join({NextProtocolNtp, AeadSiv, Cookie, Record(0x4000, false, TBytes(0xFFFF, 0)), EndOfMessage}),
     TKeReplyStatus::Refused},
};

INSTANTIATE_TEST_SUITE_P(Table, KeReplyTest, ::testing::ValuesIn(ReplyCases), CaseName());

// What a usable reply gives: every cookie, and the NTP server and port it names (an
// address or a name), or none.
TEST(KeRecords, UsableReplyGivesCookiesServerAndPort)
{
    const TBytes second = Record(5, false, {7, 7, 7, 7});
    TKeReply reply;
    ASSERT_EQ(ParseKeReply(Join({NextProtocolNtp, AeadSiv, Cookie, second, Record(6, Critical, Text("ntp.example")),
                                 Record(7, Critical, {0x04, 0x63}), EndOfMessage}),
                           reply),
              TKeReplyStatus::Usable);
    ASSERT_EQ(reply.Cookies.size(), 2u);
    EXPECT_EQ(reply.Cookies[0], TBytes(100, 0xC0));
    EXPECT_EQ(reply.Cookies[1], TBytes(4, 7));
    EXPECT_EQ(reply.Server, "ntp.example");
    EXPECT_EQ(reply.Port, 1123);

    TKeReply plain;
    ASSERT_EQ(ParseKeReply(Join({NextProtocolNtp, AeadSiv, Cookie, EndOfMessage}), plain), TKeReplyStatus::Usable);
    EXPECT_EQ(plain.Server, "");
    EXPECT_EQ(plain.Port, 0);
}

// A reply cut anywhere is one that has not all arrived; at the end of the stream, a
// truncated one.
TEST(KeRecords, EveryCutOfAUsableReplyIsIncomplete)
{
    const TBytes whole = Join({NextProtocolNtp, AeadSiv, Cookie, Record(7, false, {0, 123}), EndOfMessage});
    for (std::size_t size = 0; size < whole.size(); ++size) {
        TKeReply reply;
        EXPECT_EQ(ParseKeReply(TBytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)), reply),
                  TKeReplyStatus::Incomplete)
            << "cut to " << size << " bytes";
    }
}

} // namespace
