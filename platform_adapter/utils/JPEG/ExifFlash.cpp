// The EXIF Flash value (command 7).
//
// The value is composed as EXIF defines it: bit 0 fired, bits 3..4 the flash mode
// (1 compulsory firing, 2 compulsory suppression, 3 auto). With the vendor flag
// the flash mode and AE mode bytes of the host record are replaced by the
// request's vendor values before the value is composed.
#include <cstdint>

#include "platform_adapter/detail/Log.h"
#include "platform_adapter/utils/JPEG/HostExifParams.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"
#include "platform_adapter/utils/JPEG/detail/HostValue.h"
#include "platform_adapter/utils/JPEG/detail/JPEGCommon.h"
#include "platform_adapter/utils/host/NIMBProxy.h"

namespace QxNimb::Platform::Utils {

using detail::kJpegTag;
using detail::LowByte;
using Platform::detail::LoadHostField;
using Platform::detail::StoreHostField;

namespace {

// android.flash.mode
constexpr uint8_t kFlashModeOff = 0;
constexpr uint8_t kFlashModeTorch = 2;
// android.flash.state
constexpr uint8_t kFlashStateFired = 3;
// android.control.aeMode
constexpr uint8_t kAeModeOff = 0;
constexpr uint8_t kAeModeOn = 1;
constexpr uint8_t kAeModeOnAlwaysFlash = 3;

// EXIF flash modes (bits 3..4) and the fixed Flash values.
constexpr uint16_t kExifFlashCompulsoryFiring = 1;
constexpr uint16_t kExifFlashCompulsorySuppression = 2;
constexpr uint16_t kExifFlashAuto = 3;
constexpr uint16_t kExifFlashModeShift = 3;
constexpr uint16_t kFlashTorch = 31;           // fired, return light detected, auto
constexpr uint16_t kFlashFiredAuto = 25;       // fired, auto
constexpr uint16_t kFlashNotFired = 16;        // not fired, compulsory suppression
constexpr uint16_t kFlashFiredCompulsory = 9;  // fired, compulsory firing

// Scene modes that change the flash value.
constexpr int32_t kSceneLogFlashMode = 7;
constexpr int32_t kSceneRequestFlashMode = 15;
constexpr int32_t kSceneLightPainting = 12;

// Special flash modes and the light-painting state that fix the value.
constexpr int32_t kSpecialFlashFiredAuto = 2;
constexpr int32_t kSpecialFlashFiredCompulsory = 3;
constexpr int32_t kLightPaintingFired = 3;

constexpr int kLensFacingBit = 1;

constexpr size_t kFlashModeOffset = offsetof(HostExifParams, flashMode);
constexpr size_t kFlashStateOffset = offsetof(HostExifParams, flashState);
constexpr size_t kAeModeOffset = offsetof(HostExifParams, aeMode);

uint16_t ExifFlashMode(uint8_t aeMode, uint8_t flashMode)
{
    if (aeMode == kAeModeOff || aeMode == kAeModeOn) {
        return flashMode == kFlashModeOff ? kExifFlashCompulsorySuppression : kExifFlashCompulsoryFiring;
    }
    if (aeMode == kAeModeOnAlwaysFlash) {
        return kExifFlashCompulsoryFiring;
    }
    return kExifFlashAuto;
}

}  // namespace

void JPEGUtils::UpdateEXIFFlashData(void* params)
{
    constexpr char kOperation[] = "UpdateEXIFFlashData";
    const JPEGCmdParams* record = detail::RecordWithBothValues(params, kOperation);
    if (record == nullptr) {
        return;
    }
    void* exif = record->value1;

    const bool taviq = GetTaviqCameraFlag();
    const int32_t flashMode = GetFlashMode();
    const int32_t scene = GetCameraSceneMode();
    const int32_t backAE = GetBackControlAEMode();
    PA_LOGD(kJpegTag, kOperation, "%s<%d>: isTaviqCamera=%d, sceneMode=%d, flashMode=%d, controlAEmode=%d",
            taviq ? 1 : 0, scene, flashMode, backAE);

    if (taviq && scene == kSceneLogFlashMode) {
        PA_LOGI(kJpegTag, kOperation, "%s<%d>: EXIFflashMode=%o", LowByte(flashMode));
    }
    const bool facingSet = (NIMBProxy::GetInstance()->GetLensFacing() & kLensFacingBit) != 0;

    if (taviq) {
        StoreHostField<uint8_t>(exif, kFlashModeOffset, LowByte(GetFrontFlashMode()));
        int32_t ae = backAE;
        if (scene == kSceneRequestFlashMode) {
            StoreHostField<uint8_t>(exif, kFlashModeOffset, LowByte(flashMode));
            ae = GetControlAEMode();
        }
        if (facingSet) {
            StoreHostField<uint8_t>(exif, kAeModeOffset, LowByte(ae));
        }
    }
    const uint8_t m = LoadHostField<uint8_t>(exif, kFlashModeOffset);
    const uint8_t s = LoadHostField<uint8_t>(exif, kFlashStateOffset);
    const uint8_t a = LoadHostField<uint8_t>(exif, kAeModeOffset);

    const uint16_t mode = ExifFlashMode(a, m);
    const uint16_t fired = (s == kFlashStateFired && m != kFlashModeOff) ? 1 : 0;
    PA_LOGD(kJpegTag, kOperation, "%s<%d>: flashedFired:%d, flashEXIFMode=%d", fired, mode);

    uint16_t flash = m == kFlashModeTorch ? kFlashTorch : static_cast<uint16_t>((mode << kExifFlashModeShift) + fired);
    if (facingSet && (mode == kExifFlashCompulsoryFiring || (mode == kExifFlashAuto && fired == 1))) {
        const int32_t special = GetSpecialFlashMode();
        if (special == kSpecialFlashFiredAuto) {
            flash = kFlashFiredAuto;
        } else if (special == kSpecialFlashFiredCompulsory) {
            flash = kFlashFiredCompulsory;
        }
    }
    if (scene == kSceneLightPainting) {
        flash = GetLightPaitingFlashState() == kLightPaintingFired ? kFlashFiredCompulsory : kFlashNotFired;
    }
    StoreHostField<uint16_t>(record->value2, 0, flash);
}

}  // namespace QxNimb::Platform::Utils
