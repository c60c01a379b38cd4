// A decoy library exporting the names of the product's bounds-checked routines
// and of mbtowc / wctomb is in the process before the product; the product's
// JPEG, face and wide-text work must still reach only the product's own
// definitions. Built twice: with the decoy opened RTLD_GLOBAL before the product
// (a library the host loaded earlier), and with the decoy linked into the
// executable ahead of the C library (PA_DECOY_LINKED), where it also stands
// before the C library's mbtowc and wctomb. Each row runs in a child process.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "tests/loading/DecoyRoutines.h"
#include "tests/support/RowName.h"

namespace {

struct WorkRow {
    const char* name;
    const char* entry;  // an entry of tests/loading/LibraryWork.h
};

void PrintTo(const WorkRow& row, std::ostream* out)
{
    *out << row.name;
}

const WorkRow kWorkRows[] = {
    {"Jpeg", "RunJpegWork"},
    {"Face", "RunFaceWork"},
    {"WideText", "RunWideTextWork"},
};

void* Open(const char* path, int mode)
{
    void* handle = dlopen(path, mode);
    if (handle == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        std::exit(2);
    }
    return handle;
}

// Runs the row's work after the decoy and exits 0 when the work gave its result
// and no decoy definition was called while the work was loaded and run. Calls
// made before are forgotten: a linked decoy stands before the C library's mbtowc for the whole
// process, and the C++ runtime's own start-up may call it before main (libc++
// asks the wide streams' conversion for its encoding with mbtowc(0, 0, n)).
[[noreturn]] void WorkAndExit(const WorkRow& row)
{
#ifdef PA_DECOY_LINKED
    int (*callCount)() = &DecoyCallCount;
    const char* (*firstCalled)() = &DecoyFirstCalled;
    const char* (*firstCaller)() = &DecoyFirstCaller;
    void (*reset)() = &DecoyReset;
#else
    void* decoy = Open(PA_DECOY_PATH, RTLD_NOW | RTLD_GLOBAL);
    const auto callCount = reinterpret_cast<int (*)()>(dlsym(decoy, "DecoyCallCount"));
    const auto firstCalled = reinterpret_cast<const char* (*)()>(dlsym(decoy, "DecoyFirstCalled"));
    const auto firstCaller = reinterpret_cast<const char* (*)()>(dlsym(decoy, "DecoyFirstCaller"));
    const auto reset = reinterpret_cast<void (*)()>(dlsym(decoy, "DecoyReset"));
#endif
    if (reset == nullptr) {
        std::fprintf(stderr, "decoy reset not found\n");
        std::exit(2);
    }
    reset();
    void* work = Open(PA_LIBRARY_WORK_PATH, RTLD_NOW);
    const auto run = reinterpret_cast<bool (*)()>(dlsym(work, row.entry));
    if (run == nullptr || callCount == nullptr || firstCalled == nullptr || firstCaller == nullptr) {
        std::fprintf(stderr, "work or decoy entries not found\n");
        std::exit(2);
    }
    const bool done = run();
    if (callCount() != 0) {
        std::fprintf(stderr, "%d calls reached the decoy, the first of %s, called from %s\n", callCount(),
                     firstCalled(), firstCaller());
    }
    std::exit(done && callCount() == 0 ? 0 : 1);
}

class SelfBinding : public testing::TestWithParam<WorkRow> {};

TEST_P(SelfBinding, LibraryWorkNeverCallsTheDecoy)
{
    EXPECT_EXIT(WorkAndExit(GetParam()), testing::ExitedWithCode(0), "");
}

#ifdef PA_DECOY_LINKED
INSTANTIATE_TEST_SUITE_P(DecoyLinked, SelfBinding, testing::ValuesIn(kWorkRows), test_support::RowName());
#else
INSTANTIATE_TEST_SUITE_P(DecoyOpenedFirst, SelfBinding, testing::ValuesIn(kWorkRows), test_support::RowName());
#endif

}  // namespace
