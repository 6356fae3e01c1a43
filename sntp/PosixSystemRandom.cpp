// The system's random source on POSIX systems: the kernel's, through getrandom.

#include "RandomSource.h"

#include <cerrno>

#include <sys/random.h>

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
