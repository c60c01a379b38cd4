/*
 * Keeps guards and destination in one vector, so a stray write of up to 16 bytes on either side
 * lands in memory the object owns.
 */
#include "tests/support/GuardedDest.h"

#include <algorithm>

namespace test_support {

GuardedDest::GuardedDest(size_t size) : mSize(size), mBytes(size + 2 * kGuardSize)
{
    Reset();
}

void GuardedDest::Reset()
{
    std::fill(mBytes.begin(), mBytes.end(), kGuard);
    // Must follow the guard fill, which covers the destination too.
    std::fill(mBytes.begin() + kGuardSize, mBytes.begin() + static_cast<std::ptrdiff_t>(kGuardSize + mSize), kFill);
}

bool GuardedDest::GuardsIntact() const
{
    const auto isGuard = [](char c) { return c == kGuard; };
    const auto tail = mBytes.begin() + static_cast<std::ptrdiff_t>(kGuardSize + mSize);
    return std::all_of(mBytes.begin(), mBytes.begin() + kGuardSize, isGuard) && std::all_of(tail, mBytes.end(), isGuard);
}

std::string GuardedDest::Text() const
{
    const char* begin = mBytes.data() + kGuardSize;
    // The search stops at mSize, so an unterminated text never takes in the guard.
    return std::string(begin, std::find(begin, begin + mSize, '\0'));
}

}  // namespace test_support
