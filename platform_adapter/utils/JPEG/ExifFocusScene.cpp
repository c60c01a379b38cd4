// The first two steps of command 0: the AF-mode and AI-scene MakerNote entries.
#include <cstdint>

#include "platform_adapter/detail/HostValueBounds.h"
#include "platform_adapter/detail/Log.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"
#include "platform_adapter/utils/JPEG/detail/HostValue.h"
#include "platform_adapter/utils/JPEG/detail/JPEGCommon.h"

namespace QxNimb::Platform::Utils {

using detail::kJpegTag;

namespace {

constexpr uint32_t kControlAfModeTagId = 0x08010007;  // android.control.afMode, request
constexpr char kControlAfModeTagName[] = "android.control.afMode";
constexpr char kAiSceneResultTag[] = "exifAiSceneResult";

// android.control.afMode values with their own text.
constexpr uint8_t kAfModeOff = 0;
constexpr uint8_t kAfModeContinuousPicture = 4;

// The texts live for the program's life, so the host may keep the pointer (copy 0);
// their counts include the NUL.
constexpr char kAfTextManual[] = "AF_MF";
constexpr char kAfTextContinuous[] = "AF_C";
constexpr char kAfTextSingle[] = "AF_S";

struct AfText {
    const char* text;
    uint32_t count;
};

AfText AfTextFor(uint8_t afMode)
{
    switch (afMode) {
    case kAfModeOff:
        return {kAfTextManual, sizeof(kAfTextManual)};
    case kAfModeContinuousPicture:
        return {kAfTextContinuous, sizeof(kAfTextContinuous)};
    default:
        return {kAfTextSingle, sizeof(kAfTextSingle)};
    }
}

}  // namespace

void JPEGUtils::UpdateEXIFAFMode(void*)
{
    constexpr char kOperation[] = "UpdateEXIFAFMode";
    const std::optional<uint8_t> afMode =
        detail::SlotValue<uint8_t>(ReadTag(kControlAfModeTagId), kOperation, kControlAfModeTagName);
    if (!afMode.has_value()) {
        PA_LOGW(kJpegTag, kOperation, "%s<%d>: AF Mode: nullptr. So not updating this data in Exif");
        return;
    }
    PA_LOGI(kJpegTag, kOperation, "%s<%d>: AF Mode %d", *afMode);
    const AfText text = AfTextFor(*afMode);
    WriteExifTag(ExifTagId::kAfModeMakerNote, EXIF_TYPE_UNDEFINED, kExifValueKept, text.count, text.text);
}

void JPEGUtils::UpdateEXIFAISceneResult(void*)
{
    constexpr char kOperation[] = "UpdateEXIFAISceneResult";
    // The result stays in the request's metadata, so the host may keep the pointer (copy 0).
    const HostTagValue result = ReadFreshTag(kAiSceneResultTag);
    if (result.pData == nullptr) {
        PA_LOGE(kJpegTag, kOperation, "%s<%d>: get exifAiSceneResult failed");
        return;
    }
    const std::optional<uint32_t> size = ReadFreshValue<uint32_t>("exifAiSceneResultSize", kOperation);
    if (!size.has_value()) {
        PA_LOGE(kJpegTag, kOperation, "%s<%d>: get exifAiSceneResultSize failed");
        return;
    }
    PA_LOGI(kJpegTag, kOperation, "%s<%d>: get exifAiSceneResultSize:%d", *size);
    // The host reads `size` bytes of the result: a size beyond the value is refused.
    const void* pResult = Platform::detail::BoundedHostValue(result, *size, kJpegTag, kOperation, kAiSceneResultTag);
    if (pResult == nullptr) {
        return;
    }
    WriteExifTag(ExifTagId::kAiSceneMakerNote, EXIF_TYPE_UNDEFINED, kExifValueKept, *size, pResult);
}

}  // namespace QxNimb::Platform::Utils
