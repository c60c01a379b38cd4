// The host callables that utilities receive in their initialisation and command records.
#ifndef PLATFORM_ADAPTER_UTILS_HOST_HOSTCALLABLES_H
#define PLATFORM_ADAPTER_UTILS_HOST_HOSTCALLABLES_H

#include <cstdint>
#include <functional>

// Reads request metadata: tag ids, as many data slots (null on entry; a slot stays
// null when its tag is absent, else points at the value), as many 64-bit words (0),
// the tag count and two trailing values (0, 0). Returns 0 on success.
using GetDataListFunc = std::function<int(uint32_t* pTagIds, void** ppData, uint64_t* pCounts,
                                          uint32_t tagCount, uint32_t reserved1, uint32_t reserved2)>;

// Writes request metadata: tag ids, data pointers, counts, tag count, one trailing value.
using WriteDataListFunc = std::function<int(uint32_t* pTagIds, void** ppData, uint32_t* pCounts,
                                            uint32_t tagCount, uint32_t reserved)>;

// Flags OR-ed into a tag id before a metadata read.
constexpr uint32_t kRequestMetadataFlag = 0x08000000;
constexpr uint32_t kStaticMetadataFlag = 0x70000000;

#endif
