/*
 * Builds an EXIF block in memory as libexif entries and flattens it to bytes on request. The
 * constructor lays down the mandatory tags, then overwrites those that need real values; callers
 * add or replace tags through the setters. Every setter goes through Replace, which makes a fresh
 * entry of the right type and size, and then the data is filled in. The byte order constant serves
 * both the block and the numeric setters, so the stored numbers match the order the block
 * declares.
 */
#include "tools/pa_sim/ExifBlock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <libexif/exif-utils.h>

namespace pa_sim {

namespace {

constexpr ExifByteOrder kByteOrder = EXIF_BYTE_ORDER_INTEL;
constexpr char kExifVersion[] = "0232";  // four bytes, no NUL
constexpr uint8_t kGpsVersion[] = {2, 3, 0, 0};
constexpr uint16_t kColorSpaceSrgb = 1;  // the generated picture is sRGB

}  // namespace

ExifBlock::ExifBlock(uint32_t width, uint32_t height) : m_data(exif_data_new()), m_mem(exif_mem_new_default())
{
    if (m_data == nullptr || m_mem == nullptr) {
        throw std::runtime_error("libexif: out of memory");
    }
    // The data type has to be known before exif_data_fix, since which tags are mandatory depends
    // on it.
    exif_data_set_option(m_data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_data_type(m_data, EXIF_DATA_TYPE_COMPRESSED);
    exif_data_set_byte_order(m_data, kByteOrder);
    // Adds every tag the standard makes mandatory, with its default value.
    exif_data_fix(m_data);
    // These come after exif_data_fix so that they replace its default values.
    SetRaw(EXIF_IFD_EXIF, EXIF_TAG_EXIF_VERSION, EXIF_FORMAT_UNDEFINED, 4,
           std::vector<uint8_t>(kExifVersion, kExifVersion + 4));
    SetShort(EXIF_IFD_EXIF, EXIF_TAG_COLOR_SPACE, kColorSpaceSrgb);
    SetLong(EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION, width);
    SetLong(EXIF_IFD_EXIF, EXIF_TAG_PIXEL_Y_DIMENSION, height);
}

ExifBlock::~ExifBlock()
{
    exif_data_unref(m_data);
    exif_mem_unref(m_mem);
}

// Swaps any entry with this tag for a new one of `components` times the format's size: 3 rationals
// of 8 bytes take 24. The caller fills the data. The returned pointer is borrowed from the block
// and lasts until the tag is replaced again or the block is destroyed.
ExifEntry* ExifBlock::Replace(ExifIfd ifd, uint16_t tag, ExifFormat format, uint32_t components)
{
    ExifContent* content = m_data->ifd[ifd];
    // libexif does not add an entry whose tag the IFD already holds, so the old one has to go
    // first.
    if (ExifEntry* old = exif_content_get_entry(content, static_cast<ExifTag>(tag))) {
        exif_content_remove_entry(content, old);
    }
    // The first GPS tag brings the GPS version tag with it. SetRaw comes back into this method,
    // but with the version tag itself, so the recursion stops after one level.
    if (ifd == EXIF_IFD_GPS && tag != EXIF_TAG_GPS_VERSION_ID &&
        exif_content_get_entry(content, static_cast<ExifTag>(EXIF_TAG_GPS_VERSION_ID)) == nullptr) {
        SetRaw(EXIF_IFD_GPS, EXIF_TAG_GPS_VERSION_ID, EXIF_FORMAT_BYTE, 4,
               std::vector<uint8_t>(kGpsVersion, kGpsVersion + sizeof(kGpsVersion)));
    }
    ExifEntry* entry = exif_entry_new_mem(m_mem);
    const size_t size = exif_format_get_size(format) * components;
    // The entry frees its data through the allocator it was created with, so the buffer has to
    // come from m_mem too.
    entry->data = static_cast<unsigned char*>(exif_mem_alloc(m_mem, static_cast<ExifLong>(size)));
    if (entry->data == nullptr && size > 0) {
        exif_entry_unref(entry);
        throw std::runtime_error("libexif: out of memory");
    }
    entry->size = static_cast<unsigned int>(size);
    entry->tag = static_cast<ExifTag>(tag);
    entry->format = format;
    entry->components = components;
    exif_content_add_entry(content, entry);
    exif_entry_unref(entry);  // the content holds it now
    return entry;
}

void ExifBlock::SetShort(ExifIfd ifd, uint16_t tag, uint16_t value)
{
    exif_set_short(Replace(ifd, tag, EXIF_FORMAT_SHORT, 1)->data, kByteOrder, value);
}

void ExifBlock::SetLong(ExifIfd ifd, uint16_t tag, uint32_t value)
{
    exif_set_long(Replace(ifd, tag, EXIF_FORMAT_LONG, 1)->data, kByteOrder, value);
}

void ExifBlock::SetRationals(ExifIfd ifd, uint16_t tag, const std::vector<Rational>& values)
{
    ExifEntry* entry = Replace(ifd, tag, EXIF_FORMAT_RATIONAL, static_cast<uint32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        exif_set_rational(entry->data + i * exif_format_get_size(EXIF_FORMAT_RATIONAL), kByteOrder,
                          ExifRational{values[i].numerator, values[i].denominator});
    }
}

void ExifBlock::SetSignedRational(ExifIfd ifd, uint16_t tag, SignedRational value)
{
    exif_set_srational(Replace(ifd, tag, EXIF_FORMAT_SRATIONAL, 1)->data, kByteOrder,
                       ExifSRational{value.numerator, value.denominator});
}

void ExifBlock::SetText(ExifIfd ifd, uint16_t tag, const std::string& text)
{
    std::vector<uint8_t> data(text.begin(), text.end());
    // The count includes the NUL: "abc" is stored as 4 components and an empty text as 1.
    data.push_back(0);
    SetRaw(ifd, tag, EXIF_FORMAT_ASCII, static_cast<uint32_t>(data.size()), data);
}

// `format` and `components` decide the entry's size, not `data`: a SHORT with 2 components holds 4
// bytes, so 6 bytes of data are cut to 4.
void ExifBlock::SetRaw(ExifIfd ifd, uint16_t tag, ExifFormat format, uint32_t components,
                       const std::vector<uint8_t>& data)
{
    ExifEntry* entry = Replace(ifd, tag, format, components);
    // A tag of count 0 has no data on either side (both pointers may be null).
    const size_t size = std::min<size_t>(entry->size, data.size());
    if (size > 0) {
        std::memcpy(entry->data, data.data(), size);
    }
}

std::vector<uint8_t> ExifBlock::Serialize() const
{
    unsigned char* bytes = nullptr;
    unsigned int size = 0;
    exif_data_save_data(m_data, &bytes, &size);
    if (bytes == nullptr) {
        throw std::runtime_error("libexif: cannot serialise the EXIF block");
    }
    std::vector<uint8_t> out(bytes, bytes + size);
    // libexif hands over a buffer from its default, malloc-style allocator, so it is released with
    // free once copied.
    std::free(bytes);
    return out;
}

}  // namespace pa_sim
