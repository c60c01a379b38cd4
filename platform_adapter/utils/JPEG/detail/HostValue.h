// Reads and writes of host values through untyped pointers, byte-copied so that
// neither the alignment nor the declared type of the host's storage matters.
#ifndef PLATFORM_ADAPTER_UTILS_JPEG_DETAIL_HOSTVALUE_H
#define PLATFORM_ADAPTER_UTILS_JPEG_DETAIL_HOSTVALUE_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

#include "platform_adapter/detail/HostValueBounds.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"
#include "platform_adapter/utils/JPEG/detail/JPEGCommon.h"
#include "platform_adapter/utils/host/HostCallables.h"

namespace QxNimb::Platform::Utils::detail {

template <typename T>
T LoadAt(const void* base, size_t offset = 0)
{
    static_assert(std::is_trivially_copyable_v<T>, "byte-copied value");
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(base) + offset, sizeof(T));
    return value;
}

template <typename T>
void StoreAt(void* base, T value, size_t offset = 0)
{
    static_assert(std::is_trivially_copyable_v<T>, "byte-copied value");
    std::memcpy(static_cast<unsigned char*>(base) + offset, &value, sizeof(T));
}

// The value a metadata data slot points at, or nothing when the tag is absent.
template <typename T>
std::optional<T> SlotValue(const void* slot)
{
    if (slot == nullptr) {
        return std::nullopt;
    }
    return LoadAt<T>(slot);
}

// The value of type T a host tag holds: nothing when the tag is absent, or when
// the size the host reported for it is shorter than T (logged at WARN under
// `operation`, naming `tagName`). A size of 0 is unknown and the value is read.
template <typename T>
std::optional<T> SlotValue(const HostTagValue& value, const char* operation, const char* tagName)
{
    return SlotValue<T>(Platform::detail::BoundedHostValue(value, sizeof(T), kJpegTag, operation, tagName));
}

}  // namespace QxNimb::Platform::Utils::detail

namespace QxNimb::Platform::Utils {

template <typename T>
std::optional<T> JPEGUtils::ReadFreshValue(const char* pTagName, const char* operation) const
{
    return detail::SlotValue<T>(ReadFreshTag(pTagName), operation, pTagName);
}

}  // namespace QxNimb::Platform::Utils

namespace QxNimb::Platform::Utils::detail {

// The low byte of a 32-bit value.
inline uint8_t LowByte(int32_t value)
{
    return static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFFu);
}

// Float to int32 truncated toward zero, saturated at the int32 range; NaN gives 0.
inline int32_t SaturateToInt32(float value)
{
    if (std::isnan(value)) {
        return 0;
    }
    constexpr float kUpperLimit = 2147483648.0f;  // 2^31, the first value above INT32_MAX
    if (value >= kUpperLimit) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < -kUpperLimit) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

}  // namespace QxNimb::Platform::Utils::detail

#endif
