// How every reader of host metadata bounds what it reads by the size the host
// reported for the value (HostTagValue, platform_adapter/utils/host/HostCallables.h).
#ifndef PLATFORM_ADAPTER_DETAIL_HOSTVALUEBOUNDS_H
#define PLATFORM_ADAPTER_DETAIL_HOSTVALUEBOUNDS_H

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform_adapter/detail/HostBytes.h"
#include "platform_adapter/utils/host/HostCallables.h"

namespace QxNimb::Platform::detail {

// The value's address when it is present and its size, if the host reported one,
// covers `needed` bytes; null otherwise. A present value that is too short is
// logged at WARN under `logTag` and `operation`, naming `tagName`.
const void* BoundedHostValue(const HostTagValue& value, uint64_t needed, const char* logTag, const char* operation,
                             const char* tagName);

// The T at the start of a present value whose size, if the host reported one,
// covers a T; nothing otherwise, a value too short logged as BoundedHostValue
// logs it.
template <typename T>
std::optional<T> BoundedHostScalar(const HostTagValue& value, const char* logTag, const char* operation,
                                   const char* tagName)
{
    const void* pData = BoundedHostValue(value, sizeof(T), logTag, operation, tagName);
    if (pData == nullptr) {
        return std::nullopt;
    }
    return LoadHostField<T>(pData);
}

// The most bytes of a present value a text reader may look at: `limit`, or the
// host's size when that is known and smaller.
size_t HostTextBound(const HostTagValue& value, size_t limit);

}  // namespace QxNimb::Platform::detail

#endif
