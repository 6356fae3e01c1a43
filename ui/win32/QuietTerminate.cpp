// libstdc++'s default terminate handler prints the name of an uncaught exception on the
// standard error stream, which a windowed program does not have, and for that alone links
// in the C++ demangler and a printf engine: a sixth of the program's size. Defining the
// handler here keeps the library's own out of the link; the program still ends as any
// uncaught exception ends it, by abort().

#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler()
{
    std::abort();
}

} // namespace __gnu_cxx
