// EXIF values in words, for the reports: the Flash bits, the LightSource and
// WhiteBalance names, and MakerNote bytes as text where they are text.
#ifndef TOOLS_PA_SIM_EXIFMEANING_H
#define TOOLS_PA_SIM_EXIFMEANING_H

#include <cstdint>
#include <string>
#include <vector>

namespace pa_sim {

// "fired, return light not detected, auto mode": every field of the Flash bits.
std::string FlashWords(uint16_t flash);
// The EXIF name of a LightSource value ("D65"), or "reserved (N)".
std::string LightSourceName(uint16_t lightSource);
// "auto", "manual", or "reserved (N)".
std::string WhiteBalanceName(uint16_t whiteBalance);
// The bytes as text when they are printable ASCII (tabs and line ends
// included) with at most NULs at the end; empty otherwise.
std::string PrintableText(const std::vector<uint8_t>& bytes);

}  // namespace pa_sim

#endif
