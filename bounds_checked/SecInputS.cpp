// The formatted-input engine SecInputS and its steps: it reads fields from a
// character source as a format describes them and stores them through the
// caller's arguments, never past a destination's declared size.
#include <langinfo.h>

#include <array>
#include <cfenv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "bounds_checked/bounds_checked.h"
#include "bounds_checked/detail/CharConvSupport.h"
#include "bounds_checked/detail/SecExactDecimal.h"
#include "bounds_checked/detail/SecInputEngine.h"
#include "bounds_checked/detail/SecScanSet.h"
#include "bounds_checked/detail/SecScanDirective.h"
#include "bounds_checked/detail/SecStringSource.h"
#include "bounds_checked/detail/WordAccess.h"

namespace bounds_checked::detail {

namespace {

// The field's width is used up: no character was read for it.
constexpr int kWidthUsed = -2;
// A field without a width is bounded only by the text.
constexpr long long kUnboundedWidth = std::numeric_limits<long long>::max();

// Size arguments of c, s and [ at or above these are refused (elements).
constexpr unsigned int kNarrowSizeLimit = 0x80000000u;
constexpr unsigned int kWideSizeLimit = 0x20000000u;

// A multibyte sequence is at most its first byte and this many more.
constexpr size_t kMaxExtraMultibyteBytes = 5;
// Stored for a byte or sequence that is no character.
constexpr wchar_t kUnknownWideChar = L'?';

// Floating text stays in the engine's frame up to this size (terminator
// included); a heap buffer doubles it while twice the capacity stays below the
// growth limit.
constexpr size_t kFloatFrameSize = 350;
constexpr size_t kFloatGrowLimit = 214748360;

constexpr uint64_t kSignBit64 = uint64_t{1} << 63;
constexpr uint64_t k2Pow32 = uint64_t{1} << 32;
constexpr uint64_t kAllOnes = std::numeric_limits<uint64_t>::max();
constexpr uint64_t kInt64Max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

static_assert(sizeof(wchar_t) == 4, "wide destinations hold 32-bit characters");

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

constexpr bool IsSpace(int ch)
{
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

constexpr std::array<bool, 256> MakeSpaceBytes()
{
    std::array<bool, 256> bytes{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        bytes[byte] = IsSpace(static_cast<int>(byte));
    }
    return bytes;
}

// Whitespace as one table load, for the loops that pass over it.
constexpr std::array<bool, 256> kSpaceBytes = MakeSpaceBytes();

inline bool IsSpaceByte(unsigned char byte)
{
    return kSpaceBytes[byte];
}

inline bool IsDecimalDigit(int ch)
{
    return ch >= '0' && ch <= '9';
}

inline int ReadChar(ScanPosition& position)
{
    position.m_lastChar = SecGetChar(&position.m_source);
    return position.m_lastChar;
}

// Moves cursor past the whitespace ahead, of remaining characters, keeping
// both in registers.
inline void SkipSpaceBytes(const unsigned char*& cursor, int& remaining)
{
    while (remaining > 0 && IsSpaceByte(*cursor)) {
        ++cursor;
        --remaining;
    }
}

inline void SkipSpace(SecStringSource& source)
{
    const unsigned char* cursor = source.m_cursor;
    int remaining = source.m_remaining;
    SkipSpaceBytes(cursor, remaining);
    source.m_cursor = cursor;
    source.m_remaining = remaining;
}

// Reads characters until one is not whitespace and gives it (kSecEndOfInput
// when the text runs out first), as ReadChar in a loop would.
inline int ReadPastSpace(ScanPosition& position)
{
    SkipSpace(position.m_source);
    return ReadChar(position);
}

// A format space: passes over the whitespace ahead and reads the character
// after it, which stays for what follows, as ReadPastSpace and PushBack would.
// False when the text ends first.
inline bool PassSpace(ScanPosition& position)
{
    SkipSpace(position.m_source);
    const bool more = position.m_source.m_remaining > 0;
    position.m_lastChar = more ? *position.m_source.m_cursor : kSecEndOfInput;
    return more;
}

// Whether a format byte stands for itself: not whitespace, '%' or the end.
constexpr std::array<bool, 256> MakeLiteralBytes()
{
    std::array<bool, 256> bytes{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        bytes[byte] = byte != '\0' && byte != '%' && !IsSpace(static_cast<int>(byte));
    }
    return bytes;
}

constexpr std::array<bool, 256> kLiteralBytes = MakeLiteralBytes();

// Matches the run of literal bytes at *format (at least one) against the
// text, in registers, leaving the position and the last character as reading
// each with ReadChar would: a byte that differs is read and given back, and
// the end of the text is the last character. Moves *format past the bytes
// matched; false when one did not match.
inline bool MatchLiterals(ScanPosition& position, const unsigned char** format)
{
    SecStringSource& source = position.m_source;
    const unsigned char* literal = *format;
    const unsigned char* const first = source.m_cursor;
    const unsigned char* const end = first + (source.m_remaining > 0 ? source.m_remaining : 0);
    const unsigned char* cursor = first;
    bool matched = false;
    int last = 0;
    for (;;) {
        if (cursor == end) {
            last = kSecEndOfInput;
            break;
        }
        last = *cursor;
        if (last != *literal) {
            break;
        }
        ++cursor;
        ++literal;
        if (!kLiteralBytes[*literal]) {
            matched = true;
            break;
        }
    }
    position.m_lastChar = last;
    source.m_remaining -= static_cast<int>(cursor - first);
    source.m_cursor = cursor;
    *format = literal;
    return matched;
}

// Gives back a character that ended a field; markers are not characters.
inline void PushBack(ScanPosition& position, int ch)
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
    FieldCursor(ScanState& state, const SecScanSpec& spec, long long unbounded)
        : m_state(state), m_position(state.m_position), m_widthLeft(spec.m_widthGiven ? spec.m_width : unbounded)
    {
    }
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
        return ReadChar(m_position);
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
            return ReadChar(m_position);
        }
        SecSkipChars(&m_position.m_source, static_cast<int>(taken));
        m_position.m_lastChar = m_position.m_source.m_cursor[-1];
        return m_position.m_lastChar;
    }

