// The socket library on Windows: Windows Sockets 1.1 from wsock32.dll, and for IPv6 the
// Windows Sockets 2 address functions from ws2_32.dll. Both DLLs are loaded at run time,
// from the system folder only (SystemDll.h): a system without wsock32.dll gets the socket
// classes' one error instead of a program that does not start at all, and one whose
// ws2_32.dll lacks the address functions (Windows 2000) works over IPv4 as it always did.

#include "WinsockSocketLibrary.h"

#include "AddressList.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

// After winsock2.h, which must come before windows.h.
#include "SystemDll.h"

namespace {

// Every entry point the socket classes use, found by name in the loaded DLL. decltype
// keeps the declared calling convention (stdcall on 32-bit Windows).
struct TWinsockFunctions {
    decltype(&::WSAStartup) WSAStartup = nullptr;
    decltype(&::WSACleanup) WSACleanup = nullptr;
    decltype(&::WSAGetLastError) WSAGetLastError = nullptr;
    decltype(&::WSASetLastError) WSASetLastError = nullptr;
    decltype(&::socket) socket = nullptr;
    decltype(&::closesocket) closesocket = nullptr;
    decltype(&::getprotobynumber) getprotobynumber = nullptr;
    decltype(&::getservbyname) getservbyname = nullptr;
    decltype(&::inet_addr) inet_addr = nullptr;
    decltype(&::gethostbyname) gethostbyname = nullptr;
    decltype(&::connect) connect = nullptr;
    decltype(&::send) send = nullptr;
    decltype(&::select) select = nullptr;
    decltype(&::recv) recv = nullptr;
};

// The Windows Sockets 2 functions that IPv6 needs, from Windows XP on; the same session of
// its own as the Windows Sockets 1.1 functions have.
struct TWinsock2Functions {
    decltype(&::WSAStartup) WSAStartup = nullptr;
    decltype(&::WSACleanup) WSACleanup = nullptr;
    decltype(&::getaddrinfo) getaddrinfo = nullptr;
    decltype(&::freeaddrinfo) freeaddrinfo = nullptr;
};

template <typename TFunction> bool Find(HMODULE dll, const char* name, TFunction& function)
{
    // GetProcAddress returns a generic function pointer; void (*)() is the type that casts
    // to any other function pointer type without a warning.
    function = reinterpret_cast<TFunction>(reinterpret_cast<void (*)()>(GetProcAddress(dll, name)));
    return function != nullptr;
}

bool FindAll(HMODULE dll, TWinsockFunctions& f)
{
    return Find(dll, "WSAStartup", f.WSAStartup) && Find(dll, "WSACleanup", f.WSACleanup) &&
           Find(dll, "WSAGetLastError", f.WSAGetLastError) && Find(dll, "WSASetLastError", f.WSASetLastError) &&
           Find(dll, "socket", f.socket) && Find(dll, "closesocket", f.closesocket) &&
           Find(dll, "getprotobynumber", f.getprotobynumber) && Find(dll, "getservbyname", f.getservbyname) &&
           Find(dll, "inet_addr", f.inet_addr) && Find(dll, "gethostbyname", f.gethostbyname) &&
           Find(dll, "connect", f.connect) && Find(dll, "send", f.send) && Find(dll, "select", f.select) &&
           Find(dll, "recv", f.recv);
}

bool FindAll(HMODULE dll, TWinsock2Functions& f)
{
    return Find(dll, "WSAStartup", f.WSAStartup) && Find(dll, "WSACleanup", f.WSACleanup) &&
           Find(dll, "getaddrinfo", f.getaddrinfo) && Find(dll, "freeaddrinfo", f.freeaddrinfo);
}

// ws2_32.dll with a started session, when it has the address functions; released with the
// socket library.
class TWinsock2 {
public:
    explicit TWinsock2(const wchar_t* dllName) : FDll(LoadSystemDll(dllName))
    {
        if (!FDll)
            return;
        WSADATA data;
        if (!FindAll(FDll, F) || F.WSAStartup(MAKEWORD(2, 2), &data) != 0) {
            FreeLibrary(FDll);
            FDll = nullptr;
        }
    }
    ~TWinsock2()
    {
        if (FDll) {
            F.WSACleanup();
            FreeLibrary(FDll);
        }
    }
    TWinsock2(const TWinsock2&) = delete;
    TWinsock2& operator=(const TWinsock2&) = delete;

