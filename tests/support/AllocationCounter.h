// Counts or refuses heap allocations made on the calling thread, through a
// replacement of the global operator new in the test executable. Used to show
// that a command path allocates nothing in its steady state, and that a failed
// allocation never escapes the library as an exception.
#ifndef TESTS_SUPPORT_ALLOCATIONCOUNTER_H
#define TESTS_SUPPORT_ALLOCATIONCOUNTER_H

#include <cstddef>

namespace test_support {

class AllocationCounter {
public:
    // Starts counting operator new calls on this thread.
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    size_t Count() const;
};

// While alive, operator new on this thread succeeds `successes` more times and
// then throws std::bad_alloc on every call, to drive the allocation-failure paths.
class AllocationFailure {
public:
    explicit AllocationFailure(size_t successes = 0);
    ~AllocationFailure();
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;

    // Number of allocations refused so far.
    size_t Refused() const;
};

}  // namespace test_support

#endif
