#pragma once

#include <cstddef>

// The operating system's cryptographic random source, where each request's nonce comes
// from: CryptGenRandom on Windows (advapi32.dll, in every Windows from Windows 2000 on),
// getrandom elsewhere. Fills `size` bytes at `buffer`; on failure returns false and puts the
// system's error code in `error`.
using TRandomSource = bool (*)(void* buffer, std::size_t size, int& error);

// The system's own source.
bool SystemRandom(void* buffer, std::size_t size, int& error);

// The source that requests draw from; tests put a failing one in place, as no system's
// source can be made to fail on demand. Returns the source it replaces.
TRandomSource SetRandomSource(TRandomSource source);

// Draws from the source in place.
bool FillRandom(void* buffer, std::size_t size, int& error);
