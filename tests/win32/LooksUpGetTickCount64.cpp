// Looks up GetTickCount64, which came with Windows Vista, by name at run time, as a run-time
// library does when it uses a function where the system has it: the import check must name
// it, as it must any function that Windows 2000 lacks and the program does not allow.

#include <windows.h>

int main()
{
    const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    return kernel32 && GetProcAddress(kernel32, "GetTickCount64") ? 0 : 1;
}
