// The socket library on Windows: Windows Sockets 1.1 from wsock32.dll. The DLL is loaded
// at run time, so that a system without it gets the socket classes' one error instead of
// a program that does not start at all.

#include "SocketLibrary.h"

#include <windows.h>
#include <winsock.h>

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
    TWinsockSocketLibrary(HMODULE dll, const TWinsockFunctions& functions) : FDll(dll), F(functions)
    {
        // When the library does not start, the object lives on and every call fails with
        // WSANOTINITIALISED, the wait included: no query then waits out its time limit.
        WSADATA data;
        FStarted = F.WSAStartup(MAKEWORD(1, 1), &data) == 0;
    }

    ~TWinsockSocketLibrary() override
    {
        if (FStarted)
            F.WSACleanup();
        FreeLibrary(FDll);
    }

    THandle OpenSocket(int family, int type, int protocol) override
    {
        const SOCKET s = F.socket(family, type, protocol);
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

    bool Connect(THandle socket, std::uint32_t address, std::uint16_t port) override
    {
        // Port 0 names no service. Windows refuses it with this error; refused here, it is
        // refused alike on every version and under Wine.
        if (port == 0) {
            F.WSASetLastError(WSAEADDRNOTAVAIL);
            return false;
        }
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = port;
        peer.sin_addr.s_addr = address;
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

    HMODULE FDll;
    TWinsockFunctions F;
    bool FStarted = false;
};

} // namespace

std::unique_ptr<TSocketLibrary> LoadSocketLibrary()
{
    const HMODULE dll = LoadLibraryW(L"wsock32.dll");
    if (!dll)
        return nullptr;
    TWinsockFunctions functions;
    if (!FindAll(dll, functions)) {
        FreeLibrary(dll);
        return nullptr;
    }
    return std::make_unique<TWinsockSocketLibrary>(dll, functions);
}
