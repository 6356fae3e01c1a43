#include "NtsAddress.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view Scheme = "nts://";

bool IsAsciiAlphaNumeric(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Letters, digits, hyphens and dots make every host name and IPv4 address; anything else
// (a path, a user part, a space) is a typing mistake that no lookup should be asked about.
bool IsHostName(std::string_view host)
{
    return !host.empty() &&
           std::all_of(host.begin(), host.end(), [](char c) { return IsAsciiAlphaNumeric(c) || c == '-' || c == '.'; });
}

// What brackets may hold: hexadecimal groups, colons, an embedded IPv4 address's dots. The
// system's parser decides whether it is an address; a zone has no meaning to a certificate.
bool IsIPv6Text(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
    });
}

std::optional<std::uint16_t> ParsePort(std::string_view text)
{
    unsigned number = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || text.front() == '+' || error != std::errc() || last != end || number == 0 || number > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(number);
}

} // namespace

bool HasNtsScheme(std::string_view text)
{
    return text.size() >= Scheme.size() && std::equal(Scheme.begin(), Scheme.end(), text.begin(), [](char a, char b) {
               return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
           });
}

std::optional<TNtsAddress> ParseNtsAddress(std::string_view text)
{
    if (!HasNtsScheme(text))
        return std::nullopt;
    std::string_view rest = text.substr(Scheme.size());
    TNtsAddress address;
    std::string_view portText;
    bool hasPort = false;
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        address.Host = rest.substr(1, close - 1);
        address.IsIPv6 = true;
        rest.remove_prefix(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return std::nullopt;
            hasPort = true;
            portText = rest.substr(1);
        }
        if (!IsIPv6Text(address.Host))
            return std::nullopt;
    } else {
        const auto colon = rest.find(':');
        address.Host = rest.substr(0, colon);
        if (colon != std::string_view::npos) {
            hasPort = true;
            portText = rest.substr(colon + 1);
        }
        if (!IsHostName(address.Host))
            return std::nullopt;
    }
    if (hasPort) {
        const auto port = ParsePort(portText);
        if (!port)
            return std::nullopt;
        address.Port = *port;
    }
    return address;
}
