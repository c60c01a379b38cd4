// Callgrind driver: `scanf_callgrind GROUP platform|sscanf_s CALLS` scans one
// case of ScanfCases.h CALLS times (bench/CallgrindDriver.h).
#include "bench/CallgrindDriver.h"
#include "bench/ScanfCases.h"

namespace {

__attribute__((noinline)) int MeasuredCalls(const scanf_bench::ScanfCase& row, scanf_bench::ScanCall call, long calls)
{
    // This zeroing falls inside the measured function, so its cost is counted once per run,
    // whatever CALLS is.
    scanf_bench::Destinations d{};
    int total = 0;
    for (long i = 0; i < calls; ++i) {
        // Adds the number of fields assigned: d_d_d_d gives 4 per call, so 1000 calls total 4000.
        // A scan that keeps returning 0 or -1 leaves the total at or below zero, and the driver
        // exits with 1.
        total += call(row.text, row.format, &d);
    }
    return total;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench_driver::RunCallgrindDriver(argc, argv, scanf_bench::kScanfCases, "platform", "sscanf_s",
                                            [](const scanf_bench::ScanfCase& row, bool platform, long calls) {
                                                return MeasuredCalls(row, platform ? row.platform : row.secure, calls);
                                            });
}
