// The host's entry table and the vendor-tag lookup it carries.
#ifndef PLATFORM_ADAPTER_UTILS_HOST_CAMXCUSTOMENTRY_H
#define PLATFORM_ADAPTER_UTILS_HOST_CAMXCUSTOMENTRY_H

#include <cstddef>
#include <cstdint>

// Resolves (section, tag name) to the run-time tag id; writes *pTagId, 0 on success.
using LookupVendorTagFunc = int (*)(const char* pSectionName, const char* pTagName, uint32_t* pTagId);

constexpr size_t kCamxCustomEntryCount = 61;
constexpr size_t kLookupVendorTagEntry = 4;

// 61 pointer-sized entries filled by NIMBProxy::LoadCustomEntry. Only entry 4 is
// used by this library; the others are the host's.
struct CamxCustomEntry {
    void* reserved0[kLookupVendorTagEntry];
    LookupVendorTagFunc LookupVendorTag;
    void* reserved5[kCamxCustomEntryCount - kLookupVendorTagEntry - 1];
};
static_assert(sizeof(CamxCustomEntry) == kCamxCustomEntryCount * sizeof(void*), "61 entries");
static_assert(offsetof(CamxCustomEntry, LookupVendorTag) == kLookupVendorTagEntry * sizeof(void*),
              "LookupVendorTag is entry 4");

constexpr size_t kChiContextOpsCount = 29;
constexpr size_t kGetTagOpsEntry = 15;
constexpr size_t kChiTagOpsCount = 12;

// The tag-operations table that GetTagOps fills; entry 0 is LookupVendorTag.
struct ChiTagOps {
    LookupVendorTagFunc LookupVendorTag;
    void* reserved1[kChiTagOpsCount - 1];
};
static_assert(sizeof(ChiTagOps) == kChiTagOpsCount * sizeof(void*), "12 entries");
static_assert(offsetof(ChiTagOps, LookupVendorTag) == 0, "LookupVendorTag is entry 0");

using GetTagOpsFunc = void (*)(ChiTagOps* pTagOps);

// The operations table that NIMBProxy::LoadChiContextOps fills; entry 15 is GetTagOps.
struct ChiContextOps {
    void* reserved0[kGetTagOpsEntry];
    GetTagOpsFunc GetTagOps;
    void* reserved16[kChiContextOpsCount - kGetTagOpsEntry - 1];
};
static_assert(sizeof(ChiContextOps) == kChiContextOpsCount * sizeof(void*), "29 entries");
static_assert(offsetof(ChiContextOps, GetTagOps) == kGetTagOpsEntry * sizeof(void*), "GetTagOps is entry 15");

#endif
