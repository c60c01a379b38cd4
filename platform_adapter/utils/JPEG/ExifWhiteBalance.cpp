// White balance and light source (command 6).
#include <cstdint>

#include "platform_adapter/detail/Log.h"
#include "platform_adapter/utils/JPEG/HostExifParams.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"
#include "platform_adapter/utils/JPEG/detail/HostValue.h"
#include "platform_adapter/utils/JPEG/detail/JPEGCommon.h"

namespace QxNimb::Platform::Utils {

using detail::kJpegTag;
using detail::SlotValue;

namespace {

// One read of the three tags, in this order.
enum WhiteBalanceSlot : uint32_t {
    // These values index the tag ids, the names and the pointers and sizes that are read, so a
    // change of order here must be made in both tables too.
    kAwbModeSlot,
    kRequestIlluminantSlot,
    kStaticIlluminantSlot,
    // Must stay last, because it sizes the arrays; a new slot goes before it.
    kWhiteBalanceSlotCount,
};
constexpr uint32_t kWhiteBalanceTagIds[kWhiteBalanceSlotCount] = {
    0x0801000B,  // android.control.awbMode
    0x080E0003,  // android.sensor.referenceIlluminant1, request
    0x700E0003,  // android.sensor.referenceIlluminant1, static metadata
};
// The tags' names in messages, in the same order.
constexpr const char* kWhiteBalanceTagNames[kWhiteBalanceSlotCount] = {
    "android.control.awbMode",
    "android.sensor.referenceIlluminant1",
    "android.sensor.referenceIlluminant1 (static)",
};

// Any other mode, including off and the fixed presets, is reported as manual.
constexpr uint8_t kAwbModeAuto = 1;
// EXIF WhiteBalance and LightSource values.
constexpr uint16_t kExifWhiteBalanceAuto = 0;
constexpr uint16_t kExifWhiteBalanceManual = 1;
constexpr uint16_t kExifLightSourceOther = 255;

}  // namespace

void JPEGUtils::UpdateEXIFWhiteBalance(void* params)
{
    constexpr char kOperation[] = "UpdateEXIFWhiteBalance";
    const JPEGCmdParams* record = detail::RecordWithValue1(params, kOperation);
    if (record == nullptr) {
        return;
    }
    // Cleared first, so a slot that the read doesn't fill stays null with size 0 and counts as
    // absent.
    void* slots[kWhiteBalanceSlotCount] = {};
    uint64_t sizes[kWhiteBalanceSlotCount] = {};
    ReadTags(kWhiteBalanceTagIds, slots, kWhiteBalanceSlotCount, sizes);
    // Each tag's byte, or nothing when it is absent or reported shorter than a byte.
    const auto slotByte = [&slots, &sizes, kOperation](WhiteBalanceSlot slot) {
        return SlotValue<uint8_t>(HostTagValue{slots[slot], sizes[slot]}, kOperation, kWhiteBalanceTagNames[slot]);
    };

    // The mode decides everything that follows: without it neither the host record nor an EXIF tag
    // is changed.
    const std::optional<uint8_t> awbMode = slotByte(kAwbModeSlot);
    if (!awbMode.has_value()) {
        PA_LOGW(kJpegTag, kOperation, "%s<%d>: White balance mode: nullptr. So not updating this data in Exif");
        return;
    }
    // Done before the illuminant is looked up, so when both illuminants are missing the host
    // record still has the new mode while neither EXIF tag is written.
    Platform::detail::StoreHostField<uint8_t>(record->value1, offsetof(HostExifParams, whiteBalanceMode), *awbMode);
    PA_LOGD(kJpegTag, kOperation, "%s<%d>: White balance mode received %d", *awbMode);

    uint8_t illuminant = 0;
    // The request's illuminant takes precedence over the static one. Presence is tested, not the
    // value, so a request value of 0 is used and doesn't fall through to the static metadata.
    if (const std::optional<uint8_t> request = slotByte(kRequestIlluminantSlot)) {
        illuminant = *request;
        PA_LOGD(kJpegTag, kOperation, "%s<%d>: Source light %d", illuminant);
    } else if (const std::optional<uint8_t> fallback = slotByte(kStaticIlluminantSlot)) {
        illuminant = *fallback;
        PA_LOGD(kJpegTag, kOperation, "%s<%d>: use static Source light %d", illuminant);
    } else {
        PA_LOGW(kJpegTag, kOperation, "%s<%d>: Source light: nullptr. So not updating this data in Exif");
        return;
    }

    const bool autoMode = *awbMode == kAwbModeAuto;
    // A single SHORT travels inside the record's value field, not behind a pointer, so there is no
    // temporary for the host to copy.
    WriteExifTag(ExifTagId::kWhiteBalance, EXIF_TYPE_SHORT, kExifValueKept, 1,
                 uint64_t{autoMode ? kExifWhiteBalanceAuto : kExifWhiteBalanceManual});
    // The Android illuminant enumeration uses the EXIF LightSource codes.
    const uint16_t lightSource = (GetTaviqCameraFlag() && autoMode) ? kExifLightSourceOther : illuminant;
    // With the vendor flag, automatic white balance hides the illuminant. For illuminant 21 and
    // mode 1 the tags are WhiteBalance 0 and LightSource 255 with the flag, or 0 and 21 without
    // it. For mode 5 they are 1 and 21 either way.
    WriteExifTag(ExifTagId::kLightSource, EXIF_TYPE_SHORT, kExifValueKept, 1, uint64_t{lightSource});
}

}  // namespace QxNimb::Platform::Utils
