// The host callables that utilities receive in their initialisation and command records.
#ifndef PLATFORM_ADAPTER_UTILS_HOST_HOSTCALLABLES_H
#define PLATFORM_ADAPTER_UTILS_HOST_HOSTCALLABLES_H

#include <cstdint>
#include <functional>

// Reads request metadata: tag ids, as many data slots (null on entry; a slot stays
// null when its tag is absent, else points at the value), as many 64-bit words
// (0 on entry), the tag count and two trailing values (0, 0). Returns 0 on success.
//
// The 64-bit words carry the size of each value: for every tag it finds, the host
// writes the size of the value in bytes into that tag's word; a word left at 0
// means the size is unknown. A reader that needs more than one fixed scalar (a
// record, a list, a text) reads no further than a nonzero word allows: a value
// shorter than the reader needs counts as absent and is logged at WARN. A word of
// 0 is trusted: the reader reads what it needs (texts up to their
// terminator or their length limit).
using GetDataListFunc = std::function<int(uint32_t* pTagIds, void** ppData, uint64_t* pCounts, uint32_t tagCount,
                                          uint32_t reserved1, uint32_t reserved2)>;

// Writes request metadata: tag ids, data pointers, counts, tag count, one trailing value.
using WriteDataListFunc =
    std::function<int(uint32_t* pTagIds, void** ppData, uint32_t* pCounts, uint32_t tagCount, uint32_t reserved)>;

// Flags OR-ed into a tag id before a metadata read.
constexpr uint32_t kRequestMetadataFlag = 0x08000000;
constexpr uint32_t kStaticMetadataFlag = 0x70000000;

// A value a host reader handed out for one tag: its address (null when the tag
// is absent) and the size in bytes the host reported for it (0 when unknown).
struct HostTagValue {
    const void* pData = nullptr;
    uint64_t size = 0;
};

#endif
