// The JPEG utility's reads of host metadata values: a tag's slot read as a T
// (through platform_adapter/detail/HostBytes.h), bounded by the size the host
// reported, and the low byte the EXIF records keep of a value.
#ifndef PLATFORM_ADAPTER_UTILS_JPEG_DETAIL_HOSTVALUE_H
#define PLATFORM_ADAPTER_UTILS_JPEG_DETAIL_HOSTVALUE_H

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform_adapter/detail/HostBytes.h"
#include "platform_adapter/detail/HostValueBounds.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"
#include "platform_adapter/utils/JPEG/detail/JPEGCommon.h"
#include "platform_adapter/utils/host/HostCallables.h"

namespace QxNimb::Platform::Utils::detail {

// The value a metadata data slot points at, or nothing when the tag is absent.
template <typename T>
std::optional<T> SlotValue(const void* slot)
{
    if (slot == nullptr) {
        return std::nullopt;
    }
    return Platform::detail::LoadHostField<T>(slot);
}

// The value of type T a host tag holds: nothing when the tag is absent, or when
// the size the host reported for it is shorter than T (logged at WARN under
// `operation`, naming `tagName`). A size of 0 is unknown and the value is read.
template <typename T>
std::optional<T> SlotValue(const HostTagValue& value, const char* operation, const char* tagName)
{
    return Platform::detail::BoundedHostScalar<T>(value, kJpegTag, operation, tagName);
}

// The low byte of a 32-bit value.
inline uint8_t LowByte(int32_t value)
{
    return static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFFu);
}

}  // namespace QxNimb::Platform::Utils::detail

namespace QxNimb::Platform::Utils {

template <typename T>
std::optional<T> JPEGUtils::ReadFreshValue(const char* pTagName, const char* operation) const
{
    return detail::SlotValue<T>(ReadFreshTag(pTagName), operation, pTagName);
}

}  // namespace QxNimb::Platform::Utils

#endif
