// Whether the locale's decimal point is the one both formatted-I/O engines'
// own floating conversions use, '.'. Where it is not, floating text goes to the
// platform's routines, which follow the locale.
#ifndef BOUNDS_CHECKED_DETAIL_DECIMALPOINT_H
#define BOUNDS_CHECKED_DETAIL_DECIMALPOINT_H

#include <langinfo.h>

namespace bounds_checked::detail {

// The thread's locale (uselocale's included) is read at each call.
inline bool SecDecimalPointIsDot()
{
    const char* const point = nl_langinfo(RADIXCHAR);
    return point[0] == '.' && point[1] == '\0';
}

}  // namespace bounds_checked::detail

#endif
