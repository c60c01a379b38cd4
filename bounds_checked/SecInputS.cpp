// The formatted-input engine SecInputS and its steps: it reads fields from a
// character source as a format describes them and stores them through the
// caller's arguments, never past a destination's declared size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "bounds_checked/bounds_checked.h"
#include "bounds_checked/detail/SecScanSet.h"
#include "bounds_checked/detail/SecScanSpec.h"
#include "bounds_checked/detail/SecStringSource.h"

namespace bounds_checked::detail {

namespace {

// A further width digit is refused once the width exceeds this.
constexpr int kWidthDigitLimit = 21474836;

}  // namespace

const unsigned char* SecDecodeScanFlag(const unsigned char* format, SecScanSpec* spec)
{
    enum class CharWidth { kDefault, kNarrow, kWide };
    CharWidth charWidth = CharWidth::kDefault;
    *spec = SecScanSpec{};
    for (;; ++format) {
        const unsigned char ch = *format;
        if (ch >= '0' && ch <= '9') {
            // Width digits may stand anywhere among the modifiers.
            if (spec->m_width > kWidthDigitLimit) {
                return nullptr;
            }
            spec->m_width = spec->m_width * 10 + (ch - '0');
            spec->m_widthGiven = true;
            continue;
        }
        switch (ch) {
        case '*':
            spec->m_suppress = true;
            continue;
        case 'h':
            --spec->m_storageWidth;
            charWidth = CharWidth::kNarrow;
            continue;
        case 'l':
            if (format[1] == 'l') {
                ++format;
                spec->m_storageWidth = kStorageLongLong;
            } else {
                spec->m_storageWidth = kStorageLong;
                charWidth = CharWidth::kWide;
            }
            spec->m_is64Bit = true;
            continue;
        case 'L':
        case 'j':
        case 'q':
        case 't':
        case 'z':
            spec->m_storageWidth = kStorageLongLong;
            spec->m_is64Bit = true;
            continue;
        case 'w':
            charWidth = CharWidth::kWide;
            continue;
        case 'F':
        case 'N':
            continue;
        case 'I':
            if (format[1] == '6' && format[2] == '4') {
                format += 2;
                spec->m_is64Bit = true;
                continue;
            }
            if (format[1] == '3' && format[2] == '2') {
                format += 2;
                continue;
            }
            if (format[1] != '\0' && std::strchr("dioxXu", format[1]) != nullptr) {
                spec->m_is64Bit = true;
                continue;
            }
            // A lone I is itself the conversion: a 64-bit i.
            spec->m_is64Bit = true;
            spec->m_letter = 'I';
            spec->m_conversion = 'i';
            return format + 1;
        case '\0':
            return nullptr;
        default:
            spec->m_letter = ch;
            spec->m_conversion = (ch >= 'A' && ch <= 'Z') ? static_cast<unsigned char>(ch - 'A' + 'a') : ch;
            spec->m_isWide = charWidth == CharWidth::kWide ||
                             (charWidth == CharWidth::kDefault && (ch == 'C' || ch == 'S'));
            return format + 1;
        }
    }
}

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
    kError,      // the scan ends with an error (a null destination)
};

// The floating text of the current field and where it lives.
struct FloatText {
    char* m_text;
    size_t m_capacity;
    size_t m_length;
    char* m_heap;  // the heap buffer, once the frame area was outgrown
};

struct ScanState {
    SecStringSource* m_source;
    va_list* m_args;
    int m_lastChar;  // the last character read; kSecEndOfInput once the text ran out
    FloatText m_float;
};

