// Counts heap allocations made on the calling thread, through a replacement of
// the global operator new in the test executable. Used to show that a command
// path allocates nothing in its steady state.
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

}  // namespace test_support

#endif
