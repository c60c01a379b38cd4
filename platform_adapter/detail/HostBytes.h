// Reads and writes of fields in host records. The host's records are bytes whose
// layouts are the host's: a field is copied out of or into them at its byte
// offset with memcpy, so no host record is treated as an object of ours and
// neither the alignment nor the declared type of the host's storage matters.
#ifndef PLATFORM_ADAPTER_DETAIL_HOSTBYTES_H
#define PLATFORM_ADAPTER_DETAIL_HOSTBYTES_H

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace QxNimb::Platform::detail {

// The T stored at byte `offset` of the host record at `pRecord`.
template <typename T>
T LoadHostField(const void* pRecord, size_t offset = 0)
{
    static_assert(std::is_trivially_copyable_v<T>, "host fields are copied as bytes");
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(pRecord) + offset, sizeof(T));
    return value;
}

// Stores `value` at byte `offset` of the host record at `pRecord`.
template <typename T>
void StoreHostField(void* pRecord, size_t offset, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "host fields are copied as bytes");
    std::memcpy(static_cast<unsigned char*>(pRecord) + offset, &value, sizeof(T));
}

}  // namespace QxNimb::Platform::detail

#endif
