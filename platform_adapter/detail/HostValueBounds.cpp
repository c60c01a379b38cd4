/*
 * Turns the size the host reports for a metadata value into a read limit, where a size of 0 means
 * unknown and restricts nothing.
 */
#include "platform_adapter/detail/HostValueBounds.h"

#include "platform_adapter/detail/Log.h"

namespace QxNimb::Platform::detail {

const void* BoundedHostValue(const HostTagValue& value, uint64_t needed, const char* logTag, const char* operation,
                             const char* tagName)
{
    if (value.pData == nullptr) {
        return nullptr;
    }
    // With 4 bytes needed, a reported size of 2 is refused, while 4 or 0 passes.
    if (value.size != 0 && value.size < needed) {
        PA_LOGW(logTag, operation, "%s<%d>: %s holds %llu bytes, %llu needed: read as absent", tagName,
                static_cast<unsigned long long>(value.size), static_cast<unsigned long long>(needed));
        return nullptr;
    }
    return value.pData;
}

size_t HostTextBound(const HostTagValue& value, size_t limit)
{
    // The cast cannot truncate, as the size is below a size_t here: limit 64 turns sizes 20, 0 and
    // 100 into 20, 64 and 64. pData is not tested.
    return value.size != 0 && value.size < limit ? static_cast<size_t>(value.size) : limit;
}

}  // namespace QxNimb::Platform::detail
