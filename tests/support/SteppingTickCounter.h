#pragma once

#include "Deadline.h"

#include <cstdint>

// While it lives, deadlines read a tick counter that starts at `start` and then runs with
// the system's, until `stepAfterMs` have passed: from then on it reads `step` more (modulo
// 2^32, so a step back is a large step). The machine's own clock is never touched.
class TSteppingTickCounter {
public:
    TSteppingTickCounter(std::uint32_t start, std::uint32_t stepAfterMs, std::uint32_t step)
    {
        Start = start;
        StepAfterMs = stepAfterMs;
        Step = step;
        Installed = SystemTicks();
        FPrevious = SetTickCounter(&Read);
    }
    ~TSteppingTickCounter() { SetTickCounter(FPrevious); }
    TSteppingTickCounter(const TSteppingTickCounter&) = delete;
    TSteppingTickCounter& operator=(const TSteppingTickCounter&) = delete;

private:
    static std::uint32_t Read()
    {
        const std::uint32_t ran = SystemTicks() - Installed;
        return Start + ran + (ran >= StepAfterMs ? Step : 0);
    }

    static inline std::uint32_t Start = 0;
    static inline std::uint32_t StepAfterMs = 0;
    static inline std::uint32_t Step = 0;
    static inline std::uint32_t Installed = 0;
    TTickCounter FPrevious;
};
