// strcat_s: appends a terminated string to a terminated string within destSize.
#include <string.h>

#include "bounds_checked/bounds_checked.h"
#include "bounds_checked/detail/SecChecks.h"

namespace {

using bounds_checked::detail::Address;
using bounds_checked::detail::IsDestSizeInRange;

// Every fault after the pointer checks leaves the destination an empty string.
inline int ResetString(char* dest, int code)
{
    dest[0] = '\0';
    return code;
}

}  // namespace

extern "C" int strcat_s(char* dest, size_t destSize, const char* src)
{
    if (!IsDestSizeInRange(destSize)) {
        return SEC_ERANGE;
    }
    if (dest == nullptr) {
        return SEC_EINVAL;
    }
    if (src == nullptr) {
        return ResetString(dest, SEC_EINVAL_RESET);
    }
    // Neither scan reads past the destination's size: the source is looked at
    // only as far as the room left after the destination's text.
    const size_t destLen = strnlen(dest, destSize);
    const size_t srcLen = strnlen(src, destSize - destLen);

    // The bytes read (source text) and written (text and terminator at
    // dest + destLen) must not meet.
    const uintptr_t d = Address(dest);
    const uintptr_t s = Address(src);
    if ((d < s && s - d <= destLen + srcLen) || (s < d && d - s <= srcLen)) {
        const bool sourceAfterUnterminated = d < s && s - d >= destLen && destLen == destSize;
        return ResetString(dest, sourceAfterUnterminated ? SEC_EINVAL_RESET : SEC_EOVERLAP_RESET);
    }
    if (d == s || destLen + srcLen >= destSize) {
        return ResetString(dest, destLen == destSize ? SEC_EINVAL_RESET : SEC_ERANGE_RESET);
    }
    memcpy(dest + destLen, src, srcLen + 1);
    return SEC_OK;
}
