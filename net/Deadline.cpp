#include "Deadline.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <chrono>
#endif

namespace {

TTickCounter CurrentCounter = &SystemTicks;

std::uint32_t Ticks()
{
    return CurrentCounter();
}

} // namespace

std::uint32_t SystemTicks()
{
#ifdef _WIN32
    // The C++ library's steady clock under MinGW reads the system time, which follows every
    // setting of the computer's clock.
    return GetTickCount();
#else
    // CLOCK_MONOTONIC, cut to the same 32 bits as GetTickCount.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
#endif
}

TTickCounter SetTickCounter(TTickCounter counter)
{
    return std::exchange(CurrentCounter, counter);
}

TDeadline::TDeadline(int timeoutMs)
    : FStart(Ticks()), FLength(timeoutMs > 0 ? static_cast<std::uint32_t>(timeoutMs) : 0)
{
}

int TDeadline::MillisecondsLeft() const
{
    // Unsigned subtraction is the advance modulo 2^32, across the counter's wrap.
    const std::uint32_t elapsed = Ticks() - FStart;
    return elapsed >= FLength ? 0 : static_cast<int>(FLength - elapsed);
}
