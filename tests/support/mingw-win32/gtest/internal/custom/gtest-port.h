#pragma once

// GoogleTest's own hook for the platform it builds on, used by the Windows build alone.
// GoogleTest lets a thread it starts wait for the go of the thread that started it with
// std::mutex and std::condition_variable, which GCC 12 lacks in MinGW's win32 thread model
// (see cmake/MinGW.cmake). This waits on a flag instead; the waits are short, and only
// GoogleTest's threads ever make them.

#include <atomic>
#include <chrono>
#include <thread>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

class Notification {
public:
    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { FNotified = true; }
    void WaitForNotification()
    {
        while (!FNotified)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    std::atomic<bool> FNotified{false};
};

} // namespace testing::internal
