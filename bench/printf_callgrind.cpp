// Callgrind driver: `printf_callgrind GROUP IMPL CALLS` formats one case of
// PrintfCases.h CALLS times with IMPL (platform or snprintf_s) inside
// MeasuredCalls, which ./scripts/bench names in --toggle-collect so that only
// those calls are counted. `printf_callgrind --list` prints the groups.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/PrintfCases.h"

namespace {

__attribute__((noinline)) int MeasuredCalls(printf_bench::FormatCall call, long calls)
{
    char buffer[printf_bench::kBufferSize];
    int total = 0;
    for (long i = 0; i < calls; ++i) {
        total += call(buffer, sizeof(buffer));
    }
    return total;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const printf_bench::PrintfCase& row : printf_bench::kPrintfCases) {
            std::printf("%s\n", row.group);
        }
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s GROUP platform|snprintf_s CALLS | --list\n", argv[0]);
        return 2;
    }
    const bool platform = std::strcmp(argv[2], "platform") == 0;
    for (const printf_bench::PrintfCase& row : printf_bench::kPrintfCases) {
        if (std::strcmp(row.group, argv[1]) == 0) {
            return MeasuredCalls(platform ? row.platform : row.secure, std::atol(argv[3])) > 0 ? 0 : 1;
        }
    }
    std::fprintf(stderr, "unknown group %s\n", argv[1]);
    return 2;
}
