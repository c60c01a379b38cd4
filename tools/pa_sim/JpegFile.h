// A small generated JPEG image carrying a given EXIF APP1 block (libjpeg).
#ifndef TOOLS_PA_SIM_JPEGFILE_H
#define TOOLS_PA_SIM_JPEGFILE_H

#include <cstdint>
#include <string>
#include <vector>

namespace pa_sim {

constexpr uint32_t kJpegWidth = 320;
constexpr uint32_t kJpegHeight = 240;

// Writes a kJpegWidth x kJpegHeight test picture (a colour gradient whose hue
// follows `seed`, so captures can be told apart) with `exifApp1` as its APP1
// segment and no JFIF header. Throws std::runtime_error on failure.
void WriteJpegFile(const std::string& path, const std::vector<uint8_t>& exifApp1, uint32_t seed);

}  // namespace pa_sim

#endif
