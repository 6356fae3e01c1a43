#include "Deadline.h"

#include <utility>

namespace {

TTickCounter CurrentCounter = &SystemTicks;

std::uint32_t Ticks()
{
    return CurrentCounter();
}

} // namespace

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
