// The fields HWLIFEUtils reads and writes in the host's CamX records, whose
// layouts are the host's. Every access copies the bytes at a fixed offset
// (platform_adapter/detail/HostBytes.h), so unaligned or partially known
// layouts are read safely. The offsets are named here once;
// the tests build the host's records independently (host_standin/CamxIspRecords.h)
// and so pin every offset.
#ifndef PLATFORM_ADAPTER_UTILS_IFE_DETAIL_CAMXISPFIELDS_H
#define PLATFORM_ADAPTER_UTILS_IFE_DETAIL_CAMXISPFIELDS_H

#include <cstddef>
#include <cstdint>

namespace QxNimb::Platform::Utils::detail {

// A crop window as the host stores it: four 32-bit values.
struct IspWindow {
    uint32_t left;
    uint32_t top;
    uint32_t width;
    uint32_t height;
};
static_assert(offsetof(IspWindow, left) == 0, "host layout");
static_assert(offsetof(IspWindow, top) == 4, "host layout");
static_assert(offsetof(IspWindow, width) == 8, "host layout");
static_assert(offsetof(IspWindow, height) == 12, "host layout");
static_assert(sizeof(IspWindow) == 16, "host layout");

inline bool operator==(const IspWindow& a, const IspWindow& b)
{
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

// CamX::ISPIQModule.
namespace IspIQModuleField {
constexpr size_t kType = 16;  // uint32_t module type
}

// CamX::ISPInputData.
namespace IspInputDataField {
constexpr size_t kCropState = 3992;    // pointer to the crop-state record
constexpr size_t kCropOutput = 4000;   // pointer to the crop-output record
constexpr size_t kCropCheck = 147464;  // int32_t, compared with 1
}  // namespace IspInputDataField

// The crop-state record.
namespace IspCropStateField {
constexpr size_t kInputCropWindow = 80;        // IspWindow pInputCropWindow
constexpr size_t kEnableCheck1 = 356;          // uint32_t, must be nonzero
constexpr size_t kEnableCheck2 = 360;          // uint32_t, must be nonzero
constexpr size_t kPathCropWindow = 64476;      // IspWindow cropWindow of path 0
constexpr size_t kPathCropWindowStride = 252;  // bytes from one path's cropWindow to the next
}  // namespace IspCropStateField

// The crop-output record.
namespace IspCropOutputField {
constexpr size_t kMndsWidth = 156;        // uint32_t
constexpr size_t kMndsHeight = 160;       // uint32_t
constexpr size_t kCropFirstPixel = 2588;  // uint32_t each
constexpr size_t kCropFirstLine = 2592;
constexpr size_t kCropLastPixel = 2596;
constexpr size_t kCropLastLine = 2600;
}  // namespace IspCropOutputField

// The host's per-request ISP data record (SFEOverrideParams::pIspData).
namespace IspRequestField {
constexpr size_t kReqId = 7368;               // uint64_t
constexpr size_t kPreviewMUXSelect = 148040;  // uint32_t each
constexpr size_t kSnapshotMUXSelect = 148044;
constexpr size_t kIROutputMUXSelect = 148048;
constexpr size_t kNumberOfExposures = 148064;
constexpr size_t kExposureCount2 = 148068;
}  // namespace IspRequestField

// The stage record read through getPipelineDataList.
namespace SfeStageField {
constexpr size_t kCap = 64;         // uint64_t capability flags
constexpr size_t kFrameType = 508;  // uint32_t
// The bytes of the record that are read: up to the end of the frame type.
constexpr size_t kRecordBytes = kFrameType + sizeof(uint32_t);
}  // namespace SfeStageField

}  // namespace QxNimb::Platform::Utils::detail

#endif
