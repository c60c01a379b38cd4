/*
 * Holds the constant tables of tags a scenario may set and answers lookups in them by linear
 * search. Small constexpr builders turn a value kind, a count or a record layout into the TagShape
 * stored in each row. The find functions return pointers into these tables, which stay valid for
 * the whole program and must not be freed. KnownSections and TagNames list the same rows, so a
 * name they return can be found again by the matching find function.
 */
#include "tools/pa_sim/MetadataTags.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace pa_sim {

namespace {

// Count and capacity are both 1, which sets a single value apart from the padded lists below,
// whose count is 0.
constexpr TagShape Scalar(ValueKind kind)
{
    return TagShape{kind, 1, 1, 0, nullptr};
}

constexpr TagShape Array(ValueKind kind, size_t count)
{
    return TagShape{kind, count, count, 0, nullptr};
}

// A list of int32 that the host keeps in a fixed array ended by `padding`.
constexpr TagShape PaddedInt32List(size_t capacity, int32_t padding)
{
    // A count of 0 marks the length as free up to `capacity`. With capacity 109 and padding -1, a
    // list of three scenes would leave 106 slots to hold -1.
    return TagShape{ValueKind::I32, 0, capacity, padding, nullptr};
}

constexpr TagShape Record(const RecordLayout& layout)
{
    return TagShape{ValueKind::Record, 1, 1, 0, &layout};
}

// The shape keeps the address of `layout`, so a layout must outlive the tables; the ones here are
// namespace-scope constants.
constexpr TagShape RecordList(const RecordLayout& layout, size_t capacity)
{
    return TagShape{ValueKind::Record, 0, capacity, 0, &layout};
}

// "AECApertureInfo": three 32-bit fields, the second the aperture as a float.
constexpr RecordField kApertureInfoFields[] = {
    {"first", 0, ValueKind::U32, 1},
    {"aperture", 4, ValueKind::F32, 1},
    {"third", 8, ValueKind::U32, 1},
};
// The size is that of the whole record: the last field starts at byte 8 and takes 4, giving 12.
constexpr RecordLayout kApertureInfo{12, kApertureInfoFields, std::size(kApertureInfoFields)};

// "capture_time_info": the capture time in milliseconds at byte 32.
constexpr RecordField kCaptureTimeFields[] = {
    {"ms", 32, ValueKind::I64, 1},
};
// 40 is offset 32 plus the 8 bytes of an int64. No field covers bytes 0 to 31, so a scenario has
// no name by which to set them.
constexpr RecordLayout kCaptureTime{40, kCaptureTimeFields, std::size(kCaptureTimeFields)};

// "largoAfTag": the autofocus burst counters.
constexpr RecordField kLargoAfFields[] = {
    {"afTime", 0, ValueKind::U64, 6},
    {"largoMoveStep", 48, ValueKind::U16, 4},
    {"lenPos", 56, ValueKind::U16, 2},
    {"pdData", 60, ValueKind::U16, 2},
};
// The fields leave no gap: 6 x 8 bytes end at 48, 4 x 2 more at 56, then 2 x 2 at 60 and 2 x 2 at
// 64. Changing a count means moving every later offset and the size.
constexpr RecordLayout kLargoAf{64, kLargoAfFields, std::size(kLargoAfFields)};

// "sensorAttrInfo": ten records of 36 bytes, one per physical camera.
constexpr RecordField kSensorAttrFields[] = {
    {"valid", 0, ValueKind::U8, 1},
    {"physicalRole", 8, ValueKind::U32, 1},
    {"cameraId", 12, ValueKind::U32, 1},
};
// The size is also the distance between records in the list, so it must stay 36 although the named
// fields end at byte 16. Ten records make 360 bytes.
constexpr RecordLayout kSensorAttr{36, kSensorAttrFields, std::size(kSensorAttrFields)};
constexpr size_t kSensorAttrCapacity = 10;

// "sensorCaps": the address of the sensor's name at byte 64.
constexpr RecordField kSensorCapsFields[] = {
    {"sensorName", 64, ValueKind::TextPointer, 1},
};
// 72 is offset 64 plus an 8-byte pointer, so this layout presumes a 64-bit build, where
// ElementSize gives 8 for a TextPointer.
constexpr RecordLayout kSensorCaps{72, kSensorCapsFields, std::size(kSensorCapsFields)};

// The scene list of "supportQxSEFaceAlgoSceneInfo" is a fixed array of 109
// int32 that the host ends with -1.
constexpr size_t kSceneListCapacity = 109;

// Each pair of section and name must occur once, since FindVendorTag stops at the first match. The
// row order is also the order in which TagNames lists a section's tags.
constexpr VendorTag kVendorTags[] = {
    {kCaptureSection, "zrCamera2Flag", Scalar(ValueKind::U8)},
    {kCaptureSection, "cameraSceneMode", Scalar(ValueKind::I32)},
    {kCaptureSection, "zrGpsDisabled", Scalar(ValueKind::I32)},
    {kCaptureSection, "AICaptureBestMomentNumber", Scalar(ValueKind::U8)},
    {kCaptureSection, "AICaptureWonderfulType", Scalar(ValueKind::U8)},
    {kCaptureSection, "exifFocusLength", Scalar(ValueKind::F32)},
    {kCaptureSection, "exposureCompValue", Scalar(ValueKind::F32)},
    {kCaptureSection, "backControlAEMode", Scalar(ValueKind::I32)},
    {kCaptureSection, "lightPaintingFlashState", Scalar(ValueKind::I32)},
    {kCaptureSection, "frontFlashMode", Scalar(ValueKind::I32)},
    {kCaptureSection, "specialFlashMode", Scalar(ValueKind::I32)},
    {kCaptureSection, "AECApertureInfo", Record(kApertureInfo)},
    {kCaptureSection, "aecHAECEnable", Scalar(ValueKind::U8)},
    {kCaptureSection, "apertureValue", Scalar(ValueKind::I32)},
    {kCaptureSection, "apertureMode", Scalar(ValueKind::I32)},
    {kCaptureSection, "cameraFaingMode", Scalar(ValueKind::I32)},
    {kCaptureSection, "portraitMode", Scalar(ValueKind::I32)},
    {kCaptureSection, "exifAiSceneResult", Scalar(ValueKind::Bytes)},
    {kCaptureSection, "exifAiSceneResultSize", Scalar(ValueKind::U32)},
    {kCaptureSection, "jpegGpsCoordinates", Array(ValueKind::F64, 3)},
    {kCaptureSection, "jpegGpsTimestamp", Scalar(ValueKind::I64)},
    {kCaptureSection, "capture_time_info", Record(kCaptureTime)},
    {kCaptureSection, "enableVividMoment", Scalar(ValueKind::U8)},
    {kCaptureSection, "vividMomentAutoCapture", Scalar(ValueKind::U8)},
    {kCaptureSection, "videoRecordUuid", Scalar(ValueKind::Text)},
    {kCaptureSection, "AIAutoCapture", Scalar(ValueKind::U8)},
    {kCaptureSection, "largoAfTag", Record(kLargoAf)},
    {kCaptureSection, "zr-video-fps", Scalar(ValueKind::I32)},
    {kCaptureSection, "preview_eis_offset", Array(ValueKind::F64, 4)},
    {kCapabilitiesSection, "newApertureValueSupported", Scalar(ValueKind::U8)},
    {kCapabilitiesSection, "sensorAttrInfo", RecordList(kSensorAttr, kSensorAttrCapacity)},
    {kSensorMetaSection, "sensorCaps", Record(kSensorCaps)},
    {kCapabilitiesSection, "supportQxSEFaceAlgoSceneInfo", PaddedInt32List(kSceneListCapacity, -1)},
};

// The upper 16 bits of an id are the section and the lower 16 the index: 0x0001002F is index 0x2F
// of section 1.
constexpr AndroidTag kAndroidTags[] = {
    {"android.control.aeMode", 0x00010003, Scalar(ValueKind::U8)},
    {"android.control.afMode", 0x00010007, Scalar(ValueKind::U8)},
    {"android.control.awbMode", 0x0001000B, Scalar(ValueKind::U8)},
    {"android.control.zoomRatio", 0x0001002F, Scalar(ValueKind::F32)},
    {"android.flash.mode", 0x00040002, Scalar(ValueKind::U8)},
    {"android.sensor.referenceIlluminant1", 0x000E0003, Scalar(ValueKind::U8)},
    {"android.sensor.testPatternMode", 0x000E0018, Scalar(ValueKind::I32)},
};

}  // namespace

