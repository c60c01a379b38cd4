// The formatted-input engine SecInputS and its steps: it reads fields from a
// character source as a format describes them and stores them through the
// caller's arguments, never past a destination's declared size.
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "bounds_checked/bounds_checked.h"
#include "bounds_checked/detail/SecInputEngine.h"
#include "bounds_checked/detail/SecInputFloat.h"
#include "bounds_checked/detail/SecScanSet.h"
#include "bounds_checked/detail/SecScanDirective.h"
#include "bounds_checked/detail/SecScanState.h"
#include "bounds_checked/detail/SecStringSource.h"
#include "bounds_checked/detail/WordAccess.h"

namespace bounds_checked::detail {

namespace {

// Size arguments of c, s and [ at or above these are refused (elements).
constexpr unsigned int kNarrowSizeLimit = 0x80000000u;
constexpr unsigned int kWideSizeLimit = 0x20000000u;

// A multibyte sequence is at most its first byte and this many more.
constexpr size_t kMaxExtraMultibyteBytes = 5;
// Stored for a byte or sequence that is no character.
constexpr wchar_t kUnknownWideChar = L'?';

constexpr uint64_t kSignBit64 = uint64_t{1} << 63;
constexpr uint64_t k2Pow32 = uint64_t{1} << 32;
constexpr uint64_t kAllOnes = std::numeric_limits<uint64_t>::max();
constexpr uint64_t kInt64Max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

static_assert(sizeof(wchar_t) == 4, "wide destinations hold 32-bit characters");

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

// Moves cursor past the whitespace ahead, of remaining characters, keeping
// both in registers.
inline void SecSkipSpaceBytes(const unsigned char*& cursor, int& remaining)
{
    while (remaining > 0 && SecIsSpaceByte(*cursor)) {
        ++cursor;
        --remaining;
    }
}

inline void SecSkipSpace(SecStringSource& source)
{
    const unsigned char* cursor = source.m_cursor;
    int remaining = source.m_remaining;
    SecSkipSpaceBytes(cursor, remaining);
    source.m_cursor = cursor;
    source.m_remaining = remaining;
}

// Reads characters until one is not whitespace and gives it (kSecEndOfInput
// when the text runs out first), as SecReadChar in a loop would.
inline int SecReadPastSpace(ScanPosition& position)
{
    SecSkipSpace(position.m_source);
    return SecReadChar(position);
}

// A format space: passes over the whitespace ahead and reads the character
// after it, which stays for what follows, as SecReadPastSpace and SecPushBack would.
// False when the text ends first.
inline bool SecPassSpace(ScanPosition& position)
{
    SecSkipSpace(position.m_source);
    const bool more = position.m_source.m_remaining > 0;
    position.m_lastChar = more ? *position.m_source.m_cursor : kSecEndOfInput;
    return more;
}

// Whether a format byte stands for itself: not whitespace, '%' or the end.
constexpr std::array<bool, 256> SecMakeLiteralBytes()
{
    std::array<bool, 256> bytes{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        bytes[byte] = byte != '\0' && byte != '%' && !SecIsSpace(static_cast<int>(byte));
    }
    return bytes;
}

constexpr std::array<bool, 256> kLiteralBytes = SecMakeLiteralBytes();

// Matches the run of literal bytes at *format (at least one) against the
// text, in registers, leaving the position and the last character as reading
// each with SecReadChar would: a byte that differs is read and given back, and
// the end of the text is the last character. Moves *format past the bytes
// matched; false when one did not match.
inline bool SecMatchLiterals(ScanPosition& position, const unsigned char** format)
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

// Stores the low bytes of value into an integer of the given size.
void SecStoreInteger(void* dest, uint64_t value, size_t bytes)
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
size_t SecIntegerBytes(int storageWidth, bool is64Bit)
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
wchar_t SecDecodeWideChar(const char* text, int available, size_t* further)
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
constexpr SecScanSet SecMakeCharSet(bool withWhitespace)
{
    SecScanSet set;
    for (unsigned byte = 0; byte < 256; ++byte) {
        if (withWhitespace || !SecIsSpace(static_cast<int>(byte))) {
            set.Add(static_cast<unsigned char>(byte));
        }
    }
    return set;
}

constexpr SecScanSet kCharMembers = SecMakeCharSet(true);
constexpr SecScanSet kStringMembers = SecMakeCharSet(false);

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kEveryHighBit = 0x8080808080808080ull;
// Whitespace bytes are all below this; so is no byte of a word that
// SecHasByteBelowSpaceLimit passes.
constexpr uint64_t kSpaceLimit = ' ' + 1;

// Whether any byte of the word is below kSpaceLimit (exact for any limit up to
// 0x80: a borrow only ever starts at a byte that is below it).
constexpr bool SecHasByteBelowSpaceLimit(uint64_t word)
{
    return ((word - kEveryByte * kSpaceLimit) & ~word & kEveryHighBit) != 0;
}

// A scan-set run tests its first bytes against the bit map; one that goes on
// past this many spreads the map into a byte table (a fixed cost of a few
// dozen instructions) and goes on a word at a time.
constexpr size_t kSetSpreadAfter = 32;

// Whether every byte of the word is a member: one table load per byte,
// written out so that no loop counter runs beside them.
inline bool SecAllMembers(const SecMemberBytes& bytes, uint64_t word)
{
    const auto at = [&bytes, word](unsigned shift) { return bytes[static_cast<uint8_t>(word >> shift)]; };
    return (at(0) & at(8) & at(16) & at(24) & at(32) & at(40) & at(48) & at(56)) != 0;
}

// The members of a run of one ASCII range that starts the text, out of its
// first length bytes: eight bytes at a time, the last eight overlapping the
// ones before (they are members, so the first outsider found is the run's
// end); a text shorter than a word byte by byte.
__attribute__((always_inline)) inline size_t SecCountRangeRun(const SecScanSet& members, const unsigned char* text,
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
size_t SecCountSetRun(const SecScanSet& members, const unsigned char* text, size_t length)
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
        if (!SecAllMembers(bytes, SecLoadWord(text + taken))) {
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
// before; %[ tests its set (SecCountRangeRun or SecCountSetRun).
size_t SecCountRun(unsigned char conversion, const SecScanSet& members, const unsigned char* text, size_t length)
{
    if (conversion == 'c') {
        return length;
    }
    if (conversion == '[') {
        return members.IsAsciiRange() ? SecCountRangeRun(members, text, length) : SecCountSetRun(members, text, length);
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
FieldResult SecTakeNarrowRun(FieldCursor& cursor, unsigned char conversion, const SecScanSet& members,
                          unsigned char* dest, size_t capacity, size_t* count)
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
FieldResult SecTakeWideChars(FieldCursor& cursor, const SecScanSet& members, unsigned char* dest, size_t capacity,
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
FieldResult SecInputCharacters(ScanState& state, const ScanDirective& directive, const unsigned char** format)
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
    SecScanSet set;
    const SecScanSet* members = conversion == 'c' ? &kCharMembers : &kStringMembers;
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

// ---- integer fields ----

struct SecNumber {
    uint64_t m_value;   // the magnitude, wrapped past 2^64 - 1
    bool m_overflow;    // a digit took the magnitude past 2^64 - 1
    bool m_negative;
};

// Appends one digit of the base to the magnitude. Only a magnitude at or above
// the largest one that takes any digit safely needs the exact test.
template <uint64_t Base>
inline void SecAccumulateDigit(SecNumber* number, unsigned digit)
{
    constexpr uint64_t kSafeLimit = std::numeric_limits<uint64_t>::max() / Base;
    constexpr uint64_t kLastSafeDigit = std::numeric_limits<uint64_t>::max() % Base;
    const uint64_t value = number->m_value;
    if (value >= kSafeLimit && (value > kSafeLimit || digit > kLastSafeDigit)) {
        number->m_overflow = true;
    }
    number->m_value = value * Base + digit;
}

// The accumulators, one per base. Every target, whatever its size,
// accumulates 64 bits: the finishing rules of the narrow targets look at the
// whole magnitude.
inline void SecDecodeNumberHex(SecNumber* number, unsigned digit) { SecAccumulateDigit<16>(number, digit); }
inline void SecDecodeNumberOctal(SecNumber* number, unsigned digit) { SecAccumulateDigit<8>(number, digit); }
inline void SecDecodeNumberDecimal(SecNumber* number, unsigned digit) { SecAccumulateDigit<10>(number, digit); }

// Digit values of the bytes 0-9, a-f and A-F; every other byte is kNotADigit.
constexpr uint8_t kNotADigit = 0xFF;

constexpr std::array<uint8_t, 256> SecMakeDigitValues()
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

constexpr std::array<uint8_t, 256> kDigitValues = SecMakeDigitValues();

// The digit value of a character; kNotADigit for the end markers too.
inline unsigned SecDigitValue(int ch)
{
    return static_cast<unsigned>(ch) < kDigitValues.size() ? kDigitValues[static_cast<size_t>(ch)] : kNotADigit;
}

// How many digits of the base a magnitude that starts at zero takes before one
// more could carry it past 2^64 - 1: 19 decimal, 16 hexadecimal, 21 octal.
constexpr size_t SecSafeDigitCount(uint64_t base)
{
    size_t count = 0;
    for (uint64_t reach = std::numeric_limits<uint64_t>::max(); reach >= base; reach /= base) {
        ++count;
    }
    return count;
}

// Accumulates the digits of one base that start text, out of its first length
// bytes, and gives how many there are. The magnitude starts at zero, so the
// first SecSafeDigitCount digits need no overflow test; the accumulator tests
// each digit after them.
template <unsigned Base, void (*Accumulate)(SecNumber*, unsigned)>
inline size_t SecAccumulateRun(const unsigned char* text, size_t length, SecNumber* number)
{
    constexpr size_t kSafeDigits = SecSafeDigitCount(Base);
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

// SecAccumulateRun for the field's base. The digits accumulate in a local
// copy of number, kept in registers.
__attribute__((always_inline)) inline size_t SecAccumulateNumber(unsigned base, const unsigned char* text,
                                                                 size_t length, SecNumber* number)
{
    SecNumber accumulated = *number;
    size_t taken = 0;
    switch (base) {
    case 16:
        taken = SecAccumulateRun<16, SecDecodeNumberHex>(text, length, &accumulated);
        break;
    case 8:
        taken = SecAccumulateRun<8, SecDecodeNumberOctal>(text, length, &accumulated);
        break;
    default:
        taken = SecAccumulateRun<10, SecDecodeNumberDecimal>(text, length, &accumulated);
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
constexpr std::array<const IntegerLetter*, 256> SecMakeIntegerLetters()
{
    std::array<const IntegerLetter*, 256> letters{};
    for (const IntegerLetterRow& row : kIntegerLetterRows) {
        letters[row.m_letter] = &row.m_reads;
        const auto upper = static_cast<unsigned char>(row.m_letter - 'a' + 'A');
        if (kDirectiveBytes[upper] == DirectiveByte::kLetter) {
            letters[upper] = &row.m_reads;
        }
    }
    return letters;
}

constexpr std::array<const IntegerLetter*, 256> kIntegerLetters = SecMakeIntegerLetters();

// An integer field as its reading and its store need it.
struct IntegerField {
    const IntegerLetter* m_reads;
    bool m_is64Bit;
    bool m_suppress;
    int m_storageWidth;
};

inline IntegerField SecIntegerFieldOf(const ScanDirective& directive)
{
    return IntegerField{kIntegerLetters[directive.conversion], directive.is64Bit, directive.suppress,
                        directive.storageWidth};
}

// Reads the sign, the prefix and the digits of an integer field into number.
// False when the field fails: no digit, or a sign or prefix the width has no
// room for.
bool SecInputNumberDigital(ScanState& state, const ScanDirective& directive, SecNumber* number)
{
    constexpr long long kPrefixWidth = 3;  // "0x" and at least one digit
    const IntegerLetter& reads = *kIntegerLetters[directive.conversion];
    FieldCursor cursor(state, directive, kUnboundedWidth);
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
        const int afterZero = SecReadChar(cursor.m_position);
        if (afterZero == 'x' || afterZero == 'X') {
            if (cursor.m_widthLeft < kPrefixWidth) {
                return false;
            }
            cursor.m_widthLeft -= 2;
            ch = SecReadChar(cursor.m_position);
            base = 16;
        } else {
            // The 0 is the field's first digit; for i it selects octal.
            SecPushBack(cursor.m_position, afterZero);
            if (reads.m_zeroIsOctal) {
                base = 8;
            }
        }
    }
    if (SecDigitValue(ch) >= base) {
        SecPushBack(cursor.m_position, ch);
        return false;
    }
    size_t length = 0;
    const unsigned char* text = cursor.Window(&length);
    const size_t taken = SecAccumulateNumber(base, text, length, number);
    SecPushBack(cursor.m_position, cursor.TakeRun(taken));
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
__attribute__((always_inline)) inline FieldResult SecAssignNumber(ScanState& state, const IntegerField& field,
                                                               const SecNumber& number)
{
    void* dest = nullptr;
    const FieldResult taken = SecTakeDest(state, field.m_suppress, &dest);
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
        SecStoreInteger(dest, SecFinishNumber64(number, isSigned), sizeof(uint64_t));
    } else {
        const size_t bytes = SecIntegerBytes(field.m_storageWidth, false);
        SecStoreInteger(dest, SecFinishNumber(number, isSigned, bytes == sizeof(uint32_t)), bytes);
    }
    return FieldResult::kAssigned;
}

// d, i, o, u, x and p with a width.
FieldResult SecInputInteger(ScanState& state, const ScanDirective& directive)
{
    SecNumber number{};
    if (!SecInputNumberDigital(state, directive, &number)) {
        return FieldResult::kStop;
    }
    return SecAssignNumber(state, SecIntegerFieldOf(directive), number);
}

// Reads the sign, the prefix and the digits of an integer field without a
// width from cursor, which points at its first character (past the
// whitespace) with remaining characters from there on, and moves cursor past
// what the field takes. False when the field fails: no digit.
__attribute__((always_inline)) inline bool SecReadIntegerText(const IntegerField& field, const unsigned char** cursor,
                                                              int* remaining, SecNumber* number)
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
        const size_t taken = SecAccumulateNumber(base, text, static_cast<size_t>(left), number);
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
// and the result are those the whitespace pass and SecInputInteger give.
__attribute__((always_inline)) inline FieldResult SecInputIntegerDirect(ScanState& state, const IntegerField& field)
{
    SecStringSource& source = state.m_position.m_source;
    const unsigned char* cursor = source.m_cursor;
    int remaining = source.m_remaining;
    SecSkipSpaceBytes(cursor, remaining);
    SecNumber number{};
    const bool read = remaining > 0 && SecReadIntegerText(field, &cursor, &remaining, &number);
    source.m_cursor = cursor;
    source.m_remaining = remaining;
    // A character that ends the field is read and given back.
    state.m_position.m_lastChar = remaining > 0 ? *cursor : kSecEndOfInput;
    return read ? SecAssignNumber(state, field, number) : FieldResult::kStop;
}

// ---- %n ----

FieldResult SecInputConsumedCount(ScanState& state, const ScanDirective& directive)
{
    void* dest = nullptr;
    const FieldResult taken = SecTakeDest(state, directive.suppress, &dest);
    if (taken != FieldResult::kAssigned) {
        return taken;
    }
    const auto consumed = static_cast<uint64_t>(SecConsumedCount(&state.m_position.m_source));
    SecStoreInteger(dest, consumed, SecIntegerBytes(directive.storageWidth, directive.is64Bit));
    return FieldResult::kProcessed;
}

// One directive: decodes it from *next (the byte after '%'), moves *next past
// it and reads its field.
FieldResult SecInputDirective(ScanState& state, const unsigned char** next)
{
    ScanDirective directive;
    *next = SecDecodeScanFlag(*next, directive);
    if (*next == nullptr) {
        return FieldResult::kError;
    }
    if (directive.widthGiven && directive.width == 0) {
        return FieldResult::kStop;
    }
    const unsigned char conversion = directive.conversion;
    if (kIntegerLetters[conversion] != nullptr && !directive.widthGiven) {
        return SecInputIntegerDirect(state, SecIntegerFieldOf(directive));
    }
    if (conversion != 'n') {
        const bool skipsSpace = conversion != 'c' && conversion != '[';
        const int ch = skipsSpace ? SecReadPastSpace(state.m_position) : SecReadChar(state.m_position);
        if (ch == kSecEndOfInput) {
            return FieldResult::kStop;
        }
    }
    switch (conversion) {
    case 'c':
    case 's':
    case '[':
    case '{':
        return SecInputCharacters(state, directive, next);
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'p':
        return SecInputInteger(state, directive);
    case 'e':
    case 'f':
    case 'g':
        return SecInputFloat(state, directive);
    case 'n':
        return SecInputConsumedCount(state, directive);
    default:
        // No conversion: the letter matches itself (so %% matches '%').
        if (state.m_position.m_lastChar == directive.letter) {
            return FieldResult::kMatched;
        }
        SecPushBack(state.m_position, state.m_position.m_lastChar);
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
        if (SecIsSpaceByte(*fmt)) {
            if (!SecPassSpace(state.m_position)) {
                break;
            }
            do {
                ++fmt;
            } while (SecIsSpaceByte(*fmt));
            continue;
        }
        if (*fmt != '%') {
            if (!SecMatchLiterals(state.m_position, &fmt)) {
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
            result = SecInputIntegerDirect(state, IntegerField{plain, false, false, kStorageInt});
        } else {
            result = SecInputDirective(state, &next);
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
