// The command line every callgrind driver of ./scripts/bench shares:
// `DRIVER GROUP IMPL CALLS` runs one case of the driver's table CALLS times with
// IMPL (the baseline or the library's routine), and `DRIVER --list` prints the
// groups. The driver's own MeasuredCalls does the calls, so that
// --toggle-collect=*MeasuredCalls* counts only those.
#ifndef BENCH_CALLGRINDDRIVER_H
#define BENCH_CALLGRINDDRIVER_H

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench_driver {

// cases: rows with a `group` name; measure(row, isBaseline, calls) runs the
// calls and returns a total that is positive when they produced their output.
template <typename Case, size_t kCount, typename Measure>
int RunCallgrindDriver(int argc, char** argv, const Case (&cases)[kCount], const char* baseline, const char* routine,
                       Measure measure)
{
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const Case& row : cases) {
            std::printf("%s\n", row.group);
        }
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s GROUP %s|%s CALLS | --list\n", argv[0], baseline, routine);
        return 2;
    }
    const bool isBaseline = std::strcmp(argv[2], baseline) == 0;
    for (const Case& row : cases) {
        if (std::strcmp(row.group, argv[1]) == 0) {
            return measure(row, isBaseline, std::atol(argv[3])) > 0 ? 0 : 1;
        }
    }
    std::fprintf(stderr, "unknown group %s\n", argv[1]);
    return 2;
}

}  // namespace bench_driver

#endif
