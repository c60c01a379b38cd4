// A fixed-capacity text for the EXIF texts this utility composes: no allocation,
// and appends past the capacity are cut off (the text stays NUL-terminated).
#ifndef PLATFORM_ADAPTER_UTILS_JPEG_DETAIL_EXIFTEXT_H
#define PLATFORM_ADAPTER_UTILS_JPEG_DETAIL_EXIFTEXT_H

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace QxNimb::Platform::Utils::detail {

template <size_t Capacity>
class ExifText {
public:
    ExifText() = default;
    explicit ExifText(std::string_view text) { Append(text); }

    ExifText& Append(std::string_view text)
    {
        const size_t room = Capacity - 1 - m_length;
        const size_t taken = text.size() < room ? text.size() : room;
        text.copy(m_text + m_length, taken);
        m_length += taken;
        m_text[m_length] = '\0';
        return *this;
    }

    // The shortest unsigned decimal form of `value`.
    ExifText& AppendDecimal(uint64_t value)
    {
        char digits[20];
        const std::to_chars_result result = std::to_chars(digits, digits + sizeof(digits), value);
        return Append(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
    }

    const char* CStr() const { return m_text; }
    size_t Length() const { return m_length; }

private:
    char m_text[Capacity] = {};
    size_t m_length = 0;
};

}  // namespace QxNimb::Platform::Utils::detail

#endif
