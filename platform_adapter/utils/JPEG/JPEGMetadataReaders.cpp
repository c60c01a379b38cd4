// The metadata readers and the host reads they share.
//
// A reader looks its vendor tag up on every call, but the id handed to getDataList
// is the one the first successful lookup in the process formed (looked-up id OR
// the request flag), kept per reader. A failed lookup fixes nothing: until a
// lookup succeeds the tag reads as absent, afterwards the kept id is read. Readers of standard
// Android tags use fixed ids. An absent tag, or one whose reported size is
// shorter than the reader's value, gives the reader's default without an INFO
// line; a present one is logged at INFO with the reader's message.
#include <cstring>
#include <iterator>

#include "bounds_checked/bounds_checked.h"
#include "platform_adapter/detail/HostValueBounds.h"
#include "platform_adapter/detail/Log.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"
#include "platform_adapter/utils/JPEG/detail/FirstTagId.h"
#include "platform_adapter/utils/JPEG/detail/HostValue.h"
#include "platform_adapter/utils/JPEG/detail/JPEGCommon.h"

namespace QxNimb::Platform::Utils {

using detail::kJpegTag;
using detail::SlotValue;
namespace CachedTag = detail::CachedTag;

namespace {

constexpr uint32_t kMaxTagsPerRead = 3;

// Readers of standard Android tags, after the cached rows.
enum FixedReader : size_t {
    kZoomRatio = CachedTag::kCount,
    kFlashMode,
    kControlAEMode,
    kReaderCount,
};

struct ReaderRow {
    const char* operation;  // the reader's name, the message's name argument
    const char* tagName;    // vendor tag of the capture section, or the Android tag a fixed id names
    uint32_t fixedTagId;    // flagged Android tag id; 0 for a vendor tag
    const char* format;     // INFO message with the value; null when the reader has none
};

// Rows in CachedTag order, then the fixed-id readers.
constexpr ReaderRow kReaders[] = {
    // clang-format off
    {"GetTaviqCameraFlag",             "zrCamera2Flag",             0,          "%s<%d>: TaviqCameraFlag %d"},
    {"GetCameraSceneMode",             "cameraSceneMode",           0,          "%s<%d>: CameraSceneMode %d"},
    {"GetGPSEnableData",               "zrGpsDisabled",             0,          "%s<%d>: GetGPSEnableData %d"},
    {"GetCustomExifBestMomentNumber",  "AICaptureBestMomentNumber", 0,          "%s<%d>: GetCustomExifBestMomentNumber %d"},
    {"GetCustomExifWonderfulType",     "AICaptureWonderfulType",    0,          "%s<%d>: GetCustomExifWonderfulType %d"},
    {"GetCustomExifFocalLength",       "exifFocusLength",           0,          "%s<%d>: GetCustomExifFocalLength %f"},
    {"GetTaviqEV",                     "exposureCompValue",         0,          "%s<%d>: GetTaviqEV %f"},
    {"GetBackControlAEMode",           "backControlAEMode",         0,          "%s<%d>: GetBackControlAEMode 0x%x"},
    {"GetLightPaitingFlashState",      "lightPaintingFlashState",   0,          "%s<%d>: GetLightPaitingFlashState 0x%x"},
    {"GetFrontFlashMode",              "frontFlashMode",            0,          "%s<%d>: GetFrontFlashMode 0x%x"},
    {"GetSpecialFlashMode",            "specialFlashMode",          0,          "%s<%d>: GetSpecialFlashMode 0x%x"},
    {"GetVaryApertureVal",             "AECApertureInfo",           0,          nullptr},
    {"UpdatetEXIFGPSCoordinates",      "jpegGpsCoordinates",        0,          nullptr},
    {"UpdatetEXIFGPSDateTimeStamp",    "jpegGpsTimestamp",          0,          nullptr},
    {"GetZoomRatio",                   "android.control.zoomRatio", 0x0801002F, "%s<%d>: GetZoomRatio %f"},
    {"GetFlashMode",                   "android.flash.mode",        0x08040002, "%s<%d>: GetFlashMode %o"},
    {"GetControlAEMode",               "android.control.aeMode",    0x08010003, "%s<%d>: GetControlAEMode %d"},
    // clang-format on
};
static_assert(std::size(kReaders) == kReaderCount, "one row per reader");

// The ids the first successful lookups of the cached tags formed, in CachedTag order.
detail::FirstTagId g_firstTagIds[CachedTag::kCount];

// The reader's value, logged when present.
template <typename T, size_t Reader>
std::optional<T> Reported(const HostTagValue& value)
{
    const std::optional<T> read = SlotValue<T>(value, kReaders[Reader].operation, kReaders[Reader].tagName);
    if (read.has_value()) {
        PA_LOGI(kJpegTag, kReaders[Reader].operation, kReaders[Reader].format, *read);
    }
    return read;
}

}  // namespace

std::optional<uint32_t> JPEGUtils::LookupTagId(const char* pSectionName, const char* pTagName) const
{
    if (mCustomEntry.LookupVendorTag == nullptr) {
        return std::nullopt;
    }
    uint32_t tagId = 0;
    if (mCustomEntry.LookupVendorTag(pSectionName, pTagName, &tagId) != 0) {
        return std::nullopt;
    }
    return tagId;
}

void JPEGUtils::ReadTags(const uint32_t* pTagIds, void** ppSlots, uint32_t count, uint64_t* pSizes) const
{
    if (count > kMaxTagsPerRead) {
        return;
    }
    uint32_t tagIds[kMaxTagsPerRead] = {};
    uint64_t words[kMaxTagsPerRead] = {};
    for (uint32_t i = 0; i < count; ++i) {
        tagIds[i] = pTagIds[i];
        ppSlots[i] = nullptr;
    }
    // Before initialisation, or with a host table that was never filled, every tag reads as absent.
    if (getDataList && mCustomEntry.LookupVendorTag != nullptr) {
        getDataList(tagIds, ppSlots, words, count, 0, 0);
    }
    if (pSizes != nullptr) {
        for (uint32_t i = 0; i < count; ++i) {
            pSizes[i] = words[i];
        }
    }
}

HostTagValue JPEGUtils::ReadTag(uint32_t tagId) const
{
    void* slot = nullptr;
    uint64_t size = 0;
    ReadTags(&tagId, &slot, 1, &size);
    return HostTagValue{slot, size};
}

HostTagValue JPEGUtils::ReadCachedTag(size_t cachedTag) const
{
    if (cachedTag >= CachedTag::kCount) {
        return HostTagValue{};
    }
    const std::optional<uint32_t> lookedUpId = LookupTagId(kCaptureMetadataSection, kReaders[cachedTag].tagName);
    const std::optional<uint32_t> tagId = g_firstTagIds[cachedTag].Resolve(lookedUpId, kRequestMetadataFlag);
    return tagId.has_value() ? ReadTag(*tagId) : HostTagValue{};
}

HostTagValue JPEGUtils::ReadFreshTag(const char* pTagName) const
{
    const std::optional<uint32_t> lookedUpId = LookupTagId(kCaptureMetadataSection, pTagName);
    if (!lookedUpId.has_value()) {
        return HostTagValue{};
    }
    return ReadTag(*lookedUpId | kRequestMetadataFlag);
}

template <typename T, size_t Row>
std::optional<T> JPEGUtils::ReadReader() const
{
    const HostTagValue value = kReaders[Row].fixedTagId == 0 ? ReadCachedTag(Row) : ReadTag(kReaders[Row].fixedTagId);
    return Reported<T, Row>(value);
}

bool JPEGUtils::GetTaviqCameraFlag()
{
    return ReadReader<uint8_t, CachedTag::kTaviqCameraFlag>().value_or(0) != 0;
}

int32_t JPEGUtils::GetCameraSceneMode()
{
    constexpr int32_t kNoSceneMode = -1;
    return ReadReader<int32_t, CachedTag::kCameraSceneMode>().value_or(kNoSceneMode);
}

int32_t JPEGUtils::GetGPSEnableData()
{
    return ReadReader<int32_t, CachedTag::kGpsEnableData>().value_or(0);
}

uint8_t JPEGUtils::GetCustomExifBestMomentNumber()
{
    return ReadReader<uint8_t, CachedTag::kBestMomentNumber>().value_or(0);
}

uint8_t JPEGUtils::GetCustomExifWonderfulType()
{
    return ReadReader<uint8_t, CachedTag::kWonderfulType>().value_or(0);
}

float JPEGUtils::GetCustomExifFocalLength()
{
    return ReadReader<float, CachedTag::kCustomFocalLength>().value_or(0.0f);
}

float JPEGUtils::GetTaviqEV()
{
    // Moving the bias 0.05 away from zero lets a later truncation to one decimal round it.
    constexpr double kRoundingBias = 0.05;
    const float ev = ReadReader<float, CachedTag::kTaviqEV>().value_or(0.0f);
    if (ev < 0.0f) {
        return static_cast<float>(static_cast<double>(ev) - kRoundingBias);
    }
    if (ev > 0.0f) {
        return static_cast<float>(static_cast<double>(ev) + kRoundingBias);
    }
    return ev;
}

int32_t JPEGUtils::GetBackControlAEMode()
{
    return ReadReader<int32_t, CachedTag::kBackControlAEMode>().value_or(0);
}

int32_t JPEGUtils::GetLightPaitingFlashState()
{
    return ReadReader<int32_t, CachedTag::kLightPaintingFlashState>().value_or(0);
}

int32_t JPEGUtils::GetFrontFlashMode()
{
    return ReadReader<int32_t, CachedTag::kFrontFlashMode>().value_or(0);
}

int32_t JPEGUtils::GetSpecialFlashMode()
{
    return ReadReader<int32_t, CachedTag::kSpecialFlashMode>().value_or(0);
}

bool JPEGUtils::CopyAECApertureInfo()
{
    constexpr char kOperation[] = "GetVaryApertureVal";
    // An absent or short tag leaves the source null: memcpy_s then clears the record and fails.
    const void* slot =
        Platform::detail::BoundedHostValue(ReadCachedTag(CachedTag::kAECApertureInfo), sizeof(mAECApertureInfo),
                                           kJpegTag, kOperation, kReaders[CachedTag::kAECApertureInfo].tagName);
    if (memcpy_s(&mAECApertureInfo, sizeof(mAECApertureInfo), slot, sizeof(mAECApertureInfo)) != SEC_OK) {
        PA_LOGE(kJpegTag, kOperation, "%s<%d>: memcpy_s failed!");
        return false;
    }
    return true;
}

float JPEGUtils::GetVaryApertureVal()
{
    CopyAECApertureInfo();
    return mAECApertureInfo.apertureValue;
}

float JPEGUtils::GetZoomRatio()
{
    return ReadReader<float, kZoomRatio>().value_or(0.0f);
}

// Android stores its enumerations as one byte: reading more would run past the value.
int32_t JPEGUtils::GetFlashMode()
{
    return ReadReader<uint8_t, kFlashMode>().value_or(0);
}

int32_t JPEGUtils::GetControlAEMode()
{
    return ReadReader<uint8_t, kControlAEMode>().value_or(0);
}

}  // namespace QxNimb::Platform::Utils
