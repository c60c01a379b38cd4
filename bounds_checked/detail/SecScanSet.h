// The member set of a %[ field: a 256-bit map indexed by the byte value, and
// the parser of its format text. An inverted set flips the map once it is
// complete, so a membership test is one bit test. A long run spreads the map
// into one byte per value, so that the bytes of a word are tested with a load
// each.
#ifndef BOUNDS_CHECKED_DETAIL_SEC_SCAN_SET_H
#define BOUNDS_CHECKED_DETAIL_SEC_SCAN_SET_H

#include <array>
#include <cstdint>
#include <cstring>

namespace bounds_checked::detail {

// One byte per value: 1 for a member, 0 for any other.
using SecMemberBytes = std::array<uint8_t, 256>;

// The eight bits of a map byte as eight bytes of 0 or 1, bit i in byte i.
using SecBitSpread = std::array<uint8_t, 8>;

constexpr std::array<SecBitSpread, 256> MakeBitSpreads()
{
    std::array<SecBitSpread, 256> spreads{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        for (unsigned bit = 0; bit < 8; ++bit) {
            spreads[bits][bit] = static_cast<uint8_t>((bits >> bit) & 1);
        }
    }
    return spreads;
}

constexpr std::array<SecBitSpread, 256> kBitSpreads = MakeBitSpreads();

class SecScanSet {
public:
    constexpr void Add(unsigned char member) { m_bits[member >> 3] |= static_cast<uint8_t>(1u << (member & 7)); }

    constexpr void AddRange(unsigned char first, unsigned char last)
    {
        for (unsigned member = first; member <= last; ++member) {
            Add(static_cast<unsigned char>(member));
        }
    }

    // Every byte that was not a member becomes one and the other way round.
    constexpr void Invert()
    {
        for (uint8_t& bits : m_bits) {
            bits = static_cast<uint8_t>(~bits);
        }
    }

    constexpr bool Contains(unsigned char ch) const { return ((m_bits[ch >> 3] >> (ch & 7)) & 1) != 0; }

    // The map as one byte per value.
    void SpreadTo(SecMemberBytes* bytes) const
    {
        for (size_t group = 0; group < sizeof m_bits; ++group) {
            const SecBitSpread& spread = kBitSpreads[m_bits[group]];
            std::memcpy(bytes->data() + group * spread.size(), spread.data(), spread.size());
        }
    }

private:
    uint8_t m_bits[32] = {};
};

// Reads the members that follow '[' in a format: an optional '^' inverts the
// set; a ']' right after '[' or '^' is a member; x-y with x below y adds the
// range x..y, otherwise '-' and y as plain members; the '-' after a range is a
// plain member. Returns the position after the closing ']', or nullptr when the
// format ends first.
inline const unsigned char* SecParseScanSet(const unsigned char* format, SecScanSet* set)
{
    const bool invert = *format == '^';
    if (invert) {
        ++format;
    }
    int rangeStart = -1;  // the plain member that a '-' may extend, if any
    if (*format == ']') {
        set->Add(']');
        rangeStart = ']';
        ++format;
    }
    while (*format != ']') {
        const unsigned char member = *format++;
        if (member == '\0') {
            return nullptr;
        }
        if (member == '-' && rangeStart >= 0 && *format != ']' && *format != '\0') {
            const unsigned char last = *format++;
            if (rangeStart < last) {
                set->AddRange(static_cast<unsigned char>(rangeStart), last);
            } else {
                set->Add('-');
                set->Add(last);
            }
            rangeStart = -1;
            continue;
        }
        set->Add(member);
        rangeStart = member;
    }
    if (invert) {
        set->Invert();
    }
    return format + 1;
}

}  // namespace bounds_checked::detail

#endif
