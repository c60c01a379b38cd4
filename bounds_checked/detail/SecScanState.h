// The state the formatted-input engine's field readers share: where the scan
// stands, the floating text of the current field, and the cursor one field
// reads through. Used by SecInputS.cpp and SecInputFloat.cpp.
#ifndef BOUNDS_CHECKED_DETAIL_SEC_SCAN_STATE_H
#define BOUNDS_CHECKED_DETAIL_SEC_SCAN_STATE_H

#include <array>
#include <cstdarg>
#include <cstddef>
#include <limits>

#include "bounds_checked/detail/SecScanDirective.h"
#include "bounds_checked/detail/SecStringSource.h"

namespace bounds_checked::detail {

// The field's width is used up: no character was read for it.
constexpr int kWidthUsed = -2;
// A field without a width is bounded only by the text.
constexpr long long kUnboundedWidth = std::numeric_limits<long long>::max();

// Floating text stays in the engine's frame up to this size (terminator
// included); longer text moves to the heap.
constexpr size_t kFloatFrameSize = 350;

enum class FieldResult {
    kAssigned,   // processed and stored
    kProcessed,  // processed, nothing assigned (suppressed, %n)
    kStop,       // the scan ends without an error
    kError,      // the scan ends with an error (a format error, a null destination)
    kMatched,    // a letter that is no conversion matched itself
};

// The floating text of the current field and where it lives.
struct FloatText {
    char* m_text;
    size_t m_capacity;
    size_t m_length;
    char* m_heap;        // the heap buffer, once the frame area was outgrown
    size_t m_frameUsed;  // bytes of the frame area written, terminators included
};

// Where the scan stands: a copy of the caller's source, written back when the
// scan ends, and the last character read (kSecEndOfInput once the text ran out).
struct ScanPosition {
    SecStringSource m_source;
    int m_lastChar;
};

struct ScanState {
    ScanPosition m_position;
    va_list* m_args;
    FloatText m_float;
};

// Whitespace: space and the bytes 9..13.
constexpr bool SecIsSpace(int ch)
{
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

constexpr std::array<bool, 256> SecMakeSpaceBytes()
{
    std::array<bool, 256> bytes{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        bytes[byte] = SecIsSpace(static_cast<int>(byte));
    }
    return bytes;
}

// Whitespace as one table load, for the loops that pass over it.
constexpr std::array<bool, 256> kSpaceBytes = SecMakeSpaceBytes();

inline bool SecIsSpaceByte(unsigned char byte)
{
    return kSpaceBytes[byte];
}

inline int SecReadChar(ScanPosition& position)
{
    position.m_lastChar = SecGetChar(&position.m_source);
    return position.m_lastChar;
}

// Gives back a character that ended a field; markers are not characters.
inline void SecPushBack(ScanPosition& position, int ch)
{
    if (ch >= 0) {
        SecUnGetChar(ch, &position.m_source);
    }
}

// One field being read: its own copy of the position, which stays in
// registers while the field is read and goes back to the scan at the end, and
// how many characters the field's width still allows.
class FieldCursor {
public:
    FieldCursor(ScanState& state, const ScanDirective& directive, long long unbounded)
        : m_state(state), m_position(state.m_position), m_widthLeft(directive.widthGiven ? directive.width : unbounded)
    {}
    ~FieldCursor() { m_state.m_position = m_position; }
    FieldCursor(const FieldCursor&) = delete;
    FieldCursor& operator=(const FieldCursor&) = delete;

    // Takes the current character into the field and reads the next one, or
    // gives kWidthUsed when that was the last character the width allows.
    int Next()
    {
        if (--m_widthLeft == 0) {
            return kWidthUsed;
        }
        return SecReadChar(m_position);
    }

    // The characters the field may still look at: the current one (just read)
    // and those after it, as far as the text and the width go.
    const unsigned char* Window(size_t* length) const
    {
        int available = 0;
        const char* text = SecLastCharText(&m_position.m_source, &available);
        const long long inText = static_cast<long long>(available) + 1;
        *length = static_cast<size_t>(m_widthLeft < inText ? m_widthLeft : inText);
        return reinterpret_cast<const unsigned char*>(text);
    }

    // Takes the first taken characters of the window into the field, leaving
    // the position and the result as Next() called taken times would.
    int TakeRun(size_t taken)
    {
        if (taken == 0) {
            return m_position.m_lastChar;
        }
        const int available = m_position.m_source.m_remaining;
        m_widthLeft -= static_cast<long long>(taken);
        if (m_widthLeft == 0) {
            SecSkipChars(&m_position.m_source, static_cast<int>(taken) - 1);
            m_position.m_lastChar = m_position.m_source.m_cursor[-1];
            return kWidthUsed;
        }
        if (taken > static_cast<size_t>(available)) {
            SecSkipChars(&m_position.m_source, available);
            return SecReadChar(m_position);
        }
        SecSkipChars(&m_position.m_source, static_cast<int>(taken));
        m_position.m_lastChar = m_position.m_source.m_cursor[-1];
        return m_position.m_lastChar;
    }

    ScanState& m_state;
    ScanPosition m_position;
    long long m_widthLeft;
};

// The destination of a field that was read: kProcessed when the field is
// suppressed (it takes no argument), kError when the pointer is null, else
// kAssigned with *dest set.
inline FieldResult SecTakeDest(ScanState& state, bool suppress, void** dest)
{
    if (suppress) {
        return FieldResult::kProcessed;
    }
    *dest = va_arg(*state.m_args, void*);
    return *dest == nullptr ? FieldResult::kError : FieldResult::kAssigned;
}

}  // namespace bounds_checked::detail

#endif
