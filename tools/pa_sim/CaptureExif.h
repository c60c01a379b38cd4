// The EXIF of one JPEG capture as the host writes it: the values the host ends
// the capture with (after the library's corrections) and the tags the library
// wrote through setEXIFTagInfo.
#ifndef TOOLS_PA_SIM_CAPTUREEXIF_H
#define TOOLS_PA_SIM_CAPTUREEXIF_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <libexif/exif-ifd.h>

#include "host_standin/ExifRecorder.h"
#include "tools/pa_sim/RunRecord.h"

namespace pa_sim {

struct CaptureValues {
    int64_t iso = 0;  // ISO speed for the JPEG
    float fNumber = 0.0F;
    float focalLength = 0.0F;
    int32_t exposureBias[2] = {0, 1};  // numerator, denominator
    int32_t exposureTime[2] = {0, 1};
    uint16_t flash = 0;
    std::string dateTime;  // "YYYY:MM:DD HH:MM:SS"
    int64_t microseconds = 0;
    std::optional<std::vector<double>> gps;  // latitude, longitude, altitude
};

// A recorded setEXIFTagInfo call in the report's form (EXIF name, decoded value).
ExifWrite DescribeExifWrite(const host_standin::RecordedExifTag& tag);

// Marks the writes the JPEG does not keep: each one a later write of the same
// tag replaces (the MakerNote is written several times), and with
// `gpsDisabled` every write into the GPS IFD.
void MarkKeptWrites(std::vector<ExifWrite>& writes, bool gpsDisabled);

// The IFD the JPEG holds `write` in.
ExifIfd WriteIfd(const ExifWrite& write);

// The APP1 payload for the capture. Tags the library wrote go where the EXIF
// standard puts them (IFD0, EXIF or GPS IFD), those MarkKeptWrites left kept;
// without `values.gps` the JPEG has no GPS position.
std::vector<uint8_t> BuildCaptureExif(const CaptureValues& values, const std::vector<ExifWrite>& writes);

}  // namespace pa_sim

#endif
