// The system's random source on Windows: CryptGenRandom, there from Windows 2000 on.

#include "RandomSource.h"

#include <windows.h>

#include <wincrypt.h>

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
