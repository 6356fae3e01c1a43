#pragma once

#include <cstdint>

// Milliseconds on a counter that setting the computer's clock does not move: GetTickCount
// on Windows (every Windows has it; its 64-bit twin only from Vista on), the monotonic
// clock elsewhere. Like GetTickCount it wraps at 2^32, every 49.7 days, so only the
// difference of two readings means anything.
using TTickCounter = std::uint32_t (*)();

// The system's own counter.
std::uint32_t SystemTicks();

// The counter that every deadline reads; tests put one in place that jumps, to show what a
// wait does then. Returns the counter it replaces.
TTickCounter SetTickCounter(TTickCounter counter);

// The end of a wait, timeoutMs after the deadline is made (already passed when negative).
// Time is the counter's advance since then, modulo 2^32: a counter that wraps goes on
// counting, and one that steps back has advanced by nearly 49.7 days, which ends the wait
// instead of stretching it.
class TDeadline {
public:
    explicit TDeadline(int timeoutMs);

    // What is left of the wait in whole milliseconds; 0 once the deadline has passed.
    int MillisecondsLeft() const;

private:
    std::uint32_t FStart;
    std::uint32_t FLength;
};
