/*
 * Translates numeric EXIF values into report wording with fixed tables and no state. Flash is a
 * packed value whose two-bit fields index arrays directly, while light source and white balance
 * are searched for in value-name tables, since their numbers have gaps or undefined values. Bytes
 * are shown as text only when all of them qualify, apart from NULs at the end.
 */
#include "tools/pa_sim/ExifMeaning.h"

namespace pa_sim {

namespace {

// The Flash value's fields: bit 0 fired, bits 1-2 return light, bits 3-4 mode,
// bit 5 no flash function, bit 6 red-eye reduction.
constexpr uint16_t kFlashFired = 0x01;
constexpr unsigned kReturnShift = 1;
constexpr unsigned kModeShift = 3;
constexpr uint16_t kTwoBits = 0x03;
constexpr uint16_t kNoFlashFunction = 0x20;
constexpr uint16_t kRedEyeReduction = 0x40;

// Indexed by a two-bit field, so this array and the next need four entries each, in the order of
// the field's values.
constexpr const char* kFlashReturn[] = {
    "no return-light detection",
    "return light reserved",
    "return light not detected",
    "return light detected",
};
constexpr const char* kFlashMode[] = {
    "mode unknown",
    "compulsory firing",
    "compulsory suppression",
    "auto mode",
};

struct NamedValue {
    uint16_t value;
    const char* name;
};

constexpr NamedValue kLightSources[] = {
    {0, "unknown"},
    {1, "daylight"},
    {2, "fluorescent"},
    {3, "tungsten"},
    {4, "flash"},
    {9, "fine weather"},
    {10, "cloudy weather"},
    {11, "shade"},
    {12, "daylight fluorescent"},
    {13, "day white fluorescent"},
    {14, "cool white fluorescent"},
    {15, "white fluorescent"},
    {16, "warm white fluorescent"},
    {17, "standard light A"},
    {18, "standard light B"},
    {19, "standard light C"},
    {20, "D55"},
    {21, "D65"},
    {22, "D75"},
    {23, "D50"},
    {24, "ISO studio tungsten"},
    {255, "other light source"},
};

constexpr NamedValue kWhiteBalances[] = {
    {0, "auto"},
    {1, "manual"},
};

// N is deduced from the table, so rows can be added without a separate count. A value in no row,
// such as light source 5, gives "reserved (5)".
template <size_t N>
std::string NameOf(const NamedValue (&table)[N], uint16_t value)
{
    for (const NamedValue& row : table) {
        if (row.value == value) {
            return row.name;
        }
    }
    return "reserved (" + std::to_string(value) + ")";
}

}  // namespace

// For example, 0x5D has bit 0 set, 2 in bits 1-2, 3 in bits 3-4 and bit 6 set: "fired, return
// light not detected, auto mode, red-eye reduction". Bits above 6 are ignored.
std::string FlashWords(uint16_t flash)
{
    std::string words = (flash & kFlashFired) != 0 ? "fired" : "not fired";
    words += std::string(", ") + kFlashReturn[(flash >> kReturnShift) & kTwoBits];
    words += std::string(", ") + kFlashMode[(flash >> kModeShift) & kTwoBits];
    if ((flash & kNoFlashFunction) != 0) {
        words += ", no flash function";
    }
    if ((flash & kRedEyeReduction) != 0) {
        words += ", red-eye reduction";
    }
    return words;
}

std::string LightSourceName(uint16_t lightSource)
{
    return NameOf(kLightSources, lightSource);
}

std::string WhiteBalanceName(uint16_t whiteBalance)
{
    return NameOf(kWhiteBalances, whiteBalance);
}

std::string PrintableText(const std::vector<uint8_t>& bytes)
{
    size_t end = bytes.size();
    // Only NULs at the end are dropped; one in the middle fails the range test below. 'A', 'B', 0,
    // 0 gives "AB", but 'A', 0, 'B' gives an empty string.
    while (end > 0 && bytes[end - 1] == 0) {
        --end;
    }
    if (end == 0) {
        return "";
    }
    for (size_t i = 0; i < end; ++i) {
        const uint8_t c = bytes[i];
        if ((c < 0x20 || c > 0x7E) && c != '\t' && c != '\n' && c != '\r') {
            return "";
        }
    }
    return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace pa_sim
