// The fills: memset_s and its two variants with an inline path for small counts.
#include <cstring>

#include "bounds_checked/bounds_checked.h"
#include "bounds_checked/detail/SecChecks.h"
#include "bounds_checked/detail/WordAccess.h"

namespace {

using bounds_checked::detail::Block;
using bounds_checked::detail::IsDestSizeInRange;
using bounds_checked::detail::StoreBlock;

// Counts up to this are written inline by the variants; larger ones go to the
// platform memset.
constexpr size_t kInlineFillMax = 32;

template <size_t Width>
inline Block<Width> FilledBlock(unsigned char byte)
{
    Block<Width> block;
    std::memset(block.bytes, byte, Width);
    return block;
}

// Fills count bytes, Width <= count <= 2 * Width, with one block at each end;
// the two blocks overlap in the middle when count is below 2 * Width.
template <size_t Width>
inline void FillEnds(unsigned char* dest, unsigned char byte, size_t count)
{
    const Block<Width> block = FilledBlock<Width>(byte);
    StoreBlock(dest, block);
    StoreBlock(dest + count - Width, block);
}

// Writes count bytes, 1..kInlineFillMax, without a call. The result is the same
// at every alignment and for every fill byte.
inline void FillInline(unsigned char* dest, unsigned char byte, size_t count)
{
    if (count >= 16) {
        FillEnds<16>(dest, byte, count);
    } else if (count >= 8) {
        FillEnds<8>(dest, byte, count);
    } else if (count >= 4) {
        FillEnds<4>(dest, byte, count);
    } else {
        // 1..3 bytes: the first, the middle and the last byte cover them all.
        dest[0] = byte;
        dest[count / 2] = byte;
        dest[count - 1] = byte;
    }
}

// The outcome of a fill that failed its fast-path check: the size is checked
// before the pointer, and a count that does not fit fills the whole destination.
[[gnu::cold, gnu::noinline]] int FillError(void* dest, size_t destSize, int c)
{
    if (!IsDestSizeInRange(destSize)) {
        return SEC_ERANGE;
    }
    if (dest == nullptr) {
        return SEC_EINVAL;
    }
    std::memset(dest, c, destSize);
    return SEC_ERANGE_RESET;
}

// The variants' fast path once the checks have passed.
inline int FillChecked(void* dest, int c, size_t count)
{
    if (count - 1 < kInlineFillMax) {
        FillInline(static_cast<unsigned char*>(dest), static_cast<unsigned char>(c), count);
    } else if (count != 0) {
        std::memset(dest, c, count);
    }
    return SEC_OK;
}

}  // namespace

extern "C" int memset_s(void* dest, size_t destSize, int c, size_t count)
{
    if (dest != nullptr && destSize <= SEC_MAX_DEST_LEN && count <= destSize) {
        std::memset(dest, c, count);
        return SEC_OK;
    }
    return FillError(dest, destSize, c);
}

extern "C" int memset_sOptAsm(void* dest, size_t destSize, int c, size_t count)
{
    if (dest != nullptr && destSize <= SEC_MAX_DEST_LEN && count <= destSize) {
        return FillChecked(dest, c, count);
    }
    return FillError(dest, destSize, c);
}

extern "C" int memset_sOptTc(void* dest, size_t destSize, int c, size_t count)
{
    if (dest != nullptr && count <= destSize) {
        return FillChecked(dest, c, count);
    }
    return FillError(dest, destSize, c);
}