    bool Present() const { return FDll != nullptr; }
    const TWinsock2Functions& Functions() const { return F; }

private:
    HMODULE FDll;
    TWinsock2Functions F;
};

// The host name in the ANSI code page, which gethostbyname takes; none when the UTF-8
// text is not valid or has a character that the code page cannot express (looking up a
// name with "?" in its place would ask for another host).
std::optional<std::string> ToAnsi(const std::string& utf8)
{
    const int utf8Length = static_cast<int>(utf8.size());
    const int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), utf8Length, nullptr, 0);
    if (wideLength <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), utf8Length, wide.data(), wideLength);

    BOOL lossy = FALSE;
    const int ansiLength = WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, nullptr, 0, nullptr, &lossy);
    if (ansiLength <= 0 || lossy)
        return std::nullopt;
    std::string ansi(static_cast<std::size_t>(ansiLength), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, ansi.data(), ansiLength, nullptr, nullptr);
    return ansi;
}

class TWinsockSocketLibrary final : public TSocketLibrary {
public:
    TWinsockSocketLibrary(HMODULE dll, const TWinsockFunctions& functions, const wchar_t* winsock2Dll)
        : FDll(dll), F(functions)
    {
        // When the library does not start, the object lives on and every call fails with
        // WSANOTINITIALISED, the wait included: no query then waits out its time limit.
        WSADATA data;
        FStarted = F.WSAStartup(MAKEWORD(1, 1), &data) == 0;
        if (FStarted)
            FWinsock2 = std::make_unique<TWinsock2>(winsock2Dll);
    }

    ~TWinsockSocketLibrary() override
    {
        FWinsock2.reset();
        if (FStarted)
            F.WSACleanup();
        FreeLibrary(FDll);
    }

    THandle OpenSocket(TSocketAddress::TFamily family, int type, int protocol) override
    {
        const SOCKET s = F.socket(family == TSocketAddress::TFamily::IPv6 ? AF_INET6 : AF_INET, type, protocol);
        return s == INVALID_SOCKET ? InvalidHandle : static_cast<THandle>(s);
    }

    void CloseSocket(THandle socket) override { F.closesocket(Socket(socket)); }

    std::optional<std::string> ProtocolName(int number) override
    {
        const protoent* entry = F.getprotobynumber(number);
        if (!entry || !entry->p_name)
            return std::nullopt;
        return std::string(entry->p_name);
    }

    std::optional<std::uint16_t> ServicePort(const std::string& service, const std::string& protocol) override
    {
        const servent* entry = F.getservbyname(service.c_str(), protocol.c_str());
        if (!entry)
            return std::nullopt;
        return static_cast<std::uint16_t>(entry->s_port);
    }

    std::optional<std::uint32_t> ParseAddress(const std::string& text) override
    {
        // INADDR_NONE is also the value of "255.255.255.255"; the socket classes take that
        // text as it stands and never ask here for it.
        const unsigned long address = F.inet_addr(text.c_str());
        if (address == INADDR_NONE)
            return std::nullopt;
        return static_cast<std::uint32_t>(address);
    }

    std::optional<std::uint32_t> LookUpHost(const std::string& name) override
    {
        // gethostbyname takes the empty name for this machine's own; the POSIX resolver
        // finds nothing for it, and an empty server name fails alike on both systems.
        if (name.empty())
            return std::nullopt;
        const auto ansi = ToAnsi(name);
        if (!ansi)
            return std::nullopt;
        const hostent* entry = F.gethostbyname(ansi->c_str());
        if (!entry || entry->h_addrtype != AF_INET || entry->h_length != sizeof(std::uint32_t) || !entry->h_addr_list ||
            !entry->h_addr_list[0])
            return std::nullopt;
        std::uint32_t address = 0;
        CopyMemory(&address, entry->h_addr_list[0], sizeof address);
        return address;
    }

