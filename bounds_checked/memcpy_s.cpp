// The copies: memcpy_s, its two variants with an inline path for small counts,
// and SecMemcpyError, which classifies every copy that fails a fast-path check.
#include <cstring>

#include "bounds_checked/bounds_checked.h"
#include "bounds_checked/detail/SecChecks.h"
#include "bounds_checked/detail/WordAccess.h"

namespace {

using bounds_checked::detail::Address;
using bounds_checked::detail::Block;
using bounds_checked::detail::IsDestSizeInRange;
using bounds_checked::detail::LoadBlock;
using bounds_checked::detail::StoreBlock;

// Counts up to this are moved inline by the variants; larger ones go to the
// platform memcpy.
constexpr size_t kInlineCopyMax = 64;

// True when the count bytes at dest and at src share no byte. Equal addresses
// share every byte unless count is 0; regions that only touch are disjoint.
inline bool Disjoint(const void* dest, const void* src, size_t count)
{
    const uintptr_t d = Address(dest);
    const uintptr_t s = Address(src);
    const uintptr_t distance = d >= s ? d - s : s - d;
    return distance >= count;
}

inline bool CopyAllowed(void* dest, const void* src, size_t count, size_t destSize)
{
    // count - 1 < destSize holds exactly when count is 1..destSize.
    return src != nullptr && dest != nullptr && count - 1 < destSize && Disjoint(dest, src, count);
}

// Moves count bytes, Width <= count <= 2 * Width, as one block from each end.
// The regions are disjoint, so both loads may come before both stores.
template <size_t Width>
inline void CopyEnds(unsigned char* dest, const unsigned char* src, size_t count)
{
    const Block<Width> head = LoadBlock<Width>(src);
    const Block<Width> tail = LoadBlock<Width>(src + count - Width);
    StoreBlock(dest, head);
    StoreBlock(dest + count - Width, tail);
}

// Moves count bytes, 1..kInlineCopyMax, without a call, at any alignment.
inline void CopyInline(unsigned char* dest, const unsigned char* src, size_t count)
{
    if (count > 32) {
        // The first and the last 32 bytes, each as two 16-byte blocks.
        CopyEnds<16>(dest, src, 32);
        CopyEnds<16>(dest + count - 32, src + count - 32, 32);
    } else if (count >= 16) {
        CopyEnds<16>(dest, src, count);
    } else if (count >= 8) {
        CopyEnds<8>(dest, src, count);
    } else if (count >= 4) {
        CopyEnds<4>(dest, src, count);
    } else {
        // 1..3 bytes: the first, the middle and the last byte cover them all.
        const unsigned char first = src[0];
        const unsigned char middle = src[count / 2];
        const unsigned char last = src[count - 1];
        dest[0] = first;
        dest[count / 2] = middle;
        dest[count - 1] = last;
    }
}

// The variants' fast path once the checks have passed (count is not 0).
inline int CopyChecked(void* dest, const void* src, size_t count)
{
    if (count > kInlineCopyMax) {
        std::memcpy(dest, src, count);
    } else {
        CopyInline(static_cast<unsigned char*>(dest), static_cast<const unsigned char*>(src), count);
    }
    return SEC_OK;
}

// Classifies a copy that failed a fast-path check. A size that cannot be trusted
// and a missing destination leave memory untouched; every other fault zeroes the
// whole destination. A copy of nothing, or onto itself, succeeds without writing.
[[gnu::cold, gnu::noinline]] int SecMemcpyError(void* dest, size_t destSize, const void* src, size_t count)
{
    if (!IsDestSizeInRange(destSize)) {
        return SEC_ERANGE;
    }
    if (dest == nullptr) {
        return SEC_EINVAL;
    }
    if (src == nullptr) {
        std::memset(dest, 0, destSize);
        return SEC_EINVAL_RESET;
    }
    if (count > destSize) {
        std::memset(dest, 0, destSize);
        return SEC_ERANGE_RESET;
    }
    if (dest != src && !Disjoint(dest, src, count)) {
        std::memset(dest, 0, destSize);
        return SEC_EOVERLAP_RESET;
    }
    return SEC_OK;
}

}  // namespace

extern "C" int memcpy_s(void* dest, size_t destSize, const void* src, size_t count)
{
    if (destSize <= SEC_MAX_DEST_LEN && CopyAllowed(dest, src, count, destSize)) {
        std::memcpy(dest, src, count);
        return SEC_OK;
    }
    return SecMemcpyError(dest, destSize, src, count);
}

extern "C" int memcpy_sOptAsm(void* dest, size_t destSize, const void* src, size_t count)
{
    if (destSize <= SEC_MAX_DEST_LEN && CopyAllowed(dest, src, count, destSize)) {
        return CopyChecked(dest, src, count);
    }
    return SecMemcpyError(dest, destSize, src, count);
}

extern "C" int memcpy_sOptTc(void* dest, size_t destSize, const void* src, size_t count)
{
    if (CopyAllowed(dest, src, count, destSize)) {
        return CopyChecked(dest, src, count);
    }
    return SecMemcpyError(dest, destSize, src, count);
}
