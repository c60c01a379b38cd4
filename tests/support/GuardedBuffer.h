// A heap region between guard bytes, for tests of routines that write into a
// caller's buffer. The region starts on a 64-byte boundary, so Data() + k has
// alignment k for k below 64. Guards and region hold a non-zero, non-ASCII
// pattern, and Bytes() returns guards and region together, so one comparison
// with an expected copy shows every byte written and every byte missed.
#ifndef TESTS_SUPPORT_GUARDEDBUFFER_H
#define TESTS_SUPPORT_GUARDEDBUFFER_H

#include <cstddef>
#include <vector>

namespace test_support {

class GuardedBuffer {
public:
    static constexpr size_t kGuardSize = 64;
    static constexpr size_t kAlignment = 64;

    explicit GuardedBuffer(size_t size);

    unsigned char* Data() { return m_region; }
    char* Chars() { return reinterpret_cast<char*>(m_region); }
    size_t Size() const { return m_size; }

    // The front guard, the region and the back guard, in order.
    std::vector<unsigned char> Bytes() const;
    // Index into Bytes() of a byte of the region.
    size_t IndexOf(const void* byte) const;

private:
    std::vector<unsigned char> m_storage;
    unsigned char* m_region;
    size_t m_size;
};

}  // namespace test_support

#endif
