// The floating conversions of the formatted-output engine (e, E, f, F, g, G):
// the value is read, a short f or g is written from its exact digits, another
// double from the exact conversion where its text is certainly the platform's,
// and everything else is formatted by the platform, the engine adding the zeros
// past the type's last digit and the padding. Included by SecVsnprintfImpl.cpp
// alone, its functions static: local to the engine's source, the conversion's
// hot path is inlined into the engine's loop, and the calls to the rest save no
// more registers than those functions use.
#ifndef BOUNDS_CHECKED_DETAIL_FLOATCONVERSION_H
#define BOUNDS_CHECKED_DETAIL_FLOATCONVERSION_H

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>

#include "bounds_checked/detail/ConversionWriter.h"
#include "bounds_checked/detail/FormatDirective.h"
#include "bounds_checked/detail/FormatEngine.h"
#include "bounds_checked/detail/FormatFlagLetters.h"
#include "bounds_checked/detail/FormatLimits.h"
#include "bounds_checked/detail/IntegerDigits.h"
#include "bounds_checked/detail/OutputSink.h"
#include "bounds_checked/detail/SecFormatFloat.h"
#include "bounds_checked/detail/ShortDecimal.h"

namespace bounds_checked::detail {

// A value of these types has no nonzero digit past this many fractional places
// (the place of the smallest subnormal), and fewer significant digits than that:
// the platform formats at most this precision and the engine writes the zeros
// of a larger one itself.
constexpr int kDoubleDigitLimit = DBL_MANT_DIG - DBL_MIN_EXP;
constexpr int kLongDoubleDigitLimit = LDBL_MANT_DIG - LDBL_MIN_EXP;

// The platform's text of a value without width is below its precision plus
// these many characters (sign, integer digits, point, exponent).
constexpr int64_t kDoubleTextExtra = 351;
constexpr int64_t kLongDoubleTextExtra = 4974;
static_assert(kLongDoubleDigitLimit + kLongDoubleTextExtra <= 65536, "the floating scratch stays within 64 KiB");

// A floating conversion prints nothing when its precision is above these: the
// largest whose text (precision + the extra characters) is no longer than the
// largest '*' precision with room for a NUL and one spare byte.
constexpr int64_t kLongestFloatText = int64_t{kStarNumberLimit} + 2;
constexpr int kMaxDoublePrecision = static_cast<int>(kLongestFloatText - kDoubleTextExtra);
constexpr int kMaxLongDoublePrecision = static_cast<int>(kLongestFloatText - kLongDoubleTextExtra);
static_assert(kMaxDoublePrecision == 214748011 && kMaxLongDoublePrecision == 214743388,
              "the limits bounds_checked.h documents");
constexpr int kDefaultFloatPrecision = 6;

constexpr size_t kFloatDirectiveAreaSize = 16;
// '%', the flags, "*.*", 'L' and the letter, then NUL.
static_assert(1 + std::size(kFlagLetters) + 3 + 1 + 1 + 1 <= kFloatDirectiveAreaSize,
              "the floating directive must fit its area");

// '%', the flags, '*' for both width and precision, 'L' for a long double and the
// letter. Size prefixes never reach the platform, which reads some of them (ll,
// I, w) differently from this engine.
static void BuildFloatDirective(char* out, uint32_t flags, char conversion)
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

static bool IsFiniteValue(long double value, bool isLongDouble)
{
    return isLongDouble ? std::isfinite(value) : std::isfinite(static_cast<double>(value));
}

// A floating conversion the platform formats: without width, and to at most the
// digit limit of the value's type, into the frame's area or, for a longer text,
// a heap block of a fixed greatest size. The engine adds the precision's further
// zeros (before the exponent of e, E and of g, G with '#'; g and G without '#'
// drop trailing zeros) and the padding, writing only what the room holds. A
// block that cannot be had fails the call: the conversion's text is unknown.
// The directive comes by value: taken by reference, its address would make the
// engine's loop store every directive to memory for this one call.
__attribute__((noinline)) static Step FormatPlatformFloat(char conversion, FormatDirective directive, int precision,
                                                          long double value, bool isLongDouble, char* area,
                                                          OutputSink& sink)
{
    const int digitLimit = isLongDouble ? kLongDoubleDigitLimit : kDoubleDigitLimit;
    const int rendered = precision < digitLimit ? precision : digitLimit;
    const int64_t scratchSize = rendered + (isLongDouble ? kLongDoubleTextExtra : kDoubleTextExtra);
    char* scratch = area;
    char* heapBlock = nullptr;
    if (scratchSize > static_cast<int64_t>(kDigitAreaSize)) {
        heapBlock = new (std::nothrow) char[static_cast<size_t>(scratchSize)];
        if (heapBlock == nullptr) {
            return Step::kFormatError;
        }
        scratch = heapBlock;
    }
    char floatDirective[kFloatDirectiveAreaSize];
    BuildFloatDirective(floatDirective, directive.flags, conversion);
    constexpr int kNoWidth = 0;
    const int length = isLongDouble
                           ? SecFormatFloat(scratch, floatDirective, kNoWidth, rendered, value)
                           : SecFormatFloat(scratch, floatDirective, kNoWidth, rendered, static_cast<double>(value));
    Step step = Step::kFormatError;
    if (length >= 0 && length < scratchSize) {
        const bool isFinite = IsFiniteValue(value, isLongDouble);
        const bool dropsZeros = (conversion == 'g' || conversion == 'G') && (directive.flags & kFlagAlternate) == 0;
        ConversionText text;
        const bool hasSign = scratch[0] == '-' || scratch[0] == '+' || scratch[0] == ' ';
        text.prefix[0] = scratch[0];
        text.prefixLength = hasSign ? 1 : 0;
        int tailAt = length;
        if (isFinite && precision > rendered && !dropsZeros) {
            text.zerosAfter = precision - rendered;
            const char* const exponent = static_cast<const char*>(
                memrchr(scratch, conversion == 'E' || conversion == 'G' ? 'E' : 'e', static_cast<size_t>(length)));
            if (exponent != nullptr) {
                tailAt = static_cast<int>(exponent - scratch);
            }
        }
        text.text = scratch + text.prefixLength;
        text.length = tailAt - text.prefixLength;
        text.tail = scratch + tailAt;
        text.tailLength = length - tailAt;
        step =
            WriteConversion(sink, text, isFinite ? directive.flags : directive.flags & ~kFlagZeroPad, directive.width);
    }
    delete[] heapBlock;
    return step;
}

#if PA_HAVE_SHORT_DECIMAL
// Writes a short f form with its sign and padding straight into the buffer when
// the whole conversion fits, else through the frame's area piece by piece.
static Step WriteFixedDigits(OutputSink& sink, char sign, const FixedDigits& digits, uint32_t flags, int width,
                             char* area)
{
    const int integerLength = digits.integer == 0 ? 1 : CountDigits(digits.integer, 10);
    const int bodyLength = integerLength + (digits.fractionDigits > 0 ? digits.fractionDigits + 1 : 0);
    const int signLength = sign != '\0' ? 1 : 0;
    const int64_t padding = int64_t{width} - bodyLength - signLength;
    const int64_t total = padding > 0 ? width : bodyLength + signLength;
    if (!sink.Fits(total)) {
        PutFixedBody(area, digits, integerLength);
        ConversionText text;
        text.prefix[0] = sign;
        text.prefixLength = signLength;
        text.text = area;
        text.length = bodyLength;
        return WriteConversion(sink, text, flags, width);
    }
    char* out = sink.Take(static_cast<int>(total));
    const bool leftJustify = (flags & kFlagMinus) != 0;
    const bool zeroPad = !leftJustify && (flags & kFlagZeroPad) != 0;
    if (padding > 0 && !leftJustify && !zeroPad) {
        Fill(out, kSpaceRun, static_cast<size_t>(padding));
        out += padding;
    }
    if (signLength != 0) {
        *out++ = sign;
    }
    if (padding > 0 && zeroPad) {
        Fill(out, kZeroRun, static_cast<size_t>(padding));
        out += padding;
    }
    PutFixedBody(out, digits, integerLength);
    if (padding > 0 && leftJustify) {
        Fill(out + bodyLength, kSpaceRun, static_cast<size_t>(padding));
    }
    return Step::kContinue;
}
#endif

// f and g of a finite value with a short precision, without a general
// conversion (detail/ShortDecimal.h). False when the value takes another path.
template <typename Float>
static bool FormatShortFloat(char conversion, const FormatDirective& directive, int precision, Float value, char* area,
                             OutputSink& sink, Step& step)
{
#if PA_HAVE_SHORT_DECIMAL
    const bool isFixed = conversion == 'f' || conversion == 'F';
    if (!(isFixed || conversion == 'g' || conversion == 'G') || precision > kMaxShortPrecision ||
        !std::isfinite(value)) {
        return false;
    }
    BinaryValue binary{};
    FixedDigits digits;
    if (!DecomposeMagnitude(value, binary)) {
        return false;
    }
    if (!(isFixed ? ShortFixed(binary, precision, digits) : ShortGeneral(binary, precision, digits))) {
        return false;
    }
    step = WriteFixedDigits(sink, FloatSign(std::signbit(value), directive.flags), digits, directive.flags,
                            directive.width, area);
    return true;
#else
    static_cast<void>(conversion);
    static_cast<void>(directive);
    static_cast<void>(precision);
    static_cast<void>(value);
    static_cast<void>(area);
    static_cast<void>(sink);
    static_cast<void>(step);
    return false;
#endif
}

// The value is always read, also when it is not formatted, so that the
// conversions after it read their own arguments.
static Step FormatFloat(char conversion, const FormatDirective& directive, FormatArguments& args, char* area,
                        OutputSink& sink)
{
    const bool isLongDouble = (directive.flags & kFlagLongDouble) != 0;
    long double longValue = 0;
    double value = 0;
    if (isLongDouble) {
        longValue = va_arg(args.list, long double);
    } else {
        value = va_arg(args.list, double);
    }
    // Every negative precision is absent, as the platform reads it.
    int precision = directive.precision < 0 ? kDefaultFloatPrecision : directive.precision;
    if ((conversion == 'g' || conversion == 'G') && precision == 0) {
        precision = 1;
    }
    if (precision > (isLongDouble ? kMaxLongDoublePrecision : kMaxDoublePrecision)) {
        return Step::kContinue;
    }
    if (IsExactConversionSafe(directive.flags)) {
        Step step = Step::kContinue;
        if (isLongDouble ? FormatShortFloat(conversion, directive, precision, longValue, area, sink, step)
                         : FormatShortFloat(conversion, directive, precision, value, area, sink, step)) {
            return step;
        }
        if (!isLongDouble) {
            const ExactFloatText exact =
                FormatDoubleExact(area, kDigitAreaSize, value, conversion, directive.flags, precision);
            if (exact.length >= 0 && directive.width == 0) {
                // Without a width there is no padding: the sign, then the body.
                if (exact.sign != '\0' && !sink.Put(exact.sign)) {
                    return Step::kOverflow;
                }
                return sink.PutText(area, static_cast<size_t>(exact.length)) ? Step::kContinue : Step::kOverflow;
            }
            if (exact.length >= 0) {
                ConversionText text;
                text.prefix[0] = exact.sign;
                text.prefixLength = exact.sign != '\0' ? 1 : 0;
                text.text = area;
                text.length = exact.length;
                return WriteConversion(sink, text, exact.isFinite ? directive.flags : directive.flags & ~kFlagZeroPad,
                                       directive.width);
            }
        }
    }
    return FormatPlatformFloat(conversion, directive, precision, isLongDouble ? longValue : value, isLongDouble, area,
                               sink);
}

}  // namespace bounds_checked::detail

#endif
