/*
 * Generates a colour gradient and compresses it with libjpeg one row at a time, so a single row of
 * pixels is held in memory. The size check runs before the file is opened, so an oversized EXIF
 * block leaves an existing file at that path untouched. FileCloser closes the file both on return
 * and when an error is thrown.
 */
#include "tools/pa_sim/JpegFile.h"

#include <cstdio>
#include <stdexcept>

#include <jpeglib.h>

namespace pa_sim {

namespace {

constexpr int kQuality = 85;
constexpr size_t kMaxApp1 = 65533;  // a marker segment's payload limit

struct FileCloser {
    FILE* file;
    ~FileCloser()
    {
        if (file != nullptr) {
            std::fclose(file);
        }
    }
};

}  // namespace

void WriteJpegFile(const std::string& path, const std::vector<uint8_t>& exifApp1, uint32_t seed)
{
    if (exifApp1.size() > kMaxApp1) {
        throw std::runtime_error("EXIF block too large for one APP1 segment");
    }
    FileCloser out{std::fopen(path.c_str(), "wb")};
    if (out.file == nullptr) {
        throw std::runtime_error("cannot write " + path);
    }
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out.file);
    cinfo.image_width = kJpegWidth;
    cinfo.image_height = kJpegHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kQuality, TRUE);
    // Must follow jpeg_set_defaults, which turns the JFIF header back on.
    cinfo.write_JFIF_header = FALSE;  // an EXIF file starts with its APP1
    jpeg_start_compress(&cinfo, TRUE);
    // libjpeg takes markers only after jpeg_start_compress and before the first scanline.
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exifApp1.data(), static_cast<unsigned int>(exifApp1.size()));
    std::vector<JSAMPLE> row(kJpegWidth * 3);
    // 47 is odd, so 256 consecutive seeds give 256 different tints; seed 6 gives 282 % 256 = 26.
    const uint32_t tint = (seed * 47u) % 256u;
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint32_t y = cinfo.next_scanline;
        for (uint32_t x = 0; x < kJpegWidth; ++x) {
            row[x * 3 + 0] = static_cast<JSAMPLE>((x * 255u / kJpegWidth + tint) % 256u);
            row[x * 3 + 1] = static_cast<JSAMPLE>(y * 255u / kJpegHeight);
            // tint is at most 255, so the unsigned subtraction cannot wrap.
            row[x * 3 + 2] = static_cast<JSAMPLE>((255u - tint + (x ^ y) % 32u) % 256u);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    if (std::ferror(out.file) != 0) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace pa_sim
