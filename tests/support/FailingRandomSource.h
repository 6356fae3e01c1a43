#pragma once

#include "RandomSource.h"

#include <cstddef>

// While it lives, the random source fails with Error, as CryptGenRandom does on a Windows
// whose cryptographic provider is missing or broken; no system's source fails on demand.
class TFailingRandomSource {
public:
    // The code the source reports; the tests check that it is kept.
    static constexpr int Error = 0x2A;

    TFailingRandomSource() : FPrevious(SetRandomSource(&Fail)) {}
    ~TFailingRandomSource() { SetRandomSource(FPrevious); }
    TFailingRandomSource(const TFailingRandomSource&) = delete;
    TFailingRandomSource& operator=(const TFailingRandomSource&) = delete;

private:
    static bool Fail(void*, std::size_t, int& error)
    {
        error = Error;
        return false;
    }
    TRandomSource FPrevious;
};
