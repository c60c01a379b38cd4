// Records that arrive as vendor-tag values in the request metadata. Their layouts
// are fixed by the tags' producers; the utility copies them out with memcpy.
#ifndef PLATFORM_ADAPTER_UTILS_JPEG_JPEGMETADATARECORDS_H
#define PLATFORM_ADAPTER_UTILS_JPEG_JPEGMETADATARECORDS_H

#include <cstddef>
#include <cstdint>

namespace QxNimb::Platform::Utils {

// "AECApertureInfo": only the second field, the aperture value, is used.
struct AECApertureInfo {
    uint32_t field0;
    float apertureValue;
    uint32_t field2;
};
static_assert(offsetof(AECApertureInfo, apertureValue) == 4, "producer layout");
static_assert(sizeof(AECApertureInfo) == 12, "producer layout");

// "capture_time_info": only the capture time is used.
struct CaptureTimeInfo {
    uint8_t producerFields0[32];
    int64_t captureTimeMs;  // milliseconds since the epoch
};
static_assert(offsetof(CaptureTimeInfo, captureTimeMs) == 32, "producer layout");

// "largoAfTag": the autofocus burst counters.
struct LargoAfData {
    uint64_t afTime[6];
    uint16_t largoMoveStep[4];
    uint16_t lenPos[2];
    uint16_t pdData[2];
};
static_assert(offsetof(LargoAfData, afTime) == 0, "producer layout");
static_assert(offsetof(LargoAfData, largoMoveStep) == 48, "producer layout");
static_assert(offsetof(LargoAfData, lenPos) == 56, "producer layout");
static_assert(offsetof(LargoAfData, pdData) == 60, "producer layout");
static_assert(sizeof(LargoAfData) == 64, "producer layout");

}  // namespace QxNimb::Platform::Utils

#endif
