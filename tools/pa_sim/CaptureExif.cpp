/*
 * Turns a capture's values and the tags recorded from the library into EXIF bytes.
 * DescribeExifWrite decodes one recorded call, MarkKeptWrites goes over the whole list to decide
 * which writes survive, and BuildCaptureExif writes the capture values followed by the kept
 * writes. BuildCaptureExif reads the kept flags, so the marking has to come first. A table keyed
 * by host tag id supplies the IFD, and marking and building both take it from there through
 * WriteIfd.
 */
#include "tools/pa_sim/CaptureExif.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

#include <libexif/exif-tag.h>

#include "platform_adapter/utils/JPEG/ExifTagInfo.h"
#include "tools/pa_sim/ExifBlock.h"
#include "tools/pa_sim/ExifMeaning.h"
#include "tools/pa_sim/JpegFile.h"
#include "tools/pa_sim/TextFormat.h"

namespace pa_sim {

namespace {

namespace TagId = QxNimb::Platform::Utils::ExifTagId;
using QxNimb::Platform::Utils::EXIF_TYPE_ASCII;
using QxNimb::Platform::Utils::EXIF_TYPE_RATIONAL;
using QxNimb::Platform::Utils::EXIF_TYPE_SHORT;

// Where the host puts each tag the library writes, by host tag id.
struct HostExifTag {
    uint32_t tagId;
    ExifIfd ifd;
    const char* name;
};
constexpr HostExifTag kHostExifTags[] = {
    // clang-format off
    {TagId::kWhiteBalance,      EXIF_IFD_EXIF, "WhiteBalance"},
    {TagId::kLightSource,       EXIF_IFD_EXIF, "LightSource"},
    {TagId::kAfModeMakerNote,   EXIF_IFD_EXIF, "MakerNote"},
    {TagId::kAiSceneMakerNote,  EXIF_IFD_EXIF, "MakerNote"},
    {TagId::kImageDescription,  EXIF_IFD_0,    "ImageDescription"},
    {TagId::kGpsDateStamp,      EXIF_IFD_GPS,  "GPSDateStamp"},
    {TagId::kGpsTimeStamp,      EXIF_IFD_GPS,  "GPSTimeStamp"},
    // clang-format on
};

// Matches the full 32-bit host id, not just the EXIF tag in its low word. Null means an unlisted
// tag, which WriteIfd puts in the EXIF IFD.
const HostExifTag* FindHostTag(uint32_t tagId)
{
    for (const HostExifTag& tag : kHostExifTags) {
        if (tag.tagId == tagId) {
            return &tag;
        }
    }
    return nullptr;
}

constexpr uint32_t kLowWordMask = 0xFFFFu;
constexpr uint32_t kRationalScale = 1000;  // three decimals for F-number, focal length, seconds
constexpr double kSecondsPerMinute = 60.0;

// Drops the sign: 2.8 and -2.8 both give 2800/1000. Non-finite values and those too large for 32
// bits after scaling become 0/1000, because casting them would be undefined.
Rational ToRational(double value)
{
    const double scaled = std::round(std::fabs(value) * kRationalScale);
    const double limited =
        std::isfinite(scaled) && scaled < double(std::numeric_limits<uint32_t>::max()) ? scaled : 0.0;
    return Rational{static_cast<uint32_t>(limited), kRationalScale};
}

uint32_t NonNegative(int32_t value)
{
    return value < 0 ? 0u : static_cast<uint32_t>(value);
}

// Degrees as the GPS IFD holds them: degrees, minutes, seconds.
std::vector<Rational> DegreesMinutesSeconds(double value)
{
    // 12.5125 gives 12 degrees, 30 minutes and 45000/1000 seconds. The sign is lost here, and
    // infinity or NaN counts as 0.
    const double magnitude = std::isfinite(value) ? std::fabs(value) : 0.0;
    const double degrees = std::floor(magnitude);
    const double minutes = std::floor((magnitude - degrees) * kSecondsPerMinute);
    const double seconds = ((magnitude - degrees) * kSecondsPerMinute - minutes) * kSecondsPerMinute;
    // The cap at 180 also keeps the cast to uint32_t in range for huge input.
    return {Rational{static_cast<uint32_t>(std::fmin(degrees, 180.0)), 1}, Rational{static_cast<uint32_t>(minutes), 1},
            ToRational(seconds)};
}

}  // namespace

// Chooses the decoding by the recorded type and, for shorts, the count: a single short becomes a
// number, while an array of shorts falls through to the last branch and is reported as hex.
ExifWrite DescribeExifWrite(const host_standin::RecordedExifTag& tag)
{
    ExifWrite write;
    write.tagId = tag.tagId;
    write.exifTag = static_cast<uint16_t>(tag.tagId & kLowWordMask);
    write.type = tag.type;
    write.count = tag.count;
    write.copy = tag.copy;
    const HostExifTag* known = FindHostTag(tag.tagId);
    // An unlisted tag is looked up in the EXIF IFD because WriteIfd puts it there; if libexif has
    // no name either, the tag number is shown as hex.
    const char* name = exif_tag_get_name_in_ifd(static_cast<ExifTag>(write.exifTag), EXIF_IFD_EXIF);
    write.name = known != nullptr ? known->name : name != nullptr ? name : HexText(write.exifTag, 4);
    if (tag.type == EXIF_TYPE_SHORT && tag.count == 1) {
        const uint16_t value = tag.Short();
        // Low byte first: 0x0102 is stored as 02 01.
        write.bytes = {static_cast<uint8_t>(value & 0xFFu), static_cast<uint8_t>(value >> 8)};
        write.value = value;
        write.meaning = tag.tagId == TagId::kWhiteBalance  ? WhiteBalanceName(value)
                        : tag.tagId == TagId::kLightSource ? LightSourceName(value)
                                                           : "";
    } else if (tag.type == EXIF_TYPE_ASCII) {
        write.bytes = tag.bytes;
        write.value = tag.Text();
    } else if (tag.type == EXIF_TYPE_RATIONAL) {
        write.bytes = tag.bytes;
        write.value = nlohmann::json::array();
        for (const auto& [numerator, denominator] : tag.Rationals()) {
            write.value.push_back({numerator, denominator});
        }
    } else {
        write.bytes = tag.bytes;
        write.value = HexBytes(tag.bytes.data(), tag.bytes.size());
        write.meaning = write.exifTag == EXIF_TAG_MAKER_NOTE ? PrintableText(tag.bytes) : "";
    }
    return write;
}

ExifIfd WriteIfd(const ExifWrite& write)
{
    const HostExifTag* known = FindHostTag(write.tagId);
    return known != nullptr ? known->ifd : EXIF_IFD_EXIF;
}

// Needs the writes in call order, since the last write of a tag wins. A replaced GPS write is
// reported as replaced even when GPS is disabled.
void MarkKeptWrites(std::vector<ExifWrite>& writes, bool gpsDisabled)
{
    for (size_t i = 0; i < writes.size(); ++i) {
        bool replaced = false;
        for (size_t later = i + 1; later < writes.size(); ++later) {
            // The 16-bit tag and the IFD decide, not the host id, so a write can be replaced by
            // one made under another host id.
            replaced = replaced ||
                       (writes[later].exifTag == writes[i].exifTag && WriteIfd(writes[later]) == WriteIfd(writes[i]));
        }
        const bool gpsLeftOut = gpsDisabled && WriteIfd(writes[i]) == EXIF_IFD_GPS;
        writes[i].kept = !replaced && !gpsLeftOut;
        writes[i].notKept = replaced     ? "a later write of the same tag replaced it"
                            : gpsLeftOut ? "a GPS tag, and the library answered GPS disabled"
                                         : "";
    }
}

std::vector<uint8_t> BuildCaptureExif(const CaptureValues& values, const std::vector<ExifWrite>& writes)
{
    ExifBlock block(kJpegWidth, kJpegHeight);
    constexpr int64_t kShortMax = std::numeric_limits<uint16_t>::max();
    // Clamped to the 16 bits of the tag: 102400 is written as 65535, a negative ISO as 0.
    block.SetShort(EXIF_IFD_EXIF, EXIF_TAG_ISO_SPEED_RATINGS,
                   static_cast<uint16_t>(values.iso < 0           ? 0
                                         : values.iso > kShortMax ? kShortMax
                                                                  : values.iso));
    block.SetRationals(EXIF_IFD_EXIF, EXIF_TAG_FNUMBER, {ToRational(values.fNumber)});
    block.SetRationals(EXIF_IFD_EXIF, EXIF_TAG_FOCAL_LENGTH, {ToRational(values.focalLength)});
    // A zero denominator has no value, so the tag is left out; the default 0/1 is written as a
    // bias of 0.
    if (values.exposureBias[1] != 0) {
        block.SetSignedRational(EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_BIAS_VALUE,
                                SignedRational{values.exposureBias[0], values.exposureBias[1]});
    }
    // This rational is unsigned, so the denominator must be positive, and a negative numerator
    // becomes 0.
    if (values.exposureTime[1] > 0) {
        block.SetRationals(EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_TIME,
                           {Rational{NonNegative(values.exposureTime[0]), NonNegative(values.exposureTime[1])}});
    }
    block.SetShort(EXIF_IFD_EXIF, EXIF_TAG_FLASH, values.flash);
    if (!values.dateTime.empty()) {
        block.SetText(EXIF_IFD_0, EXIF_TAG_DATE_TIME, values.dateTime);
        block.SetText(EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, values.dateTime);
        block.SetText(EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_DIGITIZED, values.dateTime);
        char subSeconds[8];
        // 123456 microseconds give "123". The clamp to 0..999 keeps the text at three digits,
        // which fits the buffer.
        const int64_t milliseconds = values.microseconds / 1000;
        std::snprintf(subSeconds, sizeof(subSeconds), "%03d",
                      static_cast<int>(milliseconds < 0     ? 0
                                       : milliseconds > 999 ? 999
                                                            : milliseconds));
        block.SetText(EXIF_IFD_EXIF, EXIF_TAG_SUB_SEC_TIME_ORIGINAL, subSeconds);
    }
    if (values.gps && values.gps->size() == 3) {
        const std::vector<double>& gps = *values.gps;
        // The reference letter holds the sign that DegreesMinutesSeconds drops: -33.5 becomes "S"
        // with 33, 30, 0.
        block.SetText(EXIF_IFD_GPS, EXIF_TAG_GPS_LATITUDE_REF, gps[0] < 0 ? "S" : "N");
        block.SetRationals(EXIF_IFD_GPS, EXIF_TAG_GPS_LATITUDE, DegreesMinutesSeconds(gps[0]));
        block.SetText(EXIF_IFD_GPS, EXIF_TAG_GPS_LONGITUDE_REF, gps[1] < 0 ? "W" : "E");
        block.SetRationals(EXIF_IFD_GPS, EXIF_TAG_GPS_LONGITUDE, DegreesMinutesSeconds(gps[1]));
        block.SetRaw(EXIF_IFD_GPS, EXIF_TAG_GPS_ALTITUDE_REF, EXIF_FORMAT_BYTE, 1, {uint8_t(gps[2] < 0 ? 1 : 0)});
        block.SetRationals(EXIF_IFD_GPS, EXIF_TAG_GPS_ALTITUDE, {ToRational(gps[2])});
    }
    for (const ExifWrite& write : writes) {
        if (!write.kept) {
            continue;
        }
        // The recorded type number serves directly as the libexif format, and the bytes go in as
        // DescribeExifWrite left them.
        block.SetRaw(WriteIfd(write), write.exifTag, static_cast<ExifFormat>(write.type), write.count, write.bytes);
    }
    return block.Serialize();
}

}  // namespace pa_sim