    ScanState& m_state;
    ScanPosition m_position;
    long long m_widthLeft;
};

// Stores the low bytes of value into an integer of the given size.
void StoreInteger(void* dest, uint64_t value, size_t bytes)
{
    switch (bytes) {
    case sizeof(uint64_t):
        std::memcpy(dest, &value, sizeof value);
        break;
    case sizeof(uint32_t): {
        const auto narrow = static_cast<uint32_t>(value);
        std::memcpy(dest, &narrow, sizeof narrow);
        break;
    }
    case sizeof(uint16_t): {
        const auto narrow = static_cast<uint16_t>(value);
        std::memcpy(dest, &narrow, sizeof narrow);
        break;
    }
    default: {
        const auto narrow = static_cast<uint8_t>(value);
        std::memcpy(dest, &narrow, sizeof narrow);
        break;
    }
    }
}

// The integer size of a %n destination: 64-bit from kStorageLong on when the
// modifier names a 64-bit type, int at the default (and for l, z and t where
// those are int-sized), short one below, char further below.
size_t IntegerBytes(int storageWidth, bool is64Bit)
{
    if (storageWidth >= kStorageLong && is64Bit) {
        return sizeof(uint64_t);
    }
    if (storageWidth >= kStorageInt) {
        return sizeof(uint32_t);
    }
    return storageWidth == kStorageInt - 1 ? sizeof(uint16_t) : sizeof(uint8_t);
}

// ---- character, string and scan-set fields ----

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
wchar_t DecodeWideChar(const char* text, int available, size_t* further)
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
constexpr SecScanSet MakeCharSet(bool withWhitespace)
{
    SecScanSet set;
    for (unsigned byte = 0; byte < 256; ++byte) {
        if (withWhitespace || !IsSpace(static_cast<int>(byte))) {
            set.Add(static_cast<unsigned char>(byte));
        }
    }
    return set;
}

constexpr SecScanSet kCharMembers = MakeCharSet(true);
constexpr SecScanSet kStringMembers = MakeCharSet(false);

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kEveryHighBit = 0x8080808080808080ull;
// Whitespace bytes are all below this; so is no byte of a word that
// HasByteBelowSpaceLimit passes.
constexpr uint64_t kSpaceLimit = ' ' + 1;

// Whether any byte of the word is below kSpaceLimit (exact for any limit up to
// 0x80: a borrow only ever starts at a byte that is below it).
constexpr bool HasByteBelowSpaceLimit(uint64_t word)
{
    return ((word - kEveryByte * kSpaceLimit) & ~word & kEveryHighBit) != 0;
}

// A scan-set run tests its first bytes against the bit map; one that goes on
// past this many spreads the map into a byte table (a fixed cost of a few
// dozen instructions) and goes on a word at a time.
constexpr size_t kSetSpreadAfter = 32;

// Whether every byte of the word is a member: one table load per byte,
// written out so that no loop counter runs beside them.
inline bool AllMembers(const SecMemberBytes& bytes, uint64_t word)
{
    const auto at = [&bytes, word](unsigned shift) { return bytes[static_cast<uint8_t>(word >> shift)]; };
    return (at(0) & at(8) & at(16) & at(24) & at(32) & at(40) & at(48) & at(56)) != 0;
}

// The members of a run of one ASCII range that starts the text, out of its
// first length bytes: eight bytes at a time, the last eight overlapping the
// ones before (they are members, so the first outsider found is the run's
// end); a text shorter than a word byte by byte.
__attribute__((always_inline)) inline size_t CountRangeRun(const SecScanSet& members, const unsigned char* text,
                                                          size_t length)
{
    const unsigned char low = members.Low();
    const unsigned char high = members.High();
    constexpr size_t kWordBytes = sizeof(uint64_t);
    if (length < kWordBytes) {
        size_t taken = 0;
        while (taken < length && static_cast<unsigned char>(text[taken] - low) <= high - low) {
            ++taken;
        }
        return taken;
    }
    size_t at = 0;
    for (;;) {
        const uint64_t outsiders = SecRangeOutsiders(SecLoadWord(text + at), low, high);
        if (outsiders != 0) {
            return at + static_cast<size_t>(__builtin_ctzll(outsiders)) / CHAR_BIT;
        }
        if (at + kWordBytes == length) {
            return length;
        }
        at = at + 2 * kWordBytes <= length ? at + kWordBytes : length - kWordBytes;
    }
}

// The members of a %[ run that starts the text, out of its first length
// bytes, for a set that is not one ASCII range.
size_t CountSetRun(const SecScanSet& members, const unsigned char* text, size_t length)
{
    const size_t head = length < kSetSpreadAfter ? length : kSetSpreadAfter;
    size_t taken = 0;
    while (taken < head && members.Contains(text[taken])) {
        ++taken;
    }
    if (taken < kSetSpreadAfter || taken == length) {
        return taken;
    }
    SecMemberBytes bytes;
    members.SpreadTo(&bytes);
    for (; taken + sizeof(uint64_t) <= length; taken += sizeof(uint64_t)) {
        if (!AllMembers(bytes, SecLoadWord(text + taken))) {
            break;
        }
    }
    while (taken < length && bytes[text[taken]] != 0) {
        ++taken;
    }
    return taken;
}

