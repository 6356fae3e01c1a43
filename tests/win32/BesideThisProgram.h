#pragma once

#include "Utf16.h"

#include <windows.h>

#include <string>

// A path in the build or source tree, relative to this test program's folder.
inline std::wstring BesideThisProgram(const char* relative)
{
    wchar_t self[MAX_PATH] = L"";
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    path.resize(path.find_last_of(L"\\/") + 1);
    return path + ToUtf16(relative);
}
