#include "BlockSocket.h"

#include "ByteOrder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <utility>

namespace {

// The values of SOCK_DGRAM and IPPROTO_UDP, which POSIX systems and Windows share.
constexpr int DatagramSocket = 2;
constexpr int ProtocolUDP = 17;

constexpr std::uint32_t AllOnesAddress = 0xFFFFFFFFu;

// The system's lookups take C strings, which end at the first NUL: "127.0.0.1\0.example"
// would ask for 127.0.0.1, a host the user never named.
bool HoldsNul(const std::string& text)
{
    return text.find('\0') != std::string::npos;
}

// A decimal port number in network order; 0 when the text is not one (0 and numbers past
// 65535 included), which Connect refuses.
std::uint16_t PortNumber(const std::string& text)
{
    unsigned number = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || last != end || number > 0xFFFF)
        number = 0;
    return HostToNet16(static_cast<std::uint16_t>(number));
}

bool IsBracketed(const std::string& host)
{
    return host.size() > 2 && host.front() == '[' && host.back() == ']';
}

// The host and the port of "HOST:PORT", as in a URL: PORT is decimal digits, and HOST an
// IPv6 address in brackets or a text without a colon of its own. A bare IPv6 address keeps
// all of its colons, and its last group is never taken for a port.
struct THostAndPort {
    std::string Host;
    std::optional<std::uint16_t> Port;
};

THostAndPort SplitPort(const std::string& text)
{
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 == text.size())
        return {text, std::nullopt};
    const std::string host = text.substr(0, colon);
    const std::string port = text.substr(colon + 1);
    if (!IsBracketed(host) && host.find(':') != std::string::npos)
        return {text, std::nullopt};
    if (port.find_first_not_of("0123456789") != std::string::npos)
        return {text, std::nullopt};
    return {host, PortNumber(port)};
}

// An IPv4 address written as IPv6 ("::ffff:192.0.2.1") is asked over IPv4: a Windows IPv6
// socket sends to it only when made dual-stack, which XP's cannot be.
constexpr std::array<std::uint8_t, 12> MappedPrefix = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};

TSocketAddress UnmappedAddress(const TSocketAddress& address)
{
    if (address.Family != TSocketAddress::TFamily::IPv6 ||
        !std::equal(MappedPrefix.begin(), MappedPrefix.end(), address.Bytes.begin()))
        return address;
    std::uint32_t value = 0;
    std::memcpy(&value, address.Bytes.data() + MappedPrefix.size(), sizeof value);
    return TSocketAddress::IPv4(value);
}

TSocketLibraryLoader CurrentLoader = &LoadSocketLibrary;

} // namespace

TSocketLibraryLoader SetSocketLibraryLoader(TSocketLibraryLoader loader)
{
    return std::exchange(CurrentLoader, loader);
}

ESocketError::ESocketError(const std::string& message, int errorCode)
    : std::runtime_error(message), FErrorCode(errorCode)
{
}

TBlockSocket::TBlockSocket() : FLibrary(CurrentLoader())
{
    if (!FLibrary)
        throw ESocketError("Error loading Winsock DLL!", 0);
}

TBlockSocket::~TBlockSocket()
{
    if (FSocket != TSocketLibrary::InvalidHandle)
        FLibrary->CloseSocket(FSocket);
}

void TBlockSocket::RecordResult(bool succeeded)
{
    FLastError = succeeded ? 0 : FLibrary->LastError();
}

void TBlockSocket::CreateSocket()
{
    if (FSocket != TSocketLibrary::InvalidHandle)
        FLibrary->CloseSocket(FSocket);
    FSocket = FLibrary->OpenSocket(FFamily, SocketType(), SocketProtocol());
    RecordResult(FSocket != TSocketLibrary::InvalidHandle);
}

std::uint16_t TBlockSocket::ResolvePort(const std::string& service)
{
    if (HoldsNul(service))
        return 0;
    if (const auto protocol = FLibrary->ProtocolName(SocketProtocol()))
        if (const auto port = FLibrary->ServicePort(service, *protocol))
            return *port;
    // Not a known service: a port number, or 0 when the text is not one.
    return PortNumber(service);
}

