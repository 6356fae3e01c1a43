// A stand-in for a graphics driver that the process loads and unloads again, as Qt's
// Wayland client does with Mesa's (UnloadedDriverTest.cpp loads it into the sanitized Qt
// test program). Its name ends in "_dri.so", as Mesa's drivers' names do, so that the row
// tests ThirdPartyLeaks.supp's entry for them.

#include <cstdlib>

extern "C" {

// What the driver keeps while it is loaded, as Mesa keeps its table of the CPU's caches.
void* FakeDriverCaches = nullptr;
// Where the driver loses what it allocated, a leak of its own.
void* volatile FakeDriverLost = nullptr;

void FakeDriverInit()
{
    FakeDriverCaches = std::malloc(128);
    FakeDriverLost = std::malloc(64);
    FakeDriverLost = nullptr;
}
}
