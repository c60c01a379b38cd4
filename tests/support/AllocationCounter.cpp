/*
 * Routes the replaced global operator new forms through Allocate, which reads thread-local state
 * that the three scope classes switch on and off. The tallies belong to the thread, not to an
 * object, so constructing another counter or failure scope restarts them.
 */
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace test_support {

namespace {
thread_local bool t_counting = false;
thread_local size_t t_count = 0;
thread_local size_t t_largest = 0;
thread_local bool t_failing = false;
thread_local size_t t_successesLeft = 0;
thread_local size_t t_refusalsLeft = 0;
thread_local size_t t_refused = 0;

void* Allocate(size_t size)
{
    if (t_counting) {
        ++t_count;
        t_largest = size > t_largest ? size : t_largest;
    }
    // Counting has already happened, so a refused request is counted too. With 2 successes and 1
    // refusal, calls one and two succeed, the third throws and the fourth succeeds.
    if (t_failing) {
        if (t_successesLeft > 0) {
            --t_successesLeft;
        } else if (t_refusalsLeft > 0) {
            --t_refusalsLeft;
            ++t_refused;
            throw std::bad_alloc();
        }
    }
    // malloc(0) may return null, which would be mistaken for exhaustion here.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}
}  // namespace

AllocationCounter::AllocationCounter()
{
    t_count = 0;
    t_largest = 0;
    t_counting = true;
}

AllocationCounter::~AllocationCounter()
{
    t_counting = false;
}

size_t AllocationCounter::Count() const
{
    return t_count;
}

size_t AllocationCounter::LargestSize() const
{
    return t_largest;
}

AllocationFailure::AllocationFailure(size_t successes, size_t refusals)
{
    t_successesLeft = successes;
    t_refusalsLeft = refusals;
    t_refused = 0;
    t_failing = true;
}

AllocationFailure::~AllocationFailure()
{
    t_failing = false;
}

size_t AllocationFailure::Refused() const
{
    return t_refused;
}

// The flags are saved before the body clears them, so nested pauses unwind correctly; tallies and
// remaining quotas stay as they were.
AllocationPause::AllocationPause() : m_counting(t_counting), m_failing(t_failing)
{
    t_counting = false;
    t_failing = false;
}

AllocationPause::~AllocationPause()
{
    t_counting = m_counting;
    t_failing = m_failing;
}

}  // namespace test_support

void* operator new(size_t size)
{
    return test_support::Allocate(size);
}

void* operator new[](size_t size)
{
    return test_support::Allocate(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    // The exception must be turned into null here, because leaving a noexcept function would
    // terminate the process.
    try {
        return test_support::Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void* block) noexcept
{
    // Matches the malloc in Allocate, as do the other delete forms.
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
