// AES-SIV-CMAC-256 through GnuTLS, in the AEAD form NTS uses: one associated-data string,
// then the nonce.
//
// The keys, associated data, nonces and plaintexts are RFC 5297's (Appendix A). The RFC's
// own outputs are for other lists of S2V strings (A.1 has no nonce at all, which the
// library refuses; A.2 has two associated-data strings before the nonce, which one AEAD
// call cannot pass), so the outputs here are those published for the AEAD form with these
// inputs by an implementation independent of GnuTLS and nettle (the miscreant project's
// vectors/aes_siv_aead.tjson).

#include "TlsBackend.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

TBytes Hex(const std::string& text)
{
    TBytes bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

TSivKey Key(const std::string& text)
{
    const TBytes bytes = Hex(text);
    TSivKey key{};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

struct VectorCase {
    const char* what;
    const char* key;
    const char* associatedData;
    const char* nonce;
    const char* plaintext;
    const char* sealed; // the synthetic IV, then the ciphertext
};

const VectorCase VectorCases[] = {
    {"A.1's key and plaintext, its associated data as the nonce",
     "fffefdfcfbfaf9f8f7f6f5f4f3f2f1f0f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff", "",
     "101112131415161718191a1b1c1d1e1f2021222324252627", "112233445566778899aabbccddee",
     "4b3d0f15ae9ffa9e65b949421582ef70e410910d6446c7759ebff9b5385a"},
    {"A.2's key, first associated data, nonce and plaintext",
     "7f7e7d7c7b7a79787776757473727170404142434445464748494a4b4c4d4e4f",
     "00112233445566778899aabbccddeeffdeaddadadeaddadaffeeddccbbaa99887766554433221100",
     "09f911029d74e35bd84156c5635688c0",
     "7468697320697320736f6d6520706c61696e7465787420746f20656e6372797074207573696e67205349562d414553",
     "85825e22e90cf2ddda2c548dc7c1b6310dcdaca0cebf9dc6cb90583f5bf1506e02cd48832b00e4e598b2b22a53e6199d4df0c1666a35a04"
     "33b250dc134d776"},
};

class SivVectorTest : public ::testing::TestWithParam<VectorCase> {};

TEST_P(SivVectorTest, SealsAndOpensAsPublished)
{
    const auto& c = GetParam();
    TBytes sealed;
    ASSERT_TRUE(SealSiv(Key(c.key), Hex(c.nonce), Hex(c.associatedData), Hex(c.plaintext), sealed));
    EXPECT_EQ(sealed, Hex(c.sealed));
    TBytes opened;
    ASSERT_TRUE(OpenSiv(Key(c.key), Hex(c.nonce), Hex(c.associatedData), Hex(c.sealed), opened));
    EXPECT_EQ(opened, Hex(c.plaintext));
}

INSTANTIATE_TEST_SUITE_P(Rfc5297Inputs, SivVectorTest, ::testing::ValuesIn(VectorCases), CaseName());

// Every change to what was sealed, or to how it is opened, fails the opening; an empty
// nonce is refused before it reaches nettle, which would abort the process.
struct TamperCase {
    const char* what;
    void (*edit)(TSivKey& key, TBytes& nonce, TBytes& associatedData, TBytes& sealed);
};

const TamperCase TamperCases[] = {
    {"a bit of the synthetic IV", [](TSivKey&, TBytes&, TBytes&, TBytes& s) { s[0] ^= 1; }},
    {"a bit of the ciphertext", [](TSivKey&, TBytes&, TBytes&, TBytes& s) { s.back() ^= 0x80; }},
    {"a bit of the associated data", [](TSivKey&, TBytes&, TBytes& a, TBytes&) { a[5] ^= 4; }},
    {"a bit of the nonce", [](TSivKey&, TBytes& n, TBytes&, TBytes&) { n[15] ^= 1; }},
    {"a bit of the key", [](TSivKey& k, TBytes&, TBytes&, TBytes&) { k[31] ^= 1; }},
    {"the ciphertext cut by a byte", [](TSivKey&, TBytes&, TBytes&, TBytes& s) { s.pop_back(); }},
    {"only the synthetic IV", [](TSivKey&, TBytes&, TBytes&, TBytes& s) { s.resize(16); }},
    {"shorter than a synthetic IV", [](TSivKey&, TBytes&, TBytes&, TBytes& s) { s.resize(15); }},
    {"an empty nonce", [](TSivKey&, TBytes& n, TBytes&, TBytes&) { n.clear(); }},
};

class SivTamperTest : public ::testing::TestWithParam<TamperCase> {};

TEST_P(SivTamperTest, FailsToOpen)
{
    const VectorCase& vector = VectorCases[1];
    TSivKey key = Key(vector.key);
    TBytes nonce = Hex(vector.nonce);
    TBytes associatedData = Hex(vector.associatedData);
    TBytes sealed = Hex(vector.sealed);
    GetParam().edit(key, nonce, associatedData, sealed);
    TBytes opened{1, 2, 3};
    EXPECT_FALSE(OpenSiv(key, nonce, associatedData, sealed, opened));
    EXPECT_EQ(opened, (TBytes{1, 2, 3})) << "a failed opening leaves the plaintext alone";
}

INSTANTIATE_TEST_SUITE_P(Table, SivTamperTest, ::testing::ValuesIn(TamperCases), CaseName());

TEST(Siv, EmptyNonceIsRefusedWhenSealing)
{
    TBytes sealed;
    EXPECT_FALSE(SealSiv(Key(VectorCases[0].key), {}, Hex("00"), {}, sealed));
    EXPECT_TRUE(sealed.empty());
}

} // namespace
