#include "SystemDll.h"

#include <string>

HMODULE LoadSystemDll(const wchar_t* name)
{
    wchar_t folder[MAX_PATH] = L"";
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // 0 is a failure with its cause set; a length past the buffer, a folder too long for it.
    if (length == 0)
        return nullptr;
    if (length >= MAX_PATH) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return nullptr;
    }
    const std::wstring path = std::wstring(folder, length) + L"\\" + name;
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void LeaveWorkingFolderOutOfDllSearch()
{
    using TSetDllDirectoryW = BOOL(WINAPI*)(LPCWSTR);
    // kernel32.dll is loaded already: the program imports from it.
    const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    if (!kernel32)
        return;
    const auto setDllDirectory =
        reinterpret_cast<TSetDllDirectoryW>(reinterpret_cast<void (*)()>(GetProcAddress(kernel32, "SetDllDirectoryW")));
    // The empty text removes the working folder from the search. Windows 2000 and XP before
    // SP1 lack the function and keep their search; where the call fails, the program goes on
    // as there, every DLL of its own still loaded from the system folder by LoadSystemDll.
    if (setDllDirectory && !setDllDirectory(L""))
        return;
}
