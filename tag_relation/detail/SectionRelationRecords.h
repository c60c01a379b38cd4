// The 27 tag ranges whose run-time ids the relation asks the host for, in the
// order in which they are processed. Each range covers inner ids ss <= id < se
// and is anchored at the run-time id of its first tag, `tagName` in section
// `name`. Private sections start at sectionid * 0x200, the com.quorvia ones at
// sectionid * 0x10000 (sub-range in the upper 16 bits, index in the lower 16).
#ifndef TAG_RELATION_DETAIL_SECTIONRELATIONRECORDS_H
#define TAG_RELATION_DETAIL_SECTIONRELATIONRECORDS_H

#include <cstddef>
#include <cstdint>

#include "platform_adapter/utils/host/VendorSections.h"

namespace ZrCamera::detail {

struct SectionRelationRecord {
    uint32_t sectionid;
    const char* name;
    uint32_t ss;
    uint32_t se;
    const char* tagName;
};

using QxNimb::Platform::kCaptureMetadataSection;
using QxNimb::Platform::kDeviceCapabilitiesSection;

constexpr SectionRelationRecord kSectionRelationRecords[] = {
    {0x8, "HAL_PRIVATE_CAPABILITIES", 0x1000, 0x1056, "HAL_PRIVATE_DEVICE_CAMERA_ID"},
    {0x9, "HAL_PRIVATE_MULTI_CAPABILITIES", 0x1200, 0x1202, "HAL_PRIVATE_LOGICAL_MULTI_CAMERA_PHYSICAL_DEVICE_IDS"},
    {0xA, "HAL_PRIVATE_LEGACY_CAPABILITIES", 0x1400, 0x153E, "HAL_PRIVATE_AVAILABLE_SENSOR_SEAMLESS_CROP_SIZES"},
    {0xB, "HAL_REPROCESS_PRIVATE_CAPABILITIES", 0x1600, 0x1611,
     "HAL_REPROCESS_PRIVATE_SEAMLESS_DYNAMIC_SWITCH_SUPPORTED"},
    {0xC, "HAL_VIDEO_PRIVATE_CAPABILITIES", 0x1800, 0x1816, "HAL_PRIVATE_SENSOR_60FPS_NOT_SUPPORTED"},
    {0xD, "GRAPH_PRIVATE_CAPABILITIES", 0x1A00, 0x1A0A, "GRAPH_PRIVATE_CAPABILITIES_SUPPORT_PREVIEW"},
    {0xE, "PP_PRIVATE_CAPABILITIES", 0x1C00, 0x1C0A, "PP_PRIVATE_CAPABILITIES_START"},
    {0x20, "HAL_PRIVATE_METADATA", 0x4000, 0x404D, "HAL_PRIVATE_CAMERA_SCENE_MODE"},
    {0x21, "HAL_PRIVATE_MULTI_METADATA", 0x4200, 0x4254, "HAL_PRIVATE_XISP_MULTI_CAM_BACK_GROUND_CAMERAS"},
    {0x22, "HAL_PRIVATE_LEGACY_METADATA", 0x4400, 0x44B1, "HAL_PRIVATE_ALGO_BASE_EXPO_TIME"},
    {0x23, "HAL_REPROCESS_PRIVATE_METADATA", 0x4600, 0x461A, "HAL_REPROCESS_PRIVATE_CAPTURE_TRIGGER"},
    {0x24, "HAL_VIDEO_PRIVATE_METADATA", 0x4800, 0x481A, "HAL_PRIVATE_4K_VIDEO_MODE"},
    {0x25, "GRAPH_PRIVATE_METADATA", 0x4A00, 0x4A13, "HAL_PRIVATE_IMAGE_PROCESS_MODE"},
    {0x26, "PP_PRIVATE_METADATA", 0x4C00, 0x4C27, "PP_PRIVATE_METADATA_START"},
    {0x27, "PP_REPROCESS_PRIVATE_METADATA", 0x4E00, 0x4E0E, "PP_REPROCESS_PRIVATE_CAPTURE_REQUEST_INFO"},
    {0xC006, kDeviceCapabilitiesSection, 0xC0060000, 0xC00600F7, "availableHighResVideoSizeAndDuration"},
    {0xC007, kDeviceCapabilitiesSection, 0xC0070000, 0xC0070009, "HAL_CUSTOM_MULTI_CAPABILITIES_START"},
    {0xC008, kDeviceCapabilitiesSection, 0xC0080000, 0xC008019A, "device_sensor_position"},
    {0xC009, kDeviceCapabilitiesSection, 0xC0090000, 0xC0090006, "burstJpegQuality"},
    {0xC00A, kDeviceCapabilitiesSection, 0xC00A0000, 0xC00A001C, "zr_video_recorder_zsl_mode"},
    {0xC00B, kDeviceCapabilitiesSection, 0xC00B0000, 0xC00B0008, "PP_CUSTOM_CAPABILITIES_START"},
    {0xC000, kCaptureMetadataSection, 0xC0000000, 0xC0000145, "cameraSessionSceneMode"},
    {0xC001, kCaptureMetadataSection, 0xC0010000, 0xC0010002, "multiCameraMask"},
    {0xC002, kCaptureMetadataSection, 0xC0020000, 0xC002022B, "dualSensorMode"},
    {0xC003, kCaptureMetadataSection, 0xC0030000, 0xC0030008, "zr-capture-timestamp"},
    {0xC004, kCaptureMetadataSection, 0xC0040000, 0xC0040026, "zr-video-fps"},
    {0xC005, kCaptureMetadataSection, 0xC0050000, 0xC0050001, "PP_CUSTOM_METADATA_START"},
};

constexpr size_t kSectionRelationCount = sizeof(kSectionRelationRecords) / sizeof(kSectionRelationRecords[0]);
static_assert(kSectionRelationCount == 27, "27 relation records");

constexpr uint32_t kFirstComQuorviaSection = 0xC000;
constexpr uint32_t kPrivateSectionStride = 0x200;
constexpr uint32_t kComQuorviaSectionStride = 0x10000;

// True when every range starts where its sectionid says and is not empty.
constexpr bool RangesStartAtTheirSection()
{
    for (const SectionRelationRecord& record : kSectionRelationRecords) {
        const uint32_t stride =
            record.sectionid >= kFirstComQuorviaSection ? kComQuorviaSectionStride : kPrivateSectionStride;
        if (record.ss != record.sectionid * stride || record.se <= record.ss) {
            return false;
        }
    }
    return true;
}
static_assert(RangesStartAtTheirSection(), "each range starts at its sectionid");

}  // namespace ZrCamera::detail

#endif
