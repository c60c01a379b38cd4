// The formats measured against the platform's snprintf, shared by the Google
// Benchmark program and the callgrind driver. Both sides of a case format the
// same values into the same buffer; the values are read from volatile globals so
// that neither call can be folded at compile time.
#ifndef BENCH_PRINTFCASES_H
#define BENCH_PRINTFCASES_H

#include <cstddef>
#include <cstdio>

#include "bounds_checked/bounds_checked.h"

namespace printf_bench {

inline volatile int g_int = -123456789;
inline volatile unsigned g_unsigned = 3123456789u;
inline volatile long long g_longLong = -1234567890123456789LL;
inline volatile unsigned long long g_time = 1234567890123ULL;
inline volatile double g_real = 31.4159265;
// Only the pointer is volatile, not the characters: each call reloads the address, so the compiler
// can't work out the text's length beforehand.
inline const char* volatile g_text = "com.quorvia.capture";
// An arbitrary address for %p; it is only printed, never dereferenced.
inline void* volatile g_pointer = reinterpret_cast<void*>(0x7f3a5c001000);
inline volatile int g_camera = 2;
inline volatile unsigned g_request = 18342;
inline volatile int g_iso = 800;
inline volatile double g_exposure = 0.0333;
inline volatile double g_compensation = -0.67;
inline const char* volatile g_shortName = "main";
inline volatile double g_tenth = 0.1;
inline volatile long double g_longReal = 123456.789L;

using FormatCall = int (*)(char* buffer, size_t size);

struct PrintfCase {
    const char* group;
    FormatCall platform;
    FormatCall secure;
};

// Both lambdas are built from one format and one argument list, so the two sides can't drift
// apart. They read globals and capture nothing, which lets them convert to FormatCall, and they
// read the volatile arguments anew at each call. The count n - 1 leaves room for the terminator,
// 127 characters for a 128-byte buffer; n must be at least 1, since 0 would wrap to the largest
// size_t.
#define PRINTF_BENCH_CASE(group, format, ...)                                              \
    PrintfCase                                                                             \
    {                                                                                      \
        group, [](char* b, size_t n) { return snprintf(b, n, format, __VA_ARGS__); },      \
            [](char* b, size_t n) { return snprintf_s(b, n, n - 1, format, __VA_ARGS__); } \
    }

// Group names must be unique, because the callgrind driver runs the first row that matches.
// printf_08x masks its value to 16 bits so that zero padding is needed: 3123456789 & 0xFFFF is
// 0x2b15, printed as 00002b15.
inline const PrintfCase kPrintfCases[] = {
    PRINTF_BENCH_CASE("printf_d", "%d", g_int),
    PRINTF_BENCH_CASE("printf_u", "%u", g_unsigned),
    PRINTF_BENCH_CASE("printf_x", "%x", g_unsigned),
    PRINTF_BENCH_CASE("printf_08x", "%08x", g_unsigned & 0xFFFFu),
    PRINTF_BENCH_CASE("printf_p", "%p", g_pointer),
    PRINTF_BENCH_CASE("printf_s", "%s", g_text),
    PRINTF_BENCH_CASE("printf_lld", "%lld", g_longLong),
    PRINTF_BENCH_CASE("printf_burst", "afTime: %llu %llu %llu %llu %llu %llu", g_time, g_time + 1, g_time + 2,
                      g_time + 3, g_time + 4, g_time + 5),
    PRINTF_BENCH_CASE("printf_5f", "%.5f", g_real),
    PRINTF_BENCH_CASE("printf_f", "%f", g_real),
    PRINTF_BENCH_CASE("printf_e", "%e", g_real),
    PRINTF_BENCH_CASE("printf_17g", "%.17g", g_real),
    PRINTF_BENCH_CASE("printf_log", "cam %d req %u iso %d exp %.3f ev %+.2f %s", g_camera, g_request, g_iso, g_exposure,
                      g_compensation, g_shortName),
    PRINTF_BENCH_CASE("printf_left20s", "%-20s|", g_shortName),
    PRINTF_BENCH_CASE("printf_2f_tenth", "%.2f", g_tenth),
    PRINTF_BENCH_CASE("printf_g_tenth", "%g", g_tenth),
    PRINTF_BENCH_CASE("printf_Lf", "%Lf", g_longReal),
};

#undef PRINTF_BENCH_CASE

// The longest output is printf_burst: 8 characters of prefix, six 13-digit numbers and five spaces
// make 91, plus the terminator.
constexpr size_t kBufferSize = 128;

}  // namespace printf_bench

#endif
