// The F-number (command 3).
//
// With the high-dynamic-range AEC on, the F-number is the variable aperture the
// AEC reports. In the scenes that select an aperture step, it becomes the step's
// F-number from the table the device supports.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <optional>

#include "platform_adapter/detail/Log.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"
#include "platform_adapter/utils/JPEG/detail/FirstTagId.h"
#include "platform_adapter/utils/JPEG/detail/HostValue.h"
#include "platform_adapter/utils/JPEG/detail/JPEGCommon.h"

namespace QxNimb::Platform::Utils {

using detail::kJpegTag;
using detail::SlotValue;

namespace {

// F-numbers by aperture index, for devices without and with the new aperture values.
constexpr float kFNumbers[] = {
    0.95f, 1.2f, 1.4f, 2.0f, 2.4f, 2.8f, 3.2f, 3.5f, 4.0f, 4.5f, 5.6f, 6.3f, 7.1f, 8.0f, 11.0f, 13.0f, 16.0f,
};
constexpr float kNewFNumbers[] = {
    1.2f, 1.4f, 1.6f, 1.8f, 2.0f, 2.2f, 2.5f,  2.8f,  3.2f,  3.5f,  4.0f,  4.5f,
    5.0f, 5.6f, 6.3f, 7.1f, 8.0f, 9.0f, 10.0f, 11.0f, 13.0f, 14.0f, 16.0f,
};
static_assert(std::size(kFNumbers) == 17 && std::size(kNewFNumbers) == 23, "F-number tables");
constexpr int32_t kFNumbersLastIndex = static_cast<int32_t>(std::size(kFNumbers)) - 1;
constexpr int32_t kNewFNumbersLastIndex = static_cast<int32_t>(std::size(kNewFNumbers)) - 1;

constexpr int32_t kDefaultApertureIndex = 8;

// The device capability that selects the larger table, and its id for the process.
constexpr char kCapabilityTag[] = "newApertureValueSupported";
detail::FirstTagId g_capabilityTagId;

// Scene modes that select an aperture step: always, or for the facing camera in portrait mode.
constexpr int32_t kSceneAperture = 19;
constexpr int32_t kScenesPortraitAperture[] = {79, 23};
constexpr int32_t kFacingSelectsAperture = 1;

bool SelectsAperture(int32_t scene, int32_t facing, int32_t portraitMode)
{
    if (scene == kSceneAperture) {
        return true;
    }
    return detail::IsSceneOneOf(scene, kScenesPortraitAperture) && facing == kFacingSelectsAperture &&
           portraitMode != 0;
}

// The highest aperture index of every capture in the process, fixed by the first
// call that read the device capability. A call that read none (a utility used
// before its initialisation, a request without the capability) fixes nothing and
// uses the index of the smaller table until the index is fixed.
int32_t HighestApertureIndex(std::optional<uint8_t> newApertureCapability)
{
    constexpr int32_t kNotFixed = -1;
    static std::atomic<int32_t> fixedIndex{kNotFixed};
    const int32_t seen = newApertureCapability.value_or(0) != 0 ? kNewFNumbersLastIndex : kFNumbersLastIndex;
    if (!newApertureCapability.has_value()) {
        const int32_t fixed = fixedIndex.load(std::memory_order_acquire);
        return fixed == kNotFixed ? seen : fixed;
    }
    int32_t expected = kNotFixed;
    // Concurrent first readers race here; the one that stores first fixes the index for all.
    return fixedIndex.compare_exchange_strong(expected, seen, std::memory_order_acq_rel) ? seen : expected;
}

}  // namespace

void JPEGUtils::UpdateTaviqApertureVal(void* params)
{
    constexpr char kOperation[] = "UpdateTaviqApertureVal";
    const JPEGCmdParams* record = detail::RecordWithValue1(params, kOperation);
    if (record == nullptr) {
        return;
    }
    const std::optional<uint8_t> haecEnable = ReadFreshValue<uint8_t>("aecHAECEnable", kOperation);
    if (haecEnable.has_value()) {
        PA_LOGD(kJpegTag, kOperation, "%s<%d>: aecHAECEnable:%u", static_cast<unsigned>(*haecEnable));
    }

    // The capability's id is fixed by the first call whose lookup succeeded.
    std::optional<uint8_t> newApertureCapability;
    const std::optional<uint32_t> lookedUpId = LookupTagId(kDeviceCapabilitiesSection, kCapabilityTag);
    const std::optional<uint32_t> capabilityTagId = g_capabilityTagId.Resolve(lookedUpId, kStaticMetadataFlag);
    if (capabilityTagId.has_value()) {
        newApertureCapability = SlotValue<uint8_t>(ReadTag(*capabilityTagId), kOperation, kCapabilityTag);
    }
    const uint8_t newApertureSupported = newApertureCapability.value_or(0);

    // Without "AECApertureInfo" the caller's F-number stays.
    if (haecEnable.value_or(0) != 0 && CopyAECApertureInfo()) {
        Platform::detail::StoreHostField<float>(record->value1, 0, GetAECApertureInfo().apertureValue);
    }

    const int32_t highestIndex = HighestApertureIndex(newApertureCapability);
    const std::optional<int32_t> apertureValue = ReadFreshValue<int32_t>("apertureValue", kOperation);
    const int32_t index =
        apertureValue.has_value() ? std::clamp(*apertureValue, 0, highestIndex) : kDefaultApertureIndex;

    if (ReadFreshTag("apertureMode").pData == nullptr) {
        PA_LOGE(kJpegTag, kOperation, "%s<%d>: get apertureMode failed");
        return;
    }
    const std::optional<int32_t> facing = ReadFreshValue<int32_t>("cameraFaingMode", kOperation);
    if (!facing.has_value()) {
        detail::LogCamxError("[ERROR]%s %s:620 %s() get facingData failed", kOperation);
        return;
    }
    const std::optional<int32_t> portraitMode = ReadFreshValue<int32_t>("portraitMode", kOperation);
    if (!portraitMode.has_value()) {
        detail::LogCamxError("[ERROR]%s %s:632 %s() get portraitData failed", kOperation);
        return;
    }
    if (!SelectsAperture(GetCameraSceneMode(), *facing, *portraitMode)) {
        return;
    }
    // A highest index fixed for the larger table is clamped to the table in use.
    const float fNumber = newApertureSupported != 0 ? kNewFNumbers[std::min(index, kNewFNumbersLastIndex)]
                                                    : kFNumbers[std::min(index, kFNumbersLastIndex)];
    Platform::detail::StoreHostField<float>(record->value1, 0, fNumber);
}

}  // namespace QxNimb::Platform::Utils
