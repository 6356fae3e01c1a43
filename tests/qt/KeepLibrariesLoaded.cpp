// Linked into the sanitized Qt test program only: no library is unloaded before the process
// ends. LeakSanitizer looks for leaks only then, and by then a library unloaded during the
// run has lost two things: its globals, which LeakSanitizer would have scanned for pointers
// to what it still holds, and its name, which ThirdPartyLeaks.supp needs to tell its leaks
// from the program's own; unloaded, everything it allocated shows as "<unknown module>".
// Qt's Wayland client loads Mesa's graphics driver through EGL and unloads it as the
// application ends, and Mesa keeps a table of the CPU's caches in a global (on AMD's Zen
// CPUs only, so the report came from some machines and not others). The libraries'
// destructors run at exit instead; what the tests see before then is unchanged.

#include <dlfcn.h>

// Takes the place of the C library's dlclose for every library in the process (the program
// exports it, see CMakeLists.txt). Leaving a library loaded is what RTLD_NODELETE asks for;
// a later dlopen of it gets it back as it was.
extern "C" int dlclose(void*) noexcept
{
    return 0;
}
