/*
 * Models what each formatting entry point should return and keep, then compares that with a real
 * call's result. FormatDest compares its buffer with an earlier snapshot to reveal stray writes; a
 * write that stores the same value goes unnoticed.
 */
#include "tests/support/FormatEntry.h"

#include <algorithm>
#include <cstring>

namespace test_support {

bool FormatDest::GuardsIntact() const
{
    const std::vector<unsigned char> now = m_buffer.Bytes();
    const auto front = static_cast<std::ptrdiff_t>(GuardedBuffer::kGuardSize);
    const auto back = static_cast<std::ptrdiff_t>(GuardedBuffer::kGuardSize + m_buffer.Size());
    return std::equal(now.begin(), now.begin() + front, m_before.begin()) &&
           std::equal(now.begin() + back, now.end(), m_before.begin() + back);
}

bool FormatDest::Untouched(size_t i) const
{
    return m_buffer.Bytes()[GuardedBuffer::kGuardSize + i] == m_before[GuardedBuffer::kGuardSize + i];
}

std::string FormatDest::Text()
{
    const char* begin = Data();
    // The search stops at Size(), so unterminated text is not read past the destination.
    return std::string(begin, std::find(begin, begin + Size(), '\0'));
}

const char* FormatEntryName(FormatEntry entry)
{
    switch (entry) {
    case FormatEntry::kSprintf:
        return "sprintf_s";
    case FormatEntry::kSnprintf:
        return "snprintf_s";
    case FormatEntry::kTruncated:
        return "snprintf_truncated_s";
    }
    return "?";
}

FormatOutcome ExpectedFormatOutcome(FormatEntry entry, size_t destSize, size_t count, size_t fullLength)
{
    const int full = static_cast<int>(fullLength);
    const bool fitsDest = fullLength < destSize;
    switch (entry) {
    case FormatEntry::kSprintf:
        return fitsDest ? FormatOutcome{full, fullLength} : FormatOutcome{-1, 0};
    case FormatEntry::kSnprintf:
        // For "hello", size 8 and count 3 give -1 and keep "hel"; size 4 and count 9 give -1 and
        // an emptied destination.
        if (destSize > count) {
            return fullLength <= count ? FormatOutcome{full, fullLength} : FormatOutcome{-1, count};
        }
        return fitsDest ? FormatOutcome{full, fullLength} : FormatOutcome{-1, 0};
    case FormatEntry::kTruncated:
        // Size 4 keeps "hel" of "hello" and returns 3. destSize must be at least 1, or the
        // subtraction wraps.
        return fitsDest ? FormatOutcome{full, fullLength} : FormatOutcome{static_cast<int>(destSize - 1), destSize - 1};
    }
    return {};
}

std::string CompareFormatOutcome(const FormatOutcome& expected, int result, const char* dest, size_t destSize,
                                 const std::string& full)
{
    std::string problems;
    if (result != expected.result) {
        problems += "result " + std::to_string(result) + " instead of " + std::to_string(expected.result) + "; ";
    }
    // expected.kept must be below destSize, since the byte at that index is read as the
    // terminator.
    if (std::memcmp(dest, full.data(), expected.kept) != 0 || dest[expected.kept] != '\0') {
        problems += "text [" + std::string(dest, strnlen(dest, destSize)) + "] instead of [" +
                    full.substr(0, expected.kept) + "]";
    }
    return problems;
}

}  // namespace test_support
