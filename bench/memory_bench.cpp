// The bounds-checked fills and copies against the platform memset and memcpy,
// for each size, with the destination (and source) aligned or not. Every side
// pays one indirect call: the platform routines are reached through volatile
// function pointers, the bounds-checked ones through a pointer captured at
// registration, and the size is read at run time.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <string>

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
};

constexpr CopyImpl kCopyImpls[] = {
    {"memcpy_s", memcpy_s},
    {"memcpy_sOptAsm", memcpy_sOptAsm},
    {"memcpy_sOptTc", memcpy_sOptTc},
};

void* (*volatile gPlatformMemset)(void*, int, size_t) = std::memset;
void* (*volatile gPlatformMemcpy)(void*, const void*, size_t) = std::memcpy;

constexpr size_t kBufferAlignment = 64;
alignas(kBufferAlignment) unsigned char gDest[kLargestSize + kBufferAlignment];
alignas(kBufferAlignment) unsigned char gSource[kLargestSize + kBufferAlignment];

constexpr int kFillValue = 0;

void PlatformFill(benchmark::State& state, size_t size, const Placement& placement)
{
    unsigned char* dest = gDest + placement.destOffset;
    for (auto _ : state) {
        benchmark::DoNotOptimize(size);
        benchmark::DoNotOptimize(gPlatformMemset(dest, kFillValue, size));
        benchmark::ClobberMemory();
    }
}

void CheckedFill(benchmark::State& state, FillFn fn, size_t size, const Placement& placement)
{
    unsigned char* dest = gDest + placement.destOffset;
    for (auto _ : state) {
        benchmark::DoNotOptimize(size);
        benchmark::DoNotOptimize(fn(dest, size, kFillValue, size));
        benchmark::ClobberMemory();
    }
}

void PlatformCopy(benchmark::State& state, size_t size, const Placement& placement)
{
    unsigned char* dest = gDest + placement.destOffset;
    const unsigned char* src = gSource + placement.srcOffset;
    for (auto _ : state) {
        benchmark::DoNotOptimize(size);
        benchmark::DoNotOptimize(gPlatformMemcpy(dest, src, size));
        benchmark::ClobberMemory();
    }
}

void CheckedCopy(benchmark::State& state, CopyFn fn, size_t size, const Placement& placement)
{
    unsigned char* dest = gDest + placement.destOffset;
    const unsigned char* src = gSource + placement.srcOffset;
    for (auto _ : state) {
        benchmark::DoNotOptimize(size);
        benchmark::DoNotOptimize(fn(dest, size, src, size));
        benchmark::ClobberMemory();
    }
}

std::string Name(const char* group, const char* impl, size_t size, const Placement& placement)
{
    return std::string(group) + ":" + impl + "/" + std::to_string(size) + "/" + placement.name;
}

// Each implementation runs right after the platform routine with the same
// arguments, so a ratio compares figures taken under the same conditions.
void RegisterAll()
{
    for (size_t size : kSizes) {
        for (const Placement& placement : kPlacements) {
            benchmark::RegisterBenchmark(Name("memset", "platform", size, placement).c_str(), PlatformFill, size,
                                         placement);
            for (const FillImpl& impl : kFillImpls) {
                benchmark::RegisterBenchmark(Name("memset", impl.name, size, placement).c_str(), CheckedFill, impl.fn,
                                             size, placement);
            }
        }
    }
    for (size_t size : kSizes) {
        for (const Placement& placement : kPlacements) {
            benchmark::RegisterBenchmark(Name("memcpy", "platform", size, placement).c_str(), PlatformCopy, size,
                                         placement);
            for (const CopyImpl& impl : kCopyImpls) {
                benchmark::RegisterBenchmark(Name("memcpy", impl.name, size, placement).c_str(), CheckedCopy, impl.fn,
                                             size, placement);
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
