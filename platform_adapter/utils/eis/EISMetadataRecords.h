// The host records through which EISUtils reads metadata with the node callbacks,
// and the layouts of the two metadata values it reads. Every byte offset below is
// the host's layout.
#ifndef PLATFORM_ADAPTER_UTILS_EIS_EISMETADATARECORDS_H
#define PLATFORM_ADAPTER_UTILS_EIS_EISMETADATARECORDS_H

#include <cstddef>
#include <cstdint>

namespace QxNimb::Platform::Utils {

// Passed to QueryTagBase, which writes the tag base of (section, tag name).
struct EISTagBaseQuery {
    uint32_t size;  // sizeof(EISTagBaseQuery)
    uint32_t tagBase;
    const char* pSectionName;
    const char* pTagName;
};
static_assert(offsetof(EISTagBaseQuery, size) == 0, "host layout");
static_assert(offsetof(EISTagBaseQuery, tagBase) == 4, "host layout");
static_assert(offsetof(EISTagBaseQuery, pSectionName) == 8, "host layout");
static_assert(offsetof(EISTagBaseQuery, pTagName) == 16, "host layout");
static_assert(sizeof(EISTagBaseQuery) == 24, "host layout");

// Handed to GetMetadata zeroed; the host writes the value's address into pData
// (left null when the tag is absent) and the value's size in bytes into size
// (left 0 when unknown). A nonzero size bounds every read of the value, as the
// words of getDataList do (platform_adapter/utils/host/HostCallables.h).
struct EISTagData {
    uint8_t hostFields0[16];
    void* pData;
    uint64_t size;
    uint8_t hostFields1[16];
};
static_assert(offsetof(EISTagData, pData) == 16, "host layout");
static_assert(offsetof(EISTagData, size) == 24, "host layout");
static_assert(sizeof(EISTagData) == 48, "host layout");

// Passed to GetMetadata: read the tags of pTagList from the metadata of the handle.
struct EISMetadataRequest {
    uint32_t size;  // sizeof(EISMetadataRequest)
    uint32_t reserved0;
    uint64_t metadataHandle;
    uint32_t tagCount;
    uint32_t reserved1;
    uint32_t* pTagList;
    EISTagData* pTagData;
    uint32_t requestKind;  // 1; its meaning is the host's
    uint32_t reserved2;
    int32_t* pRequestOffset;  // points at 0; its meaning is the host's
};
static_assert(offsetof(EISMetadataRequest, size) == 0, "host layout");
static_assert(offsetof(EISMetadataRequest, reserved0) == 4, "host layout");
static_assert(offsetof(EISMetadataRequest, metadataHandle) == 8, "host layout");
static_assert(offsetof(EISMetadataRequest, tagCount) == 16, "host layout");
static_assert(offsetof(EISMetadataRequest, reserved1) == 20, "host layout");
static_assert(offsetof(EISMetadataRequest, pTagList) == 24, "host layout");
static_assert(offsetof(EISMetadataRequest, pTagData) == 32, "host layout");
static_assert(offsetof(EISMetadataRequest, requestKind) == 40, "host layout");
static_assert(offsetof(EISMetadataRequest, reserved2) == 44, "host layout");
static_assert(offsetof(EISMetadataRequest, pRequestOffset) == 48, "host layout");
static_assert(sizeof(EISMetadataRequest) == 56, "host layout");

constexpr uint32_t kEISMetadataRequestKind = 1;

// One record of the capability tag "sensorAttrInfo", which holds ten of them.
struct EISSensorAttrInfo {
    uint8_t valid;  // 1 = valid
    uint8_t hostFields0[7];
    uint32_t physicalRole;  // a zra_physical_camera_id
    uint32_t cameraId;
    uint8_t hostFields1[20];
};
static_assert(offsetof(EISSensorAttrInfo, valid) == 0, "host layout");
static_assert(offsetof(EISSensorAttrInfo, physicalRole) == 8, "host layout");
static_assert(offsetof(EISSensorAttrInfo, cameraId) == 12, "host layout");
static_assert(sizeof(EISSensorAttrInfo) == 36, "host layout");

constexpr size_t kEISSensorAttrInfoCount = 10;
constexpr uint8_t kEISSensorAttrValid = 1;

// The head of the vendor tag "sensorCaps", up to the address of the sensor's name.
struct EISSensorCapsHead {
    uint8_t hostFields[64];
    const char* pSensorName;
};
static_assert(offsetof(EISSensorCapsHead, pSensorName) == 64, "host layout");

}  // namespace QxNimb::Platform::Utils

#endif
