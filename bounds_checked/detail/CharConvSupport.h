// Which floating conversions of <charconv> the C++ library offers. libstdc++
// has both directions from GCC 11 and then defines __cpp_lib_to_chars; libc++
// (the Android build's) writes floating values with a precision from LLVM 14
// but does not yet read them, and leaves the macro undefined. Where a direction
// is missing its texts stay on the platform's routines, which give the same
// results more slowly.
#ifndef BOUNDS_CHECKED_DETAIL_CHARCONVSUPPORT_H
#define BOUNDS_CHECKED_DETAIL_CHARCONVSUPPORT_H

#include <charconv>

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define PA_HAVE_FLOAT_FROM_CHARS 1
#define PA_HAVE_FLOAT_TO_CHARS 1
#elif defined(_LIBCPP_VERSION) && _LIBCPP_VERSION >= 14000
#define PA_HAVE_FLOAT_FROM_CHARS 0
#define PA_HAVE_FLOAT_TO_CHARS 1
#else
#define PA_HAVE_FLOAT_FROM_CHARS 0
#define PA_HAVE_FLOAT_TO_CHARS 0
#endif

#endif