std::optional<TSocketAddress> TBlockSocket::ParseHost(const std::string& host)
{
    // Taken as it stands: a parser could not tell this address from its own failure value.
    if (host == "255.255.255.255")
        return TSocketAddress::IPv4(AllOnesAddress);
    if (HoldsNul(host))
        return TSocketAddress::IPv4(AllOnesAddress);
    // The short and the octal or hexadecimal forms ("127.1", "010.0.0.1" for 8.0.0.1) are
    // addresses here as they are to Windows' inet_addr: Winsock's parser reads them so, and
    // where the POSIX parser refuses them, the POSIX lookup reads them so.
    if (const auto address = FLibrary->ParseAddress(host))
        return TSocketAddress::IPv4(*address);
    // Brackets set an IPv6 address apart where a port may follow it, as in a URL; users
    // copy it so. What is inside must be an address: "[name]" names nothing.
    if (IsBracketed(host)) {
        if (const auto address = FLibrary->ParseIPv6Address(host.substr(1, host.size() - 2)))
            return UnmappedAddress(*address);
        return TSocketAddress::IPv4(AllOnesAddress);
    }
    if (const auto address = FLibrary->ParseIPv6Address(host))
        return UnmappedAddress(*address);
    return std::nullopt;
}

std::optional<TSocketAddress> TBlockSocket::NextAddress()
{
    if (!FName)
        return std::nullopt;
    // Looked up only when needed: a name whose first IPv4 address takes the request costs
    // the one lookup it always did.
    if (!FNameAddresses)
        FNameAddresses = FLibrary->LookUpAddresses(*FName);
    for (const auto& address : *FNameAddresses)
        if (std::find(FTried.begin(), FTried.end(), address) == FTried.end())
            return address;
    return std::nullopt;
}

void TBlockSocket::ConnectTo(const TSocketAddress& address)
{
    FTried.push_back(address);
    if (address.Family != FFamily) {
        FFamily = address.Family;
        CreateSocket();
        if (FLastError != 0)
            return;
    }
    RecordResult(FLibrary->Connect(FSocket, address, FPort));
}

void TBlockSocket::Connect(const std::string& hostAndPort, const std::string& service)
{
    // A port typed after the host replaces the service.
    const auto [host, port] = SplitPort(hostAndPort);
    FPort = port ? *port : ResolvePort(service);
    FName.reset();
    FNameAddresses.reset();
    FTried.clear();
    if (const auto address = ParseHost(host)) {
        ConnectTo(*address);
        return;
    }
    FName = host;
    // A name's IPv4 address first, found as it always was, so that every server reached
    // over IPv4 before is reached so still.
    if (const auto address = FLibrary->LookUpHost(host))
        ConnectTo(TSocketAddress::IPv4(*address));
    else if (const auto next = NextAddress())
        ConnectTo(*next);
    else
        ConnectTo(TSocketAddress::IPv4(AllOnesAddress));
}

bool TBlockSocket::ConnectNext()
{
    // Port 0 is refused for every address alike; another lookup would only add its time.
    if (FPort == 0)
        return false;
    const auto address = NextAddress();
    if (!address)
        return false;
    ConnectTo(*address);
    return true;
}

int TBlockSocket::SendBuffer(const void* data, int count)
{
    const int sent = FLibrary->Send(FSocket, data, count);
    RecordResult(sent >= 0);
    if (sent >= 0 && sent < count)
        FLastError = PartialSendError;
    return sent;
}

bool TBlockSocket::CanRead(int timeoutMs)
{
    const int ready = FLibrary->WaitReadable(FSocket, timeoutMs);
    RecordResult(ready >= 0);
    return ready > 0;
}

int TBlockSocket::RecvBuffer(void* buffer, int count)
{
    const int received = FLibrary->Receive(FSocket, buffer, count);
    RecordResult(received >= 0);
    return received;
}

int TUDPBlockSocket::SocketType() const
{
    return DatagramSocket;
}
int TUDPBlockSocket::SocketProtocol() const
{
    return ProtocolUDP;
}