// The members of a run that starts the text, out of its first length bytes: %c
// takes every byte; %s takes bytes up to the first whitespace, passing eight at
// a time while none of them could be one, the last eight overlapping the ones
// before; %[ tests its set (CountRangeRun or CountSetRun).
size_t CountRun(unsigned char conversion, const SecScanSet& members, const unsigned char* text, size_t length)
{
    if (conversion == 'c') {
        return length;
    }
    if (conversion == '[') {
        return members.IsAsciiRange() ? CountRangeRun(members, text, length) : CountSetRun(members, text, length);
    }
    size_t taken = 0;
    for (; taken + sizeof(uint64_t) <= length; taken += sizeof(uint64_t)) {
        if (HasByteBelowSpaceLimit(SecLoadWord(text + taken))) {
            break;
        }
    }
    if (taken + sizeof(uint64_t) > length && length >= sizeof(uint64_t) &&
        !HasByteBelowSpaceLimit(SecLoadWord(text + length - sizeof(uint64_t)))) {
        return length;
    }
    while (taken < length && members.Contains(text[taken])) {
        ++taken;
    }
    return taken;
}

// Copies a run of count bytes, 8..32 of them as one block from each end (the
// blocks overlap in the middle), any other count through memcpy.
inline void CopyRun(unsigned char* dest, const unsigned char* text, size_t count)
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
FieldResult TakeNarrowRun(FieldCursor& cursor, unsigned char conversion, const SecScanSet& members,
                          unsigned char* dest, size_t capacity, size_t* count)
{
    size_t length = 0;
    const unsigned char* text = cursor.Window(&length);
    if (dest != nullptr && length > capacity + 1) {
        length = capacity + 1;
    }
    const size_t taken = CountRun(conversion, members, text, length);
    if (dest != nullptr && taken > capacity) {
        // The destination would overflow: it is emptied and the scan ends.
        cursor.TakeRun(capacity);
        SecClearDestElement(dest, false);
        return FieldResult::kStop;
    }
    if (dest != nullptr) {
        CopyRun(dest, text, taken);  // taken <= capacity
    }
    *count = taken;
    PushBack(cursor.m_position, cursor.TakeRun(taken));
    return FieldResult::kProcessed;
}

// A wide field converts and stores its characters one at a time.
FieldResult TakeWideChars(FieldCursor& cursor, const SecScanSet& members, unsigned char* dest, size_t capacity,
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
        const wchar_t wide = DecodeWideChar(text, available, &further);
        for (; further > 0; --further) {
            ReadChar(cursor.m_position);
        }
        if (dest != nullptr) {
            std::memcpy(dest + *count * sizeof(wchar_t), &wide, sizeof wide);
        }
        ++*count;
        ch = cursor.Next();
    }
    PushBack(cursor.m_position, ch);
    return FieldResult::kProcessed;
}

// c, s and [. format points after the conversion letter and, for [, moves past
// the closing ']'.
FieldResult InputCharacters(ScanState& state, const SecScanSpec& spec, const unsigned char** format)
{
    const unsigned char conversion = spec.m_conversion;
    unsigned char* dest = nullptr;
    size_t capacity = 0;
    if (!spec.m_suppress) {
        dest = va_arg(*state.m_args, unsigned char*);
        if (dest == nullptr) {
            return FieldResult::kError;
        }
        const unsigned int size = va_arg(*state.m_args, unsigned int);
        // size - 1 wraps for 0, so one comparison refuses 0 and the limit.
        if (size - 1 >= (spec.m_isWide ? kWideSizeLimit : kNarrowSizeLimit) - 1) {
            return FieldResult::kStop;
        }
        // s and [ keep room for the terminator.
        capacity = conversion == 'c' ? size : size - 1;
    }
    if (conversion == '{') {
        return FieldResult::kStop;
    }
    SecScanSet set;
    const SecScanSet* members = conversion == 'c' ? &kCharMembers : &kStringMembers;
    if (conversion == '[') {
        *format = SecParseScanSet(*format, &set);
        if (*format == nullptr) {
            if (dest != nullptr) {
                SecClearDestElement(dest, spec.m_isWide);
            }
            return FieldResult::kStop;
        }
        members = &set;
    }
    FieldCursor cursor(state, spec, conversion == 'c' ? 1 : kUnboundedWidth);
    size_t count = 0;
    const FieldResult taken = spec.m_isWide ? TakeWideChars(cursor, *members, dest, capacity, &count)
                                            : TakeNarrowRun(cursor, conversion, *members, dest, capacity, &count);
    if (taken == FieldResult::kStop || count == 0) {
        return FieldResult::kStop;
    }
    if (spec.m_suppress) {
        return FieldResult::kProcessed;
    }
    if (conversion != 'c') {
        SecClearDestElement(dest + count * (spec.m_isWide ? sizeof(wchar_t) : 1), spec.m_isWide);
    }
    return FieldResult::kAssigned;
}

// The destination of a field that was read: kProcessed when the field is
// suppressed (it takes no argument), kError when the pointer is null, else
// kAssigned with *dest set.
FieldResult TakeDest(ScanState& state, bool suppress, void** dest)
{
    if (suppress) {
        return FieldResult::kProcessed;
    }
    *dest = va_arg(*state.m_args, void*);
    return *dest == nullptr ? FieldResult::kError : FieldResult::kAssigned;
}

// ---- integer fields ----

struct SecNumber {
    uint64_t m_value;   // the magnitude, wrapped past 2^64 - 1
    bool m_overflow;    // a digit took the magnitude past 2^64 - 1
    bool m_negative;
};

