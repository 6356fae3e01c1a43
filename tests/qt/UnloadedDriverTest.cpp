// In the sanitized build: a graphics driver loaded and unloaded again during the run, as
// Qt's Wayland client does with Mesa's. The driver (FakeDriver.cpp) keeps some memory and
// loses some; what LeakSanitizer says of it when the process ends is what the row
// qt.Leaks.UnloadedDriver checks (CMakeLists.txt), which names the driver.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <thread>

TEST(UnloadedLibrary, GraphicsDriver)
{
    const char* path = std::getenv("NTPCLOCK_FAKE_DRIVER");
    if (!path)
        GTEST_SKIP() << "the row qt.Leaks.UnloadedDriver runs this test, with the driver";
    void* driver = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(driver, nullptr) << dlerror();
    const auto init = reinterpret_cast<void (*)()>(dlsym(driver, "FakeDriverInit"));
    ASSERT_NE(init, nullptr) << dlerror();
    // On a thread of its own, which ends with it, so that no copy of a pointer left on
    // this thread's stack keeps the lost memory in reach.
    std::thread(init).join();
    EXPECT_EQ(dlclose(driver), 0);
}
