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
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <new>

#include "bounds_checked/bounds_checked.h"
#include "bounds_checked/detail/FormatEngine.h"
#include "bounds_checked/detail/FormatDirective.h"
#include "bounds_checked/detail/FormatTables.h"
#include "bounds_checked/detail/IntegerDigits.h"
#include "bounds_checked/detail/SecFormatFloat.h"

namespace bounds_checked::detail {
namespace {

// A width digit is refused once the width already exceeds this, a '*' width
// below kMinStarWidth is refused; likewise for the precision.
constexpr int kMaxWidthBeforeDigit = 21474836;
constexpr int kMinStarWidth = -214748360;
constexpr int kMaxPrecisionBeforeDigit = 21474836;
constexpr int kMaxStarPrecision = 214748360;
constexpr int kMinPrecisionBeforeDigit = INT_MIN / 10;

// Integer digits (with their precision zeros, capped here) are built backwards
// from the end of this area; it also receives floating text that fits.
constexpr size_t kDigitAreaSize = 512;
constexpr int kMaxIntegerPrecision = static_cast<int>(kDigitAreaSize);
constexpr size_t kFloatSpecAreaSize = 16;
constexpr size_t kWideCharAreaSize = 16;
static_assert(MB_LEN_MAX <= kWideCharAreaSize, "one multibyte character must fit its area");

// Texts of this length or more are copied as one block, shorter ones with a
// few fixed-size moves; runs of padding up to kShortRun bytes are such moves too.
constexpr size_t kBlockCopyLength = 12;
constexpr size_t kShortRun = 16;
constexpr char kSpaceRun[] = "                ";
constexpr char kZeroRun[] = "0000000000000000";
static_assert(sizeof(kSpaceRun) == kShortRun + 1 && sizeof(kZeroRun) == kShortRun + 1, "one short run each");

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
              "the floating directive must fit its area");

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

enum class Step : uint8_t { kContinue, kOverflow, kFormatError };

// Copies a count below kBlockCopyLength, or up to kShortRun, with two
// overlapping moves of the widest size that fits, reading and writing only the
// count's bytes.
inline __attribute__((always_inline)) void CopyShort(char* to, const char* from, size_t n)
{
    if (n >= 8) {
        memcpy(to, from, 8);
        memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        memcpy(to, from, 4);
        memcpy(to + n - 4, from + n - 4, 4);
    } else if (n >= 2) {
        memcpy(to, from, 2);
        memcpy(to + n - 2, from + n - 2, 2);
    } else if (n == 1) {
        to[0] = from[0];
    }
}

// Writes count copies of the byte that run (kShortRun of them) is made of.
inline __attribute__((always_inline)) void Fill(char* to, const char* run, size_t count)
{
    if (count <= kShortRun) {
        CopyShort(to, run, count);
    } else {
        memset(to, run[0], count);
    }
}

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

    bool PutRepeated(const char* run, int64_t count)
    {
        if (count <= 0) {
            return true;
        }
        const bool fits = count <= mRoom;
        const int written = fits ? static_cast<int>(count) : mRoom;
        Fill(mCursor, run, static_cast<size_t>(written));
        Advance(written);
        return fits;
    }

    bool PutText(const char* text, size_t length)
    {
        const bool fits = length <= static_cast<size_t>(mRoom);
        const size_t written = fits ? length : static_cast<size_t>(mRoom);
        if (written >= kBlockCopyLength) {
            memcpy(mCursor, text, written);
        } else {
            CopyShort(mCursor, text, written);
        }
        Advance(static_cast<int>(written));
        return fits;
    }

    bool Fits(int64_t count) const { return count <= mRoom; }

    // Hands out the next count bytes, which Fits has confirmed.
    char* Take(int count)
    {
        char* const at = mCursor;
        Advance(count);
        return at;
    }