// Appends one digit of the base to the magnitude. Only a magnitude at or above
// the largest one that takes any digit safely needs the exact test.
template <uint64_t Base>
inline void AccumulateDigit(SecNumber* number, unsigned digit)
{
    constexpr uint64_t kSafeLimit = std::numeric_limits<uint64_t>::max() / Base;
    constexpr uint64_t kLastSafeDigit = std::numeric_limits<uint64_t>::max() % Base;
    const uint64_t value = number->m_value;
    if (value >= kSafeLimit && (value > kSafeLimit || digit > kLastSafeDigit)) {
        number->m_overflow = true;
    }
    number->m_value = value * Base + digit;
}

// The accumulators of int, short and char fields, and their twins for 64-bit
// fields. Both accumulate 64 bits: the finishing rules of the narrow targets
// look at the whole magnitude.
inline void SecDecodeNumberHex(SecNumber* number, unsigned digit) { AccumulateDigit<16>(number, digit); }
inline void SecDecodeNumberOctal(SecNumber* number, unsigned digit) { AccumulateDigit<8>(number, digit); }
inline void SecDecodeNumberDecimal(SecNumber* number, unsigned digit) { AccumulateDigit<10>(number, digit); }
inline void SecDecodeNumber64Hex(SecNumber* number, unsigned digit) { AccumulateDigit<16>(number, digit); }
inline void SecDecodeNumber64Octal(SecNumber* number, unsigned digit) { AccumulateDigit<8>(number, digit); }
inline void SecDecodeNumber64Decimal(SecNumber* number, unsigned digit) { AccumulateDigit<10>(number, digit); }

// Digit values of the bytes 0-9, a-f and A-F; every other byte is kNotADigit.
constexpr uint8_t kNotADigit = 0xFF;

constexpr std::array<uint8_t, 256> MakeDigitValues()
{
    std::array<uint8_t, 256> values{};
    for (auto& value : values) {
        value = kNotADigit;
    }
    for (unsigned digit = 0; digit < 10; ++digit) {
        values['0' + digit] = static_cast<uint8_t>(digit);
    }
    for (unsigned digit = 0; digit < 6; ++digit) {
        values['a' + digit] = static_cast<uint8_t>(10 + digit);
        values['A' + digit] = static_cast<uint8_t>(10 + digit);
    }
    return values;
}

constexpr std::array<uint8_t, 256> kDigitValues = MakeDigitValues();

// The digit value of a character; kNotADigit for the end markers too.
inline unsigned DigitValue(int ch)
{
    return static_cast<unsigned>(ch) < kDigitValues.size() ? kDigitValues[static_cast<size_t>(ch)] : kNotADigit;
}

// How many digits of the base a magnitude that starts at zero takes before one
// more could carry it past 2^64 - 1: 19 decimal, 16 hexadecimal, 21 octal.
constexpr size_t SafeDigitCount(uint64_t base)
{
    size_t count = 0;
    for (uint64_t reach = std::numeric_limits<uint64_t>::max(); reach >= base; reach /= base) {
        ++count;
    }
    return count;
}

// Accumulates the digits of one base that start text, out of its first length
// bytes, and gives how many there are. The magnitude starts at zero, so the
// first SafeDigitCount digits need no overflow test; the accumulator tests
// each digit after them.
template <unsigned Base, void (*Accumulate)(SecNumber*, unsigned)>
inline size_t AccumulateRun(const unsigned char* text, size_t length, SecNumber* number)
{
    constexpr size_t kSafeDigits = SafeDigitCount(Base);
    const size_t safeLength = length < kSafeDigits ? length : kSafeDigits;
    uint64_t value = 0;
    size_t taken = 0;
    while (taken < safeLength) {
        const unsigned digit = kDigitValues[text[taken]];
        if (digit >= Base) {
            break;
        }
        value = value * Base + digit;
        ++taken;
    }
    number->m_value = value;
    if (taken == safeLength) {
        for (; taken < length; ++taken) {
            const unsigned digit = kDigitValues[text[taken]];
            if (digit >= Base) {
                break;
            }
            Accumulate(number, digit);
        }
    }
    return taken;
}

// AccumulateRun for the field's base and target size. The digits accumulate
// in a local copy of number, kept in registers.
__attribute__((always_inline)) inline size_t AccumulateNumber(unsigned base, bool is64Bit, const unsigned char* text, size_t length,
                               SecNumber* number)
{
    SecNumber accumulated = *number;
    size_t taken = 0;
    switch (base) {
    case 16:
        taken = is64Bit ? AccumulateRun<16, SecDecodeNumber64Hex>(text, length, &accumulated)
                        : AccumulateRun<16, SecDecodeNumberHex>(text, length, &accumulated);
        break;
    case 8:
        taken = is64Bit ? AccumulateRun<8, SecDecodeNumber64Octal>(text, length, &accumulated)
                        : AccumulateRun<8, SecDecodeNumberOctal>(text, length, &accumulated);
        break;
    default:
        taken = is64Bit ? AccumulateRun<10, SecDecodeNumber64Decimal>(text, length, &accumulated)
                        : AccumulateRun<10, SecDecodeNumberDecimal>(text, length, &accumulated);
        break;
    }
    *number = accumulated;
    return taken;
}

// What an integer conversion letter reads: the base of its digits, whether
// "0x" may stand before them, whether a leading 0 selects octal, whether the
// value is signed and whether it is stored as a pointer.
struct IntegerLetter {
    uint8_t m_base;
    bool m_takesPrefix;
    bool m_zeroIsOctal;
    bool m_isSigned;
    bool m_isPointer;
};

struct IntegerLetterRow {
    unsigned char m_letter;
    IntegerLetter m_reads;
};

