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

inline volatile int gInt = -123456789;
inline volatile unsigned gUnsigned = 3123456789u;
inline volatile long long gLongLong = -1234567890123456789LL;
inline volatile unsigned long long gTime = 1234567890123ULL;
inline volatile double gReal = 31.4159265;
inline const char* volatile gText = "com.quorvia.capture";
inline void* volatile gPointer = reinterpret_cast<void*>(0x7f3a5c001000);
inline volatile int gCamera = 2;
inline volatile unsigned gRequest = 18342;
inline volatile int gIso = 800;
inline volatile double gExposure = 0.0333;
inline volatile double gCompensation = -0.67;
inline const char* volatile gShortName = "main";
inline volatile double gTenth = 0.1;
inline volatile long double gLongReal = 123456.789L;

using FormatCall = int (*)(char* buffer, size_t size);

struct PrintfCase {
    const char* group;
    FormatCall platform;
    FormatCall secure;
};

#define PRINTF_BENCH_CASE(group, format, ...)                                                           \
    PrintfCase                                                                                          \
    {                                                                                                   \
        group, [](char* b, size_t n) { return snprintf(b, n, format, __VA_ARGS__); },                   \
            [](char* b, size_t n) { return snprintf_s(b, n, n - 1, format, __VA_ARGS__); }             \
    }

inline const PrintfCase kPrintfCases[] = {
    PRINTF_BENCH_CASE("printf_d", "%d", gInt),
    PRINTF_BENCH_CASE("printf_u", "%u", gUnsigned),
    PRINTF_BENCH_CASE("printf_x", "%x", gUnsigned),
    PRINTF_BENCH_CASE("printf_08x", "%08x", gUnsigned & 0xFFFFu),
    PRINTF_BENCH_CASE("printf_p", "%p", gPointer),
    PRINTF_BENCH_CASE("printf_s", "%s", gText),
    PRINTF_BENCH_CASE("printf_lld", "%lld", gLongLong),
    PRINTF_BENCH_CASE("printf_burst", "afTime: %llu %llu %llu %llu %llu %llu", gTime, gTime + 1, gTime + 2,
                      gTime + 3, gTime + 4, gTime + 5),
    PRINTF_BENCH_CASE("printf_5f", "%.5f", gReal),
    PRINTF_BENCH_CASE("printf_f", "%f", gReal),
    PRINTF_BENCH_CASE("printf_e", "%e", gReal),
    PRINTF_BENCH_CASE("printf_17g", "%.17g", gReal),
    PRINTF_BENCH_CASE("printf_log", "cam %d req %u iso %d exp %.3f ev %+.2f %s", gCamera, gRequest, gIso, gExposure,
                      gCompensation, gShortName),
    PRINTF_BENCH_CASE("printf_left20s", "%-20s|", gShortName),
    PRINTF_BENCH_CASE("printf_2f_tenth", "%.2f", gTenth),
    PRINTF_BENCH_CASE("printf_g_tenth", "%g", gTenth),
    PRINTF_BENCH_CASE("printf_Lf", "%Lf", gLongReal),
};

#undef PRINTF_BENCH_CASE

constexpr size_t kBufferSize = 128;

}  // namespace printf_bench

#endif
