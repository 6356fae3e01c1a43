#include "ExtensionFields.h"

namespace {

constexpr std::size_t HeaderSize = 48;
constexpr std::size_t FieldHeaderSize = 4;
constexpr std::size_t MinFieldSize = 16;

std::size_t PaddedSize(std::size_t size)
{
    return (size + 3) & ~std::size_t{3};
}

} // namespace

void AppendExtensionField(std::vector<std::uint8_t>& datagram, std::uint16_t type, std::span<const std::uint8_t> body)
{
    std::size_t length = FieldHeaderSize + PaddedSize(body.size());
    if (length < MinFieldSize)
        length = MinFieldSize;
    datagram.insert(datagram.end(), {static_cast<std::uint8_t>(type >> 8), static_cast<std::uint8_t>(type),
                                     static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)});
    datagram.insert(datagram.end(), body.begin(), body.end());
    datagram.resize(datagram.size() + length - FieldHeaderSize - body.size(), 0);
}

std::optional<std::vector<TExtensionField>> SplitExtensionFields(std::span<const std::uint8_t> datagram)
{
    if (datagram.size() < HeaderSize)
        return std::nullopt;
    std::vector<TExtensionField> fields;
    std::size_t at = HeaderSize;
    while (at < datagram.size()) {
        if (datagram.size() - at < FieldHeaderSize)
            return std::nullopt;
        const auto type = static_cast<std::uint16_t>((datagram[at] << 8) | datagram[at + 1]);
        const std::size_t length = (datagram[at + 2] << 8) | datagram[at + 3];
        if (length % 4 != 0 || length < MinFieldSize || length > datagram.size() - at)
            return std::nullopt;
        fields.push_back({type, at, datagram.subspan(at + FieldHeaderSize, length - FieldHeaderSize)});
        at += length;
    }
    return fields;
}
