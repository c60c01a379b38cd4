// The formatted-input cases measured by scanf_bench and scanf_callgrind: each
// scans one text with one format through the platform sscanf and through
// sscanf_s. Both are reached through a pointer read at run time, so neither
// call is folded.
#ifndef BENCH_SCANF_CASES_H
#define BENCH_SCANF_CASES_H

#include <array>
#include <cstddef>
#include <cstdio>

#include "bounds_checked/bounds_checked.h"

namespace scanf_bench {

// The letters of the long scan-set case.
constexpr size_t kLongRun = 1000;

// Every case stores into at most four ints, a 64-bit integer, one text buffer
// or one floating value, or the fields of the key=value line.
struct Destinations {
    int ints[4];
    long long wide;
    char text[64];
    char longText[kLongRun + 1];
    float real;
    double realDouble;
    unsigned id;
    char mode[32];
    char words[4][32];
};

// A text of kLongRun lower-case letters.
constexpr std::array<char, kLongRun + 1> MakeLetters()
{
    std::array<char, kLongRun + 1> letters{};
    for (size_t i = 0; i < kLongRun; ++i) {
        letters[i] = static_cast<char>('a' + i % 26);
    }
    return letters;
}

inline constexpr std::array<char, kLongRun + 1> kLetters = MakeLetters();

using ScanCall = int (*)(const char* text, const char* format, Destinations* d);

struct ScanfCase {
    const char* group;
    const char* text;
    const char* format;
    ScanCall platform;
    ScanCall secure;
};

inline int (*volatile g_platformSscanf)(const char*, const char*, ...) = std::sscanf;
inline int (*volatile g_sscanfS)(const char*, const char*, ...) = sscanf_s;

// Integer and floating formats take the same arguments in both routines; %s
// takes a size only in sscanf_s.
inline int PlatformInts(const char* text, const char* format, Destinations* d)
{
    return g_platformSscanf(text, format, &d->ints[0], &d->ints[1], &d->ints[2], &d->ints[3]);
}
inline int SecureInts(const char* text, const char* format, Destinations* d)
{
    return g_sscanfS(text, format, &d->ints[0], &d->ints[1], &d->ints[2], &d->ints[3]);
}
inline int PlatformLongLong(const char* text, const char* format, Destinations* d)
{
    return g_platformSscanf(text, format, &d->wide);
}
inline int SecureLongLong(const char* text, const char* format, Destinations* d)
{
    return g_sscanfS(text, format, &d->wide);
}
inline int PlatformText(const char* text, const char* format, Destinations* d)
{
    return g_platformSscanf(text, format, d->text);
}
inline int SecureText(const char* text, const char* format, Destinations* d)
{
    return g_sscanfS(text, format, d->text, static_cast<unsigned>(sizeof d->text));
}
inline int PlatformLongText(const char* text, const char* format, Destinations* d)
{
    return g_platformSscanf(text, format, d->longText);
}
inline int SecureLongText(const char* text, const char* format, Destinations* d)
{
    return g_sscanfS(text, format, d->longText, static_cast<unsigned>(sizeof d->longText));
}
inline int PlatformDouble(const char* text, const char* format, Destinations* d)
{
    return g_platformSscanf(text, format, &d->realDouble);
}
inline int SecureDouble(const char* text, const char* format, Destinations* d)
{
    return g_sscanfS(text, format, &d->realDouble);
}
inline int PlatformFloat(const char* text, const char* format, Destinations* d)
{
    return g_platformSscanf(text, format, &d->real);
}
inline int SecureFloat(const char* text, const char* format, Destinations* d)
{
    return g_sscanfS(text, format, &d->real);
}

// A camera log line of key=value fields: two ints, a hexadecimal id, a double
// and a word.
inline int PlatformKeyValues(const char* text, const char* format, Destinations* d)
{
    return g_platformSscanf(text, format, &d->ints[0], &d->ints[1], &d->id, &d->realDouble, d->mode);
}
inline int SecureKeyValues(const char* text, const char* format, Destinations* d)
{
    return g_sscanfS(text, format, &d->ints[0], &d->ints[1], &d->id, &d->realDouble, d->mode,
                     static_cast<unsigned>(sizeof d->mode));
}

// Two key=value pairs read by scan sets, each set twice in the format.
inline int PlatformSetPairs(const char* text, const char* format, Destinations* d)
{
    return g_platformSscanf(text, format, d->words[0], d->words[1], d->words[2], d->words[3]);
}
inline int SecureSetPairs(const char* text, const char* format, Destinations* d)
{
    constexpr auto kSize = static_cast<unsigned>(sizeof d->words[0]);
    return g_sscanfS(text, format, d->words[0], kSize, d->words[1], kSize, d->words[2], kSize, d->words[3], kSize);
}

constexpr ScanfCase kScanfCases[] = {
    {"d", "123456", "%d", PlatformInts, SecureInts},
    {"x", "7fff1234", "%x", PlatformInts, SecureInts},
    {"lld", "-1234567890123", "%lld", PlatformLongLong, SecureLongLong},
    {"d_d_d_d", "12 345 6789 -42", "%d %d %d %d", PlatformInts, SecureInts},
    {"63s_word20", "abcdefghijklmnopqrst", "%63s", PlatformText, SecureText},
    {"f_1.5e3", "1.5e3", "%f", PlatformFloat, SecureFloat},
    {"lf_pi", "3.1415926535897931", "%lf", PlatformDouble, SecureDouble},
    {"lf_tiny", "1e-300", "%lf", PlatformDouble, SecureDouble},
    {"set_1000", kLetters.data(), "%1000[a-z]", PlatformLongText, SecureLongText},
    {"set15_word10", "abcdefghij", "%15[a-z]", PlatformText, SecureText},
    {"key_values", "iso=800 exp=33333 id=1f2e ev=-0.67 mode=night", "iso=%d exp=%d id=%x ev=%lf mode=%31s",
     PlatformKeyValues, SecureKeyValues},
    {"set_pairs", "mode=night;scene=portrait", "%31[a-z]=%31[^;];%31[a-z]=%31[^;]", PlatformSetPairs, SecureSetPairs},
};

}  // namespace scanf_bench

#endif
