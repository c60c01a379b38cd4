// Hands one floating conversion to the platform's formatted print.
#include "bounds_checked/detail/SecFormatFloat.h"

#include <cstdarg>
#include <cstdio>

namespace bounds_checked::detail {

int SecFormatFloat(char* buffer, const char* spec, ...)
{
    va_list args;
    va_start(args, spec);
    const int length = vsprintf(buffer, spec, args);
    va_end(args);
    return length;
}

}  // namespace bounds_checked::detail
