// The tick counter on POSIX systems.

#include "Deadline.h"

#include <chrono>

std::uint32_t SystemTicks()
{
    // CLOCK_MONOTONIC, cut to the same 32 bits as GetTickCount.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
