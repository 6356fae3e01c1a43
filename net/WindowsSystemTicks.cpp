// The tick counter on Windows.

#include "Deadline.h"

#include <windows.h>

std::uint32_t SystemTicks()
{
    // The C++ library's steady clock under MinGW reads the system time, which follows every
    // setting of the computer's clock.
    return GetTickCount();
}
