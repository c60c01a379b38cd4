/*
 * Scans a text once, left to right, and swaps long hex addresses for numbered labels; the label
 * map lives in the object, so texts that should share numbering must go through the same object.
 */
#include "tools/pa_sim/AddressLabels.h"

#include <cctype>
#include <limits>

namespace pa_sim {

namespace {

constexpr size_t kMaxHexDigits = 16;

bool IsHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::string AddressLabels::Replace(const std::string& text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const bool prefix = text[i] == '0' && i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
                            IsHexDigit(text[i + 2]) &&
                            (i == 0 || std::isalnum(static_cast<unsigned char>(text[i - 1])) == 0);
        if (!prefix) {
            out += text[i++];
            continue;
        }
        size_t end = i + 2;
        while (end < text.size() && IsHexDigit(text[end])) {
            ++end;
        }
        const std::string number = text.substr(i, end - i);
        // More than 16 digits would overflow uint64_t and make std::stoull throw, so such a number
        // is copied unchanged.
        const bool fits = end - i - 2 <= kMaxHexDigits;
        const uint64_t value = fits ? std::stoull(number.substr(2), nullptr, 16) : 0;
        if (fits && value > std::numeric_limits<uint32_t>::max() && m_keys.count(value) == 0) {
            auto [label, added] = m_labels.emplace(value, "");
            if (added) {
                // The size already counts the new entry, so the first address gets 1 and the next
                // distinct one 2.
                label->second = "<address " + std::to_string(m_labels.size()) + ">";
            }
            out += label->second;
        } else {
            out += number;
        }
        i = end;
    }
    return out;
}

}  // namespace pa_sim