constexpr IntegerLetterRow kIntegerLetterRows[] = {
    // letter  base  "0x"   0: octal  signed  pointer
    {'d',     {10,   false, false,    true,   false}},
    {'i',     {10,   true,  true,     true,   false}},
    {'o',     {8,    false, false,    false,  false}},
    {'u',     {10,   false, false,    false,  false}},
    {'x',     {16,   true,  false,    false,  false}},
    {'p',     {16,   false, false,    false,  true}},
};

// The rows by letter (null for a letter that is no integer conversion),
// written in either case where the upper-case byte is a conversion letter to
// the decoder (I is a modifier there), so the table serves a letter as written
// and one the decoder folded.
constexpr std::array<const IntegerLetter*, 256> MakeIntegerLetters()
{
    std::array<const IntegerLetter*, 256> letters{};
    for (const IntegerLetterRow& row : kIntegerLetterRows) {
        letters[row.m_letter] = &row.m_reads;
        const auto upper = static_cast<unsigned char>(row.m_letter - 'a' + 'A');
        if (kSpecBytes[upper] == SpecByte::kLetter) {
            letters[upper] = &row.m_reads;
        }
    }
    return letters;
}

constexpr std::array<const IntegerLetter*, 256> kIntegerLetters = MakeIntegerLetters();

// An integer field as its reading and its store need it.
struct IntegerField {
    const IntegerLetter* m_reads;
    bool m_is64Bit;
    bool m_suppress;
    int m_storageWidth;
};

inline IntegerField IntegerFieldOf(const SecScanSpec& spec)
{
    return IntegerField{kIntegerLetters[spec.m_conversion], spec.m_is64Bit, spec.m_suppress, spec.m_storageWidth};
}

// Reads the sign, the prefix and the digits of an integer field into number.
// False when the field fails: no digit, or a sign or prefix the width has no
// room for.
bool SecInputNumberDigital(ScanState& state, const SecScanSpec& spec, SecNumber* number)
{
    constexpr long long kPrefixWidth = 3;  // "0x" and at least one digit
    const IntegerLetter& reads = *kIntegerLetters[spec.m_conversion];
    FieldCursor cursor(state, spec, kUnboundedWidth);
    int ch = cursor.m_position.m_lastChar;
    if (ch == '+' || ch == '-') {
        number->m_negative = ch == '-';
        if (cursor.m_widthLeft == 1) {
            return false;
        }
        ch = cursor.Next();
    }
    unsigned base = reads.m_base;
    if (reads.m_takesPrefix && ch == '0' && cursor.m_widthLeft > 1) {
        const int afterZero = ReadChar(cursor.m_position);
        if (afterZero == 'x' || afterZero == 'X') {
            if (cursor.m_widthLeft < kPrefixWidth) {
                return false;
            }
            cursor.m_widthLeft -= 2;
            ch = ReadChar(cursor.m_position);
            base = 16;
        } else {
            // The 0 is the field's first digit; for i it selects octal.
            PushBack(cursor.m_position, afterZero);
            if (reads.m_zeroIsOctal) {
                base = 8;
            }
        }
    }
    if (DigitValue(ch) >= base) {
        PushBack(cursor.m_position, ch);
        return false;
    }
    size_t length = 0;
    const unsigned char* text = cursor.Window(&length);
    const size_t taken = AccumulateNumber(base, spec.m_is64Bit, text, length, number);
    PushBack(cursor.m_position, cursor.TakeRun(taken));
    return true;
}

// Finishing of 64-bit targets; signed means d or i.
//   signed,   not negative: overflow or value >= 2^63: INT64_MAX;  else value
//   signed,   negative:     overflow or value >  2^63: INT64_MIN;  else -value
//   unsigned, not negative: overflow: UINT64_MAX;                  else value
//   unsigned, negative:     overflow: UINT64_MAX;                  else -value
inline uint64_t SecFinishNumber64(const SecNumber& number, bool isSigned)
{
    const uint64_t value = number.m_value;
    if (isSigned) {
        if (!number.m_negative) {
            return (number.m_overflow || value >= kSignBit64) ? kInt64Max : value;
        }
        return (number.m_overflow || value > kSignBit64) ? kSignBit64 : 0 - value;
    }
    if (number.m_overflow) {
        return kAllOnes;
    }
    return number.m_negative ? 0 - value : value;
}

// Finishing of int, short and char targets; the store keeps the low bits.
//   signed,   not negative: overflow or value >= 2^63: all ones;   else value
//   signed,   negative:     overflow or value >  2^63: 0;          else -value
//   unsigned, not negative: overflow: all ones;                    else value
//   unsigned, negative:     overflow: all ones; int and value > 2^32: all ones;
//                           else -value
__attribute__((always_inline)) inline uint64_t SecFinishNumber(const SecNumber& number, bool isSigned,
                                                               bool isIntTarget)
{
    const uint64_t value = number.m_value;
    if (isSigned) {
        if (!number.m_negative) {
            return (number.m_overflow || value >= kSignBit64) ? kAllOnes : value;
        }
        return (number.m_overflow || value > kSignBit64) ? 0 : 0 - value;
    }
    if (number.m_overflow) {
        return kAllOnes;
    }
    if (!number.m_negative) {
        return value;
    }
    return (isIntTarget && value > k2Pow32) ? kAllOnes : 0 - value;
}

