// The capture date and time (command 2).
#include <cstdint>
#include <ctime>

#include "platform_adapter/detail/HostValueBounds.h"
#include "platform_adapter/detail/Log.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"
#include "platform_adapter/utils/JPEG/detail/HostValue.h"
#include "platform_adapter/utils/JPEG/detail/JPEGCommon.h"

namespace QxNimb::Platform::Utils {

using detail::kJpegTag;

namespace {
// Serves both as divisor and as modulus, so the seconds and the remainder split from one time
// always add up to it.
constexpr long long kMillisecondsPerSecond = 1000;
constexpr long long kMicrosecondsPerMillisecond = 1000;
}  // namespace

void JPEGUtils::UpdateExifDataTime(void* params)
{
    const JPEGCmdParams* record = detail::RecordWithValue1(params, "UpdateExifDataTime");
    if (record == nullptr) {
        return;
    }
    constexpr char kCaptureTimeTag[] = "capture_time_info";
    // The bound is the size of the whole struct, so the field offset used below lies within the
    // checked bytes. A null slot leaves the host's date and time as they were.
    const void* slot = Platform::detail::BoundedHostValue(ReadFreshTag(kCaptureTimeTag), sizeof(CaptureTimeInfo),
                                                          kJpegTag, "UpdateExifDataTime", kCaptureTimeTag);
    if (slot == nullptr) {
        return;
    }
    const int64_t ms = Platform::detail::LoadHostField<int64_t>(slot, offsetof(CaptureTimeInfo, captureTimeMs));
    MillisecondConversionDateTime(static_cast<CamxDateTime*>(record->value1), ms);
}

// Splits milliseconds since the epoch into local calendar fields and a microsecond part. For ms =
// 1700000000123, seconds is 1700000000 and microseconds is 123 x 1000 = 123000.
void JPEGUtils::MillisecondConversionDateTime(CamxDateTime* pDateTime, long long ms)
{
    constexpr char kOperation[] = "MillisecondConversionDateTime";
    if (pDateTime == nullptr) {
        PA_LOGD(kJpegTag, kOperation, "%s<%d>: pDateTime is nullptr");
        return;
    }
    const std::time_t seconds = static_cast<std::time_t>(ms / kMillisecondsPerSecond);
    std::tm local{};
    // The fields are written only when the conversion succeeds; otherwise the destination keeps
    // its earlier contents, and the log line below prints those.
    if (localtime_r(&seconds, &local) != nullptr) {
        // (ms x 1000) modulo 10^6, formed without the product so that no capture
        // time can overflow.
        pDateTime->microseconds = (ms % kMillisecondsPerSecond) * kMicrosecondsPerMillisecond;
        pDateTime->seconds = local.tm_sec;
        pDateTime->minutes = local.tm_min;
        pDateTime->hours = local.tm_hour;
        pDateTime->dayOfMonth = local.tm_mday;
        // Month and year keep the conventions of struct tm: months count from 0 and years from
        // 1900, so March 2024 is stored as 2 and 124.
        pDateTime->month = local.tm_mon;
        pDateTime->year = local.tm_year;
        pDateTime->weekday = local.tm_wday;
        pDateTime->dayOfYear = local.tm_yday;
        pDateTime->daylightSaving = local.tm_isdst;
        // Seconds east of UTC, with daylight saving included: 3600 for a zone one hour ahead.
        pDateTime->utcOffset = local.tm_gmtoff;
    }
    PA_LOGD(kJpegTag, kOperation, "%s<%d>: pDateTime->microseconds %06lld",
            static_cast<long long>(pDateTime->microseconds));
}

}  // namespace QxNimb::Platform::Utils