    int Room() const { return mRoom; }
    char* Cursor() const { return mCursor; }

private:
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

Step ParseWidth(FormatSpec& spec, unsigned char c, uint8_t previousState, FormatArguments& args)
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

Step ParsePrecision(FormatSpec& spec, unsigned char c, FormatArguments& args)
{
    if (c == '*') {
        const int precision = va_arg(args.list, int);
        if (precision > kMaxStarPrecision) {
            return Step::kFormatError;
        }
        spec.precision = precision < 0 ? kPrecisionAbsent : precision;
        return Step::kContinue;
    }
    // Digits after a negative (absent) '*' precision drive it further below
    // zero; it is refused before it would leave the int range.
    if (spec.precision > kMaxPrecisionBeforeDigit || spec.precision < kMinPrecisionBeforeDigit) {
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
        spec.flags |= kFlagIntMax;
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

Step PutWideText(OutputSink& sink, const wchar_t* text, int length)
{
    char multibyte[kWideCharAreaSize + 1];
    for (int i = 0; i < length; ++i) {
        const int bytes = wctomb(multibyte, text[i]);
        if (bytes < 1) {
            return Step::kFormatError;
        }
        if (!sink.PutText(multibyte, static_cast<size_t>(bytes))) {
            return Step::kOverflow;
        }
    }
    return Step::kContinue;
}

// Pads a conversion's text to the width, writing as much as fits: spaces before
// the prefix, or zeros after it, or spaces after the text when left-justified.
Step WriteConversion(OutputSink& sink, const ConversionText& text, uint32_t flags, int width)
{
    const int64_t padding = int64_t{width} - text.length - text.prefixLength;
    if (padding <= 0 && text.prefixLength == 0 && !text.isWide) {
        return sink.PutText(static_cast<const char*>(text.text), static_cast<size_t>(text.length)) ? Step::kContinue
                                                                                                  : Step::kOverflow;
    }
    const bool leftJustify = (flags & kFlagMinus) != 0;
    const bool zeroPad = !leftJustify && (flags & kFlagZeroPad) != 0;
    if (!leftJustify && !zeroPad && !sink.PutRepeated(kSpaceRun, padding)) {
        return Step::kOverflow;
    }
    if (!sink.PutText(text.prefix, static_cast<size_t>(text.prefixLength))) {
        return Step::kOverflow;
    }
    if (zeroPad && !sink.PutRepeated(kZeroRun, padding)) {
        return Step::kOverflow;
    }
    if (text.isWide) {
        const Step step = PutWideText(sink, static_cast<const wchar_t*>(text.text), text.length);
        if (step != Step::kContinue) {
            return step;
        }
    } else if (!sink.PutText(static_cast<const char*>(text.text), static_cast<size_t>(text.length))) {
        return Step::kOverflow;
    }
    if (leftJustify && !sink.PutRepeated(kSpaceRun, padding)) {
        return Step::kOverflow;
    }
    return Step::kContinue;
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

// Writes an integer conversion: its digits, the zeros its precision asks for
// (and '#' with octal), its prefix and its padding. The sign, if any, is already
// in the flags. When the whole conversion fits, every part goes straight into
// the buffer.
inline __attribute__((always_inline)) Step WriteInteger(OutputSink& sink, FormatSpec spec, uint64_t value, unsigned radix, const char* digits, char* area)
{
    uint32_t flags = spec.flags;
    int minimumDigits = 1;
    if (spec.precision != kPrecisionAbsent) {
        if ((flags & kFlagPointer) == 0) {
            flags &= ~kFlagZeroPad;
        }
        minimumDigits = spec.precision < kMaxIntegerPrecision ? spec.precision : kMaxIntegerPrecision;
    }
    const int digitCount = CountDigits(value, radix);
    int zeros = minimumDigits > digitCount ? minimumDigits - digitCount : 0;
    // Octal with '#' starts with a '0', also when there are no digits. At most
    // 22 digits come from the value, so with a 512-digit precision the text
    // already starts with '0' and still fits the area.
    if (radix == 8 && (flags & kFlagAlternate) != 0 && zeros == 0) {
        zeros = 1;
    }
    const IntegerPrefix prefix = MakeIntegerPrefix(flags, value, radix, digits);
    const int length = zeros + digitCount + prefix.length;
    const int64_t padding = int64_t{spec.width} - length;
    const int64_t total = padding > 0 ? spec.width : length;
    if (!sink.Fits(total)) {
        return WriteCutInteger(sink, flags, spec.width, prefix, zeros, value, radix, digits, area);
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
    out += digitCount;
    WriteDigits(out, value, radix, digits);
    if (padding > 0 && leftJustify) {
        Fill(out, kSpaceRun, static_cast<size_t>(padding));
    }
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
Step FormatFloat(char conversion, const FormatSpec& spec, FormatArguments& args, char* area, OutputSink& sink)
{
    const bool isLongDouble = (spec.flags & kFlagLongDouble) != 0;
    long double longValue = 0;
    double value = 0;
    if (isLongDouble) {
        longValue = va_arg(args.list, long double);
    } else {
        value = va_arg(args.list, double);
    }
    // Every negative precision is absent, as the platform reads it; the scratch
    // size is reckoned from the precision the platform will use.
    int precision = spec.precision < 0 ? kDefaultFloatPrecision : spec.precision;
    if ((conversion == 'g' || conversion == 'G') && precision == 0) {
        precision = 1;
    }
    if (precision > (isLongDouble ? kMaxLongDoublePrecision : kMaxDoublePrecision)) {
        return Step::kContinue;
    }
    if (!isLongDouble) {
        const ExactFloatText exact = FormatDoubleExact(area, kDigitAreaSize, value, conversion, spec.flags, precision);
        if (exact.length >= 0) {
            ConversionText text;
            text.prefix[0] = exact.sign;
            text.prefixLength = exact.sign != '\0' ? 1 : 0;
            text.text = area;
            text.length = exact.length;
            return WriteConversion(sink, text, exact.isFinite ? spec.flags : spec.flags & ~kFlagZeroPad, spec.width);
        }
    }
    int64_t scratchSize = precision + (isLongDouble ? kLongDoubleScratchExtra : kDoubleScratchExtra);
    if (spec.width > scratchSize) {
        scratchSize = spec.width + kWidthScratchExtra;
    }
    char* scratch = area;
    char* heapBlock = nullptr;
    if (scratchSize > static_cast<int64_t>(kDigitAreaSize)) {
        // The non-throwing new: without memory the conversion is skipped.
        heapBlock = new (std::nothrow) char[static_cast<size_t>(scratchSize)];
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
    const bool fits = sink.PutText(scratch, static_cast<size_t>(length));
    delete[] heapBlock;
    return fits ? Step::kContinue : Step::kOverflow;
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
    return sink.PutText(text, static_cast<size_t>(NarrowLength(text, precision))) ? Step::kContinue
                                                                                  : Step::kOverflow;
}

// c, C, s and S: one character or a string, narrow or wide, padded to the width.
Step ConvertText(char conversion, const FormatSpec& spec, FormatArguments& args, char* area, OutputSink& sink)
{
    const bool isWide = IsWideText(conversion, spec.flags);
    // Laid out for the common narrow string without a width.
    if (__builtin_expect(conversion == 's' && spec.width == 0 && !isWide, 1)) {
        return PutNarrowString(spec.precision, args, sink);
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
        text.length = WideLength(wide, spec.precision);
    } else {
        const char* const narrow = ReadNarrowString(args);
        text.text = narrow;
        text.length = NarrowLength(narrow, spec.precision);
    }
    return WriteConversion(sink, text, spec.flags & ~kFlagZeroPad, spec.width);
}

Step WriteNullPointer(const FormatSpec& spec, OutputSink& sink)
{
    ConversionText text;
    text.text = kNilText;
    text.length = static_cast<int>(sizeof(kNilText) - 1);
    return WriteConversion(sink, text, spec.flags & ~kFlagZeroPad, spec.width);
}

// Performs the conversion the letter names. The integer conversions share one
// writer, inlined here with the engine's loop around it.
inline __attribute__((always_inline)) Step Convert(char conversion, FormatSpec spec, FormatArguments& args, char* area,
                                                   OutputSink& sink)
{
    uint64_t value = 0;
    unsigned radix = 10;
    const char* digits = kLowerDigits;
    switch (conversion) {
    case 'd':
    case 'i': {
        const int64_t signedValue = ReadSigned(spec.flags, args);
        spec.flags |= kFlagSigned;
        value = static_cast<uint64_t>(signedValue);
        if (signedValue < 0) {
            spec.flags |= kFlagNegative;
            value = 0 - value;
        }
        break;
    }
    case 'u':
        value = ReadUnsigned(spec.flags, args);
        break;
    case 'o':
        radix = 8;
        value = ReadUnsigned(spec.flags, args);
        break;
    case 'x':
    case 'X':
        radix = 16;
        digits = conversion == 'X' ? kUpperDigits : kLowerDigits;
        value = ReadUnsigned(spec.flags, args);
        break;
    case 'p':
        value = reinterpret_cast<uintptr_t>(va_arg(args.list, void*));
        if (value == 0) {
            return WriteNullPointer(spec, sink);
        }
        spec.flags |= kFlagPointer;
        spec.precision = 0;
        radix = 16;
        break;
    case 'c':
    case 'C':
    case 's':
    case 'S':
        return ConvertText(conversion, spec, args, area, sink);
    default:  // e E f F g G
        return FormatFloat(conversion, spec, args, area, sink);
    }
    return WriteInteger(sink, spec, value, radix, digits, area);
}

// A conversion letter right after '%', or after l or ll, needs no walk through
// the tables, which would take exactly these steps. Returns the letter's place
// with the size recorded, or null when the directive needs the walk.
const char* DirectConversion(const char* percent, FormatSpec& spec)
{
    const char* letter = percent + 1;
    if (*letter == 'l') {
        spec.flags = kFlagLong;
        if (*++letter == 'l') {
            spec.flags |= kFlagInt64;
            ++letter;
        }
    }
    return kCharClass[static_cast<unsigned char>(*letter)] == kClassConversion ? letter : nullptr;
}

// Walks one directive from its '%' through the tables and records it in
// spec. Returns the conversion letter's place, or null when the walk ended
// otherwise: at a second '%' (printed as one), at an I that is plain text
// (printed), or at a byte the tables refuse, the format's end among them
// (step then tells). The cursor is left on the last byte walked.
const char* WalkDirective(const char*& cursor, FormatSpec& spec, Step& step, FormatArguments& args,
                              OutputSink& sink)
{
    spec = FormatSpec{};
    uint8_t state = kStatePercent;
    for (;;) {
        const unsigned char c = static_cast<unsigned char>(*++cursor);
        const uint8_t next = kNextState[kCharClass[c]][state];
        switch (next) {
        case kStateText:  // only '%' right after '%' leads back to text
            step = sink.Put('%') ? Step::kContinue : Step::kOverflow;
            return nullptr;
        case kStateFlag:
            spec.flags |= kFlagOfByte[c];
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
        FormatSpec spec;
        cursor = DirectConversion(runEnd, spec);
        if (cursor == nullptr) {
            cursor = runEnd;
            if (WalkDirective(cursor, spec, step, args, sink) == nullptr) {
                if (step != Step::kContinue) {
                    break;
                }
                continue;
            }
        }
        step = Convert(*cursor, spec, args, area, sink);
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
