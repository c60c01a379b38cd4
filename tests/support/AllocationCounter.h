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
    // The size of the largest allocation counted.
    size_t LargestSize() const;
};

// While alive, operator new on this thread succeeds `successes` more times and
// then throws std::bad_alloc on the next `refusals` calls (by default on every
// call), to drive the allocation-failure paths; after the refusals it succeeds
// again, as a heap under pressure does.
class AllocationFailure {
public:
    static constexpr size_t kEveryCall = static_cast<size_t>(-1);

    explicit AllocationFailure(size_t successes = 0, size_t refusals = kEveryCall);
    ~AllocationFailure();
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;

    // Number of allocations refused so far.
    size_t Refused() const;
};

// While alive, allocations on this thread are neither counted nor refused: a
// host callable the library calls wraps its own allocations in one, since they
// are the host's, not the library's.
class AllocationPause {
public:
    AllocationPause();
    ~AllocationPause();
    AllocationPause(const AllocationPause&) = delete;
    AllocationPause& operator=(const AllocationPause&) = delete;

private:
    bool m_counting;
    bool m_failing;
};

}  // namespace test_support

#endif
