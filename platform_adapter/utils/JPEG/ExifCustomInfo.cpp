// The shot mode in ImageDescription (the third step of command 0).
//
// Later findings replace earlier ones: an AI auto-capture result wins over a vivid
// moment, which wins over the scene's own word.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform_adapter/detail/HostValueBounds.h"
#include "platform_adapter/detail/Log.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"
#include "platform_adapter/utils/JPEG/detail/ExifText.h"
#include "platform_adapter/utils/JPEG/detail/HostValue.h"
#include "platform_adapter/utils/JPEG/detail/JPEGCommon.h"

namespace QxNimb::Platform::Utils {

using detail::kJpegTag;

namespace {

constexpr int32_t kSceneSmart = 33;
constexpr int32_t kSceneHdr = 5;
constexpr int32_t kNoSceneMode = -1;

constexpr char kWordSmart[] = "smart";
constexpr char kWordHdr[] = "hdr";
constexpr char kWordVividMoment[] = "vividmoment";
constexpr char kWordAutoCapture[] = "at_auto";
constexpr char kWordManualCapture[] = "at_manual";
constexpr char kSeparatorAuto[] = "00";
constexpr char kSeparatorManual[] = "0";

constexpr uint8_t kVividMomentOn = 1;
constexpr uint8_t kAutoCaptureOn = 1;

// The recording id is read up to this many characters; a longer one is cut.
constexpr size_t kMaxVideoRecordIdLength = 128;
constexpr char kVideoRecordIdTag[] = "videoRecordUuid";
using ShotModeText = detail::ExifText<sizeof(kWordVividMoment) + kMaxVideoRecordIdLength>;

// Appends the recording id, read within the size the host reported for it; one
// character past the limit tells a cut id from one of exactly the limit.
void AppendVideoRecordId(ShotModeText& text, const HostTagValue& recordId, const char* operation)
{
    if (recordId.pData == nullptr) {
        return;
    }
    const auto* pText = static_cast<const char*>(recordId.pData);
    const size_t length = strnlen(pText, Platform::detail::HostTextBound(recordId, kMaxVideoRecordIdLength + 1));
    if (length > kMaxVideoRecordIdLength) {
        PA_LOGW(kJpegTag, operation, "%s<%d>: %s longer than %zu characters, cut", kVideoRecordIdTag,
                kMaxVideoRecordIdLength);
    }
    text.Append(std::string_view(pText, std::min(length, kMaxVideoRecordIdLength)));
}

}  // namespace

void JPEGUtils::UpdateEXIFCustomInfo(void*)
{
    constexpr char kOperation[] = "UpdateEXIFCustomInfo";
    if (!GetTaviqCameraFlag()) {
        PA_LOGD(kJpegTag, kOperation, "%s<%d>: This is not TaviqCamera");
        return;
    }
    const int32_t scene = GetCameraSceneMode();
    if (scene == kNoSceneMode) {
        PA_LOGD(kJpegTag, kOperation, "%s<%d>: cannot get cameraSceneMode");
        return;
    }
    ShotModeText text(scene == kSceneSmart ? kWordSmart : scene == kSceneHdr ? kWordHdr : "");

    const std::optional<uint8_t> vividMoment = ReadFreshValue<uint8_t>("enableVividMoment", kOperation);
    const std::optional<uint8_t> vividAutoCapture = ReadFreshValue<uint8_t>("vividMomentAutoCapture", kOperation);
    if (vividMoment == kVividMomentOn && vividAutoCapture == kVividMomentOn) {
        text = ShotModeText(kWordVividMoment);
        AppendVideoRecordId(text, ReadFreshTag(kVideoRecordIdTag), kOperation);
        PA_LOGI(kJpegTag, kOperation, "%s<%d>: shotMode = %s", text.CStr());
    }

    const std::optional<uint8_t> autoCapture = ReadFreshValue<uint8_t>("AIAutoCapture", kOperation);
    if (detail::IsSceneOneOf(scene, detail::kAiCaptureScenes) && autoCapture.has_value()) {
        const uint8_t best = GetCustomExifBestMomentNumber();
        const uint8_t type = GetCustomExifWonderfulType();
        PA_LOGI(kJpegTag, kOperation, "%s<%d>: bestMomentNumber = %d, wonderfulType = %d", best, type);
        if (*autoCapture == kAutoCaptureOn) {
            text = ShotModeText(kWordAutoCapture);
            text.Append(kSeparatorAuto).AppendDecimal(type);
        } else {
            text = ShotModeText(kWordManualCapture);
            text.AppendDecimal(best).Append(kSeparatorManual).AppendDecimal(type);
        }
        PA_LOGI(kJpegTag, kOperation, "%s<%d>: shotMode = %s", text.CStr());
    }
    WriteExifTag(ExifTagId::kImageDescription, EXIF_TYPE_ASCII, kExifValueCopied,
                 static_cast<uint32_t>(text.Length() + 1), text.CStr());
}

}  // namespace QxNimb::Platform::Utils
