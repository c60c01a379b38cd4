// The formatted-output engine as the entry points call it (without going
// through the exported SecVsnprintfImpl), and its two negative results; a
// result of zero or more is the number of characters written before the NUL.
#ifndef BOUNDS_CHECKED_DETAIL_FORMATENGINE_H
#define BOUNDS_CHECKED_DETAIL_FORMATENGINE_H

#include <cstdarg>
#include <cstddef>

namespace bounds_checked::detail {

constexpr int kEngineFormatError = -1;  // buffer[0] is NUL
constexpr int kEngineTruncated = -2;    // the text was cut, buffer[size - 1] is NUL

// buffer and format are not null and size lies in 1..SEC_MAX_DEST_LEN.
int RunFormatEngine(char* buffer, size_t size, const char* format, va_list args);

}  // namespace bounds_checked::detail

#endif
