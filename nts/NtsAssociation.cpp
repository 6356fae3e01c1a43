#include "NtsAssociation.h"

#include "ExtensionFields.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t HeaderSize = 48;
constexpr std::size_t StratumOffset = 1;
constexpr std::size_t ReferenceIdOffset = 12;
constexpr std::size_t SivTagSize = 16;

std::size_t PaddedSize(std::size_t size)
{
    return (size + 3) & ~std::size_t{3};
}

std::uint16_t Read16(std::span<const std::uint8_t> bytes)
{
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

void Append16(std::vector<std::uint8_t>& out, std::size_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// A Kiss-o'-Death (stratum 0) with the code "NTSN".
bool IsNtsNak(std::span<const std::uint8_t> datagram)
{
    return datagram[StratumOffset] == 0 && std::memcmp(datagram.data() + ReferenceIdOffset, "NTSN", 4) == 0;
}

} // namespace

TNtsAssociation::TNtsAssociation(const TNtsKeys& keys, std::vector<std::uint8_t> cookie, std::string ntpServer,
                                 std::uint16_t ntpPort)
    : FKeys(keys), FCookie(std::move(cookie)), FNtpServer(std::move(ntpServer)), FNtpPort(ntpPort)
{
}

bool TNtsAssociation::SealRequest(std::span<const std::uint8_t> header, const TNtsRequestRandom& random,
                                  std::vector<std::uint8_t>& datagram)
{
    FUniqueId = random.UniqueId;
    std::vector<std::uint8_t> packet(header.begin(), header.end());
    AppendExtensionField(packet, UniqueIdentifierField, random.UniqueId);
    AppendExtensionField(packet, CookieField, FCookie);

    // The authenticator covers everything before it; the request has nothing to encrypt.
    std::vector<std::uint8_t> sealed;
    if (!SealSiv(FKeys.ClientToServer, random.Nonce, packet, {}, sealed))
        return false;
    std::vector<std::uint8_t> body;
    Append16(body, random.Nonce.size());
    Append16(body, sealed.size());
    body.insert(body.end(), random.Nonce.begin(), random.Nonce.end());
    body.insert(body.end(), sealed.begin(), sealed.end());
    AppendExtensionField(packet, AuthenticatorField, body);
    datagram = std::move(packet);
    return true;
}

bool TNtsAssociation::EchoesUniqueId(std::span<const std::uint8_t> body) const
{
    return body.size() == FUniqueId.size() && std::equal(body.begin(), body.end(), FUniqueId.begin());
}

TNtsReplyVerdict TNtsAssociation::OpenReply(std::span<const std::uint8_t> datagram) const
{
    const auto fields = SplitExtensionFields(datagram);
    if (!fields)
        return TNtsReplyVerdict::Unauthentic;
    // Without our identifier it answers some other request, however well it is sealed.
    const bool echoed = std::any_of(fields->begin(), fields->end(), [this](const TExtensionField& field) {
        return field.Type == UniqueIdentifierField && EchoesUniqueId(field.Body);
    });
    if (!echoed)
        return TNtsReplyVerdict::Unauthentic;
    // What a reply that does not verify may still be: the server's NAK, which it cannot seal
    // with keys it no longer has.
    const TNtsReplyVerdict unproven = IsNtsNak(datagram) ? TNtsReplyVerdict::Nak : TNtsReplyVerdict::Unauthentic;

    // The authenticator comes last and only once: a field after it would be covered by
    // nothing, and the identifier must come before it, inside what it covers.
    const TExtensionField& last = fields->back();
    const bool authenticatorLast = last.Type == AuthenticatorField &&
                                   std::none_of(fields->begin(), fields->end() - 1, [](const TExtensionField& field) {
                                       return field.Type == AuthenticatorField;
                                   });
    if (!authenticatorLast || last.Body.size() < 4)
        return unproven;
    const std::size_t nonceSize = Read16(last.Body);
    const std::size_t sealedSize = Read16(last.Body.subspan(2));
    // An empty nonce never reaches the cipher (see SealSiv); a ciphertext shorter than its
    // synthetic IV is none.
    if (nonceSize == 0 || sealedSize < SivTagSize ||
        4 + PaddedSize(nonceSize) + PaddedSize(sealedSize) > last.Body.size())
        return unproven;
    const auto nonce = last.Body.subspan(4, nonceSize);
    const auto sealed = last.Body.subspan(4 + PaddedSize(nonceSize), sealedSize);
    // The encrypted fields (new cookies) are of no use to a single request; only that they
    // verify counts.
    std::vector<std::uint8_t> plaintext;
    if (!OpenSiv(FKeys.ServerToClient, nonce, datagram.first(last.Offset), sealed, plaintext))
        return unproven;
    return TNtsReplyVerdict::Authentic;
}
