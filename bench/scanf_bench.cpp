// sscanf_s against the platform sscanf on the same texts and formats. Both are
// reached through a pointer read at run time, so neither call is folded.
//
// With PA_BENCH_ITERATIONS set, every benchmark runs exactly that many
// iterations: scripts/lib/callgrind_ratios.py counts instructions per call
// that way.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "bounds_checked/bounds_checked.h"

namespace {

// Every case stores into at most four ints, one text buffer or one floating value.
struct Destinations {
    int ints[4];
    long long wide;
    char text[64];
    float real;
};

using ScanFn = int (*)(const char*, const char*, Destinations*);

struct ScanCase {
    const char* args;
    const char* text;
    const char* format;
    ScanFn platform;
    ScanFn bounded;
};

int (*volatile gPlatformSscanf)(const char*, const char*, ...) = std::sscanf;
int (*volatile gSscanfS)(const char*, const char*, ...) = sscanf_s;

// Integer and floating formats take the same arguments in both routines;
// %s takes a size only in sscanf_s.
int PlatformInts(const char* text, const char* format, Destinations* d)
{
    return gPlatformSscanf(text, format, &d->ints[0], &d->ints[1], &d->ints[2], &d->ints[3]);
}
int BoundedInts(const char* text, const char* format, Destinations* d)
{
    return gSscanfS(text, format, &d->ints[0], &d->ints[1], &d->ints[2], &d->ints[3]);
}
int PlatformLongLong(const char* text, const char* format, Destinations* d)
{
    return gPlatformSscanf(text, format, &d->wide);
}
int BoundedLongLong(const char* text, const char* format, Destinations* d)
{
    return gSscanfS(text, format, &d->wide);
}
int PlatformText(const char* text, const char* format, Destinations* d)
{
    return gPlatformSscanf(text, format, d->text);
}
int BoundedText(const char* text, const char* format, Destinations* d)
{
    return gSscanfS(text, format, d->text, static_cast<unsigned>(sizeof d->text));
}
int PlatformFloat(const char* text, const char* format, Destinations* d)
{
    return gPlatformSscanf(text, format, &d->real);
}
int BoundedFloat(const char* text, const char* format, Destinations* d)
{
    return gSscanfS(text, format, &d->real);
}

constexpr ScanCase kCases[] = {
    {"d", "123456", "%d", PlatformInts, BoundedInts},
    {"x", "7fff1234", "%x", PlatformInts, BoundedInts},
    {"lld", "-1234567890123", "%lld", PlatformLongLong, BoundedLongLong},
    {"d_d_d_d", "12 345 6789 -42", "%d %d %d %d", PlatformInts, BoundedInts},
    {"63s_word20", "abcdefghijklmnopqrst", "%63s", PlatformText, BoundedText},
    {"f_1.5e3", "1.5e3", "%f", PlatformFloat, BoundedFloat},
};

void RunScan(benchmark::State& state, const ScanCase* row, ScanFn fn)
{
    Destinations d{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(fn(row->text, row->format, &d));
        benchmark::ClobberMemory();
    }
}

int RegisterAll()
{
    const char* fixed = std::getenv("PA_BENCH_ITERATIONS");
    const long iterations = fixed != nullptr ? std::atol(fixed) : 0;
    for (const ScanCase& row : kCases) {
        const std::string args = row.args;
        for (const auto& [impl, fn] : {std::pair{"platform", row.platform}, std::pair{"sscanf_s", row.bounded}}) {
            auto* bench = benchmark::RegisterBenchmark(("sscanf:" + std::string(impl) + "/" + args).c_str(), RunScan,
                                                       &row, fn);
            if (iterations > 0) {
                bench->Iterations(iterations);
            }
        }
    }
    return 0;
}

const int gRegistered = RegisterAll();

}  // namespace

BENCHMARK_MAIN();
