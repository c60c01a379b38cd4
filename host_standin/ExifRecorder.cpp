/*
 * Supplies a callback that turns each tag it receives into a RecordedExifTag and appends it to a
 * list shared through m_state. Pointed data is copied while the callback runs, because the
 * caller's buffer may be gone once it returns. Tags hands back copies of the entries, and Text and
 * Rationals decode them from the copied bytes alone.
 */
#include "host_standin/ExifRecorder.h"

#include <cstring>

namespace host_standin {

using QxNimb::Platform::Utils::EXIF_TYPE_ASCII;
using QxNimb::Platform::Utils::EXIF_TYPE_RATIONAL;
using QxNimb::Platform::Utils::EXIF_TYPE_SHORT;
using QxNimb::Platform::Utils::EXIF_TYPE_UNDEFINED;
using QxNimb::Platform::Utils::EXIFTagInfo;

namespace {

std::vector<uint8_t> CopyPointed(uint64_t value, uint32_t type, uint32_t count)
{
    const auto* data = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(value));
    // Three RATIONAL values give 8 * 3 = 24 bytes; an unlisted type gives 0, so its address is not
    // read.
    const size_t size = ExifRecorder::TypeSize(type) * count;
    if (data == nullptr || size == 0) {
        return {};
    }
    return std::vector<uint8_t>(data, data + size);
}

}  // namespace

std::string RecordedExifTag::Text() const
{
    std::string text(bytes.begin(), bytes.end());
    if (!text.empty() && text.back() == '\0') {
        text.pop_back();
    }
    return text;
}

std::vector<std::pair<uint32_t, uint32_t>> RecordedExifTag::Rationals() const
{
    std::vector<std::pair<uint32_t, uint32_t>> rationals;
    // An incomplete last pair is dropped: 20 bytes yield two pairs.
    for (size_t at = 0; at + 2 * sizeof(uint32_t) <= bytes.size(); at += 2 * sizeof(uint32_t)) {
        uint32_t pair[2];
        std::memcpy(pair, bytes.data() + at, sizeof(pair));
        rationals.emplace_back(pair[0], pair[1]);
    }
    return rationals;
}

std::vector<uint8_t> RecordedExifTag::BytesNow() const
{
    // Reads live memory, so the pointed data must still exist; a single SHORT has no address to
    // follow.
    return CopyPointed(value, type, count);
}

ExifRecorder::ExifRecorder() : m_state(std::make_shared<State>()) {}

QxNimb::Platform::Utils::SetEXIFTagInfoFunc ExifRecorder::Callable(int result) const
{
    std::shared_ptr<State> state = m_state;
    return [state, result](EXIFTagInfo info) {
        RecordedExifTag tag;
        tag.tagId = info.tagId;
        tag.type = info.type;
        tag.copy = info.copy;
        tag.count = info.count;
        tag.value = info.value;
        // A single SHORT sits in value itself, and following that number as an address would read
        // unrelated memory.
        if (!(info.type == EXIF_TYPE_SHORT && info.count == 1)) {
            tag.bytes = CopyPointed(info.value, info.type, info.count);
        }
        // Held only for the append, after the bytes are copied.
        std::lock_guard<std::mutex> lock(state->mutex);
        state->tags.push_back(std::move(tag));
        return result;
    };
}

std::vector<RecordedExifTag> ExifRecorder::Tags() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->tags;
}

void ExifRecorder::Clear()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->tags.clear();
}

size_t ExifRecorder::TypeSize(uint32_t type)
{
    switch (type) {
    case EXIF_TYPE_ASCII:
    case EXIF_TYPE_UNDEFINED:
        return 1;
    case EXIF_TYPE_SHORT:
        return sizeof(uint16_t);
    case EXIF_TYPE_RATIONAL:
        return 2 * sizeof(uint32_t);
    default:
        return 0;
    }
}

}  // namespace host_standin
