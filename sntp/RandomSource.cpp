#include "RandomSource.h"

#include <utility>

namespace {

TRandomSource CurrentSource = &SystemRandom;

} // namespace

TRandomSource SetRandomSource(TRandomSource source)
{
    return std::exchange(CurrentSource, source);
}

bool FillRandom(void* buffer, std::size_t size, int& error)
{
    return CurrentSource(buffer, size, error);
}
