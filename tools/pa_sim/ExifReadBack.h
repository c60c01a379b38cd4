// A written JPEG's EXIF read back from the file with libexif, beside the tags
// written through setEXIFTagInfo, so a reader sees what the file holds and
// where it differs from what the library wrote.
#ifndef TOOLS_PA_SIM_EXIFREADBACK_H
#define TOOLS_PA_SIM_EXIFREADBACK_H

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/pa_sim/RunRecord.h"

namespace pa_sim {

// One row per tag of IFD0, the EXIF and the GPS IFD, in file order:
// {ifd, tag, name, type, count, value (libexif's text), written (the kept
// write's value, or null), differs}; then a row with a null value for each
// kept write the file does not hold. `differs` is true when the file's type,
// count or bytes are not the write's. Null when the file cannot be read.
nlohmann::json ReadBackExif(const std::string& path, const std::vector<ExifWrite>& writes);

}  // namespace pa_sim

#endif
