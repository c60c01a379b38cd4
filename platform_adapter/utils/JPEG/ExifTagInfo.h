// The record handed to the host's setEXIFTagInfo, and the EXIF tags this utility writes.
#ifndef PLATFORM_ADAPTER_UTILS_JPEG_EXIFTAGINFO_H
#define PLATFORM_ADAPTER_UTILS_JPEG_EXIFTAGINFO_H

#include <cstddef>
#include <cstdint>
#include <functional>

namespace QxNimb::Platform::Utils {

// One EXIF tag for the host's encoder. Every record is cleared over its whole size
// before it is filled, so padding and unused fields are zero.
struct EXIFTagInfo {
    uint32_t type;   // EXIF (TIFF) field type, ExifType
    uint8_t copy;    // 1: `value` points at a temporary the host copies during the call
    uint32_t count;  // values of `type`; for ASCII the characters including the NUL
    uint64_t value;  // one SHORT: the value in the low 16 bits; otherwise a pointer to the data
    uint32_t tagId;  // high 16 bits the host's tag index, low 16 bits the EXIF tag number
};
static_assert(offsetof(EXIFTagInfo, type) == 0, "host layout");
static_assert(offsetof(EXIFTagInfo, copy) == 4, "host layout");
static_assert(offsetof(EXIFTagInfo, count) == 8, "host layout");
static_assert(offsetof(EXIFTagInfo, value) == 16, "host layout");
static_assert(offsetof(EXIFTagInfo, tagId) == 24, "host layout");
static_assert(sizeof(EXIFTagInfo) == 32, "host layout");

// The host's writer of one EXIF tag; its result is not used.
using SetEXIFTagInfoFunc = std::function<int(EXIFTagInfo)>;

// EXIF (TIFF) field types.
enum ExifType : uint32_t {
    EXIF_TYPE_ASCII = 2,
    EXIF_TYPE_SHORT = 3,
    EXIF_TYPE_RATIONAL = 5,
    EXIF_TYPE_UNDEFINED = 7,
};

// Values of EXIFTagInfo::copy.
constexpr uint8_t kExifValueKept = 0;    // inline, or the data outlives the call
constexpr uint8_t kExifValueCopied = 1;  // a temporary of the call

// Host tag ids of the tags written through setEXIFTagInfo.
namespace ExifTagId {
constexpr uint32_t kWhiteBalance = 0x00C2A403;
constexpr uint32_t kLightSource = 0x00A69208;
constexpr uint32_t kAfModeMakerNote = 0x00CF927C;  // also the burst MakerNote
constexpr uint32_t kAiSceneMakerNote = 0x00AA927C;
constexpr uint32_t kImageDescription = 0x002C010E;
constexpr uint32_t kGpsDateStamp = 0x001D001D;
constexpr uint32_t kGpsTimeStamp = 0x00070007;
}  // namespace ExifTagId

}  // namespace QxNimb::Platform::Utils

#endif
