// Floating conversions of the formatted-output engine. A double is converted
// exactly (std::to_chars with a precision gives the correctly rounded digits the
// platform prints) when nothing can make the platform's text differ: the
// rounding mode is to-nearest, the locale's decimal point is '.', and the
// directive has no '#'. Everything else goes through the platform's vsprintf.
#include "bounds_checked/detail/SecFormatFloat.h"

#include <cfenv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "bounds_checked/detail/CharConvSupport.h"
#include "bounds_checked/detail/DecimalPoint.h"
#include "bounds_checked/detail/FormatDirective.h"

namespace bounds_checked::detail {
namespace {

// The exponent of e, E, g and G is among the last characters of the text:
// 'e', its sign and at most three digits.
constexpr size_t kExponentTail = 5;

constexpr char kLowerInfinity[] = "inf";
constexpr char kUpperInfinity[] = "INF";
constexpr char kLowerNan[] = "nan";
constexpr char kUpperNan[] = "NAN";
constexpr size_t kNonFiniteLength = sizeof(kLowerInfinity) - 1;

bool IsUpperCase(char conversion)
{
    return conversion == 'E' || conversion == 'F' || conversion == 'G';
}

[[maybe_unused]] std::chars_format FormatOf(char conversion)
{
    switch (conversion) {
    case 'f':
    case 'F':
        return std::chars_format::fixed;
    case 'e':
    case 'E':
        return std::chars_format::scientific;
    default:  // g G
        return std::chars_format::general;
    }
}

}  // namespace

bool IsExactConversionSafe(uint32_t flags)
{
    return PA_HAVE_FLOAT_TO_CHARS && (flags & kFlagAlternate) == 0 && fegetround() == FE_TONEAREST &&
           SecDecimalPointIsDot();
}

char FloatSign(bool negative, uint32_t flags)
{
    if (negative) {
        return '-';
    }
    if ((flags & kFlagPlus) != 0) {
        return '+';
    }
    return (flags & kFlagSpace) != 0 ? ' ' : '\0';
}

int SecFormatFloat(char* buffer, const char* directive, ...)
{
    va_list args;
    va_start(args, directive);
    const int length = vsprintf(buffer, directive, args);
    va_end(args);
    return length;
}

ExactFloatText FormatDoubleExact(char* body, size_t bodySize, double value, char conversion, uint32_t flags,
                                 int precision)
{
    ExactFloatText text;
    // The sign comes from the sign bit, so -0.0 and a negative nan print '-'.
    text.sign = FloatSign(std::signbit(value), flags);
    const bool upper = IsUpperCase(conversion);
    if (!std::isfinite(value)) {
        const char* const word =
            std::isnan(value) ? (upper ? kUpperNan : kLowerNan) : (upper ? kUpperInfinity : kLowerInfinity);
        if (bodySize < kNonFiniteLength) {
            return text;
        }
        memcpy(body, word, kNonFiniteLength);
        text.length = static_cast<int>(kNonFiniteLength);
        text.isFinite = false;
        return text;
    }
#if PA_HAVE_FLOAT_TO_CHARS
    const std::to_chars_result result =
        std::to_chars(body, body + bodySize, std::fabs(value), FormatOf(conversion), precision);
#else
    static_cast<void>(precision);
    const std::to_chars_result result{body, std::errc::not_supported};
#endif
    if (result.ec != std::errc()) {
        return text;
    }
    const size_t length = static_cast<size_t>(result.ptr - body);
    if (upper && conversion != 'F') {
        for (size_t i = length > kExponentTail ? length - kExponentTail : 0; i < length; ++i) {
            if (body[i] == 'e') {
                body[i] = 'E';
                break;
            }
        }
    }
    text.length = static_cast<int>(length);
    return text;
}

}  // namespace bounds_checked::detail
