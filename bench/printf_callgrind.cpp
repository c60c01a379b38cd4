// Callgrind driver: `printf_callgrind GROUP platform|snprintf_s CALLS` formats
// one case of PrintfCases.h CALLS times (bench/CallgrindDriver.h).
#include "bench/CallgrindDriver.h"
#include "bench/PrintfCases.h"

namespace {

// Must stay out of line: inlined into the lambda, it would leave no symbol for the collection
// toggle to match.
__attribute__((noinline)) int MeasuredCalls(printf_bench::FormatCall call, long calls)
{
    char buffer[printf_bench::kBufferSize];
    int total = 0;
    for (long i = 0; i < calls; ++i) {
        // Summing the returned lengths gives the driver its success test: printf_d returns 10 per
        // call, so 1000 calls total 10000, while zero calls total 0 and exit with 1.
        total += call(buffer, sizeof(buffer));
    }
    return total;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench_driver::RunCallgrindDriver(argc, argv, printf_bench::kPrintfCases, "platform", "snprintf_s",
                                            [](const printf_bench::PrintfCase& row, bool platform, long calls) {
                                                return MeasuredCalls(platform ? row.platform : row.secure, calls);
                                            });
}
