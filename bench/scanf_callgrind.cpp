// Callgrind driver: `scanf_callgrind GROUP IMPL CALLS` scans one case of
// ScanfCases.h CALLS times with IMPL (platform or sscanf_s) inside
// MeasuredCalls, which ./scripts/bench names in --toggle-collect so that only
// those calls are counted. `scanf_callgrind --list` prints the groups.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/ScanfCases.h"

namespace {

__attribute__((noinline)) int MeasuredCalls(const scanf_bench::ScanfCase& row, scanf_bench::ScanCall call, long calls)
{
    scanf_bench::Destinations d{};
    int total = 0;
    for (long i = 0; i < calls; ++i) {
        total += call(row.text, row.format, &d);
    }
    return total;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const scanf_bench::ScanfCase& row : scanf_bench::kScanfCases) {
            std::printf("%s\n", row.group);
        }
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s GROUP platform|sscanf_s CALLS | --list\n", argv[0]);
        return 2;
    }
    const bool platform = std::strcmp(argv[2], "platform") == 0;
    for (const scanf_bench::ScanfCase& row : scanf_bench::kScanfCases) {
        if (std::strcmp(row.group, argv[1]) == 0) {
            return MeasuredCalls(row, platform ? row.platform : row.secure, std::atol(argv[3])) > 0 ? 0 : 1;
        }
    }
    std::fprintf(stderr, "unknown group %s\n", argv[1]);
    return 2;
}
