// Checks shared by the bounds-checked routines.
#ifndef BOUNDS_CHECKED_DETAIL_SEC_CHECKS_H
#define BOUNDS_CHECKED_DETAIL_SEC_CHECKS_H

#include <cstddef>
#include <cstdint>

#include "bounds_checked/bounds_checked.h"

namespace bounds_checked::detail {

// A destination size is usable when it lies in 1..SEC_MAX_DEST_LEN; a size of 0
// wraps to the largest size_t and fails the comparison.
constexpr bool IsDestSizeInRange(size_t destSize)
{
    return destSize - 1 < size_t{SEC_MAX_DEST_LEN};
}

// Addresses are compared as integers: the caller's buffers may be unrelated
// objects, whose pointers the language does not order.
inline uintptr_t Address(const void* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

}  // namespace bounds_checked::detail

#endif
