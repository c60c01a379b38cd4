// The metadata tags a scenario may set: the vendor tags the library reads, by
// section and name, and the standard Android tags, by name or id, each with the
// shape of its value so that the loader can check and encode it.
#ifndef TOOLS_PA_SIM_METADATATAGS_H
#define TOOLS_PA_SIM_METADATATAGS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pa_sim {

// TextPointer: a record field holding the address of a NUL-terminated text,
// which the simulator keeps for the life of the process.
enum class ValueKind : uint8_t { U8, U16, I32, U32, I64, U64, F32, F64, Text, Bytes, Record, TextPointer };

// One field of a fixed-layout record value (count > 1 for an array field).
struct RecordField {
    const char* name;
    size_t offset;
    ValueKind kind;
    size_t count;
};

struct RecordLayout {
    size_t size;
    const RecordField* fields;
    size_t fieldCount;
};

struct TagShape {
    ValueKind kind;
    // Scalars and single records: 1. Arrays: the exact element count, or 0 for
    // "any, padded up to `capacity`" (lists the host keeps in fixed arrays):
    // int32 lists with `padding`, record lists with zero records.
    size_t count;
    size_t capacity;
    int64_t padding;
    const RecordLayout* record;  // for ValueKind::Record
};

struct VendorTag {
    const char* section;
    const char* name;
    TagShape shape;
};

struct AndroidTag {
    const char* name;
    uint32_t id;  // section << 16 | index, without metadata flags
    TagShape shape;
};

constexpr const char* kCaptureSection = "com.quorvia.capture.metadata";
constexpr const char* kCapabilitiesSection = "com.quorvia.device.capabilities";
constexpr const char* kSensorMetaSection = "org.codeaurora.qcamera3.sensor_meta_data";
// The pseudo-section under which scenarios list standard Android tags.
constexpr const char* kAndroidSection = "android";

// Null when the pair is not a tag the library reads.
const VendorTag* FindVendorTag(const std::string& section, const std::string& name);
// By name ("android.control.afMode") or by id ("0x00010007"); null when unknown.
const AndroidTag* FindAndroidTag(const std::string& nameOrId);
// The names of the known sections, and of a section's tags, for messages.
std::vector<std::string> KnownSections();
std::vector<std::string> TagNames(const std::string& section);

size_t ElementSize(ValueKind kind);
const char* KindName(ValueKind kind);

}  // namespace pa_sim

#endif