// Takes the destination of an integer field that was read and stores the
// finished number there.
__attribute__((always_inline)) inline FieldResult AssignNumber(ScanState& state, const IntegerField& field,
                                                               const SecNumber& number)
{
    void* dest = nullptr;
    const FieldResult taken = TakeDest(state, field.m_suppress, &dest);
    if (taken != FieldResult::kAssigned) {
        return taken;
    }
    const bool isSigned = field.m_reads->m_isSigned;
    if (field.m_reads->m_isPointer && field.m_storageWidth >= kStorageInt) {
        // A pointer destination takes a whole pointer-sized value; with h or
        // hh the storage width decides, as for the other letters.
        const auto address = static_cast<uintptr_t>(SecFinishNumber64(number, false));
        std::memcpy(dest, &address, sizeof address);
    } else if (field.m_is64Bit) {
        StoreInteger(dest, SecFinishNumber64(number, isSigned), sizeof(uint64_t));
    } else {
        const size_t bytes = IntegerBytes(field.m_storageWidth, false);
        StoreInteger(dest, SecFinishNumber(number, isSigned, bytes == sizeof(uint32_t)), bytes);
    }
    return FieldResult::kAssigned;
}

// d, i, o, u, x and p with a width.
FieldResult InputInteger(ScanState& state, const SecScanSpec& spec)
{
    SecNumber number{};
    if (!SecInputNumberDigital(state, spec, &number)) {
        return FieldResult::kStop;
    }
    return AssignNumber(state, IntegerFieldOf(spec), number);
}

// Reads the sign, the prefix and the digits of an integer field without a
// width from cursor, which points at its first character (past the
// whitespace) with remaining characters from there on, and moves cursor past
// what the field takes. False when the field fails: no digit.
inline bool ReadIntegerText(const IntegerField& field, const unsigned char** cursor, int* remaining,
                            SecNumber* number)
{
    const unsigned char* text = *cursor;
    int left = *remaining;
    if (*text == '+' || *text == '-') {
        number->m_negative = *text == '-';
        ++text;
        --left;
    }
    unsigned base = field.m_reads->m_base;
    if (field.m_reads->m_takesPrefix && left > 0 && *text == '0') {
        if (left > 1 && (text[1] == 'x' || text[1] == 'X')) {
            text += 2;
            left -= 2;
            base = 16;
        } else if (field.m_reads->m_zeroIsOctal) {
            // The 0 is the field's first digit and selects octal.
            base = 8;
        }
    }
    bool read = false;
    if (left > 0 && kDigitValues[*text] < base) {
        const size_t taken = AccumulateNumber(base, field.m_is64Bit, text, static_cast<size_t>(left), number);
        text += taken;
        left -= static_cast<int>(taken);
        read = true;
    }
    *cursor = text;
    *remaining = left;
    return read;
}

// d, i, o, u, x and p without a width, the whitespace before them included,
// read straight from the text in registers: the position, the last character
// and the result are those the whitespace pass and InputInteger give.
__attribute__((always_inline)) inline FieldResult InputIntegerDirect(ScanState& state, const IntegerField& field)
{
    SecStringSource& source = state.m_position.m_source;
    const unsigned char* cursor = source.m_cursor;
    int remaining = source.m_remaining;
    SkipSpaceBytes(cursor, remaining);
    SecNumber number{};
    const bool read = remaining > 0 && ReadIntegerText(field, &cursor, &remaining, &number);
    source.m_cursor = cursor;
    source.m_remaining = remaining;
    // A character that ends the field is read and given back.
    state.m_position.m_lastChar = remaining > 0 ? *cursor : kSecEndOfInput;
    return read ? AssignNumber(state, field, number) : FieldResult::kStop;
}

// ---- floating fields ----

// Replaces a full floating-text buffer by a heap buffer of twice its capacity
// plus one; false when it may not or cannot grow.
bool GrowFloatText(FloatText* text)
{
    if (text->m_capacity * 2 >= kFloatGrowLimit) {
        return false;
    }
    const size_t capacity = text->m_capacity * 2 + 1;
    // The non-throwing new: a failed allocation ends the field, never the caller.
    char* grown = new (std::nothrow) char[capacity];
    if (grown == nullptr) {
        return false;
    }
    (void)memcpy_s(grown, capacity, text->m_text, text->m_length);
    (void)memset_s(text->m_text, text->m_capacity, 0, text->m_capacity);
    delete[] text->m_heap;
    text->m_text = grown;
    text->m_heap = grown;
    text->m_capacity = capacity;
    return true;
}

// Appends one character to the floating text, keeping room for the terminator.
inline bool SecUpdateFloatString(FloatText* text, char ch)
{
    if (text->m_length + 1 >= text->m_capacity && !GrowFloatText(text)) {
        return false;
    }
    text->m_text[text->m_length++] = ch;
    if (text->m_heap == nullptr && text->m_length >= text->m_frameUsed) {
        text->m_frameUsed = text->m_length + 1;
    }
    return true;
}

// Collects the text of a floating field: digits, a fraction, and after at
// least one digit an exponent. Every character read uses one of the width; a
// '+' is dropped, 'E' is kept as 'e'. False when no digit was collected or the
// text cannot grow.
bool CollectFloatText(ScanState& state, const SecScanSpec& spec)
{
    FloatText* text = &state.m_float;
    text->m_length = 0;
    FieldCursor cursor(state, spec, kUnboundedWidth);
    int ch = cursor.m_position.m_lastChar;
    bool grew = true;
    if (ch == '+' || ch == '-') {
        if (ch == '-') {
            grew = SecUpdateFloatString(text, '-');
        }
        ch = cursor.Next();
    }
    size_t digits = 0;
    for (; grew && IsDecimalDigit(ch); ch = cursor.Next()) {
        grew = SecUpdateFloatString(text, static_cast<char>(ch));
        ++digits;
    }
    if (grew && ch == '.') {
        grew = SecUpdateFloatString(text, '.');
        for (ch = cursor.Next(); grew && IsDecimalDigit(ch); ch = cursor.Next()) {
            grew = SecUpdateFloatString(text, static_cast<char>(ch));
            ++digits;
        }
    }
    if (grew && digits > 0 && (ch == 'e' || ch == 'E')) {
        grew = SecUpdateFloatString(text, 'e');
        ch = cursor.Next();
        if (grew && (ch == '+' || ch == '-')) {
            if (ch == '-') {
                grew = SecUpdateFloatString(text, '-');
            }
            ch = cursor.Next();
        }
        for (; grew && IsDecimalDigit(ch); ch = cursor.Next()) {
            grew = SecUpdateFloatString(text, static_cast<char>(ch));
        }
    }
    if (!grew) {
        return false;
    }
    PushBack(cursor.m_position, ch);
    text->m_text[text->m_length] = '\0';
    return digits > 0;
}