    std::optional<TSocketAddress> ParseIPv6Address(const std::string& text) override
    {
        // Windows takes a zone as the interface's number only.
        const auto addresses = AddressesOf(text, AF_INET6, AI_NUMERICHOST);
        if (addresses.empty())
            return std::nullopt;
        return addresses.front();
    }

    std::vector<TSocketAddress> LookUpAddresses(const std::string& name) override
    {
        // The empty name would be this machine's own, as for gethostbyname above.
        if (name.empty())
            return {};
        const auto ansi = ToAnsi(name);
        if (!ansi)
            return {};
        return AddressesOf(*ansi, AF_UNSPEC, 0);
    }

    bool Connect(THandle socket, const TSocketAddress& address, std::uint16_t port) override
    {
        // Port 0 names no service. Windows refuses it with this error; refused here, it is
        // refused alike on every version and under Wine.
        if (port == 0) {
            F.WSASetLastError(WSAEADDRNOTAVAIL);
            return false;
        }
        if (address.Family == TSocketAddress::TFamily::IPv6) {
            sockaddr_in6 peer{};
            peer.sin6_family = AF_INET6;
            peer.sin6_port = port;
            CopyMemory(&peer.sin6_addr, address.Bytes.data(), sizeof peer.sin6_addr);
            peer.sin6_scope_id = address.Zone;
            return F.connect(Socket(socket), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
        }
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = port;
        peer.sin_addr.s_addr = address.IPv4Value();
        return F.connect(Socket(socket), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
    }

    int Send(THandle socket, const void* data, int count) override
    {
        const int sent = F.send(Socket(socket), static_cast<const char*>(data), count, 0);
        return sent == SOCKET_ERROR ? -1 : sent;
    }

    int WaitReadable(THandle socket, int timeoutMs) override
    {
        fd_set readable;
        readable.fd_count = 1;
        readable.fd_array[0] = Socket(socket);
        timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        const int ready = F.select(0, &readable, nullptr, nullptr, timeoutMs < 0 ? nullptr : &limit);
        return ready == SOCKET_ERROR ? -1 : (ready > 0 ? 1 : 0);
    }

    int Receive(THandle socket, void* buffer, int count) override
    {
        const int received = F.recv(Socket(socket), static_cast<char*>(buffer), count, 0);
        if (received != SOCKET_ERROR)
            return received;
        // Winsock fills the buffer with the first count bytes of a longer datagram and
        // calls that an error; elsewhere it is a delivery of count bytes, and so here.
        return F.WSAGetLastError() == WSAEMSGSIZE ? count : -1;
    }

    int LastError() const override { return F.WSAGetLastError(); }

private:
    static SOCKET Socket(THandle socket) { return static_cast<SOCKET>(socket); }

    // The addresses getaddrinfo gives for the text, in its order; none without it.
    std::vector<TSocketAddress> AddressesOf(const std::string& text, int family, int flags)
    {
        if (!FWinsock2 || !FWinsock2->Present())
            return {};
        const auto& f = FWinsock2->Functions();
        addrinfo hints{};
        hints.ai_family = family;
        hints.ai_socktype = SOCK_DGRAM;
        hints.ai_flags = flags;
        addrinfo* list = nullptr;
        if (f.getaddrinfo(text.c_str(), nullptr, &hints, &list) != 0)
            return {};
        auto addresses = AddressesOfList<sockaddr_in, sockaddr_in6>(list, AF_INET, AF_INET6);
        f.freeaddrinfo(list);
        return addresses;
    }

    HMODULE FDll;
    TWinsockFunctions F;
    bool FStarted = false;
    std::unique_ptr<TWinsock2> FWinsock2;
};

} // namespace

std::unique_ptr<TSocketLibrary> LoadSocketLibrary()
{
    return LoadWinsock(L"ws2_32.dll");
}

std::unique_ptr<TSocketLibrary> LoadWinsock(const wchar_t* winsock2Dll)
{
    const HMODULE dll = LoadSystemDll(L"wsock32.dll");
    if (!dll)
        return nullptr;
    TWinsockFunctions functions;
    if (!FindAll(dll, functions)) {
        FreeLibrary(dll);
        return nullptr;
    }
    return std::make_unique<TWinsockSocketLibrary>(dll, functions, winsock2Dll);
}