inline bool IsSpace(int ch)
{
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

inline bool IsDecimalDigit(int ch)
{
    return ch >= '0' && ch <= '9';
}

inline int ReadChar(ScanState& state)
{
    state.m_lastChar = SecGetChar(state.m_source);
    return state.m_lastChar;
}

// Gives back a character that ended a field; markers are not characters.
inline void PushBack(ScanState& state, int ch)
{
    if (ch >= 0) {
        SecUnGetChar(ch, state.m_source);
    }
}

inline long long FieldWidth(const SecScanSpec& spec, long long unbounded)
{
    return spec.m_widthGiven ? spec.m_width : unbounded;
}

// Takes the current character into the field and reads the next one, or gives
// kWidthUsed when that was the last character the width allows.
inline int NextInField(ScanState& state, long long& widthLeft)
{
    if (--widthLeft == 0) {
        return kWidthUsed;
    }
    return ReadChar(state);
}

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

// The integer size that a storage width selects: 64-bit at kStorageLong and
// above, int at the default, short one below, char further below.
size_t IntegerBytes(int storageWidth)
{
    if (storageWidth >= kStorageLong) {
        return sizeof(uint64_t);
    }
    if (storageWidth == kStorageInt) {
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
wchar_t DecodeWideChar(ScanState& state, int leadByte)
{
    int available = 0;
    const char* text = SecLastCharText(state.m_source, &available);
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
    size_t further = extraBytes;
    const int used = mbtowc(&wide, window, 1 + extraBytes + 1);
    if (used > 0) {
        further = static_cast<size_t>(used) - 1;
    } else {
        wide = kUnknownWideChar;
    }
    for (; further > 0; --further) {
        ReadChar(state);
    }
    return wide;
}

inline bool AcceptsChar(unsigned char conversion, const SecScanSet& set, int ch)
{
    if (ch < 0) {
        return false;
    }
    switch (conversion) {
    case 'c':
        return true;
    case 's':
        return !IsSpace(ch);
    default:
        return set.Contains(ch);
    }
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
        if (size == 0 || size >= (spec.m_isWide ? kWideSizeLimit : kNarrowSizeLimit)) {
            return FieldResult::kStop;
        }
        // s and [ keep room for the terminator.
        capacity = conversion == 'c' ? size : size - 1;
    }
    SecScanSet set;
    if (conversion == '{') {
        return FieldResult::kStop;
    }
    if (conversion == '[') {
        *format = SecParseScanSet(*format, &set);
        if (*format == nullptr) {
            if (dest != nullptr) {
                SecClearDestElement(dest, spec.m_isWide);
            }
            return FieldResult::kStop;
        }
    }
    long long widthLeft = FieldWidth(spec, conversion == 'c' ? 1 : kUnboundedWidth);
    size_t count = 0;
    int ch = state.m_lastChar;
    while (AcceptsChar(conversion, set, ch)) {
        if (dest != nullptr && count == capacity) {
            // The destination would overflow: it is emptied and the scan ends.
            SecClearDestElement(dest, spec.m_isWide);
            return FieldResult::kStop;
        }
        if (spec.m_isWide) {
            const wchar_t wide = DecodeWideChar(state, ch);
            if (dest != nullptr) {
                std::memcpy(dest + count * sizeof(wchar_t), &wide, sizeof wide);
            }
        } else if (dest != nullptr) {
            dest[count] = static_cast<unsigned char>(ch);
        }
        ++count;
        ch = NextInField(state, widthLeft);
    }
    PushBack(state, ch);
    if (count == 0) {
        return FieldResult::kStop;
    }
    if (spec.m_suppress) {
        return FieldResult::kProcessed;
    }
    if (conversion != 'c') {
        if (spec.m_isWide) {
            SecClearDestElement(dest + count * sizeof(wchar_t), true);
        } else {
            dest[count] = '\0';
        }
    }
    return FieldResult::kAssigned;
}

// ---- integer fields ----

struct SecNumber {
    uint64_t m_value;   // the magnitude, wrapped past 2^64 - 1
    bool m_overflow;    // a digit took the magnitude past 2^64 - 1
    bool m_negative;
};

// Appends one digit of the base to the magnitude.
template <uint64_t Base>
inline void AccumulateDigit(SecNumber* number, unsigned digit)
{
    uint64_t shifted = 0;
    number->m_overflow |= __builtin_mul_overflow(number->m_value, Base, &shifted);
    number->m_overflow |= __builtin_add_overflow(shifted, uint64_t{digit}, &number->m_value);
}

// The accumulators of int, short and char fields, and their twins for 64-bit
// fields. Both accumulate 64 bits: the finishing rules of the narrow targets
// look at the whole magnitude.
void SecDecodeNumberHex(SecNumber* number, unsigned digit) { AccumulateDigit<16>(number, digit); }
void SecDecodeNumberOctal(SecNumber* number, unsigned digit) { AccumulateDigit<8>(number, digit); }
void SecDecodeNumberDecimal(SecNumber* number, unsigned digit) { AccumulateDigit<10>(number, digit); }
void SecDecodeNumber64Hex(SecNumber* number, unsigned digit) { AccumulateDigit<16>(number, digit); }
void SecDecodeNumber64Octal(SecNumber* number, unsigned digit) { AccumulateDigit<8>(number, digit); }
void SecDecodeNumber64Decimal(SecNumber* number, unsigned digit) { AccumulateDigit<10>(number, digit); }

using DigitAccumulator = void (*)(SecNumber*, unsigned);

// The value of ch as a digit of base, or base itself when it is none.
inline unsigned DigitValue(int ch, unsigned base)
{
    unsigned digit = base;
    if (ch >= '0' && ch <= '9') {
        digit = static_cast<unsigned>(ch - '0');
    } else if (ch >= 'a' && ch <= 'f') {
        digit = static_cast<unsigned>(ch - 'a' + 10);
    } else if (ch >= 'A' && ch <= 'F') {
        digit = static_cast<unsigned>(ch - 'A' + 10);
    }
    return digit < base ? digit : base;
}

DigitAccumulator SelectAccumulator(unsigned base, bool is64Bit)
{
    switch (base) {
    case 16:
        return is64Bit ? SecDecodeNumber64Hex : SecDecodeNumberHex;
    case 8:
        return is64Bit ? SecDecodeNumber64Octal : SecDecodeNumberOctal;
    default:
        return is64Bit ? SecDecodeNumber64Decimal : SecDecodeNumberDecimal;
    }
}

// Reads the sign, the prefix and the digits of an integer field into number.
// False when the field fails: no digit, or a sign or prefix the width has no
// room for.
bool SecInputNumberDigital(ScanState& state, const SecScanSpec& spec, SecNumber* number)
{
    constexpr long long kPrefixWidth = 3;  // "0x" and at least one digit
    const unsigned char conversion = spec.m_conversion;
    long long widthLeft = FieldWidth(spec, kUnboundedWidth);
    int ch = state.m_lastChar;
    if (ch == '+' || ch == '-') {
        number->m_negative = ch == '-';
        if (widthLeft == 1) {
            return false;
        }
        ch = NextInField(state, widthLeft);
    }
    unsigned base = 10;
    if (conversion == 'o') {
        base = 8;
    } else if (conversion == 'x' || conversion == 'p') {
        base = 16;
    }
    if ((conversion == 'x' || conversion == 'i') && ch == '0' && widthLeft > 1) {
        const int afterZero = ReadChar(state);
        if (afterZero == 'x' || afterZero == 'X') {
            if (widthLeft < kPrefixWidth) {
                return false;
            }
            widthLeft -= 2;
            ch = ReadChar(state);
            base = 16;
        } else {
            // The 0 is the field's first digit; for i it selects octal.
            PushBack(state, afterZero);
            if (conversion == 'i') {
                base = 8;
            }
        }
    }
    const DigitAccumulator accumulate = SelectAccumulator(base, spec.m_is64Bit);
    unsigned digit = DigitValue(ch, base);
    if (digit == base) {
        PushBack(state, ch);
        return false;
    }
    do {
        accumulate(number, digit);
        ch = NextInField(state, widthLeft);
        digit = DigitValue(ch, base);
    } while (digit != base);
    PushBack(state, ch);
    return true;
}

// Finishing of 64-bit targets; signed means d or i.
//   signed,   not negative: overflow or value >= 2^63: INT64_MAX;  else value
//   signed,   negative:     overflow or value >  2^63: INT64_MIN;  else -value
//   unsigned, not negative: overflow: UINT64_MAX;                  else value
//   unsigned, negative:     overflow: UINT64_MAX;                  else -value
uint64_t SecFinishNumber64(const SecNumber& number, bool isSigned)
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
uint64_t SecFinishNumber(const SecNumber& number, bool isSigned, bool isIntTarget)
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

// d, i, o, u, x and p.
FieldResult InputInteger(ScanState& state, const SecScanSpec& spec)
{
    SecNumber number{};
    if (!SecInputNumberDigital(state, spec, &number)) {
        return FieldResult::kStop;
    }
    if (spec.m_suppress) {
        return FieldResult::kProcessed;
    }
    void* dest = va_arg(*state.m_args, void*);
    if (dest == nullptr) {
        return FieldResult::kError;
    }
    const unsigned char conversion = spec.m_conversion;
    const bool isSigned = conversion == 'd' || conversion == 'i';
    if (conversion == 'p') {
        // A pointer destination takes a whole pointer-sized value.
        const auto address = static_cast<uintptr_t>(SecFinishNumber64(number, false));
        std::memcpy(dest, &address, sizeof address);
    } else if (spec.m_is64Bit) {
        StoreInteger(dest, SecFinishNumber64(number, isSigned), sizeof(uint64_t));
    } else {
        const size_t bytes = IntegerBytes(spec.m_storageWidth);
        StoreInteger(dest, SecFinishNumber(number, isSigned, bytes == sizeof(uint32_t)), bytes);
    }
    return FieldResult::kAssigned;
}

// ---- floating fields ----

// Appends one character to the floating text, keeping room for the terminator.
// A full buffer is replaced by one of twice the capacity plus one on the heap;
// false when it may not or cannot grow.
bool SecUpdateFloatString(FloatText* text, char ch)
{
    if (text->m_length + 1 >= text->m_capacity) {
        if (text->m_capacity * 2 >= kFloatGrowLimit) {
            return false;
        }
        const size_t capacity = text->m_capacity * 2 + 1;
        auto* grown = static_cast<char*>(std::malloc(capacity));
        if (grown == nullptr) {
            return false;
        }
        (void)memcpy_s(grown, capacity, text->m_text, text->m_length);
        (void)memset_s(text->m_text, text->m_capacity, 0, text->m_capacity);
        std::free(text->m_heap);
        text->m_text = grown;
        text->m_heap = grown;
        text->m_capacity = capacity;
    }
    text->m_text[text->m_length++] = ch;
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
    long long widthLeft = FieldWidth(spec, kUnboundedWidth);
    int ch = state.m_lastChar;
    bool grew = true;
    if (ch == '+' || ch == '-') {
        if (ch == '-') {
            grew = SecUpdateFloatString(text, '-');
        }
        ch = NextInField(state, widthLeft);
    }
    size_t digits = 0;
    for (; grew && IsDecimalDigit(ch); ch = NextInField(state, widthLeft)) {
        grew = SecUpdateFloatString(text, static_cast<char>(ch));
        ++digits;
    }
    if (grew && ch == '.') {
        grew = SecUpdateFloatString(text, '.');
        for (ch = NextInField(state, widthLeft); grew && IsDecimalDigit(ch); ch = NextInField(state, widthLeft)) {
            grew = SecUpdateFloatString(text, static_cast<char>(ch));
            ++digits;
        }
    }
    if (grew && digits > 0 && (ch == 'e' || ch == 'E')) {
        grew = SecUpdateFloatString(text, 'e');
        ch = NextInField(state, widthLeft);
        if (grew && (ch == '+' || ch == '-')) {
            if (ch == '-') {
                grew = SecUpdateFloatString(text, '-');
            }
            ch = NextInField(state, widthLeft);
        }
        for (; grew && IsDecimalDigit(ch); ch = NextInField(state, widthLeft)) {
            grew = SecUpdateFloatString(text, static_cast<char>(ch));
        }
    }
    if (!grew) {
        return false;
    }
    PushBack(state, ch);
    text->m_text[text->m_length] = '\0';
    return digits > 0;
}

// e, f and g: the collected text goes to the platform's conversion.
FieldResult InputFloat(ScanState& state, const SecScanSpec& spec)
{
    if (!CollectFloatText(state, spec)) {
        return FieldResult::kStop;
    }
    if (spec.m_suppress) {
        return FieldResult::kProcessed;
    }
    void* dest = va_arg(*state.m_args, void*);
    if (dest == nullptr) {
        return FieldResult::kError;
    }
    const char* text = state.m_float.m_text;
    if (spec.m_storageWidth == kStorageLongLong) {
        const long double value = std::strtold(text, nullptr);
        std::memcpy(dest, &value, sizeof value);
    } else if (spec.m_storageWidth == kStorageLong) {
        const double value = std::strtod(text, nullptr);
        std::memcpy(dest, &value, sizeof value);
    } else {
        const auto value = static_cast<float>(std::strtod(text, nullptr));
        std::memcpy(dest, &value, sizeof value);
    }
    return FieldResult::kAssigned;
}

// ---- %n ----

FieldResult InputConsumedCount(ScanState& state, const SecScanSpec& spec)
{
    if (spec.m_suppress) {
        return FieldResult::kProcessed;
    }
    void* dest = va_arg(*state.m_args, void*);
    if (dest == nullptr) {
        return FieldResult::kError;
    }
    const auto consumed = static_cast<uint64_t>(SecConsumedCount(state.m_source));
    StoreInteger(dest, consumed, IntegerBytes(spec.m_storageWidth));
    return FieldResult::kProcessed;
}

// Runs the scan; args is the engine's own copy of the caller's arguments.
int ScanFormat(SecStringSource* source, const char* format, va_list* args)
{
    char floatFrame[kFloatFrameSize];
    ScanState state{source, args, 0, {floatFrame, kFloatFrameSize, 0, nullptr}};
    int assigned = 0;
    int processed = 0;
    bool failed = false;  // a format error or a null destination
    const auto* fmt = reinterpret_cast<const unsigned char*>(format);
    while (*fmt != '\0') {
        if (IsSpace(*fmt)) {
            int ch = ReadChar(state);
            while (IsSpace(ch)) {
                ch = ReadChar(state);
            }
            if (ch == kSecEndOfInput) {
                break;
            }
            PushBack(state, ch);
            while (IsSpace(*fmt)) {
                ++fmt;
            }
            continue;
        }
        if (*fmt != '%') {
            const int ch = ReadChar(state);
            if (ch != *fmt) {
                PushBack(state, ch);
                break;
            }
            ++fmt;
            continue;
        }
        SecScanSpec spec;
        const unsigned char* next = SecDecodeScanFlag(fmt + 1, &spec);
        if (next == nullptr) {
            failed = true;
            break;
        }
        if (spec.m_widthGiven && spec.m_width == 0) {
            break;
        }
        const unsigned char conversion = spec.m_conversion;
        if (conversion != 'n') {
            int ch = ReadChar(state);
            if (conversion != 'c' && conversion != '[' && conversion != '{') {
                while (IsSpace(ch)) {
                    ch = ReadChar(state);
                }
            }
            if (ch == kSecEndOfInput) {
                break;
            }
        }
        FieldResult result = FieldResult::kStop;
        switch (conversion) {
        case 'c':
        case 's':
        case '[':
        case '{':
            result = InputCharacters(state, spec, &next);
            break;
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'p':
            result = InputInteger(state, spec);
            break;
        case 'e':
        case 'f':
        case 'g':
            result = InputFloat(state, spec);
            break;
        case 'n':
            result = InputConsumedCount(state, spec);
            break;
        default:
            // No conversion: the letter matches itself (so %% matches '%').
            if (state.m_lastChar == spec.m_letter) {
                fmt = next;
                continue;
            }
            PushBack(state, state.m_lastChar);
            result = FieldResult::kError;
            break;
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
        if (state.m_lastChar == kSecEndOfInput && !(next[0] == '%' && next[1] == 'n')) {
            break;
        }
        fmt = next;
    }

    // The floating text may hold the caller's digits: wipe it before leaving.
    int wiped = memset_s(floatFrame, kFloatFrameSize, 0, kFloatFrameSize);
    if (state.m_float.m_heap != nullptr) {
        if (memset_s(state.m_float.m_heap, state.m_float.m_capacity, 0, state.m_float.m_capacity) != SEC_OK) {
            wiped = SEC_ERANGE;
        }
        std::free(state.m_float.m_heap);
    }
    if (wiped != SEC_OK) {
        return 0;
    }
    if (state.m_lastChar == kSecEndOfInput) {
        return (assigned == 0 && processed == 0) ? -1 : assigned;
    }
    return failed ? -2 : assigned;
}

}  // namespace

}  // namespace bounds_checked::detail

extern "C" SEC_API int SecInputS(SecStringSource* source, const char* format, va_list args)
{
    va_list argList;
    va_copy(argList, args);
    const int result = bounds_checked::detail::ScanFormat(source, format, &argList);
    va_end(argList);
    return result;
}
