// sscanf_s against the platform sscanf on the cases of ScanfCases.h.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/ScanfCases.h"

namespace {

using scanf_bench::Destinations;
using scanf_bench::ScanCall;
using scanf_bench::ScanfCase;

void RunScan(benchmark::State& state, const ScanfCase* row, ScanCall call)
{
    // Zeroed once, outside the timed loop; later iterations scan over the values left by earlier
    // ones.
    Destinations d{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(call(row->text, row->format, &d));
        benchmark::ClobberMemory();
    }
}

int RegisterAll()
{
    // Must iterate by reference: &row is kept until the benchmarks run, so it has to point into
    // the static table, not at a loop copy.
    for (const ScanfCase& row : scanf_bench::kScanfCases) {
        const std::string group = row.group;
        benchmark::RegisterBenchmark(("sscanf:platform/" + group).c_str(), RunScan, &row, row.platform);
        benchmark::RegisterBenchmark(("sscanf:sscanf_s/" + group).c_str(), RunScan, &row, row.secure);
    }
    return 0;
}

// Its initializer registers the cases before main starts.
const int g_registered = RegisterAll();

}  // namespace

BENCHMARK_MAIN();