const VendorTag* FindVendorTag(const std::string& section, const std::string& name)
{
    for (const VendorTag& tag : kVendorTags) {
        // The left sides are std::string, so these compare the characters and not the addresses of
        // the literals.
        if (section == tag.section && name == tag.name) {
            return &tag;
        }
    }
    return nullptr;
}

const AndroidTag* FindAndroidTag(const std::string& nameOrId)
{
    // An id is written "0x" and eight hex digits at most, as the tables print it.
    constexpr size_t kPrefix = 2;
    constexpr size_t kMaxDigits = 8;
    // Text counts as an id only with a lower-case "0x" and one to eight hex digits after it:
    // "0x10007" does, while "0x" alone or nine digits are looked up as a name and match nothing.
    const bool byId = nameOrId.size() > kPrefix && nameOrId.size() <= kPrefix + kMaxDigits &&
                      nameOrId.compare(0, kPrefix, "0x") == 0 &&
                      nameOrId.find_first_not_of("0123456789abcdefABCDEF", kPrefix) == std::string::npos;
    // The checks above guarantee that strtoul consumes the whole rest and that the value fits in
    // 32 bits. Leading zeros do not matter, so "0x10007" and "0x00010007" find the same tag.
    const unsigned long id = byId ? std::strtoul(nameOrId.c_str() + kPrefix, nullptr, 16) : 0;
    for (const AndroidTag& tag : kAndroidTags) {
        if (byId ? id == tag.id : nameOrId == tag.name) {
            return &tag;
        }
    }
    return nullptr;
}

