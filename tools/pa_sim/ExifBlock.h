// An EXIF block as the host's JPEG encoder would write it, built with libexif:
// the mandatory tags (ExifVersion set explicitly), the values the library
// corrected and the tags it wrote through setEXIFTagInfo.
#ifndef TOOLS_PA_SIM_EXIFBLOCK_H
#define TOOLS_PA_SIM_EXIFBLOCK_H

#include <cstdint>
#include <string>
#include <vector>

#include <libexif/exif-data.h>

namespace pa_sim {

struct Rational {
    uint32_t numerator;
    uint32_t denominator;
};

struct SignedRational {
    int32_t numerator;
    int32_t denominator;
};

class ExifBlock {
public:
    // `width` and `height` are the image's, for PixelXDimension / PixelYDimension.
    ExifBlock(uint32_t width, uint32_t height);
    ~ExifBlock();
    ExifBlock(const ExifBlock&) = delete;
    ExifBlock& operator=(const ExifBlock&) = delete;

    void SetShort(ExifIfd ifd, uint16_t tag, uint16_t value);
    void SetLong(ExifIfd ifd, uint16_t tag, uint32_t value);
    void SetRationals(ExifIfd ifd, uint16_t tag, const std::vector<Rational>& values);
    void SetSignedRational(ExifIfd ifd, uint16_t tag, SignedRational value);
    // Text with its NUL (ASCII).
    void SetText(ExifIfd ifd, uint16_t tag, const std::string& text);
    // Raw bytes of any TIFF type, in the block's (little-endian) byte order.
    void SetRaw(ExifIfd ifd, uint16_t tag, ExifFormat format, uint32_t components, const std::vector<uint8_t>& data);

    // The APP1 payload: "Exif\0\0" and the TIFF structure.
    std::vector<uint8_t> Serialize() const;

private:
    ExifEntry* Replace(ExifIfd ifd, uint16_t tag, ExifFormat format, uint32_t components);

    ExifData* m_data;
    ExifMem* m_mem;
};

}  // namespace pa_sim

#endif
