#include "BlockSocket.h"

#include "ByteOrder.h"

#include <algorithm>
#include <charconv>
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
    unsigned number = 0;
    const char* end = service.data() + service.size();
    const auto [last, error] = std::from_chars(service.data(), end, number);
    if (error != std::errc() || last != end || number > 0xFFFF)
        number = 0;
    return HostToNet16(static_cast<std::uint16_t>(number));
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
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        if (const auto address = FLibrary->ParseIPv6Address(host.substr(1, host.size() - 2)))
            return address;
        return TSocketAddress::IPv4(AllOnesAddress);
    }
    return FLibrary->ParseIPv6Address(host);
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

void TBlockSocket::Connect(const std::string& host, const std::string& service)
{
    FPort = ResolvePort(service);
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
