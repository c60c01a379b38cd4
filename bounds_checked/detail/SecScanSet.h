// The member set of a %[ field: a 256-bit map indexed by the byte value, held
// as four 64-bit words, and the parser of its format text. A range sets its
// bits a word at a time; an inverted set flips the map once it is complete, so
// a membership test is one bit test. A long run spreads the map
// into one byte per value, so that the bytes of a word are tested with a load
// each. Two shapes of set are also recorded as such, so that a run of text is
// tested eight bytes at a time: one range below 0x80 ([a-z]) and every byte but
// one ([^,]).
#ifndef BOUNDS_CHECKED_DETAIL_SEC_SCAN_SET_H
#define BOUNDS_CHECKED_DETAIL_SEC_SCAN_SET_H

#include <array>
#include <cstdint>
#include <cstring>

namespace bounds_checked::detail {

// One byte per value: 1 for a member, 0 for any other.
using MemberBytes = std::array<uint8_t, 256>;

// The eight bits of a map byte as eight bytes of 0 or 1, bit i in byte i.
using BitSpread = std::array<uint8_t, 8>;

constexpr std::array<BitSpread, 256> SecMakeBitSpreads()
{
    std::array<BitSpread, 256> spreads{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        for (unsigned bit = 0; bit < 8; ++bit) {
            spreads[bits][bit] = static_cast<uint8_t>((bits >> bit) & 1);
        }
    }
    return spreads;
}

constexpr std::array<BitSpread, 256> kBitSpreads = SecMakeBitSpreads();

class ScanSet {
public:
    constexpr void Add(unsigned char member) { m_words[member / kWordBits] |= uint64_t{1} << (member % kWordBits); }

    // Sets the bits first..last a word at a time: one mask per word the range
    // touches, at most four.
    constexpr void AddRange(unsigned char first, unsigned char last)
    {
        const unsigned firstWord = first / kWordBits;
        const unsigned lastWord = last / kWordBits;
        for (unsigned word = firstWord; word <= lastWord; ++word) {
            const unsigned low = word == firstWord ? first % kWordBits : 0;
            const unsigned high = word == lastWord ? last % kWordBits : kWordBits - 1;
            m_words[word] |= (kAllBits << low) & (kAllBits >> (kWordBits - 1 - high));
        }
    }

    // Every byte that was not a member becomes one and the other way round.
    constexpr void Invert()
    {
        for (uint64_t& word : m_words) {
            word = ~word;
        }
    }

    constexpr bool Contains(unsigned char ch) const { return ((m_words[ch / kWordBits] >> (ch % kWordBits)) & 1) != 0; }

    // How a run of text is tested against the set.
    enum class RunTest : uint8_t {
        kByMap,         // byte by byte against the map
        kAsciiRange,    // the members are exactly Low()..High(), all below 0x80
        kAllButOneByte  // every byte is a member but Low()
    };

    // Records that the members are exactly low..high; a range below 0x80 is
    // tested eight bytes at a time (SecRangeOutsiders).
    constexpr void MarkRange(unsigned char low, unsigned char high)
    {
        m_runTest = high < kAsciiLimit ? RunTest::kAsciiRange : RunTest::kByMap;
        m_low = low;
        m_high = high;
    }

    // Records that every byte but excluded is a member.
    constexpr void MarkAllButOne(unsigned char excluded)
    {
        m_runTest = RunTest::kAllButOneByte;
        m_low = excluded;
        m_high = excluded;
    }

    constexpr RunTest Test() const { return m_runTest; }
    constexpr unsigned char Low() const { return m_low; }
    constexpr unsigned char High() const { return m_high; }