// The longest floating text the collecting path can hold: the capacity the
// growth stops at, less the terminator.
constexpr size_t FloatTextLimit()
{
    size_t capacity = kFloatFrameSize;
    while (capacity * 2 < kFloatGrowLimit) {
        capacity = capacity * 2 + 1;
    }
    return capacity - 1;
}

constexpr size_t kFloatTextLimit = FloatTextLimit();

// Whether the current locale's decimal point is '.', the one the field's
// grammar takes; strtod stops at a '.' that is not the locale's.
inline bool DecimalPointIsDot()
{
    const char* point = nl_langinfo(RADIXCHAR);
    return point[0] == '.' && point[1] == '\0';
}

// Whether the text before end holds an exponent: digits that a sign and an
// 'e' or 'E' come before.
inline bool EndsInExponent(const char* first, const char* end)
{
    while (end > first && IsDecimalDigit(end[-1])) {
        --end;
    }
    if (end > first && (end[-1] == '+' || end[-1] == '-')) {
        --end;
    }
    return end > first && (end[-1] == 'e' || end[-1] == 'E');
}

// Rounding to nearest: std::from_chars reads the field's text from the first
// length bytes of text and gives what strtod gives where it gives a value. It
// refuses a text whose value overflows or rounds to zero (strtod gives inf or
// 0 there; subnormal values it does give, as strtod does), and rounds to
// nearest whatever the rounding mode. Its grammar is the field's but for a
// leading '+', passed over here, and an 'e' without exponent digits, which the
// field takes with its sign and from_chars leaves. Sets *consumed to what the
// field takes.
inline bool ConvertToNearest(const unsigned char* text, size_t length, size_t* consumed, double* value)
{
    const char* first = reinterpret_cast<const char*>(text);
    const char* last = first + length;
    const char* digits = first;
    if (digits < last && (*digits == '+' || *digits == '-')) {
        ++digits;
    }
    // from_chars would also take inf and nan, which no field does.
    if (digits == last || !(IsDecimalDigit(*digits) || *digits == '.')) {
        return false;
    }
    double converted = 0;
#if PA_HAVE_FLOAT_FROM_CHARS
    const std::from_chars_result result = std::from_chars(*first == '+' ? first + 1 : first, last, converted);
#else
    const std::from_chars_result result{first, std::errc::not_supported};
#endif
    if (result.ec != std::errc()) {
        return false;
    }
    const char* end = result.ptr;
    if (end < last && (*end == 'e' || *end == 'E') && !EndsInExponent(digits, end)) {
        ++end;
        if (end < last && (*end == '+' || *end == '-')) {
            ++end;
        }
    }
    *consumed = static_cast<size_t>(end - first);
    *value = converted;
    return true;
}

// Reads a floating field of double or float straight from the input when its
// value is known to be the one strtod would give the collected text (a text
// that converts exactly, in any rounding mode; in rounding to nearest any
// other through std::from_chars), where the locale's decimal point is '.' and
// the collecting path could hold the text, leaving the position as
// CollectFloatText would; false, with the position untouched, for any other
// text.
bool TakeDirectDecimal(ScanState& state, const SecScanSpec& spec, double* value)
{
    if (!DecimalPointIsDot()) {
        return false;
    }
    FieldCursor cursor(state, spec, kUnboundedWidth);
    size_t length = 0;
    const unsigned char* text = cursor.Window(&length);
    size_t consumed = 0;
    const bool converted = SecScanExactDecimal(text, length, &consumed, value) ||
                           (PA_HAVE_FLOAT_FROM_CHARS && kDoubleRoundsOnce && std::fegetround() == FE_TONEAREST &&
                            ConvertToNearest(text, length, &consumed, value));
    // The collected text drops the '+' signs of what was consumed; a text
    // about as long as the limit is left to the collecting path to decide.
    if (!converted || consumed > kFloatTextLimit) {
        return false;
    }
    PushBack(cursor.m_position, cursor.TakeRun(consumed));
    return true;
}

// Stores a double as the field's float or double.
void StoreDouble(void* dest, double value, int storageWidth)
{
    if (storageWidth == kStorageLong) {
        std::memcpy(dest, &value, sizeof value);
    } else {
        const auto narrow = static_cast<float>(value);
        std::memcpy(dest, &narrow, sizeof narrow);
    }
}

// e, f and g: a double or float text converts in place where that is known
// to give strtod's value; any other is collected and goes to the platform's
// conversion.
FieldResult InputFloat(ScanState& state, const SecScanSpec& spec)
{
    double direct = 0;
    const bool isDirect = spec.m_storageWidth != kStorageLongLong && TakeDirectDecimal(state, spec, &direct);
    if (!isDirect && !CollectFloatText(state, spec)) {
        return FieldResult::kStop;
    }
    void* dest = nullptr;
    const FieldResult taken = TakeDest(state, spec.m_suppress, &dest);
    if (taken != FieldResult::kAssigned) {
        return taken;
    }
    const char* text = state.m_float.m_text;
    if (isDirect) {
        StoreDouble(dest, direct, spec.m_storageWidth);
    } else if (spec.m_storageWidth == kStorageLongLong) {
        const long double value = std::strtold(text, nullptr);
        std::memcpy(dest, &value, sizeof value);
    } else {
        StoreDouble(dest, std::strtod(text, nullptr), spec.m_storageWidth);
    }
    return FieldResult::kAssigned;
}

