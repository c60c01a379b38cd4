// One floating conversion of the formatted-output engine: the platform's
// vsprintf, and for a double the exact conversion that gives the same text
// without it whenever that is certain.
#ifndef BOUNDS_CHECKED_DETAIL_SECFORMATFLOAT_H
#define BOUNDS_CHECKED_DETAIL_SECFORMATFLOAT_H

#include <cstddef>
#include <cstdint>

namespace bounds_checked::detail {

// directive is a complete directive for one floating conversion whose width and
// precision are '*'; the arguments are the width, the precision and the value.
// buffer must hold the longest text directive can produce. Returns vsprintf's result.
int SecFormatFloat(char* buffer, const char* directive, ...);

// The text of a double conversion inside its padding: the sign as a prefix,
// then the body (digits, point, exponent, or inf / nan).
struct ExactFloatText {
    int length = -1;   // the body's length; -1 when the platform must format the value
    char sign = '\0';  // '-', '+', ' ', or '\0' for none
    bool isFinite = true;
};

// Whether the engine's own conversions give the platform's text for a directive
// with these flags (FormatFlag): in round-to-nearest, under a decimal point of
// ".", without '#', and where the C++ library converts floating values.
bool IsExactConversionSafe(uint32_t flags);

// The sign a floating conversion prints before its body, or '\0' for none.
char FloatSign(bool negative, uint32_t flags);

// Formats value for the conversion letter (f F e E g G) with the directive's
// flags (FormatFlag) and a precision already defaulted when absent (g and G at least 1)
// into body, which holds bodySize bytes, where IsExactConversionSafe holds. When
// the body does not fit, length is -1. Zero padding does not apply to inf and nan.
ExactFloatText FormatDoubleExact(char* body, size_t bodySize, double value, char conversion, uint32_t flags,
                                 int precision);

}  // namespace bounds_checked::detail

#endif
