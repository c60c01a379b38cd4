// The character, string and scan-set fields of the formatted-input engine
// (c, s and [): narrow ones take their characters as one run straight from
// the text, wide ones convert each character with mbtowc. Included by
// SecInputS.cpp alone, so that the fields' hot paths are inlined into the
// engine's loop.
#ifndef BOUNDS_CHECKED_DETAIL_SEC_INPUT_TEXT_H
#define BOUNDS_CHECKED_DETAIL_SEC_INPUT_TEXT_H

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bounds_checked/detail/SecScanDirective.h"
#include "bounds_checked/detail/SecScanSet.h"
#include "bounds_checked/detail/SecScanState.h"
#include "bounds_checked/detail/SecStringSource.h"
#include "bounds_checked/detail/WordAccess.h"

namespace bounds_checked::detail {

// Size arguments of c, s and [ at or above these are refused (elements).
constexpr unsigned int kNarrowSizeLimit = 0x80000000u;
constexpr unsigned int kWideSizeLimit = 0x20000000u;

// A multibyte sequence is at most its first byte and this many more.
constexpr size_t kMaxExtraMultibyteBytes = 5;
// Stored for a byte or sequence that is no character.
constexpr wchar_t kUnknownWideChar = L'?';

static_assert(sizeof(wchar_t) == 4, "wide destinations hold 32-bit characters");

// Converts one accepted character of a wide field; the byte was just read. A
// byte of 0x80 or more starts a multibyte sequence of up to
// min(5, MB_CUR_MAX - 1) further bytes; the bytes of the character mbtowc takes
// are consumed, and a sequence it never takes consumes all of those further
// bytes and becomes '?'.
// mbtowc shares the platform's one conversion state, which keeps the bytes of
// a cut-off sequence for good. So it gets the whole window at once, ended by a
// NUL: a sequence the text cuts off is then refused, never kept.
// text is the accepted byte with available characters after it; *further is
// set to the count of those that the character takes.
inline wchar_t SecDecodeWideChar(const char* text, int available, size_t* further)
{
    const auto leadByte = static_cast<unsigned char>(text[0]);
    size_t extraBytes = 0;
    if (leadByte >= 0x80) {
        const size_t maxBytes = MB_CUR_MAX;
        extraBytes = maxBytes - 1 < kMaxExtraMultibyteBytes ? maxBytes - 1 : kMaxExtraMultibyteBytes;
        if (extraBytes > static_cast<size_t>(available)) {
            extraBytes = static_cast<size_t>(available);
        }
    }
    char window[1 + kMaxExtraMultibyteBytes + 1];
    std::memcpy(window, text, 1 + extraBytes);
    window[1 + extraBytes] = '\0';
    wchar_t wide = 0;
    const int used = mbtowc(&wide, window, 1 + extraBytes + 1);
    if (used <= 0) {
        *further = extraBytes;
        return kUnknownWideChar;
    }
    *further = static_cast<size_t>(used) - 1;
    return wide;
}

// The members of c (every byte) and s (every byte but whitespace) fields.
constexpr ScanSet SecMakeCharSet(bool withWhitespace)
{
    ScanSet set;
    for (unsigned byte = 0; byte < 256; ++byte) {
        if (withWhitespace || !SecIsSpace(static_cast<int>(byte))) {
            set.Add(static_cast<unsigned char>(byte));
        }
    }
    return set;
}

constexpr ScanSet kCharMembers = SecMakeCharSet(true);
constexpr ScanSet kStringMembers = SecMakeCharSet(false);

// Whitespace bytes are all below this; so is no byte of a word that
// SecHasByteBelowSpaceLimit passes.
constexpr unsigned kSpaceLimit = ' ' + 1;

constexpr bool SecHasByteBelowSpaceLimit(uint64_t word)
{
    return SecBytesBelow(word, kSpaceLimit) != 0;
}

// A scan-set run tests its first bytes against the bit map; one that goes on
// past this many spreads the map into a byte table (a fixed cost of a few
// dozen instructions) and goes on a word at a time.
constexpr size_t kSetSpreadAfter = 32;

// Whether every byte of the word is a member: one table load per byte,
// written out so that no loop counter runs beside them.
inline bool SecAllMembers(const MemberBytes& bytes, uint64_t word)
{
    const auto at = [&bytes, word](unsigned shift) { return bytes[static_cast<uint8_t>(word >> shift)]; };
    return (at(0) & at(8) & at(16) & at(24) & at(32) & at(40) & at(48) & at(56)) != 0;
}

// The members of a run that starts the text, out of its first length bytes,
// for a set whose outsiders in a word SecRangeOutsiders or SecByteMatches
// marks: eight bytes at a time, the last eight overlapping the ones before
// (they are members, so the first outsider found is the run's end); a text
// shorter than a word byte by byte.
template <typename IsMember, typename Outsiders>
__attribute__((always_inline)) inline size_t SecCountWordRun(const unsigned char* text, size_t length,
                                                             IsMember isMember, Outsiders outsiders)
{
    constexpr size_t kWordBytes = sizeof(uint64_t);
    if (length < kWordBytes) {
        size_t taken = 0;
        while (taken < length && isMember(text[taken])) {
            ++taken;
        }
        return taken;
    }
    size_t at = 0;
    for (;;) {
        const uint64_t marks = outsiders(SecLoadWord(text + at));
        if (marks != 0) {
            return at + static_cast<size_t>(__builtin_ctzll(marks)) / CHAR_BIT;
        }
        if (at + kWordBytes == length) {
            return length;
        }
        at = at + 2 * kWordBytes <= length ? at + kWordBytes : length - kWordBytes;
    }
}

// A run of one ASCII range.
__attribute__((always_inline)) inline size_t SecCountRangeRun(const ScanSet& members, const unsigned char* text,
                                                              size_t length)
{
    const unsigned char low = members.Low();
    const unsigned char high = members.High();
    return SecCountWordRun(
        text, length, [low, high](unsigned char byte) { return static_cast<unsigned char>(byte - low) <= high - low; },
        [low, high](uint64_t word) { return SecRangeOutsiders(word, low, high); });
}

// A run of every byte but one.
__attribute__((always_inline)) inline size_t SecCountAllButOneRun(const ScanSet& members, const unsigned char* text,
                                                                  size_t length)
{
    const unsigned char excluded = members.Low();
    return SecCountWordRun(
        text, length, [excluded](unsigned char byte) { return byte != excluded; },
        [excluded](uint64_t word) { return SecByteMatches(word, excluded); });
}

// The members of a %[ run that starts the text, out of its first length
// bytes, for a set that is not one ASCII range.
inline size_t SecCountSetRun(const ScanSet& members, const unsigned char* text, size_t length)
{
    const size_t head = length < kSetSpreadAfter ? length : kSetSpreadAfter;
    size_t taken = 0;
    while (taken < head && members.Contains(text[taken])) {
        ++taken;
    }
    if (taken < kSetSpreadAfter || taken == length) {
        return taken;
    }
    MemberBytes bytes;
    members.SpreadTo(&bytes);
    for (; taken + sizeof(uint64_t) <= length; taken += sizeof(uint64_t)) {
        if (!SecAllMembers(bytes, SecLoadWord(text + taken))) {
            break;
        }
    }
    while (taken < length && bytes[text[taken]] != 0) {
        ++taken;
    }
    return taken;
}

// The members of a %[ run that starts the text, out of its first length bytes.
// Out of line, so that the engine's loop keeps its registers for the other
// fields.
__attribute__((noinline)) inline size_t SecCountScanSetRun(const ScanSet& members, const unsigned char* text,
                                                           size_t length)
{
    switch (members.Test()) {
    case ScanSet::RunTest::kAsciiRange:
        return SecCountRangeRun(members, text, length);
    case ScanSet::RunTest::kAllButOneByte:
        return SecCountAllButOneRun(members, text, length);
    case ScanSet::RunTest::kByMap:
        break;
    }
    return SecCountSetRun(members, text, length);
}

// The members of a run that starts the text, out of its first length bytes: %c
// takes every byte; %s takes bytes up to the first whitespace, passing eight at
// a time while none of them could be one, the last eight overlapping the ones
// before; %[ tests its set (SecCountRangeRun, SecCountAllButOneRun or
// SecCountSetRun).
__attribute__((always_inline)) inline size_t SecCountRun(unsigned char conversion, const ScanSet& members,
                                                         const unsigned char* text, size_t length)
{
    if (conversion == 'c') {
        return length;
    }
    if (conversion == '[') {
        return SecCountScanSetRun(members, text, length);
    }
    size_t taken = 0;
    for (; taken + sizeof(uint64_t) <= length; taken += sizeof(uint64_t)) {
        if (SecHasByteBelowSpaceLimit(SecLoadWord(text + taken))) {
            break;
        }
    }
    if (taken + sizeof(uint64_t) > length && length >= sizeof(uint64_t) &&
        !SecHasByteBelowSpaceLimit(SecLoadWord(text + length - sizeof(uint64_t)))) {
        return length;
    }
    while (taken < length && members.Contains(text[taken])) {
        ++taken;
    }
    return taken;
}

// Copies a run of count bytes, 8..32 of them as one block from each end (the
// blocks overlap in the middle), any other count through memcpy.
inline void SecCopyRun(unsigned char* dest, const unsigned char* text, size_t count)
{
    constexpr size_t kWord = 8;
    constexpr size_t kPair = 16;
    if (count >= kPair && count <= 2 * kPair) {
        const Block<kPair> head = LoadBlock<kPair>(text);
        const Block<kPair> tail = LoadBlock<kPair>(text + count - kPair);
        StoreBlock(dest, head);
        StoreBlock(dest + count - kPair, tail);
    } else if (count >= kWord && count < kPair) {
        const Block<kWord> head = LoadBlock<kWord>(text);
        const Block<kWord> tail = LoadBlock<kWord>(text + count - kWord);
        StoreBlock(dest, head);
        StoreBlock(dest + count - kWord, tail);
    } else {
        std::memcpy(dest, text, count);
    }
}

// A narrow field takes its characters as one run straight from the text. The
// destination gets them, up to its capacity; one member more empties it.
__attribute__((always_inline)) inline FieldResult SecTakeNarrowRun(FieldCursor& cursor, unsigned char conversion,
                                                                   const ScanSet& members, unsigned char* dest,
                                                                   size_t capacity, size_t* count)
{
    size_t length = 0;
    const unsigned char* text = cursor.Window(&length);
    if (dest != nullptr && length > capacity + 1) {
        length = capacity + 1;
    }
    const size_t taken = SecCountRun(conversion, members, text, length);
    if (dest != nullptr && taken > capacity) {
        // The destination would overflow: it is emptied and the scan ends.
        cursor.TakeRun(capacity);
        SecClearDestElement(dest, false);
        return FieldResult::kStop;
    }
    if (dest != nullptr) {
        SecCopyRun(dest, text, taken);  // taken <= capacity
    }
    *count = taken;
    SecPushBack(cursor.m_position, cursor.TakeRun(taken));
    return FieldResult::kProcessed;
}

// A wide field converts and stores its characters one at a time.
inline FieldResult SecTakeWideChars(FieldCursor& cursor, const ScanSet& members, unsigned char* dest, size_t capacity,
                                    size_t* count)
{
    int ch = cursor.m_position.m_lastChar;
    while (ch >= 0 && members.Contains(static_cast<unsigned char>(ch))) {
        if (dest != nullptr && *count == capacity) {
            // The destination would overflow: it is emptied and the scan ends.
            SecClearDestElement(dest, true);
            return FieldResult::kStop;
        }
        int available = 0;
        const char* text = SecLastCharText(&cursor.m_position.m_source, &available);
        size_t further = 0;
        const wchar_t wide = SecDecodeWideChar(text, available, &further);
        for (; further > 0; --further) {
            SecReadChar(cursor.m_position);
        }
        if (dest != nullptr) {
            std::memcpy(dest + *count * sizeof(wchar_t), &wide, sizeof wide);
        }
        ++*count;
        ch = cursor.Next();
    }
    SecPushBack(cursor.m_position, ch);
    return FieldResult::kProcessed;
}

// c, s and [. format points after the conversion letter and, for [, moves past
// the closing ']'.
__attribute__((always_inline)) inline FieldResult SecInputCharacters(ScanState& state, const ScanDirective& directive,
                                                                     const unsigned char** format)
{
    const unsigned char conversion = directive.conversion;
    unsigned char* dest = nullptr;
    size_t capacity = 0;
    if (!directive.suppress) {
        dest = va_arg(*state.m_args, unsigned char*);
        if (dest == nullptr) {
            return FieldResult::kError;
        }
        const unsigned int size = va_arg(*state.m_args, unsigned int);
        // size - 1 wraps for 0, so one comparison refuses 0 and the limit.
        if (size - 1 >= (directive.isWide ? kWideSizeLimit : kNarrowSizeLimit) - 1) {
            return FieldResult::kStop;
        }
        // s and [ keep room for the terminator.
        capacity = conversion == 'c' ? size : size - 1;
    }
    if (conversion == '{') {
        return FieldResult::kStop;
    }
    ScanSet set;
    const ScanSet* members = conversion == 'c' ? &kCharMembers : &kStringMembers;
    if (conversion == '[') {
        *format = SecParseScanSet(*format, &set);
        if (*format == nullptr) {
            if (dest != nullptr) {
                SecClearDestElement(dest, directive.isWide);
            }
            return FieldResult::kStop;
        }
        members = &set;
    }
    FieldCursor cursor(state, directive, conversion == 'c' ? 1 : kUnboundedWidth);
    size_t count = 0;
    const FieldResult taken = directive.isWide ? SecTakeWideChars(cursor, *members, dest, capacity, &count)
                                               : SecTakeNarrowRun(cursor, conversion, *members, dest, capacity, &count);
    if (taken == FieldResult::kStop || count == 0) {
        return FieldResult::kStop;
    }
    if (directive.suppress) {
        return FieldResult::kProcessed;
    }
    if (conversion != 'c') {
        SecClearDestElement(dest + count * (directive.isWide ? sizeof(wchar_t) : 1), directive.isWide);
    }
    return FieldResult::kAssigned;
}

}  // namespace bounds_checked::detail

#endif
