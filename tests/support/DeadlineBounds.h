#pragma once

#include <gtest/gtest.h>

#include <chrono>

// Whether a call that gave up waiting did so at its one deadline, as closely as a loaded or
// emulated machine lets a test tell: not before it (but for the system tick's granularity),
// and no more than a second after it, well short of the overrun of a wait started again
// after a stray reply or for a second address.
inline ::testing::AssertionResult EndedAtTheDeadline(std::chrono::steady_clock::duration waited,
                                                     std::chrono::milliseconds timeout)
{
    using namespace std::chrono_literals;
    constexpr auto Granularity = 50ms;
    constexpr auto LateEnd = 1000ms;
    const auto waitedMs = std::chrono::duration_cast<std::chrono::milliseconds>(waited).count();
    if (waited < timeout - Granularity)
        return ::testing::AssertionFailure()
               << "ended after " << waitedMs << " ms, before its deadline of " << timeout.count() << " ms";
    if (waited > timeout + LateEnd)
        return ::testing::AssertionFailure() << "the wait ran past its one deadline of " << timeout.count()
                                             << " ms: it ended after " << waitedMs << " ms";
    return ::testing::AssertionSuccess();
}
