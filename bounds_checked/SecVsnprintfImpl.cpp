// The formatted-output engine shared by the sprintf_s family. It walks the
// format through the class and next-state tables, builds each conversion in the
// per-conversion record, writes into the caller's buffer while counting the room
// left, and stops at the first overflow or format error. All working state lives
// in this frame: integer digits are built in a fixed area, floating values are
// formatted by the platform into that area or into a heap block when they need
// more room.
#include <array>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>

#include "bounds_checked/bounds_checked.h"
#include "bounds_checked/detail/FormatEngine.h"
#include "bounds_checked/detail/FormatSpec.h"
#include "bounds_checked/detail/FormatTables.h"
#include "bounds_checked/detail/SecFormatFloat.h"

namespace bounds_checked::detail {
namespace {

// A width digit is refused once the width already exceeds this, a '*' width
// below kMinStarWidth is refused; likewise for the precision.
constexpr int kMaxWidthBeforeDigit = 21474836;
constexpr int kMinStarWidth = -214748360;
constexpr int kMaxPrecisionBeforeDigit = 21474836;
constexpr int kMaxStarPrecision = 214748360;

// Integer digits (with their precision zeros, capped here) are built backwards
// from the end of this area; it also receives floating text that fits.
constexpr size_t kDigitAreaSize = 512;
constexpr int kMaxIntegerPrecision = static_cast<int>(kDigitAreaSize);
constexpr size_t kFloatSpecAreaSize = 16;
constexpr size_t kWideCharAreaSize = 16;
static_assert(MB_LEN_MAX <= kWideCharAreaSize, "one multibyte character must fit its area");

// Texts of this length or more are copied as one block, shorter ones with a
// few fixed-size moves.
constexpr int kBlockCopyLength = 12;

// The 17th character is the letter of the alternate-form hexadecimal prefix.
constexpr char kLowerDigits[] = "0123456789abcdefx";
constexpr char kUpperDigits[] = "0123456789ABCDEFX";
constexpr size_t kHexPrefixLetter = 16;

constexpr char kNullText[] = "(null)";
constexpr wchar_t kNullWideText[] = L"(null)";
constexpr char kNilText[] = "(nil)";

// Floating scratch: the longest text of a value is below precision + extra
// characters (a width beyond that needs width + kWidthScratchExtra); larger
// precisions are not formatted at all.
constexpr int64_t kDoubleScratchExtra = 351;
constexpr int64_t kLongDoubleScratchExtra = 4974;
constexpr int64_t kWidthScratchExtra = 2;
constexpr int kMaxDoublePrecision = 214748011;
constexpr int kMaxLongDoublePrecision = 214743388;
constexpr int kDefaultFloatPrecision = 6;

struct FlagLetter {
    uint32_t flag;
    char letter;
};

// The flag characters, in the order they are handed to the platform.
constexpr FlagLetter kFlagLetters[] = {
    {kFlagMinus, '-'},
    {kFlagPlus, '+'},
    {kFlagSpace, ' '},
    {kFlagAlternate, '#'},
    {kFlagZeroPad, '0'},
};

// '%', the flags, "*.*", 'L' and the letter, then NUL.
static_assert(1 + std::size(kFlagLetters) + 3 + 1 + 1 + 1 <= kFloatSpecAreaSize,
              "the floating specification must fit its area");

// Two decimal digits per entry, "00" to "99".
constexpr std::array<char, 200> MakeDecimalPairs()
{
    std::array<char, 200> pairs{};
    for (size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}
constexpr std::array<char, 200> kDecimalPairs = MakeDecimalPairs();

enum class Step : uint8_t { kContinue, kOverflow, kFormatError };

// The arguments, walked once in order; a struct so that every helper consumes
// from the same list.
struct Arguments {
    va_list list;
};

// Writes into the caller's buffer. Every byte takes one from the room; a write
// that finds no room left overflows and writes only what fits.
class OutputSink {
public:
    OutputSink(char* buffer, int size) : mCursor(buffer), mRoom(size) {}

    bool Put(char c)
    {
        if (mRoom == 0) {
            return false;
        }
        *mCursor++ = c;
        --mRoom;
        return true;
    }

    bool PutRepeated(char c, int64_t count)
    {
        if (count <= 0) {
            return true;
        }
        const bool fits = count <= mRoom;
        const int written = fits ? static_cast<int>(count) : mRoom;
        memset(mCursor, c, static_cast<size_t>(written));
        Advance(written);
        return fits;
    }

    bool PutText(const char* text, int length)
    {
        const bool fits = length <= mRoom;
        const int written = fits ? length : mRoom;
        if (written >= kBlockCopyLength) {
            memcpy(mCursor, text, static_cast<size_t>(written));
        } else {
            CopyShort(mCursor, text, written);
        }
        Advance(written);
        return fits;
    }

    int Room() const { return mRoom; }
    char* Cursor() const { return mCursor; }

private:
    // Copies fewer than kBlockCopyLength bytes with two overlapping moves of the
    // widest size that fits, reading and writing only the length's bytes.
    static void CopyShort(char* to, const char* from, int length)
    {
        const size_t n = static_cast<size_t>(length);
        if (n >= 8) {
            memcpy(to, from, 8);
            memcpy(to + n - 8, from + n - 8, 8);
        } else if (n >= 4) {
            memcpy(to, from, 4);
            memcpy(to + n - 4, from + n - 4, 4);
        } else if (n > 0) {
            to[0] = from[0];
            to[n / 2] = from[n / 2];
            to[n - 1] = from[n - 1];
        }
    }

    void Advance(int count)
    {
        mCursor += count;
        mRoom -= count;
    }

    char* mCursor;
    int mRoom;
};

int SaturatedLength(size_t length)
{
    return length > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
}

void AddFlag(FormatSpec& spec, unsigned char letter)
{
    for (const FlagLetter& entry : kFlagLetters) {
        if (entry.letter == letter) {
            spec.flags |= entry.flag;
            return;
        }
    }
}

Step ParseWidth(FormatSpec& spec, unsigned char c, uint8_t previousState, Arguments& args)
{
    if (c == '*') {
        int width = va_arg(args.list, int);
        if (width < 0) {
            if (width < kMinStarWidth) {
                return Step::kFormatError;
            }
            spec.flags |= kFlagMinus;
            width = -width;
        }
        spec.width = width;
        return Step::kContinue;
    }
    // A flag between width digits starts the width again.
    if (previousState != kStateWidth) {
        spec.width = 0;
    }
    if (spec.width > kMaxWidthBeforeDigit) {
        return Step::kFormatError;
    }
    spec.width = spec.width * 10 + (c - '0');
    return Step::kContinue;
}

Step ParsePrecision(FormatSpec& spec, unsigned char c, Arguments& args)
{
    if (c == '*') {
        const int precision = va_arg(args.list, int);
        if (precision > kMaxStarPrecision) {
            return Step::kFormatError;
        }
        spec.precision = precision < 0 ? kPrecisionAbsent : precision;
        return Step::kContinue;
    }
    if (spec.precision > kMaxPrecisionBeforeDigit) {
        return Step::kFormatError;
    }
    spec.precision = spec.precision * 10 + (c - '0');
    return Step::kContinue;
}

bool IsIntegerConversion(char c)
{
    return c == 'd' || c == 'i' || c == 'o' || c == 'u' || c == 'x' || c == 'X';
}

// Records one size prefix letter. I64 and I32 consume their digits. Returns
// false for an I that neither of those nor an integer conversion follows: that I
// is plain text.
bool ParseSize(FormatSpec& spec, const char*& cursor)
{
    switch (*cursor) {
    case 'h':
        spec.flags |= (spec.flags & kFlagShort) != 0 ? kFlagChar : kFlagShort;
        return true;
    case 'l':
        spec.flags |= (spec.flags & kFlagLong) != 0 ? kFlagInt64 : kFlagLong;
        return true;
    case 'L':
    case 'q':
        spec.flags |= kFlagLongDouble | kFlagInt64;
        return true;
    case 'j':
        spec.flags |= kFlagInt64;
        return true;
    case 'z':
    case 'Z':
    case 't':
        spec.flags |= kFlagSizeT;
        return true;
    case 'w':
        spec.flags |= kFlagWide;
        return true;
    case 'I':
        if (cursor[1] == '6' && cursor[2] == '4') {
            spec.flags |= kFlagInt64;
            cursor += 2;
            return true;
        }
        if (cursor[1] == '3' && cursor[2] == '2') {
            cursor += 2;
            return true;
        }
        if (IsIntegerConversion(cursor[1])) {
            spec.flags |= kFlagInt64;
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

uint64_t ReadUnsigned(uint32_t flags, Arguments& args)
{
    if ((flags & kFlagInt64) != 0) {
        return va_arg(args.list, unsigned long long);
    }
    if ((flags & (kFlagLong | kFlagSizeT)) != 0) {
        return va_arg(args.list, unsigned long);
    }
    const unsigned value = va_arg(args.list, unsigned);
    if ((flags & kFlagChar) != 0) {
        return static_cast<unsigned char>(value);
    }
    if ((flags & kFlagShort) != 0) {
        return static_cast<unsigned short>(value);
    }
    return value;
}

int64_t ReadSigned(uint32_t flags, Arguments& args)
{
    if ((flags & kFlagInt64) != 0) {
        return va_arg(args.list, long long);
    }
    if ((flags & (kFlagLong | kFlagSizeT)) != 0) {
        return va_arg(args.list, long);
    }
    const int value = va_arg(args.list, int);
    if ((flags & kFlagChar) != 0) {
        return static_cast<signed char>(value);
    }
    if ((flags & kFlagShort) != 0) {
        return static_cast<short>(value);
    }
    return value;
}

// Writes the digits of value backwards so that the last one lands just before
// end; returns the first digit (end itself for a zero value).
template <typename UInt>
char* BuildDigits(char* end, UInt value, unsigned radix, const char* digits)
{
    char* first = end;
    if (radix == 16) {
        for (; value != 0; value >>= 4) {
            *--first = digits[value & 0xF];
        }
    } else if (radix == 8) {
        for (; value != 0; value >>= 3) {
            *--first = digits[value & 0x7];
        }
    } else {
        for (; value >= 100; value /= 100) {
            first -= 2;
            memcpy(first, &kDecimalPairs[2 * (value % 100)], 2);
        }
        if (value >= 10) {
            first -= 2;
            memcpy(first, &kDecimalPairs[2 * value], 2);
        } else if (value != 0) {
            *--first = digits[value];
        }
    }
    return first;
}

// Builds the digits of an integer conversion in the digit area and sets the
// record's text and prefix. The sign, if any, is already in the record's flags.
void FormatIntegerText(FormatSpec& spec, uint64_t value, char* area)
{
    char* const end = area + kDigitAreaSize;
    char* first = value <= UINT32_MAX ? BuildDigits(end, static_cast<uint32_t>(value), spec.radix, spec.digits)
                                      : BuildDigits(end, value, spec.radix, spec.digits);
    int minimumDigits = 1;
    if (spec.precision != kPrecisionAbsent) {
        if ((spec.flags & kFlagPointer) == 0) {
            spec.flags &= ~kFlagZeroPad;
        }
        minimumDigits = spec.precision < kMaxIntegerPrecision ? spec.precision : kMaxIntegerPrecision;
    }
    while (end - first < minimumDigits) {
        *--first = '0';
    }
    // At most 22 digits come from the value, so the added '0' always finds room:
    // a 512-digit text already starts with '0'.
    if (spec.radix == 8 && (spec.flags & kFlagAlternate) != 0 && (first == end || *first != '0')) {
        *--first = '0';
    }
    if ((spec.flags & kFlagSigned) != 0) {
        if ((spec.flags & kFlagNegative) != 0) {
            spec.prefix[spec.prefixLength++] = '-';
        } else if ((spec.flags & kFlagPlus) != 0) {
            spec.prefix[spec.prefixLength++] = '+';
        } else if ((spec.flags & kFlagSpace) != 0) {
            spec.prefix[spec.prefixLength++] = ' ';
        }
    } else if (spec.radix == 16 && value != 0 && (spec.flags & (kFlagAlternate | kFlagPointer)) != 0) {
        spec.prefix[spec.prefixLength++] = '0';
        spec.prefix[spec.prefixLength++] = spec.digits[kHexPrefixLetter];
    }
    spec.text = first;
    spec.textLength = static_cast<int>(end - first);
}

void FormatPointer(FormatSpec& spec, Arguments& args, char* area)
{
    const void* pointer = va_arg(args.list, void*);
    if (pointer == nullptr) {
        spec.flags &= ~kFlagZeroPad;
        spec.text = kNilText;
        spec.textLength = static_cast<int>(sizeof(kNilText) - 1);
        return;
    }
    spec.flags |= kFlagPointer;
    spec.precision = 0;
    spec.radix = 16;
    spec.digits = kLowerDigits;
    FormatIntegerText(spec, reinterpret_cast<uintptr_t>(pointer), area);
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

Step PutWideText(OutputSink& sink, const wchar_t* text, int length)
{
    char multibyte[kWideCharAreaSize + 1];
    for (int i = 0; i < length; ++i) {
        const int bytes = wctomb(multibyte, text[i]);
        if (bytes < 1) {
            return Step::kFormatError;
        }
        if (!sink.PutText(multibyte, bytes)) {
            return Step::kOverflow;
        }
    }
    return Step::kContinue;
}

// Pads the record's text to its width: spaces before the prefix, or zeros after
// it, or spaces after the text when left-justified.
Step WriteConversion(OutputSink& sink, const FormatSpec& spec)
{
    const int64_t padding = int64_t{spec.width} - spec.textLength - spec.prefixLength;
    if (padding <= 0 && !spec.textIsWide) {
        const bool fits = sink.PutText(spec.prefix, spec.prefixLength) &&
                          sink.PutText(static_cast<const char*>(spec.text), spec.textLength);
        return fits ? Step::kContinue : Step::kOverflow;
    }
    const bool leftJustify = (spec.flags & kFlagMinus) != 0;
    const bool zeroPad = !leftJustify && (spec.flags & kFlagZeroPad) != 0;
    if (!leftJustify && !zeroPad && !sink.PutRepeated(' ', padding)) {
        return Step::kOverflow;
    }
    if (!sink.PutText(spec.prefix, spec.prefixLength)) {
        return Step::kOverflow;
    }
    if (zeroPad && !sink.PutRepeated('0', padding)) {
        return Step::kOverflow;
    }
    if (spec.textIsWide) {
        const Step step = PutWideText(sink, static_cast<const wchar_t*>(spec.text), spec.textLength);
        if (step != Step::kContinue) {
            return step;
        }
    } else if (!sink.PutText(static_cast<const char*>(spec.text), spec.textLength)) {
        return Step::kOverflow;
    }
    if (leftJustify && !sink.PutRepeated(' ', padding)) {
        return Step::kOverflow;
    }
    return Step::kContinue;
}

// '%', the flags, '*' for both width and precision, 'L' for a long double and the
// letter. Size prefixes never reach the platform, which reads some of them (ll,
// I, w) differently from this engine.
void BuildFloatSpec(char* out, uint32_t flags, char conversion)
{
    *out++ = '%';
    for (const FlagLetter& entry : kFlagLetters) {
        if ((flags & entry.flag) != 0) {
            *out++ = entry.letter;
        }
    }
    *out++ = '*';
    *out++ = '.';
    *out++ = '*';
    if ((flags & kFlagLongDouble) != 0) {
        *out++ = 'L';
    }
    *out++ = conversion;
    *out = '\0';
}

// The value is always read, also when it is not formatted, so that the
// conversions after it read their own arguments.
Step FormatFloat(char conversion, const FormatSpec& spec, Arguments& args, char* area, OutputSink& sink)
{
    const bool isLongDouble = (spec.flags & kFlagLongDouble) != 0;
    long double longValue = 0;
    double value = 0;
    if (isLongDouble) {
        longValue = va_arg(args.list, long double);
    } else {
        value = va_arg(args.list, double);
    }
    int precision = spec.precision == kPrecisionAbsent ? kDefaultFloatPrecision : spec.precision;
    if ((conversion == 'g' || conversion == 'G') && precision == 0) {
        precision = 1;
    }
    if (precision > (isLongDouble ? kMaxLongDoublePrecision : kMaxDoublePrecision)) {
        return Step::kContinue;
    }
    int64_t scratchSize = precision + (isLongDouble ? kLongDoubleScratchExtra : kDoubleScratchExtra);
    if (spec.width > scratchSize) {
        scratchSize = spec.width + kWidthScratchExtra;
    }
    char* scratch = area;
    char* heapBlock = nullptr;
    if (scratchSize > static_cast<int64_t>(kDigitAreaSize)) {
        heapBlock = static_cast<char*>(malloc(static_cast<size_t>(scratchSize)));
        if (heapBlock == nullptr) {
            return Step::kContinue;
        }
        scratch = heapBlock;
    }
    char floatSpec[kFloatSpecAreaSize];
    BuildFloatSpec(floatSpec, spec.flags, conversion);
    const int width = (spec.flags & kFlagMinus) != 0 ? -spec.width : spec.width;
    int length = isLongDouble ? SecFormatFloat(scratch, floatSpec, width, precision, longValue)
                              : SecFormatFloat(scratch, floatSpec, width, precision, value);
    if (length < 0 || length >= scratchSize) {
        length = 0;
    }
    const bool fits = sink.PutText(scratch, length);
    free(heapBlock);
    return fits ? Step::kContinue : Step::kOverflow;
}

Step Convert(char conversion, FormatSpec& spec, Arguments& args, char* area, OutputSink& sink)
{
    wchar_t wideChar = L'\0';
    switch (conversion) {
    case 'd':
    case 'i': {
        const int64_t value = ReadSigned(spec.flags, args);
        spec.flags |= kFlagSigned;
        uint64_t magnitude = static_cast<uint64_t>(value);
        if (value < 0) {
            spec.flags |= kFlagNegative;
            magnitude = 0 - magnitude;
        }
        spec.digits = kLowerDigits;
        FormatIntegerText(spec, magnitude, area);
        break;
    }
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        spec.radix = conversion == 'u' ? 10 : conversion == 'o' ? 8 : 16;
        spec.digits = conversion == 'X' ? kUpperDigits : kLowerDigits;
        FormatIntegerText(spec, ReadUnsigned(spec.flags, args), area);
        break;
    case 'p':
        FormatPointer(spec, args, area);
        break;
    case 'c':
    case 'C':
        spec.flags &= ~kFlagZeroPad;
        spec.textLength = 1;
        if (IsWideText(conversion, spec.flags)) {
            wideChar = static_cast<wchar_t>(va_arg(args.list, wint_t));
            spec.text = &wideChar;
            spec.textIsWide = true;
        } else {
            area[0] = static_cast<char>(va_arg(args.list, int));
            spec.text = area;
        }
        break;
    case 's':
    case 'S':
        spec.flags &= ~kFlagZeroPad;
        if (IsWideText(conversion, spec.flags)) {
            const wchar_t* text = va_arg(args.list, const wchar_t*);
            text = text != nullptr ? text : kNullWideText;
            spec.text = text;
            spec.textIsWide = true;
            spec.textLength = WideLength(text, spec.precision);
        } else {
            const char* text = va_arg(args.list, const char*);
            text = text != nullptr ? text : kNullText;
            spec.text = text;
            spec.textLength = NarrowLength(text, spec.precision);
        }
        break;
    default:  // e E f F g G
        return FormatFloat(conversion, spec, args, area, sink);
    }
    return WriteConversion(sink, spec);
}

int RunEngine(char* buffer, int size, const char* format, Arguments& args)
{
    OutputSink sink(buffer, size);
    char area[kDigitAreaSize];
    FormatSpec spec;
    uint8_t state = kStateText;
    Step step = Step::kContinue;
    for (const char* cursor = format; *cursor != '\0' && step == Step::kContinue; ++cursor) {
        const unsigned char c = static_cast<unsigned char>(*cursor);
        uint8_t next = kNextState[kCharClass[c]][state];
        switch (next) {
        case kStateText: {
            // Plain text up to the next '%' or the end goes out as one block; the
            // scan stops one byte past the room, where the output overflows.
            const char* runEnd = cursor + 1;
            const char* const scanLimit = cursor + sink.Room();
            while (runEnd <= scanLimit && *runEnd != '\0' && *runEnd != '%') {
                ++runEnd;
            }
            step = sink.PutText(cursor, static_cast<int>(runEnd - cursor)) ? Step::kContinue : Step::kOverflow;
            cursor = runEnd - 1;
            break;
        }
        case kStatePercent:
            spec = FormatSpec{};
            break;
        case kStateFlag:
            AddFlag(spec, c);
            break;
        case kStateWidth:
            step = ParseWidth(spec, c, state, args);
            break;
        case kStateDot:
            spec.precision = 0;
            break;
        case kStatePrecision:
            step = ParsePrecision(spec, c, args);
            break;
        case kStateSize:
            if (!ParseSize(spec, cursor)) {
                // A lone I ends the conversion: it is written as text and the
                // '%' and everything after it up to the I produce nothing.
                step = sink.Put('I') ? Step::kContinue : Step::kOverflow;
                next = kStateText;
            }
            break;
        case kStateConversion:
            step = Convert(static_cast<char>(c), spec, args, area, sink);
            break;
        default:
            step = Step::kFormatError;
            break;
        }
        state = next;
    }
    const bool unfinished = step == Step::kContinue && state != kStateText && state != kStateConversion;
    if (step == Step::kFormatError || unfinished) {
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

int RunFormatEngine(char* buffer, size_t size, const char* format, va_list args)
{
    Arguments arguments;
    va_copy(arguments.list, args);
    const int result = RunEngine(buffer, static_cast<int>(size), format, arguments);
    va_end(arguments.list);
    return result;
}

}  // namespace bounds_checked::detail

int SecVsnprintfImpl(char* buffer, size_t size, const char* format, va_list args)
{
    // Called directly, the engine refuses what the entry points refuse before
    // calling it: it has no buffer to terminate within.
    if (buffer == nullptr || format == nullptr || size == 0 || size > SEC_MAX_DEST_LEN) {
        return bounds_checked::detail::kEngineFormatError;
    }
    return bounds_checked::detail::RunFormatEngine(buffer, size, format, args);
}
