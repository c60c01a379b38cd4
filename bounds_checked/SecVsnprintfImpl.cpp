// The formatted-output engine shared by the sprintf_s family. It walks the
// format through the class and next-state tables, builds each conversion in the
// per-conversion record, writes into the caller's buffer while counting the room
// left, and stops at the first overflow or format error. All working state lives
// in this frame: integer digits are built in a fixed area; a double is converted
// exactly into that area when its text is certainly the platform's, and every
// other floating value is formatted by the platform into that area or into a
// heap block when it needs more room.
#include <array>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "bounds_checked/bounds_checked.h"
#include "bounds_checked/detail/ConversionWriter.h"
#include "bounds_checked/detail/FloatConversion.h"
#include "bounds_checked/detail/FormatDirective.h"
#include "bounds_checked/detail/FormatEngine.h"
#include "bounds_checked/detail/FormatFlagLetters.h"
#include "bounds_checked/detail/FormatLimits.h"
#include "bounds_checked/detail/FormatTables.h"
#include "bounds_checked/detail/IntegerDigits.h"
#include "bounds_checked/detail/OutputSink.h"

namespace bounds_checked::detail {
namespace {

// A width digit is refused once the width already exceeds kDigitNumberLimit, a
// '*' width below kMinStarWidth is refused; likewise for the precision.
constexpr int kMinStarWidth = -kStarNumberLimit;
constexpr int kMinPrecisionBeforeDigit = INT_MIN / 10;

// An integer's precision zeros are capped at the digit area's size.
constexpr int kMaxIntegerPrecision = static_cast<int>(kDigitAreaSize);

constexpr char kNullText[] = "(null)";
constexpr wchar_t kNullWideText[] = L"(null)";
constexpr char kNilText[] = "(nil)";
constexpr char kPointerPrefix[] = "0x";

// The flag each flag character sets, indexed by the byte.
constexpr std::array<uint8_t, 256> MakeFlagOfByte()
{
    std::array<uint8_t, 256> table{};
    for (const FlagLetter& entry : kFlagLetters) {
        table[static_cast<unsigned char>(entry.letter)] = static_cast<uint8_t>(entry.flag);
    }
    return table;
}
constexpr std::array<uint8_t, 256> kFlagOfByte = MakeFlagOfByte();
static_assert(kFlagZeroPad <= UINT8_MAX, "the flag characters' flags fit a byte");

// The bytes that end a run of plain text: the end of the format and '%'.
constexpr std::array<bool, 256> MakeEndsText()
{
    std::array<bool, 256> table{};
    for (size_t c = 0; c < table.size(); ++c) {
        table[c] = c == '\0' || kCharClass[c] == kClassPercent;
    }
    return table;
}
constexpr std::array<bool, 256> kEndsText = MakeEndsText();

int SaturatedLength(size_t length)
{
    return length > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
}

Step ParseWidth(FormatDirective& directive, unsigned char c, uint8_t previousState, FormatArguments& args)
{
    if (c == '*') {
        int width = va_arg(args.list, int);
        if (width < 0) {
            if (width < kMinStarWidth) {
                return Step::kFormatError;
            }
            directive.flags |= kFlagMinus;
            width = -width;
        }
        directive.width = width;
        return Step::kContinue;
    }
    // A flag between width digits starts the width again.
    if (previousState != kStateWidth) {
        directive.width = 0;
    }
    if (directive.width > kDigitNumberLimit) {
        return Step::kFormatError;
    }
    directive.width = directive.width * 10 + (c - '0');
    return Step::kContinue;
}

Step ParsePrecision(FormatDirective& directive, unsigned char c, FormatArguments& args)
{
    if (c == '*') {
        const int precision = va_arg(args.list, int);
        if (precision > kStarNumberLimit) {
            return Step::kFormatError;
        }
        directive.precision = precision < 0 ? kPrecisionAbsent : precision;
        return Step::kContinue;
    }
    // Digits after a negative (absent) '*' precision drive it further below
    // zero; it is refused before it would leave the int range.
    if (directive.precision > kDigitNumberLimit || directive.precision < kMinPrecisionBeforeDigit) {
        return Step::kFormatError;
    }
    directive.precision = directive.precision * 10 + (c - '0');
    return Step::kContinue;
}

bool IsIntegerConversion(char c)
{
    return c == 'd' || c == 'i' || c == 'o' || c == 'u' || c == 'x' || c == 'X';
}

// Records one size prefix letter. I64 and I32 consume their digits. Returns
// false for an I that neither of those nor an integer conversion follows: that I
// is plain text.
bool ParseSize(FormatDirective& directive, const char*& cursor)
{
    switch (*cursor) {
    case 'h':
        directive.flags |= (directive.flags & kFlagShort) != 0 ? kFlagChar : kFlagShort;
        return true;
    case 'l':
        directive.flags |= (directive.flags & kFlagLong) != 0 ? kFlagInt64 : kFlagLong;
        return true;
    case 'L':
    case 'q':
        directive.flags |= kFlagLongDouble | kFlagInt64;
        return true;
    case 'j':
        directive.flags |= kFlagIntMax;
        return true;
    case 'z':
    case 'Z':
    case 't':
        directive.flags |= kFlagSizeT;
        return true;
    case 'w':
        directive.flags |= kFlagWide;
        return true;
    case 'I':
        if (cursor[1] == '6' && cursor[2] == '4') {
            directive.flags |= kFlagInt64;
            cursor += 2;
            return true;
        }
        if (cursor[1] == '3' && cursor[2] == '2') {
            cursor += 2;
            return true;
        }
        if (IsIntegerConversion(cursor[1])) {
            directive.flags |= kFlagInt64;
            return true;
        }
        return false;
    default:  // N
        return true;
    }
}

// size_t and ptrdiff_t are read as long, intmax_t as long long: the same widths
// on 32-bit and 64-bit platforms alike.
static_assert(sizeof(size_t) == sizeof(long) && sizeof(ptrdiff_t) == sizeof(long), "z and t read a long");
static_assert(sizeof(intmax_t) == sizeof(long long), "j reads a long long");

// When a directive has several size prefixes, the first that applies in this
// order decides how the argument is read: ll (with I64, I, L, q), l, hh, h, then
// z, Z or t, then j.
constexpr uint32_t kIntegerSizeFlags = kFlagInt64 | kFlagLong | kFlagChar | kFlagShort | kFlagSizeT | kFlagIntMax;

uint64_t ReadUnsigned(uint32_t flags, FormatArguments& args)
{
    if ((flags & kFlagInt64) != 0) {
        return va_arg(args.list, unsigned long long);
    }
    if ((flags & kIntegerSizeFlags) == 0) {
        return va_arg(args.list, unsigned);
    }
    if ((flags & kFlagLong) != 0) {
        return va_arg(args.list, unsigned long);
    }
    if ((flags & (kFlagChar | kFlagShort)) != 0) {
        const unsigned value = va_arg(args.list, unsigned);
        return (flags & kFlagChar) != 0 ? static_cast<unsigned char>(value) : static_cast<unsigned short>(value);
    }
    if ((flags & kFlagSizeT) != 0) {
        return va_arg(args.list, unsigned long);
    }
    return va_arg(args.list, unsigned long long);  // j
}

int64_t ReadSigned(uint32_t flags, FormatArguments& args)
{
    // Laid out for the 64-bit read, the form of the JPEG utility's %lld.
    if (__builtin_expect((flags & kFlagInt64) != 0, 1)) {
        return va_arg(args.list, long long);
    }
    if ((flags & kIntegerSizeFlags) == 0) {
        return va_arg(args.list, int);
    }
    if ((flags & kFlagLong) != 0) {
        return va_arg(args.list, long);
    }
    if ((flags & (kFlagChar | kFlagShort)) != 0) {
        const int value = va_arg(args.list, int);
        return (flags & kFlagChar) != 0 ? static_cast<signed char>(value) : static_cast<short>(value);
    }
    if ((flags & kFlagSizeT) != 0) {
        return va_arg(args.list, long);
    }
    return va_arg(args.list, long long);  // j
}

// The sign of d and i, or the "0x" / "0X" of a nonzero hexadecimal value with
// '#' or of a pointer.
struct IntegerPrefix {
    char first = '\0';
    char second = '\0';
    int length = 0;
};

IntegerPrefix MakeIntegerPrefix(uint32_t flags, uint64_t value, unsigned radix, const char* digits)
{
    if ((flags & kFlagSigned) != 0) {
        if ((flags & kFlagNegative) != 0) {
            return {'-', '\0', 1};
        }
        if ((flags & kFlagPlus) != 0) {
            return {'+', '\0', 1};
        }
        if ((flags & kFlagSpace) != 0) {
            return {' ', '\0', 1};
        }
    } else if (radix == 16 && value != 0 && (flags & (kFlagAlternate | kFlagPointer)) != 0) {
        return {'0', digits[kHexPrefixLetter], 2};
    }
    return {};
}

// An integer conversion the room cannot hold: its text is built at the end of
// the digit area and written piece by piece up to the room.
__attribute__((noinline, cold)) Step WriteCutInteger(OutputSink& sink, uint32_t flags, int width,
                                                     const IntegerPrefix& prefix, int zeros, uint64_t value,
                                                     unsigned radix, const char* digits, char* area)
{
    ConversionText text;
    text.prefix[0] = prefix.first;
    text.prefix[1] = prefix.second;
    text.prefixLength = prefix.length;
    char* const end = area + kDigitAreaSize;
    WriteDigits(end, value, radix, digits);
    text.length = zeros + CountDigits(value, radix);
    char* const first = end - text.length;
    memset(first, '0', static_cast<size_t>(zeros));
    text.text = first;
    return WriteConversion(sink, text, flags, width);
}

// The flags that give an integer without width or precision more than its
// digits and a minus sign.
constexpr uint32_t kIntegerPrefixFlags = kFlagPlus | kFlagSpace | kFlagAlternate;

// Writes an integer conversion: its digits, the zeros its precision asks for
// (and '#' with octal), its prefix and its padding. The sign, if any, is already
// in the flags. When the whole conversion fits, every part goes straight into
// the buffer: first all but the digits, then the digits, which end where the
// text before them leaves off.
inline __attribute__((always_inline)) Step WriteInteger(OutputSink& sink, FormatDirective directive, uint64_t value,
                                                        unsigned radix, const char* digits, char* area)
{
    uint32_t flags = directive.flags;
    const int digitCount = CountDigits(value, radix);
    char* digitsEnd = nullptr;
    if (directive.precision == kPrecisionAbsent && directive.width == 0 && (flags & kIntegerPrefixFlags) == 0) {
        // A '-' when negative, then the digits, at least one. The '-' and a last
        // '0' are stored first and the digits over them: zero has no digits to
        // write, and a value that is not negative has a digit where the '-' was.
        const int negative = (flags & kFlagNegative) != 0 ? 1 : 0;
        const int length = negative + (digitCount > 0 ? digitCount : 1);
        if (!sink.Fits(length)) {
            const IntegerPrefix prefix = negative != 0 ? IntegerPrefix{'-', '\0', 1} : IntegerPrefix{};
            return WriteCutInteger(sink, flags, 0, prefix, digitCount > 0 ? 0 : 1, value, radix, digits, area);
        }
        char* const out = sink.Take(length);
        out[0] = '-';
        out[length - 1] = '0';
        digitsEnd = out + length;
    } else {
        int minimumDigits = 1;
        if (directive.precision != kPrecisionAbsent) {
            if ((flags & kFlagPointer) == 0) {
                flags &= ~kFlagZeroPad;
            }
            minimumDigits = directive.precision < kMaxIntegerPrecision ? directive.precision : kMaxIntegerPrecision;
        }
        int zeros = minimumDigits > digitCount ? minimumDigits - digitCount : 0;
        // Octal with '#' starts with a '0', also when there are no digits. At
        // most 22 digits come from the value, so with a 512-digit precision the
        // text already starts with '0' and still fits the area.
        if (radix == 8 && (flags & kFlagAlternate) != 0 && zeros == 0) {
            zeros = 1;
        }
        const IntegerPrefix prefix = MakeIntegerPrefix(flags, value, radix, digits);
        const int length = zeros + digitCount + prefix.length;
        const int64_t padding = int64_t{directive.width} - length;
        const int64_t total = padding > 0 ? directive.width : length;
        if (!sink.Fits(total)) {
            return WriteCutInteger(sink, flags, directive.width, prefix, zeros, value, radix, digits, area);
        }
        char* out = sink.Take(static_cast<int>(total));
        const bool leftJustify = (flags & kFlagMinus) != 0;
        size_t leadingZeros = static_cast<size_t>(zeros);
        if (padding > 0 && !leftJustify) {
            if ((flags & kFlagZeroPad) != 0) {
                leadingZeros += static_cast<size_t>(padding);
            } else {
                Fill(out, kSpaceRun, static_cast<size_t>(padding));
                out += padding;
            }
        }
        if (prefix.length > 0) {
            out[0] = prefix.first;
            out[prefix.length - 1] = prefix.length == 2 ? prefix.second : prefix.first;
            out += prefix.length;
        }
        if (leadingZeros > 0) {
            Fill(out, kZeroRun, leadingZeros);
            out += leadingZeros;
        }
        digitsEnd = out + digitCount;
        if (padding > 0 && leftJustify) {
            Fill(digitsEnd, kSpaceRun, static_cast<size_t>(padding));
        }
    }
    WriteDigits(digitsEnd, value, radix, digits);
    return Step::kContinue;
}

bool IsWideText(char conversion, uint32_t flags)
{
    if (conversion == 'C' || conversion == 'S') {
        return (flags & kFlagShort) == 0;
    }
    return (flags & (kFlagLong | kFlagWide)) != 0;
}

int NarrowLength(const char* text, int precision)
{
    if (precision == kPrecisionAbsent) {
        return SaturatedLength(strlen(text));
    }
    return static_cast<int>(strnlen(text, static_cast<size_t>(precision)));
}

int WideLength(const wchar_t* text, int precision)
{
    if (precision == kPrecisionAbsent) {
        return SaturatedLength(wcslen(text));
    }
    return static_cast<int>(wcsnlen(text, static_cast<size_t>(precision)));
}

// A null narrow string prints as "(null)".
const char* ReadNarrowString(FormatArguments& args)
{
    const char* const text = va_arg(args.list, const char*);
    return text != nullptr ? text : kNullText;
}

// A narrow string without a width has no padding: its bytes go straight out.
inline __attribute__((always_inline)) Step PutNarrowString(int precision, FormatArguments& args, OutputSink& sink)
{
    const char* const text = ReadNarrowString(args);
    return sink.PutString(text, static_cast<size_t>(NarrowLength(text, precision))) ? Step::kContinue : Step::kOverflow;
}

// c, C, s and S: one character or a string, narrow or wide, padded to the width.
Step ConvertText(char conversion, const FormatDirective& directive, FormatArguments& args, char* area, OutputSink& sink)
{
    const bool isWide = IsWideText(conversion, directive.flags);
    // Laid out for the common narrow string without a width; with a width that
    // the room holds, it is padded without the general writer.
    if (__builtin_expect(conversion == 's' && !isWide, 1)) {
        if (directive.width == 0) {
            return PutNarrowString(directive.precision, args, sink);
        }
        const char* const narrow = ReadNarrowString(args);
        const int length = NarrowLength(narrow, directive.precision);
        if (sink.Fits(directive.width) && sink.Fits(length)) {
            const int64_t padding = int64_t{directive.width} - length;
            const bool leftJustify = (directive.flags & kFlagMinus) != 0;
            if (!leftJustify) {
                sink.PutRepeated(kSpaceRun, padding);
            }
            sink.PutText(narrow, static_cast<size_t>(length));
            if (leftJustify) {
                sink.PutRepeated(kSpaceRun, padding);
            }
            return Step::kContinue;
        }
        ConversionText text;
        text.text = narrow;
        text.length = length;
        return WriteConversion(sink, text, directive.flags, directive.width);
    }
    ConversionText text;
    wchar_t wideChar = L'\0';
    text.isWide = isWide;
    if (conversion == 'c' || conversion == 'C') {
        text.length = 1;
        if (isWide) {
            wideChar = static_cast<wchar_t>(va_arg(args.list, wint_t));
            text.text = &wideChar;
        } else {
            area[0] = static_cast<char>(va_arg(args.list, int));
            text.text = area;
        }
    } else if (isWide) {
        const wchar_t* wide = va_arg(args.list, const wchar_t*);
        wide = wide != nullptr ? wide : kNullWideText;
        text.text = wide;
        text.length = WideLength(wide, directive.precision);
    } else {
        const char* const narrow = ReadNarrowString(args);
        text.text = narrow;
        text.length = NarrowLength(narrow, directive.precision);
    }
    return WriteConversion(sink, text, directive.flags & ~kFlagZeroPad, directive.width);
}

Step WriteNullPointer(const FormatDirective& directive, OutputSink& sink)
{
    ConversionText text;
    text.text = kNilText;
    text.length = static_cast<int>(sizeof(kNilText) - 1);
    return WriteConversion(sink, text, directive.flags & ~kFlagZeroPad, directive.width);
}

// Performs the conversion the letter names. The integer conversions share one
// writer, inlined here with the engine's loop around it.
inline __attribute__((always_inline)) Step Convert(char conversion, FormatDirective directive, FormatArguments& args,
                                                   char* area, OutputSink& sink)
{
    uint64_t value = 0;
    unsigned radix = 10;
    const char* digits = kLowerDigits;
    switch (conversion) {
    case 'd':
    case 'i': {
        const int64_t signedValue = ReadSigned(directive.flags, args);
        directive.flags |= kFlagSigned;
        value = static_cast<uint64_t>(signedValue);
        if (signedValue < 0) {
            directive.flags |= kFlagNegative;
            value = 0 - value;
        }
        break;
    }
    case 'u':
        value = ReadUnsigned(directive.flags, args);
        break;
    case 'o':
        radix = 8;
        value = ReadUnsigned(directive.flags, args);
        break;
    case 'x':
    case 'X':
        radix = 16;
        digits = conversion == 'X' ? kUpperDigits : kLowerDigits;
        value = ReadUnsigned(directive.flags, args);
        break;
    case 'p':
        value = reinterpret_cast<uintptr_t>(va_arg(args.list, void*));
        if (value == 0) {
            return WriteNullPointer(directive, sink);
        }
        radix = 16;
        // Without a width nothing stands between "0x" and the digits, which are
        // then a plain hexadecimal integer; the flags and precision change nothing.
        if (directive.width == 0) {
            if (!sink.PutText(kPointerPrefix, sizeof(kPointerPrefix) - 1)) {
                return Step::kOverflow;
            }
            directive.flags = 0;
            directive.precision = kPrecisionAbsent;
            break;
        }
        directive.flags |= kFlagPointer;
        directive.precision = 0;
        break;
    case 'c':
    case 'C':
    case 's':
    case 'S':
        return ConvertText(conversion, directive, args, area, sink);
    default:  // e E f F g G
        return FormatFloat(conversion, directive, args, area, sink);
    }
    return WriteInteger(sink, directive, value, radix, digits, area);
}

// Reads up to kShortNumberDigits digits into number; false when more follow.
constexpr int kShortNumberDigits = 4;

bool ReadShortNumber(const char*& cursor, int& number)
{
    for (int digits = 0; *cursor >= '0' && *cursor <= '9'; ++cursor) {
        if (++digits > kShortNumberDigits) {
            return false;
        }
        number = number * 10 + (*cursor - '0');
    }
    return true;
}

// Flags, a short width, '.' and a short precision, and l or ll, in that order
// before the letter: the walk through the tables would take exactly these steps.
const char* ShortDirective(const char* cursor, FormatDirective& directive)
{
    while (kCharClass[static_cast<unsigned char>(*cursor)] == kClassFlag || *cursor == '0') {
        directive.flags |= kFlagOfByte[static_cast<unsigned char>(*cursor)];
        ++cursor;
    }
    if (!ReadShortNumber(cursor, directive.width)) {
        return nullptr;
    }
    if (*cursor == '.') {
        directive.precision = 0;
        if (!ReadShortNumber(++cursor, directive.precision)) {
            return nullptr;
        }
    }
    if (*cursor == 'l') {
        directive.flags |= kFlagLong;
        if (*++cursor == 'l') {
            directive.flags |= kFlagInt64;
            ++cursor;
        }
    }
    return kCharClass[static_cast<unsigned char>(*cursor)] == kClassConversion ? cursor : nullptr;
}

// A conversion letter right after '%' or after l or ll, or after the plain
// directive parts ShortDirective reads, needs no walk through the tables.
// Returns the letter's place with the directive recorded, or null when the
// directive needs the walk (which records it afresh).
const char* DirectConversion(const char* percent, FormatDirective& directive)
{
    const char* letter = percent + 1;
    if (*letter != 'l') {
        return kCharClass[static_cast<unsigned char>(*letter)] == kClassConversion ? letter
                                                                                   : ShortDirective(letter, directive);
    }
    directive.flags = kFlagLong;
    if (*++letter == 'l') {
        directive.flags |= kFlagInt64;
        ++letter;
    }
    return kCharClass[static_cast<unsigned char>(*letter)] == kClassConversion ? letter : nullptr;
}

// Walks one directive from its '%' through the tables and records it in
// directive. Returns the conversion letter's place, or null when the walk ended
// otherwise: at a second '%' (printed as one), at an I that is plain text
// (printed), or at a byte the tables refuse, the format's end among them
// (step then tells). The cursor is left on the last byte walked.
const char* WalkDirective(const char*& cursor, FormatDirective& directive, Step& step, FormatArguments& args,
                          OutputSink& sink)
{
    directive = FormatDirective{};
    uint8_t state = kStatePercent;
    for (;;) {
        const unsigned char c = static_cast<unsigned char>(*++cursor);
        const uint8_t next = kNextState[kCharClass[c]][state];
        switch (next) {
        case kStateText:  // only '%' right after '%' leads back to text
            step = sink.Put('%') ? Step::kContinue : Step::kOverflow;
            return nullptr;
        case kStateFlag:
            directive.flags |= kFlagOfByte[c];
            break;
        case kStateWidth:
            step = ParseWidth(directive, c, state, args);
            break;
        case kStateDot:
            directive.precision = 0;
            break;
        case kStatePrecision:
            step = ParsePrecision(directive, c, args);
            break;
        case kStateSize:
            if (!ParseSize(directive, cursor)) {
                // A lone I ends the conversion: it is written as text and the
                // '%' and everything after it up to the I produce nothing.
                step = sink.Put('I') ? Step::kContinue : Step::kOverflow;
                return nullptr;
            }
            break;
        case kStateConversion:
            return cursor;
        default:
            step = Step::kFormatError;
            return nullptr;
        }
        if (step != Step::kContinue) {
            return nullptr;
        }
        state = next;
    }
}

int RunEngine(char* buffer, int size, const char* format, FormatArguments& args)
{
    OutputSink sink(buffer, size);
    char area[kDigitAreaSize];
    Step step = Step::kContinue;
    for (const char* cursor = format;; ++cursor) {
        // Plain text up to the next '%' or the end goes out as one block.
        const char* runEnd = cursor;
        while (!kEndsText[static_cast<unsigned char>(*runEnd)]) {
            ++runEnd;
        }
        if (runEnd != cursor && !sink.PutText(cursor, static_cast<size_t>(runEnd - cursor))) {
            step = Step::kOverflow;
            break;
        }
        if (*runEnd == '\0') {
            break;
        }
        FormatDirective directive;
        cursor = DirectConversion(runEnd, directive);
        if (cursor == nullptr) {
            cursor = runEnd;
            if (WalkDirective(cursor, directive, step, args, sink) == nullptr) {
                if (step != Step::kContinue) {
                    break;
                }
                continue;
            }
        }
        step = Convert(*cursor, directive, args, area, sink);
        if (step != Step::kContinue) {
            break;
        }
    }
    if (step == Step::kFormatError) {
        buffer[0] = '\0';
        return kEngineFormatError;
    }
    if (step == Step::kOverflow || sink.Room() == 0) {
        buffer[size - 1] = '\0';
        return kEngineTruncated;
    }
    *sink.Cursor() = '\0';
    return size - sink.Room();
}

}  // namespace

int RunFormatEngine(char* buffer, size_t size, const char* format, FormatArguments& args)
{
    return RunEngine(buffer, static_cast<int>(size), format, args);
}

}  // namespace bounds_checked::detail

int SecVsnprintfImpl(char* buffer, size_t size, const char* format, va_list args)
{
    // Called directly, the engine refuses what the entry points refuse before
    // calling it: it has no buffer to terminate within.
    if (buffer == nullptr || format == nullptr || size == 0 || size > SEC_MAX_DEST_LEN) {
        return bounds_checked::detail::kEngineFormatError;
    }
    bounds_checked::detail::FormatArguments arguments;
    va_copy(arguments.list, args);
    const int result = bounds_checked::detail::RunFormatEngine(buffer, size, format, arguments);
    va_end(arguments.list);
    return result;
}
