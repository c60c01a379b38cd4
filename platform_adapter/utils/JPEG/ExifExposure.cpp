// ISO speed (command 1), focal length (command 4) and exposure bias (command 5).
#include <cstdint>

#include "platform_adapter/detail/Log.h"
#include "platform_adapter/detail/SaturatingCast.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"
#include "platform_adapter/utils/JPEG/detail/HostValue.h"
#include "platform_adapter/utils/JPEG/detail/JPEGCommon.h"

namespace QxNimb::Platform::Utils {

using detail::kJpegTag;
using Platform::detail::LoadHostField;
using Platform::detail::StoreHostField;

namespace {

// Sensor ISO speeds up to each upper bound (inclusive, above the previous row's)
// become the standard ISO speed of the row. The first row starts at kIsoFirstLowerBound.
struct IsoRow {
    int upperBound;
    int isoSpeed;
};
constexpr IsoRow kIsoTable[] = {
    // clang-format off
    {56, 50},
    {71, 64},
    {89, 80},
    {112, 100},
    {141, 125},
    {178, 160},
    {224, 200},
    {282, 250},
    {356, 320},
    {449, 400},
    {565, 500},
    {712, 640},
    {890, 800},
    {1122, 1000},
    {1414, 1250},
    {1782, 1600},
    {2245, 2000},
    {2828, 2500},
    {3564, 3200},
    {4490, 4000},
    {5657, 5000},
    {7127, 6400},
    {8909, 8000},
    {11220, 10000},
    {14140, 12800},
    {17820, 16000},
    {22450, 20000},
    {28280, 25600},
    {35640, 32000},
    {44900, 40000},
    {56570, 51200},
    {156700, 102400},
    {254800, 204800},
    {469600, 409600},
    // clang-format on
};
static_assert(std::size(kIsoTable) == 34, "34 ISO rows");
constexpr int kIsoFirstLowerBound = 44;

// Zoom ratios above this scale the focal length (0x3F4CCCCD in single precision).
constexpr float kMinScalingZoomRatio = 0.8f;

// The exposure bias is written in tenths.
constexpr int32_t kEvDenominator = 10;

}  // namespace

int JPEGUtils::GetOveridedISO(int iso)
{
    constexpr const IsoRow& kFirstRow = kIsoTable[0];
    constexpr const IsoRow& kLastRow = kIsoTable[std::size(kIsoTable) - 1];
    if (iso > kLastRow.upperBound) {
        return kLastRow.isoSpeed;
    }
    if (iso < kIsoFirstLowerBound) {
        return kFirstRow.isoSpeed;
    }
    for (const IsoRow& row : kIsoTable) {
        if (iso <= row.upperBound) {
            return row.isoSpeed;
        }
    }
    return kLastRow.isoSpeed;
}

void JPEGUtils::UpdateProfExifIso(void* params)
{
    constexpr char kOperation[] = "UpdateProfExifIso";
    // value2 receives the result too: with value1 present, a missing value2 gets
    // the two-value message.
    const JPEGCmdParams* record = detail::RecordWithValue1(params, kOperation);
    if (record == nullptr || detail::RecordWithBothValues(params, kOperation) == nullptr) {
        return;
    }
    if (!GetTaviqCameraFlag()) {
        PA_LOGD(kJpegTag, kOperation, "%s<%d>: This is not TaviqCamera");
        return;
    }
    if (GetCameraSceneMode() == -1) {
        PA_LOGD(kJpegTag, kOperation, "%s<%d>: cannot get cameraSceneMode");
        return;
    }
    const int iso = GetOveridedISO(LoadHostField<int32_t>(record->value1));
    StoreHostField<int32_t>(record->value1, 0, iso);
    StoreHostField<int64_t>(record->value2, 0, iso);
    PA_LOGD(kJpegTag, kOperation, "%s<%d>: after GetOveridedISO  sensorISOSpeedRate is %d,sensorISOSpeedJPEG is %d",
            iso, iso);
}

void JPEGUtils::UpdateFocalLength(void* params)
{
    const JPEGCmdParams* record = detail::RecordWithValue1(params, "UpdateFocalLength");
    if (record == nullptr) {
        return;
    }
    const float zoomRatio = GetZoomRatio();
    if (zoomRatio > kMinScalingZoomRatio) {
        StoreHostField<float>(record->value1, 0, zoomRatio * LoadHostField<float>(record->value1));
    }
    const float customFocalLength = GetCustomExifFocalLength();
    if (customFocalLength > 0.0f) {
        StoreHostField<float>(record->value1, 0, customFocalLength);
    }
}

void JPEGUtils::UpdateTaviqEV(void* params)
{
    const JPEGCmdParams* record = detail::RecordWithValue1(params, "UpdateTaviqEV");
    if (record == nullptr || !GetTaviqCameraFlag()) {
        return;
    }
    // The biased value truncated to tenths is the bias rounded half away from zero.
    const float ev = GetTaviqEV();
    StoreHostField<int32_t>(record->value1, 0,
                            Platform::detail::SaturatingTrunc<int32_t>(ev * static_cast<float>(kEvDenominator)));
    StoreHostField<int32_t>(record->value1, sizeof(int32_t), kEvDenominator);
}

}  // namespace QxNimb::Platform::Utils
