// A setEXIFTagInfo for tests and tools: records every tag the library writes.
//
// Each call is recorded with its tag id, type, copy flag and count, and its value:
// one SHORT inline, otherwise a copy of the pointed bytes made during the call
// (count x the type's size), as the host's encoder copies them. Recorders made
// by copying share one record list; the callable may outlive the recorder.
#ifndef HOST_STANDIN_EXIFRECORDER_H
#define HOST_STANDIN_EXIFRECORDER_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform_adapter/utils/JPEG/ExifTagInfo.h"

namespace host_standin {

struct RecordedExifTag {
    uint32_t tagId = 0;
    uint32_t type = 0;
    uint8_t copy = 0;
    uint32_t count = 0;
    uint64_t value = 0;          // the record's value field as handed in
    std::vector<uint8_t> bytes;  // the pointed data copied during the call (not for one SHORT)

    // One SHORT: the low 16 bits of the value.
    uint16_t Short() const { return static_cast<uint16_t>(value & 0xFFFFu); }
    // The bytes as text, without a terminating NUL.
    std::string Text() const;
    // RATIONAL data as (numerator, denominator) pairs.
    std::vector<std::pair<uint32_t, uint32_t>> Rationals() const;
    // The bytes the value points at now, for data the host may keep (copy 0).
    std::vector<uint8_t> BytesNow() const;
};

class ExifRecorder {
public:
    ExifRecorder();

    // The callable for JPEGInitParams::setEXIFTagInfo; it returns `result`.
    QxNimb::Platform::Utils::SetEXIFTagInfoFunc Callable(int result = 0) const;

    std::vector<RecordedExifTag> Tags() const;
    void Clear();

    // Size in bytes of one value of an EXIF type (0 for types the library never writes).
    static size_t TypeSize(uint32_t type);

private:
    struct State {
        std::mutex mutex;
        std::vector<RecordedExifTag> tags;
    };
    std::shared_ptr<State> m_state;
};

}  // namespace host_standin

#endif
