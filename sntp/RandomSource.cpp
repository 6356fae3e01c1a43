#include "RandomSource.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>

#include <wincrypt.h>
#else
#include <cerrno>

#include <sys/random.h>
#endif

namespace {

TRandomSource CurrentSource = &SystemRandom;

} // namespace

#ifdef _WIN32
bool SystemRandom(void* buffer, std::size_t size, int& error)
{
    // A context without keys is all that random bytes need; it never touches the user's
    // key store. Acquiring one loads the provider's DLL, which took Wine half a second, so
    // the first one is kept for the life of the process (which draws on one thread only)
    // and Windows releases it at exit.
    static HCRYPTPROV provider = 0;
    if (!provider && !CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
        provider = 0;
        error = static_cast<int>(GetLastError());
        return false;
    }
    if (!CryptGenRandom(provider, static_cast<DWORD>(size), static_cast<BYTE*>(buffer))) {
        error = static_cast<int>(GetLastError());
        return false;
    }
    return true;
}
#else
bool SystemRandom(void* buffer, std::size_t size, int& error)
{
    auto* next = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const auto drawn = getrandom(next, size, 0);
        if (drawn < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        next += drawn;
        size -= static_cast<std::size_t>(drawn);
    }
    return true;
}
#endif

TRandomSource SetRandomSource(TRandomSource source)
{
    return std::exchange(CurrentSource, source);
}

bool FillRandom(void* buffer, std::size_t size, int& error)
{
    return CurrentSource(buffer, size, error);
}
