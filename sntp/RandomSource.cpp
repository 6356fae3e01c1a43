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
    // key store.
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
        error = static_cast<int>(GetLastError());
        return false;
    }
    const bool filled = CryptGenRandom(provider, static_cast<DWORD>(size), static_cast<BYTE*>(buffer));
    if (!filled)
        error = static_cast<int>(GetLastError());
    // A failed release changes nothing in the bytes drawn, and leaves nothing to do.
    CryptReleaseContext(provider, 0);
    return filled;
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