    // The map as one byte per value.
    void SpreadTo(MemberBytes* bytes) const
    {
        constexpr size_t kGroupBits = 8;
        for (size_t group = 0; group < bytes->size() / kGroupBits; ++group) {
            const auto bits = static_cast<uint8_t>(m_words[group / kGroupBits] >> (group % kGroupBits * kGroupBits));
            const BitSpread& spread = kBitSpreads[bits];
            std::memcpy(bytes->data() + group * spread.size(), spread.data(), spread.size());
        }
    }

private:
    static constexpr unsigned kWordBits = 64;
    static constexpr uint64_t kAllBits = ~uint64_t{0};
    static constexpr unsigned char kAsciiLimit = 0x80;
    uint64_t m_words[256 / kWordBits] = {};
    RunTest m_runTest = RunTest::kByMap;
    unsigned char m_low = 0;
    unsigned char m_high = 0;
};

constexpr uint64_t kEveryByteOne = 0x0101010101010101ull;
constexpr uint64_t kEveryByteHighBit = 0x8080808080808080ull;
constexpr uint64_t kEveryByteLowBits = 0x7F7F7F7F7F7F7F7Full;

// The bytes of word below limit (at most 0x80), each marked by its high bit. A
// borrow only ever starts at a byte below the limit and may mark bytes after
// it, so the lowest mark is always exact: the first such byte.
constexpr uint64_t SecBytesBelow(uint64_t word, unsigned limit)
{
    return (word - kEveryByteOne * limit) & ~word & kEveryByteHighBit;
}

// The bytes of word equal to excluded, each marked by its high bit, the lowest
// mark exact (SecBytesBelow: a matched byte is the one that becomes 0).
constexpr uint64_t SecByteMatches(uint64_t word, unsigned char excluded)
{
    return SecBytesBelow(word ^ (kEveryByteOne * excluded), 1);
}

// The bytes of word outside low..high (high below 0x80), each marked by its
// high bit. A byte above high is marked exactly (its low seven bits plus
// 0x7F - high carry into the high bit, never into the next byte; a byte of
// 0x80 or more is marked by its own high bit); one below low is marked as
// SecBytesBelow marks it. So the lowest mark is always the first outsider.
constexpr uint64_t SecRangeOutsiders(uint64_t word, unsigned char low, unsigned char high)
{
    const uint64_t above = (((word & kEveryByteLowBits) + kEveryByteOne * (0x7Fu - high)) | word) & kEveryByteHighBit;
    return SecBytesBelow(word, low) | above;
}

// Reads the members that follow '[' in a format: an optional '^' inverts the
// set; a ']' right after '[' or '^' is a member; x-y with x below y adds the
// range x..y, otherwise '-' and y as plain members; the '-' after a range is a
// plain member. Returns the position after the closing ']', or nullptr when the
// format ends first.
__attribute__((always_inline)) inline const unsigned char* SecParseScanSet(const unsigned char* format, ScanSet* set)
{
    // The commonest set, one range "x-y]" with x below y, is set at once. Each
    // byte is looked at only once the one before it is known not to be NUL.
    if (format[0] != '^' && format[0] != '\0' && format[1] == '-' && format[2] != ']' && format[2] != '\0' &&
        format[3] == ']' && format[0] < format[2]) {
        set->AddRange(format[0], format[2]);
        set->MarkRange(format[0], format[2]);
        return format + 4;
    }
    const bool invert = *format == '^';
    if (invert) {
        ++format;
    }
    int rangeStart = -1;  // the plain member that a '-' may extend, if any
    // Whether the members so far are one range (a plain member is one of a
    // single byte), and its ends.
    int pieces = 0;
    unsigned char low = 0;
    unsigned char high = 0;
    if (*format == ']') {
        set->Add(']');
        rangeStart = ']';
        ++format;
        pieces = 1;
        low = high = ']';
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
                // The range replaces the plain member it started from.
                low = static_cast<unsigned char>(rangeStart);
                high = last;
            } else {
                set->Add('-');
                set->Add(last);
                ++pieces;
            }
            rangeStart = -1;
            continue;
        }
        set->Add(member);
        rangeStart = member;
        ++pieces;
        low = high = member;
    }
    if (invert) {
        set->Invert();
        if (pieces == 1 && low == high) {
            set->MarkAllButOne(low);
        }
    } else if (pieces == 1) {
        set->MarkRange(low, high);
    }
    return format + 1;
}

}  // namespace bounds_checked::detail

#endif
