// What "nts://" texts name, and which of them name nothing.

#include "NtsAddress.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct AddressCase {
    const char* what;
    const char* text;
    std::optional<TNtsAddress> expected;
};

TNtsAddress Name(const char* host, std::uint16_t port = 4460)
{
    return {host, false, port};
}

TNtsAddress IPv6(const char* host, std::uint16_t port = 4460)
{
    return {host, true, port};
}

class NtsAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(NtsAddressTest, ParsesOrRefuses)
{
    const auto& c = GetParam();
    const auto parsed = ParseNtsAddress(c.text);
    ASSERT_EQ(parsed.has_value(), c.expected.has_value());
    if (parsed) {
        EXPECT_EQ(parsed->Host, c.expected->Host);
        EXPECT_EQ(parsed->IsIPv6, c.expected->IsIPv6);
        EXPECT_EQ(parsed->Port, c.expected->Port);
    }
}

const AddressCase AddressCases[] = {
    {"a name, the default port", "nts://time.cloudflare.com", Name("time.cloudflare.com")},
    {"the scheme in capitals, a port", "NTS://nts.netnod.se:4461", Name("nts.netnod.se", 4461)},
    {"the scheme in mixed case", "nTs://ptbtime1.ptb.de", Name("ptbtime1.ptb.de")},
    {"an IPv4 address", "nts://192.0.2.1:123", Name("192.0.2.1", 123)},
    {"the highest port", "nts://a:65535", Name("a", 65535)},
    {"a bracketed IPv6 address", "nts://[2001:db8::1]", IPv6("2001:db8::1")},
    {"a bracketed IPv6 address and a port", "nts://[::1]:4461", IPv6("::1", 4461)},

    {"nothing after the scheme", "nts://", std::nullopt},
    {"a port without a host", "nts://:4460", std::nullopt},
    {"an empty port", "nts://host:", std::nullopt},
    {"a port that is no number", "nts://host:ntske", std::nullopt},
    {"a signed port", "nts://host:+4460", std::nullopt},
    {"port 0", "nts://host:0", std::nullopt},
    {"a port over 65535", "nts://host:65536", std::nullopt},
    {"two ports", "nts://host:1:2", std::nullopt},
    {"an unclosed bracket", "nts://[::1", std::nullopt},
    {"empty brackets", "nts://[]", std::nullopt},
    {"a name in brackets", "nts://[host]", std::nullopt},
    {"text after the bracket", "nts://[::1]4460", std::nullopt},
    {"an IPv6 address without brackets", "nts://2001:db8::1", std::nullopt},
    {"a path", "nts://host/", std::nullopt},
    {"a space", "nts://host name", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, NtsAddressTest, ::testing::ValuesIn(AddressCases), CaseName());

TEST(NtsAddress, SchemeInAnyCaseAndNothingElse)
{
    for (const char* text : {"nts://", "NTS://x", "Nts://x"})
        EXPECT_TRUE(HasNtsScheme(text)) << text;
    for (const char* text : {"", "nts:/x", "nts:x", "ntp://x", " nts://x", "nts", "time.nts.example"})
        EXPECT_FALSE(HasNtsScheme(text)) << text;
}

} // namespace
