// A destination buffer between guard bytes, for the bounds-checked routines:
// the destination starts filled with a marker byte, the guards with another, and
// GuardsIntact() shows whether anything was written outside the destination.
#ifndef TESTS_SUPPORT_GUARDEDDEST_H
#define TESTS_SUPPORT_GUARDEDDEST_H

#include <cstddef>
#include <string>
#include <vector>

namespace test_support {

class GuardedDest {
public:
    static constexpr char kFill = '\x5A';
    static constexpr char kGuard = '\xA5';
    static constexpr size_t kGuardSize = 16;

    explicit GuardedDest(size_t size);

    char* Data() { return mBytes.data() + kGuardSize; }
    size_t Size() const { return mSize; }
    // Refills the destination and the guards.
    void Reset();
    bool GuardsIntact() const;
    // The destination's bytes before its first NUL (all of them when there is none).
    std::string Text() const;

private:
    size_t mSize;
    std::vector<char> mBytes;
};

}  // namespace test_support

#endif
