/*
 * Fills one vector with a repeating pattern, then picks an aligned region inside it. The spare 64
 * bytes cover the at most 63 that alignment skips, so the back guard still fits.
 */
#include "tests/support/GuardedBuffer.h"

#include <cstdint>

namespace test_support {

namespace {

// 0x80..0xBC: never NUL, never 0xFF, never a printable ASCII character.
constexpr unsigned char kPatternBase = 0x80;
// 61 shares no factor with 64, so a block displaced by a power of two does not match the pattern.
constexpr size_t kPatternPeriod = 61;

}  // namespace

GuardedBuffer::GuardedBuffer(size_t size)
    : m_storage(kAlignment + kGuardSize + size + kGuardSize), m_region(nullptr), m_size(size)
{
    for (size_t i = 0; i < m_storage.size(); ++i) {
        m_storage[i] = static_cast<unsigned char>(kPatternBase + i % kPatternPeriod);
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(m_storage.data()) + kGuardSize;
    // With data() ending in 0x10, start ends in 0x50 and rounds up to 0x80, an offset of 112.
    const uintptr_t aligned = (start + kAlignment - 1) / kAlignment * kAlignment;
    m_region = m_storage.data() + (aligned - reinterpret_cast<uintptr_t>(m_storage.data()));
}

std::vector<unsigned char> GuardedBuffer::Bytes() const
{
    const unsigned char* first = m_region - kGuardSize;
    const unsigned char* end = m_region + m_size + kGuardSize;
    return std::vector<unsigned char>(first, end);
}

size_t GuardedBuffer::IndexOf(const void* byte) const
{
    return kGuardSize + static_cast<size_t>(static_cast<const unsigned char*>(byte) - m_region);
}

}  // namespace test_support
