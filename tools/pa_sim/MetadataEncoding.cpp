/*
 * Converts scenario values into the raw bytes of metadata tags. EncodeTagValue chooses the form
 * from the tag's shape: text, bytes, one record, an array of records, a single element or a list.
 * Records, byte arrays and lists all pass their items through EncodeElement, which checks ranges
 * and appends each value in its native size. Bad input is reported through the node that holds it,
 * and the code relies on those Fail calls not returning.
 */
#include "tools/pa_sim/MetadataEncoding.h"

#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <string>

#include "tools/pa_sim/KnownNames.h"

namespace pa_sim {

namespace {

// The type of value decides how many bytes are written, in the machine's own byte order, which is
// why callers cast to the exact width first.
template <typename T>
void Append(std::vector<uint8_t>& out, T value)
{
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

std::vector<uint8_t> EncodeBytes(const ScenarioNode& node)
{
    std::vector<uint8_t> out;
    if (node.IsString()) {
        const std::string hex = node.Text();
        // Checked before decoding, so std::stoul below sees nothing but pairs of hex digits.
        // "0aFF" gives the two bytes 10 and 255, and an empty string gives none.
        if (hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            node.Fail("expected an even number of hex digits");
        }
        for (size_t i = 0; i < hex.size(); i += 2) {
            out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        }
        return out;
    }
    if (!node.IsArray()) {
        node.Fail("expected bytes (a hex string or an array of 0..255), found " + node.TypeName());
    }
    for (const ScenarioNode& item : node.Items()) {
        EncodeElement(item, ValueKind::U8, out);
    }
    return out;
}

std::vector<uint8_t> EncodeRecord(const ScenarioNode& node, const RecordLayout& layout)
{
    if (!node.IsObject()) {
        node.Fail("expected an object of record fields, found " + node.TypeName());
    }
    // Fields the scenario leaves out, and any gaps between fields, stay zero.
    std::vector<uint8_t> record(layout.size, 0);
    for (const ScenarioNode& member : node.Members()) {
        const RecordField* field = nullptr;
        std::vector<std::string> names;
        // Runs through all fields even after a match, so that names is complete for the error
        // message.
        for (size_t i = 0; i < layout.fieldCount; ++i) {
            names.emplace_back(layout.fields[i].name);
            if (member.Name() == layout.fields[i].name) {
                field = &layout.fields[i];
            }
        }
        if (field == nullptr) {
            member.FailAtKey(UnknownNameMessage("field", member.Name(), names));
        }
        std::vector<uint8_t> encoded;
        if (field->count == 1) {
            EncodeElement(member, field->kind, encoded);
        } else {
            // A field with several values must be given in full; unlike a list, it is not padded.
            if (!member.IsArray() || member.Items().size() != field->count) {
                member.Fail("expected an array of " + std::to_string(field->count) + " " + KindName(field->kind) +
                            " values");
            }
            for (const ScenarioNode& item : member.Items()) {
                EncodeElement(item, field->kind, encoded);
            }
        }
        // The layout must keep each field's offset plus its encoded size within layout.size, as
        // nothing here checks it.
        std::memcpy(record.data() + field->offset, encoded.data(), encoded.size());
    }
    return record;
}

// Texts that metadata values point at; kept for the life of the process, since a
// stored value may be read at any time until the run ends.
const char* KeepText(const std::string& text)
{
    static std::mutex mutex;
    // push_back on a deque does not move the existing strings, so pointers handed out earlier stay
    // valid. A vector could relocate them when it grows.
    static std::deque<std::string> texts;
    std::lock_guard<std::mutex> lock(mutex);
    texts.push_back(text);
    return texts.back().c_str();
}

}  // namespace

void EncodeElement(const ScenarioNode& node, ValueKind kind, std::vector<uint8_t>& out)
{
    switch (kind) {
    case ValueKind::U8:
        Append(out, static_cast<uint8_t>(node.Int(0, std::numeric_limits<uint8_t>::max())));
        return;
    case ValueKind::U16:
        Append(out, static_cast<uint16_t>(node.Int(0, std::numeric_limits<uint16_t>::max())));
        return;
    case ValueKind::I32:
        Append(out, static_cast<int32_t>(
                        node.Int(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
        return;
    case ValueKind::U32:
        Append(out, static_cast<uint32_t>(node.Int(0, std::numeric_limits<uint32_t>::max())));
        return;
    case ValueKind::I64:
        Append(out, node.Int(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()));
        return;
    case ValueKind::U64:
        // Read separately because values above the int64_t maximum do not fit the range used for
        // I64.
        Append(out, node.UInt64());
        return;
    case ValueKind::F32:
        // Narrowed to float, so a value such as 0.1 is stored as the nearest float.
        Append(out, static_cast<float>(node.Number()));
        return;
    case ValueKind::F64:
        Append(out, node.Number());
        return;
    case ValueKind::TextPointer:
        // Stores the pointer itself, not the characters, so the encoded bytes have meaning only
        // within this process.
        Append(out, KeepText(node.Text()));
        return;
    // Reached by kinds that EncodeTagValue handles as a whole, such as Text, Bytes and Record.
    default:
        node.Fail(std::string("a ") + KindName(kind) + " cannot be an element");
    }
}

std::vector<uint8_t> EncodeTagValue(const ScenarioNode& node, const TagShape& shape)
{
    if (shape.kind == ValueKind::Text) {
        std::vector<uint8_t> out;
        const std::string text = node.Text();
        out.assign(text.begin(), text.end());
        // The terminating zero is part of the value: "ab" is stored as 3 bytes.
        out.push_back(0);
        return out;
    }
    if (shape.kind == ValueKind::Bytes) {
        return EncodeBytes(node);
    }
    if (shape.kind == ValueKind::Record && shape.count == 1) {
        return EncodeRecord(node, *shape.record);
    }
    if (shape.kind == ValueKind::Record) {
        if (!node.IsArray() || node.Items().size() > shape.capacity) {
            node.Fail("expected an array of at most " + std::to_string(shape.capacity) + " records");
        }
        std::vector<uint8_t> out;
        for (const ScenarioNode& item : node.Items()) {
            const std::vector<uint8_t> record = EncodeRecord(item, *shape.record);
            out.insert(out.end(), record.begin(), record.end());
        }
        // With a capacity of 4 and records of 12 bytes, two records fill 24 bytes and zeros extend
        // them to 48.
        out.resize(shape.capacity * shape.record->size, 0);  // the host's array is always full size
        return out;
    }
    std::vector<uint8_t> out;
    // A single value is written bare in the scenario, not as an array of one.
    if (shape.count == 1) {
        EncodeElement(node, shape.kind, out);
        return out;
    }
    if (!node.IsArray()) {
        node.Fail(std::string("expected an array of ") + KindName(shape.kind) + " values, found " + node.TypeName());
    }
    const std::vector<ScenarioNode> items = node.Items();
    // A count of 0 means a variable length, limited only by the capacity; any other count must be
    // matched exactly.
    if (shape.count != 0 && items.size() != shape.count) {
        node.Fail("expected " + std::to_string(shape.count) + " values, found " + std::to_string(items.size()));
    }
    // Also keeps the padding loop below from starting with more than a full array.
    if (items.size() > shape.capacity) {
        node.Fail("expected at most " + std::to_string(shape.capacity) + " values, found " +
                  std::to_string(items.size()));
    }
    for (const ScenarioNode& item : items) {
        EncodeElement(item, shape.kind, out);
    }
    // Lists the host keeps in fixed arrays are padded to their full size, so a
    // reader of the whole array stays inside the stored value.
    while (out.size() < shape.capacity * ElementSize(shape.kind)) {
        Append(out, static_cast<int32_t>(shape.padding));
    }
    return out;
}

}  // namespace pa_sim
