#pragma once

#include <windows.h>

// A DLL of Windows itself, loaded from the system folder by its full path, its own imports
// found there first too (LOAD_WITH_ALTERED_SEARCH_PATH, Windows 2000 on): never a copy of
// the same name beside the program or in the working folder, where anyone who can write
// there may have left one. Null, with GetLastError's cause, when it cannot be loaded from
// there; the caller goes on as where the DLL is missing.
HMODULE LoadSystemDll(const wchar_t* name);

// Takes the working folder out of the search for DLLs that Windows and the libraries it
// loads look for by name, where the system offers that (SetDllDirectoryW, Windows XP SP1
// on); elsewhere the search stays as it is.
void LeaveWorkingFolderOutOfDllSearch();
