#pragma once

#include "Deadline.h"

#include <atomic>
#include <chrono>
#include <cstdint>

// While it lives, deadlines read a tick counter that reads `start` at its first reading and
// then runs with the system's; from `after` past a call of `StepSoon` (made on any thread)
// on, it reads `step` more (modulo 2^32, so a step back is a large step). The machine's own
// clock is never touched.
class TSteppingTickCounter {
public:
    TSteppingTickCounter(std::uint32_t start, std::uint32_t step)
    {
        Start = start;
        Step = step;
        Started = false;
        Armed = false;
        FPrevious = SetTickCounter(&Read);
    }
    ~TSteppingTickCounter() { SetTickCounter(FPrevious); }
    TSteppingTickCounter(const TSteppingTickCounter&) = delete;
    TSteppingTickCounter& operator=(const TSteppingTickCounter&) = delete;

    static void StepSoon(std::chrono::milliseconds after)
    {
        StepAt = SystemTicks() + static_cast<std::uint32_t>(after.count());
        Armed = true;
    }

private:
    // Counted from the first reading, not from construction, so that however long the
    // caller takes to get to its deadline, a wrap set to come 250 ms in comes during it.
    static std::uint32_t Read()
    {
        const std::uint32_t now = SystemTicks();
        if (!Started) {
            FirstReading = now;
            Started = true;
        }
        const bool stepped = Armed && static_cast<std::int32_t>(now - StepAt) >= 0;
        return Start + (now - FirstReading) + (stepped ? Step : 0);
    }

    static inline std::uint32_t Start = 0;
    static inline std::uint32_t Step = 0;
    static inline bool Started = false;
    static inline std::uint32_t FirstReading = 0;
    static inline std::atomic<std::uint32_t> StepAt = 0;
    static inline std::atomic<bool> Armed = false;
    TTickCounter FPrevious;
};
