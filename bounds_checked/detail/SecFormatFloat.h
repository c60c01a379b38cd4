// Formats one floating value with the platform's vsprintf.
#ifndef BOUNDS_CHECKED_DETAIL_SECFORMATFLOAT_H
#define BOUNDS_CHECKED_DETAIL_SECFORMATFLOAT_H

namespace bounds_checked::detail {

// spec is a complete directive for one floating conversion whose width and
// precision are '*'; the arguments are the width, the precision and the value.
// buffer must hold the longest text spec can produce. Returns vsprintf's result.
int SecFormatFloat(char* buffer, const char* spec, ...);

}  // namespace bounds_checked::detail

#endif
