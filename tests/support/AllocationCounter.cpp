#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace test_support {

namespace {
thread_local bool t_counting = false;
thread_local size_t t_count = 0;

void* Allocate(size_t size)
{
    if (t_counting) {
        ++t_count;
    }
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

}  // namespace test_support

void* operator new(size_t size)
{
    return test_support::Allocate(size);
}

void* operator new[](size_t size)
{
    return test_support::Allocate(size);
}

void operator delete(void* block) noexcept
{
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
