#pragma once

#include "SocketLibrary.h"

// The Windows loader with the DLL that the Windows Sockets 2 address functions are taken
// from: LoadSocketLibrary names ws2_32.dll; tests name one without them, to show a
// Windows 2000 system on any other.
std::unique_ptr<TSocketLibrary> LoadWinsock(const wchar_t* winsock2Dll);
