#pragma once

#include "BlockSocket.h"
#include "SocketLibrary.h"

// While it lives, every new socket finds no socket library to load, as on a Windows
// system without wsock32.dll.
class TMissingSocketLibrary {
public:
    TMissingSocketLibrary() : FPrevious(SetSocketLibraryLoader(&Missing)) {}
    ~TMissingSocketLibrary() { SetSocketLibraryLoader(FPrevious); }
    TMissingSocketLibrary(const TMissingSocketLibrary&) = delete;
    TMissingSocketLibrary& operator=(const TMissingSocketLibrary&) = delete;

private:
    static std::unique_ptr<TSocketLibrary> Missing() { return nullptr; }
    TSocketLibraryLoader FPrevious;
};