// ---- %n ----

FieldResult InputConsumedCount(ScanState& state, const SecScanSpec& spec)
{
    void* dest = nullptr;
    const FieldResult taken = TakeDest(state, spec.m_suppress, &dest);
    if (taken != FieldResult::kAssigned) {
        return taken;
    }
    const auto consumed = static_cast<uint64_t>(SecConsumedCount(&state.m_position.m_source));
    StoreInteger(dest, consumed, IntegerBytes(spec.m_storageWidth, spec.m_is64Bit));
    return FieldResult::kProcessed;
}

// One directive: decodes it from *next (the byte after '%'), moves *next past
// it and reads its field.
FieldResult InputDirective(ScanState& state, const unsigned char** next)
{
    SecScanSpec spec;
    *next = SecDecodeScanFlag(*next, &spec);
    if (*next == nullptr) {
        return FieldResult::kError;
    }
    if (spec.m_widthGiven && spec.m_width == 0) {
        return FieldResult::kStop;
    }
    const unsigned char conversion = spec.m_conversion;
    if (kIntegerLetters[conversion] != nullptr && !spec.m_widthGiven) {
        return InputIntegerDirect(state, IntegerFieldOf(spec));
    }
    if (conversion != 'n') {
        const bool skipsSpace = conversion != 'c' && conversion != '[';
        const int ch = skipsSpace ? ReadPastSpace(state.m_position) : ReadChar(state.m_position);
        if (ch == kSecEndOfInput) {
            return FieldResult::kStop;
        }
    }
    switch (conversion) {
    case 'c':
    case 's':
    case '[':
    case '{':
        return InputCharacters(state, spec, next);
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'p':
        return InputInteger(state, spec);
    case 'e':
    case 'f':
    case 'g':
        return InputFloat(state, spec);
    case 'n':
        return InputConsumedCount(state, spec);
    default:
        // No conversion: the letter matches itself (so %% matches '%').
        if (state.m_position.m_lastChar == spec.m_letter) {
            return FieldResult::kMatched;
        }
        PushBack(state.m_position, state.m_position.m_lastChar);
        return FieldResult::kError;
    }
}

}  // namespace

int SecScanFormat(SecStringSource* source, const char* format, va_list* args)
{
    char floatFrame[kFloatFrameSize];
    ScanState state{{*source, 0}, args, {floatFrame, kFloatFrameSize, 0, nullptr, 0}};
    int assigned = 0;
    int processed = 0;
    bool failed = false;  // a format error or a null destination
    const auto* fmt = reinterpret_cast<const unsigned char*>(format);
    while (*fmt != '\0') {
        if (IsSpaceByte(*fmt)) {
            if (!PassSpace(state.m_position)) {
                break;
            }
            do {
                ++fmt;
            } while (IsSpaceByte(*fmt));
            continue;
        }
        if (*fmt != '%') {
            if (!MatchLiterals(state.m_position, &fmt)) {
                break;
            }
            continue;
        }
        // An integer letter right after '%' is an int field without a width:
        // it goes straight to the direct path, past the decoder.
        const unsigned char* next = fmt + 1;
        const IntegerLetter* plain = kIntegerLetters[*next];
        FieldResult result = FieldResult::kStop;
        if (plain != nullptr) {
            ++next;
            result = InputIntegerDirect(state, IntegerField{plain, false, false, kStorageInt});
        } else {
            result = InputDirective(state, &next);
        }
        if (result == FieldResult::kMatched) {
            fmt = next;
            continue;
        }
        if (result == FieldResult::kStop) {
            break;
        }
        if (result == FieldResult::kError) {
            failed = true;
            break;
        }
        if (result == FieldResult::kAssigned) {
            ++assigned;
        }
        ++processed;
        if (state.m_position.m_lastChar == kSecEndOfInput && !(next[0] == '%' && next[1] == 'n')) {
            break;
        }
        fmt = next;
    }

    *source = state.m_position.m_source;

    // Floating text holds the caller's digits: wipe it before leaving. Bytes of
    // the frame area that no field wrote hold nothing to wipe.
    int wiped = SEC_OK;
    if (state.m_float.m_frameUsed > 0) {
        wiped = memset_s(floatFrame, kFloatFrameSize, 0, state.m_float.m_frameUsed);
    }
    if (state.m_float.m_heap != nullptr) {
        if (memset_s(state.m_float.m_heap, state.m_float.m_capacity, 0, state.m_float.m_capacity) != SEC_OK) {
            wiped = SEC_ERANGE;
        }
        delete[] state.m_float.m_heap;
    }
    if (wiped != SEC_OK) {
        return 0;
    }
    if (state.m_position.m_lastChar == kSecEndOfInput) {
        return (assigned == 0 && processed == 0) ? -1 : assigned;
    }
    return failed ? -2 : assigned;
}

}  // namespace bounds_checked::detail

extern "C" SEC_API int SecInputS(SecStringSource* source, const char* format, va_list args)
{
    if (source == nullptr || format == nullptr) {
        return -1;
    }
    va_list argList;
    va_copy(argList, args);
    const int result = bounds_checked::detail::SecScanFormat(source, format, &argList);
    va_end(argList);
    return result;
}
