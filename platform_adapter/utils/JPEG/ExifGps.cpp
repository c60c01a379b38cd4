// The GPS commands: coordinates (8), date and time stamps (9) and the GPS switch (10).
#include <cstdint>
#include <ctime>
#include <limits>
#include <type_traits>

#include "bounds_checked/bounds_checked.h"
#include "platform_adapter/detail/HostValueBounds.h"
#include "platform_adapter/detail/Log.h"
#include "platform_adapter/utils/JPEG/HostExifParams.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"
#include "platform_adapter/utils/JPEG/detail/HostValue.h"
#include "platform_adapter/utils/JPEG/detail/JPEGCommon.h"

namespace QxNimb::Platform::Utils {

using detail::kJpegTag;
namespace CachedTag = detail::CachedTag;

namespace {

constexpr size_t kCoordinateCount = 3;  // latitude, longitude, altitude
// 3 x 8 = 24 bytes. The same constant bounds the host value and sizes the copy, so the copy can't
// read past what was checked.
constexpr size_t kCoordinateBytes = kCoordinateCount * sizeof(double);

// A date such as 2024:03:09 takes 11 bytes with its NUL. The widest year an int-based tm can give
// has 11 characters, which makes 18.
constexpr size_t kDateTextSize = 20;
constexpr char kDateFormat[] = "%Y:%m:%d";

// GPSTimeStamp: hour, minute, second as (numerator, denominator) pairs.
constexpr size_t kTimeStampRationals = 3;
// Hours, minutes and seconds are whole numbers, so 14:05:09 is written as 14/1, 5/1, 9/1.
constexpr uint32_t kWholeUnits = 1;

// Calling an empty std::function throws, so a setter the host left unset is skipped.
void CallSetter(const std::function<void(double)>& setter, double value)
{
    if (setter) {
        setter(value);
    }
}

}  // namespace

void JPEGUtils::UpdatetEXIFGPSCoordinates(void* params)
{
    constexpr char kOperation[] = "UpdatetEXIFGPSCoordinates";
    const JPEGCmdParams* record = detail::RecordWithBothValues(params, kOperation);
    if (record == nullptr || !detail::IsSceneOneOf(GetCameraSceneMode(), detail::kAiCaptureScenes)) {
        return;
    }
    const void* slot = Platform::detail::BoundedHostValue(ReadCachedTag(CachedTag::kJpegGpsCoordinates),
                                                          kCoordinateBytes, kJpegTag, kOperation, "jpegGpsCoordinates");
    // The cached coordinates go into value1 first because the setters below read from there.
    // Without a cached value the setters still run, with the coordinates value1 already held.
    if (slot != nullptr) {
        memcpy_s(record->value1, kCoordinateBytes, slot, kCoordinateBytes);
    } else {
        PA_LOGW(kJpegTag, kOperation, "%s<%d>: jpegGpsCoordinates is null So not updating this data in Exif");
    }
    // The cast is unchecked: for this command value2 must point at a GpsCoordinateSetters, and
    // value1 at three consecutive doubles.
    const auto* setters = static_cast<const GpsCoordinateSetters*>(record->value2);
    CallSetter(setters->setLatitude, Platform::detail::LoadHostField<double>(record->value1, 0 * sizeof(double)));
    CallSetter(setters->setLongitude, Platform::detail::LoadHostField<double>(record->value1, 1 * sizeof(double)));
    CallSetter(setters->setAltitude, Platform::detail::LoadHostField<double>(record->value1, 2 * sizeof(double)));
}

void JPEGUtils::UpdatetEXIFGPSDateTimeStamp(void* params)
{
    constexpr char kOperation[] = "UpdatetEXIFGPSDateTimeStamp";
    const JPEGCmdParams* record = detail::RecordWithValue1(params, kOperation);
    if (record == nullptr || !detail::IsSceneOneOf(GetCameraSceneMode(), detail::kAiCaptureScenes)) {
        return;
    }
    const std::optional<int64_t> timestamp =
        detail::SlotValue<int64_t>(ReadCachedTag(CachedTag::kJpegGpsTimestamp), kOperation, "jpegGpsTimestamp");
    if (!timestamp.has_value()) {
        return;
    }
    // Stored before the calendar conversion, so the host record has the new timestamp even if a
    // return below leaves both EXIF tags unwritten.
    Platform::detail::StoreHostField<int64_t>(record->value1, offsetof(HostExifParams, gpsTimestamp), *timestamp);

    static_assert(std::is_integral_v<std::time_t> && sizeof(std::time_t) >= sizeof(int64_t),
                  "every GPS timestamp is a time_t");
    const std::time_t seconds = static_cast<std::time_t>(*timestamp);
    std::tm utc{};
    // The EXIF GPS stamps are in UTC, hence gmtime_r and not the local time used for the capture
    // date. It fails when the year doesn't fit an int.
    if (gmtime_r(&seconds, &utc) == nullptr) {
        return;
    }
    char date[kDateTextSize];
    // strftime returns 0 when the text doesn't fit and leaves the buffer unspecified, so nothing
    // is written then. The length excludes the NUL, which is added to the count below.
    const size_t dateLength = std::strftime(date, sizeof(date), kDateFormat, &utc);
    if (dateLength == 0) {
        return;
    }
    const uint32_t timeStamp[kTimeStampRationals * 2] = {
        static_cast<uint32_t>(utc.tm_hour), kWholeUnits, static_cast<uint32_t>(utc.tm_min), kWholeUnits,
        static_cast<uint32_t>(utc.tm_sec),  kWholeUnits,
    };
    // The date is a local array that ends with this call, so the tag must be marked as copied. The
    // count is 11 for a four-digit year.
    WriteExifTag(ExifTagId::kGpsDateStamp, EXIF_TYPE_ASCII, kExifValueCopied, static_cast<uint32_t>(dateLength + 1),
                 date);
    // The count is in rationals, 3, not in the 6 integers of the array, which is also a local and
    // so copied.
    WriteExifTag(ExifTagId::kGpsTimeStamp, EXIF_TYPE_RATIONAL, kExifValueCopied, kTimeStampRationals, timeStamp);
}

// Unlike the other two GPS commands this one has no scene condition: with value1 present, the low
// byte of the switch is stored.
void JPEGUtils::GetGPSEnable(void* params)
{
    const JPEGCmdParams* record = detail::RecordWithValue1(params, "GetGPSEnable");
    if (record == nullptr) {
        return;
    }
    Platform::detail::StoreHostField<uint8_t>(record->value1, 0, detail::LowByte(GetGPSEnableData()));
}

}  // namespace QxNimb::Platform::Utils
