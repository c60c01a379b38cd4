// The formatted-output engine as the entry points call it (without going
// through the exported SecVsnprintfImpl), and its two negative results; a
// result of zero or more is the number of characters written before the NUL.
// The engine reads its arguments from the caller's own list: the variadic entry
// points hand over the list they started, the va_list forms a copy.
#ifndef BOUNDS_CHECKED_DETAIL_FORMATENGINE_H
#define BOUNDS_CHECKED_DETAIL_FORMATENGINE_H

#include <cstdarg>
#include <cstddef>

namespace bounds_checked::detail {

constexpr int kEngineFormatError = -1;  // buffer[0] is NUL
constexpr int kEngineTruncated = -2;    // the text was cut, buffer[size - 1] is NUL

// A va_list in a struct, so that it can be passed by reference on every ABI
// (where va_list is an array, a va_list parameter is only a pointer).
struct FormatArguments {
    va_list list;
};

// buffer and format are not null and size lies in 1..SEC_MAX_DEST_LEN.
int RunFormatEngine(char* buffer, size_t size, const char* format, FormatArguments& args);

}  // namespace bounds_checked::detail

#endif
