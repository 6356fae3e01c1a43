// Holds "system", the name of std::system_category, in libstdc++'s data, as the program
// does with MinGW's GCC 14: a text that reads like msvcrt.dll's system() but that no code
// looks up. The import check must pass it by.

#include <system_error>

int main()
{
    return std::system_category().name()[0] == 's' ? 0 : 1;
}