std::vector<std::string> KnownSections()
{
    return {kAndroidSection, kCaptureSection, kCapabilitiesSection, kSensorMetaSection};
}

std::vector<std::string> TagNames(const std::string& section)
{
    std::vector<std::string> names;
    // The vendor loop below still runs for the Android section but adds nothing, as no vendor row
    // uses that section. An unknown section yields an empty list.
    if (section == kAndroidSection) {
        for (const AndroidTag& tag : kAndroidTags) {
            names.emplace_back(tag.name);
        }
    }
    for (const VendorTag& tag : kVendorTags) {
        if (section == tag.section) {
            names.emplace_back(tag.name);
        }
    }
    return names;
}

// The default of 1 serves uint8, text and bytes, which are counted in bytes. It also catches
// Record, whose real size is in its RecordLayout, so callers must not size a record with this.
size_t ElementSize(ValueKind kind)
{
    switch (kind) {
    case ValueKind::U16:
        return 2;
    case ValueKind::I32:
    case ValueKind::U32:
    case ValueKind::F32:
        return 4;
    case ValueKind::I64:
    case ValueKind::U64:
    case ValueKind::F64:
        return 8;
    case ValueKind::TextPointer:
        return sizeof(const char*);
    default:
        return 1;
    }
}

const char* KindName(ValueKind kind)
{
    // With no default label, a compiler that warns about unhandled enumerators can point here when
    // a ValueKind is added; the return after the switch catches values outside the enum.
    switch (kind) {
    case ValueKind::U8:
        return "uint8";
    case ValueKind::U16:
        return "uint16";
    case ValueKind::I32:
        return "int32";
    case ValueKind::U32:
        return "uint32";
    case ValueKind::I64:
        return "int64";
    case ValueKind::U64:
        return "uint64";
    case ValueKind::F32:
        return "float";
    case ValueKind::F64:
        return "double";
    case ValueKind::Text:
        return "text";
    case ValueKind::Bytes:
        return "bytes";
    case ValueKind::Record:
        return "record";
    case ValueKind::TextPointer:
        return "text";
    }
    return "value";
}

}  // namespace pa_sim
