/*
 * Sets the tags in a file against the writes in two passes. The first walks the file's IFDs,
 * decodes each entry to text and looks up the kept write with the same IFD and tag, remembering it
 * in `found`; the second adds a row for each kept write that was not met. The rows copy what they
 * need, so the libexif data can be released between the passes.
 */
#include "tools/pa_sim/ExifReadBack.h"

#include <algorithm>
#include <cstring>

#include <libexif/exif-data.h>

#include "tools/pa_sim/CaptureExif.h"
#include "tools/pa_sim/TextFormat.h"

namespace pa_sim {

namespace {

struct ShownIfd {
    ExifIfd ifd;
    const char* name;
};

// The IFDs a capture's tags live in, in the order the page lists them.
constexpr ShownIfd kIfds[] = {{EXIF_IFD_0, "IFD0"}, {EXIF_IFD_EXIF, "EXIF"}, {EXIF_IFD_GPS, "GPS"}};

// Room for libexif's text of a value; longer values are cut there.
constexpr size_t kValueText = 1024;

// A kept write to an IFD outside the table is never met in the file pass, so it is listed as
// missing, under "?".
const char* IfdName(ExifIfd ifd)
{
    for (const ShownIfd& shown : kIfds) {
        if (shown.ifd == ifd) {
            return shown.name;
        }
    }
    return "?";
}

// Returns a pointer into `writes`; with several matches the first one wins. The IFD is compared
// too because a tag number can have another meaning in another IFD.
const ExifWrite* KeptWrite(const std::vector<ExifWrite>& writes, ExifIfd ifd, uint16_t tag)
{
    for (const ExifWrite& write : writes) {
        if (write.kept && write.exifTag == tag && WriteIfd(write) == ifd) {
            return &write;
        }
    }
    return nullptr;
}

// Type and count are compared besides the bytes, so a SHORT 1 does not match a LONG 1. The size
// test comes before memcmp and bounds its read; empty data skips it, as the pointers may then be
// null.
bool SameData(const ExifEntry& entry, const ExifWrite& write)
{
    return entry.format == write.type && entry.components == write.count && entry.size == write.bytes.size() &&
           (entry.size == 0 || std::memcmp(entry.data, write.bytes.data(), entry.size) == 0);
}

}  // namespace

nlohmann::json ReadBackExif(const std::string& path, const std::vector<ExifWrite>& writes)
{
    ExifData* data = exif_data_new_from_file(path.c_str());
    if (data == nullptr) {
        // Becomes JSON null, which a caller can tell from an array without rows.
        return nullptr;
    }
    nlohmann::json rows = nlohmann::json::array();
    std::vector<const ExifWrite*> found;
    for (const ShownIfd& shown : kIfds) {
        ExifContent* content = data->ifd[shown.ifd];
        for (unsigned int i = 0; content != nullptr && i < content->count; ++i) {
            const ExifEntry& entry = *content->entries[i];
            char text[kValueText] = {};
            exif_entry_get_value(content->entries[i], text, sizeof(text));
            // libexif names only the size of data it does not decode; its bytes say more.
            const bool opaque = std::strstr(text, "bytes undefined data") != nullptr;
            const char* name = exif_tag_get_name_in_ifd(entry.tag, shown.ifd);
            const ExifWrite* write = KeptWrite(writes, shown.ifd, static_cast<uint16_t>(entry.tag));
            if (write != nullptr) {
                found.push_back(write);
            }
            rows.push_back(
                {{"ifd", shown.name},
                 {"tag", HexText(entry.tag, 4)},
                 {"name", name != nullptr ? name : HexText(entry.tag, 4)},
                 {"type", exif_format_get_name(entry.format) != nullptr ? exif_format_get_name(entry.format) : "?"},
                 {"count", entry.components},
                 {"value", opaque ? HexBytes(entry.data, entry.size) : std::string(text)},
                 {"written", write != nullptr ? write->value : nlohmann::json()},
                 {"differs", write != nullptr && !SameData(entry, *write)}});
        }
    }
    exif_data_unref(data);
    for (const ExifWrite& write : writes) {
        // Compared by address, which works because KeptWrite returned pointers to these same
        // elements.
        if (write.kept && std::find(found.begin(), found.end(), &write) == found.end()) {
            rows.push_back({{"ifd", IfdName(WriteIfd(write))},
                            {"tag", HexText(write.exifTag, 4)},
                            {"name", write.name},
                            {"type", nullptr},
                            {"count", nullptr},
                            {"value", nullptr},
                            {"written", write.value},
                            {"differs", true}});
        }
    }
    return rows;
}

}  // namespace pa_sim
