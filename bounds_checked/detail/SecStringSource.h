// The character source of the formatted-input engine: a text of known length,
// read one byte at a time with one character of push-back.
#ifndef BOUNDS_CHECKED_DETAIL_SEC_STRING_SOURCE_H
#define BOUNDS_CHECKED_DETAIL_SEC_STRING_SOURCE_H

#include <cstdint>
#include <cstring>

#include "bounds_checked/bounds_checked.h"

// In the global namespace: SecInputS names the type in its C declaration.
struct SecStringSource {
    int m_remaining;                // characters not yet read
    const unsigned char* m_cursor;  // the next character
    const unsigned char* m_start;   // the first character of the text
};

namespace bounds_checked::detail {

// What SecGetChar gives once the text is used up.
constexpr int kSecEndOfInput = -1;

// A source over the first length characters of text.
inline SecStringSource SecMakeStringSource(const char* text, int length)
{
    const auto* start = reinterpret_cast<const unsigned char*>(text);
    return SecStringSource{length, start, start};
}

// The next character as 0..255, counted as consumed; kSecEndOfInput at the end.
inline int SecGetChar(SecStringSource* source)
{
    if (source->m_remaining <= 0) {
        return kSecEndOfInput;
    }
    --source->m_remaining;
    return *source->m_cursor++;
}

// Gives back the character just read. The end of input is not a character and
// is not given back.
inline void SecUnGetChar(int ch, SecStringSource* source)
{
    if (ch != kSecEndOfInput) {
        --source->m_cursor;
        ++source->m_remaining;
    }
}

// The character just read, followed by the rest of the text; available is set
// to the count of characters after it.
inline const char* SecLastCharText(const SecStringSource* source, int* available)
{
    *available = source->m_remaining;
    return reinterpret_cast<const char*>(source->m_cursor - 1);
}

// Consumes count more characters; count is at most the characters left.
inline void SecSkipChars(SecStringSource* source, int count)
{
    source->m_cursor += count;
    source->m_remaining -= count;
}

// Whether a character the source gave (or a byte of its text) is '0'..'9'.
inline bool SecIsDecimalDigit(int ch)
{
    return ch >= '0' && ch <= '9';
}

// The eight bytes at text as one word, the first byte in the low bits.
inline uint64_t SecLoadWord(const unsigned char* text)
{
    uint64_t word = 0;
    std::memcpy(&word, text, sizeof word);
    if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) {
        word = __builtin_bswap64(word);
    }
    return word;
}

// Characters consumed so far (read and not given back).
inline int SecConsumedCount(const SecStringSource* source)
{
    return static_cast<int>(source->m_cursor - source->m_start);
}

}  // namespace bounds_checked::detail

#endif
