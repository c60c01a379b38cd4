// The formatted-output engine (through snprintf_s) against the platform's
// snprintf, one pair per format of PrintfCases.h: GROUP:platform and
// GROUP:snprintf_s.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/PrintfCases.h"

namespace {

void RunFormat(benchmark::State& state, printf_bench::FormatCall call)
{
    char buffer[printf_bench::kBufferSize];
    for (auto _ : state) {
        benchmark::DoNotOptimize(call(buffer, sizeof(buffer)));
        benchmark::ClobberMemory();
    }
}

const bool kRegistered = [] {
    for (const printf_bench::PrintfCase& row : printf_bench::kPrintfCases) {
        benchmark::RegisterBenchmark((std::string(row.group) + ":platform").c_str(), RunFormat, row.platform);
        benchmark::RegisterBenchmark((std::string(row.group) + ":snprintf_s").c_str(), RunFormat, row.secure);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
