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
#include "bounds_checked/detail/SecInputText.h"
#include "bounds_checked/detail/SecScanDirective.h"
#include "bounds_checked/detail/SecScanSet.h"
#include "bounds_checked/detail/SecScanState.h"
#include "bounds_checked/detail/SecStringSource.h"

namespace bounds_checked::detail {

namespace {

constexpr uint64_t kSignBit64 = uint64_t{1} << 63;
constexpr uint64_t k2Pow32 = uint64_t{1} << 32;
constexpr uint64_t kAllOnes = std::numeric_limits<uint64_t>::max();
constexpr uint64_t kInt64Max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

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

// ---- integer fields ----

struct ScanNumber {
    uint64_t m_value;  // the magnitude, wrapped past 2^64 - 1
    bool m_overflow;   // a digit took the magnitude past 2^64 - 1
    bool m_negative;
};

// Appends one digit of the base to the magnitude. Only a magnitude at or above
// the largest one that takes any digit safely needs the exact test.
template <uint64_t Base>
inline void SecAccumulateDigit(ScanNumber* number, unsigned digit)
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
inline void SecDecodeNumberHex(ScanNumber* number, unsigned digit)
{
    SecAccumulateDigit<16>(number, digit);
}
inline void SecDecodeNumberOctal(ScanNumber* number, unsigned digit)
{
    SecAccumulateDigit<8>(number, digit);
}
inline void SecDecodeNumberDecimal(ScanNumber* number, unsigned digit)
{
    SecAccumulateDigit<10>(number, digit);
}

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
template <unsigned Base, void (*Accumulate)(ScanNumber*, unsigned)>
inline size_t SecAccumulateRun(const unsigned char* text, size_t length, ScanNumber* number)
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
                                                                 size_t length, ScanNumber* number)
{
    ScanNumber accumulated = *number;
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
    // clang-format off
    {'d',     {10,   false, false,    true,   false}},
    {'i',     {10,   true,  true,     true,   false}},
    {'o',     {8,    false, false,    false,  false}},
    {'u',     {10,   false, false,    false,  false}},
    {'x',     {16,   true,  false,    false,  false}},
    {'p',     {16,   false, false,    false,  true}},
    // clang-format on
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
bool SecInputNumberDigital(ScanState& state, const ScanDirective& directive, ScanNumber* number)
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
inline uint64_t SecFinishNumber64(const ScanNumber& number, bool isSigned)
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
__attribute__((always_inline)) inline uint64_t SecFinishNumber(const ScanNumber& number, bool isSigned,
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
                                                                  const ScanNumber& number)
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
    ScanNumber number{};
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
                                                              int* remaining, ScanNumber* number)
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
    ScanNumber number{};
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
