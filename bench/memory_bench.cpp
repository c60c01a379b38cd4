// The bounds-checked fills and copies against the platform memset and memcpy,
// for each size, with the destination (and source) aligned or not. Every side
// pays one indirect call: the platform routines are reached through volatile
// function pointers, the bounds-checked ones through a pointer captured at
// registration, and the size is read at run time. The "forward" rows call a
// function in another shared library that only passes the work on to the
// platform routine: the floor for any routine that does the same after its
// checks.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "bench/forwarders.h"
#include "bounds_checked/bounds_checked.h"

namespace {

constexpr size_t kSizes[] = {1, 4, 8, 16, 32, 64, 256, 4096, 65536};
constexpr size_t kLargestSize = 65536;

struct Placement {
    const char* name;
    size_t destOffset;
    size_t srcOffset;
};

constexpr Placement kPlacements[] = {
    {"aligned", 0, 0},
    {"unaligned", 1, 3},
};

using FillFn = int (*)(void*, size_t, int, size_t);
using CopyFn = int (*)(void*, size_t, const void*, size_t);

struct FillImpl {
    const char* name;
    FillFn fn;
};

struct CopyImpl {
    const char* name;
    CopyFn fn;
};

constexpr FillImpl kFillImpls[] = {
    {"memset_s", memset_s},
    {"memset_sOptAsm", memset_sOptAsm},
    {"memset_sOptTc", memset_sOptTc},
    {"forward", BenchForwardMemset},
};

constexpr CopyImpl kCopyImpls[] = {
    {"memcpy_s", memcpy_s},
    {"memcpy_sOptAsm", memcpy_sOptAsm},
    {"memcpy_sOptTc", memcpy_sOptTc},
    {"forward", BenchForwardMemcpy},
};

void* (*volatile g_platformMemset)(void*, int, size_t) = std::memset;
void* (*volatile g_platformMemcpy)(void*, const void*, size_t) = std::memcpy;

constexpr size_t kBufferAlignment = 64;
alignas(kBufferAlignment) unsigned char g_dest[kLargestSize + kBufferAlignment];
alignas(kBufferAlignment) unsigned char g_source[kLargestSize + kBufferAlignment];

constexpr int kFillValue = 0;
// Single runs on a shared machine vary by a third; the ratio table takes the
// median of these runs.
constexpr int kRepetitions = 5;

// Times call(size); size passes through DoNotOptimize each time, so the
// compiler cannot specialise the call for it.
template <typename Call>
void Measure(benchmark::State& state, size_t size, Call call)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(size);
        benchmark::DoNotOptimize(call(size));
        benchmark::ClobberMemory();
    }
}

std::string Name(const char* group, const char* impl, size_t size, const Placement& placement)
{
    return std::string(group) + ":" + impl + "/" + std::to_string(size) + "/" + placement.name;
}

// Each implementation runs right after the platform routine with the same
// arguments, so a ratio compares figures taken under the same conditions.
template <typename Run>
void Register(const std::string& name, Run run)
{
    benchmark::RegisterBenchmark(name.c_str(), run)->Repetitions(kRepetitions);
}

void RegisterAll()
{
    for (size_t size : kSizes) {
        for (const Placement& placement : kPlacements) {
            unsigned char* dest = g_dest + placement.destOffset;
            Register(Name("memset", "platform", size, placement), [=](benchmark::State& state) {
                Measure(state, size, [=](size_t n) { return g_platformMemset(dest, kFillValue, n); });
            });
            for (const FillImpl& impl : kFillImpls) {
                Register(Name("memset", impl.name, size, placement), [=](benchmark::State& state) {
                    Measure(state, size, [=](size_t n) { return impl.fn(dest, n, kFillValue, n); });
                });
            }
        }
    }
    for (size_t size : kSizes) {
        for (const Placement& placement : kPlacements) {
            unsigned char* dest = g_dest + placement.destOffset;
            const unsigned char* src = g_source + placement.srcOffset;
            Register(Name("memcpy", "platform", size, placement), [=](benchmark::State& state) {
                Measure(state, size, [=](size_t n) { return g_platformMemcpy(dest, src, n); });
            });
            for (const CopyImpl& impl : kCopyImpls) {
                Register(Name("memcpy", impl.name, size, placement), [=](benchmark::State& state) {
                    Measure(state, size, [=](size_t n) { return impl.fn(dest, n, src, n); });
                });
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
