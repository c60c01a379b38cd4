// The formatted-output entry points under one call, the result and text each
// must give for a text the engine produces in full, and a destination that
// shows whether anything was written outside it.
#ifndef TESTS_SUPPORT_FORMATENTRY_H
#define TESTS_SUPPORT_FORMATENTRY_H

#include <cstddef>
#include <string>
#include <vector>

#include "bounds_checked/bounds_checked.h"
#include "tests/support/GuardedBuffer.h"

namespace test_support {

// A GuardedBuffer with the snapshot taken before the call, for text results.
class FormatDest {
public:
    explicit FormatDest(size_t size) : m_buffer(size), m_before(m_buffer.Bytes()) {}

    char* Data() { return m_buffer.Chars(); }
    size_t Size() const { return m_buffer.Size(); }
    // The guards on both sides still hold what they held before the call.
    bool GuardsIntact() const;
    // Byte i of the destination still holds what it held before the call.
    bool Untouched(size_t i) const;
    // The destination's bytes before its first NUL (all of them when there is none).
    std::string Text();

private:
    GuardedBuffer m_buffer;
    std::vector<unsigned char> m_before;
};

enum class FormatEntry { kSprintf, kSnprintf, kTruncated };

inline constexpr FormatEntry kAllFormatEntries[] = {FormatEntry::kSprintf, FormatEntry::kSnprintf,
                                                    FormatEntry::kTruncated};

const char* FormatEntryName(FormatEntry entry);

// count is used by snprintf_s only.
template <typename... Args>
int CallFormatEntry(FormatEntry entry, char* dest, size_t destSize, size_t count, const char* format, Args... args)
{
    switch (entry) {
    case FormatEntry::kSprintf:
        return sprintf_s(dest, destSize, format, args...);
    case FormatEntry::kSnprintf:
        return snprintf_s(dest, destSize, count, format, args...);
    case FormatEntry::kTruncated:
        return snprintf_truncated_s(dest, destSize, format, args...);
    }
    return 0;
}

// The result and the number of leading characters of the full text the
// destination keeps (followed by a NUL; 0 means the destination is emptied).
struct FormatOutcome {
    int result;
    size_t kept;
};

FormatOutcome ExpectedFormatOutcome(FormatEntry entry, size_t destSize, size_t count, size_t fullLength);

// Empty when dest holds the expected outcome for full, else what differs.
std::string CompareFormatOutcome(const FormatOutcome& expected, int result, const char* dest, size_t destSize,
                                 const std::string& full);

}  // namespace test_support

#endif
