// The layout the host's compiler gives a record of the listed field types, in
// order: each field at the next multiple of its alignment after the one before,
// the record aligned as its most aligned field and its size rounded up to that.
// Records holding std::function are checked against it: the callable's size and
// alignment belong to the C++ runtime (libc++ on a phone, libstdc++ elsewhere),
// so their offsets are stated through the callable's own size, never as numbers.
// offsetof of such a record (std::function makes it not standard-layout) is
// conditionally supported: g++ and clang give the real offset for a record
// without virtual bases and warn (-Winvalid-offsetof), which the checks silence.
#ifndef PLATFORM_ADAPTER_UTILS_HOST_NATURALLAYOUT_H
#define PLATFORM_ADAPTER_UTILS_HOST_NATURALLAYOUT_H

#include <cstddef>

namespace QxNimb::Platform::Utils {

template <typename... Fields>
struct NaturalLayout {
    static constexpr size_t kCount = sizeof...(Fields);

    static constexpr size_t AlignUp(size_t offset, size_t alignment)
    {
        return (offset + alignment - 1) / alignment * alignment;
    }

    static constexpr size_t Alignment()
    {
        size_t largest = 1;
        for (size_t alignment : {alignof(Fields)...}) {
            largest = alignment > largest ? alignment : largest;
        }
        return largest;
    }

    // The offset of field index; Offset(kCount) is where a field after the last would start.
    static constexpr size_t Offset(size_t index)
    {
        constexpr size_t sizes[] = {sizeof(Fields)...};
        constexpr size_t alignments[] = {alignof(Fields)...};
        size_t offset = 0;
        for (size_t i = 0; i < index && i < kCount; ++i) {
            offset = AlignUp(offset, alignments[i]) + sizes[i];
        }
        return index < kCount ? AlignUp(offset, alignments[index]) : offset;
    }

    static constexpr size_t Size() { return AlignUp(Offset(kCount), Alignment()); }
};

}  // namespace QxNimb::Platform::Utils

#endif
