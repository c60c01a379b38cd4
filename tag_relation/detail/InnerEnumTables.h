// The constant conversion of inner ids to standard camera metadata tag ids.
//
// Each table is written as rows of (first inner id, first out id, count): the
// `count` inner ids from `firstInner` map in order onto consecutive out ids from
// `firstOut`. The rows are expanded at compile time into 4096-entry arrays
// indexed by inner id minus the table's base; entries no row covers hold 0.
#ifndef TAG_RELATION_DETAIL_INNERENUMTABLES_H
#define TAG_RELATION_DETAIL_INNERENUMTABLES_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace ZrCamera::detail {

struct InnerEnumRange {
    uint32_t firstInner;
    uint32_t firstOut;
    uint32_t count;
};

constexpr size_t kInnerEnumTableSize = 4096;
constexpr uint32_t kInnerEnumLowBase = 0x0;
constexpr uint32_t kInnerEnumHighBase = 0x3000;

// Inner ids 0x0..0xFFF.
constexpr InnerEnumRange kInnerEnumLowRows[] = {
    // clang-format off
    {0x0, 0x4, 1},
    {0x1, 0x10012, 12},
    {0xD, 0x10023, 5},
    {0x12, 0x30002, 1},
    {0x13, 0x40003, 2},
    {0x15, 0x50000, 2},
    {0x17, 0x60001, 1},
    {0x18, 0x70003, 1},
    {0x19, 0x70007, 2},
    {0x1B, 0x80000, 1},
    {0x1C, 0x80005, 1},
    {0x1D, 0x8000C, 1},
    {0x1E, 0x90000, 8},
    {0x26, 0x80006, 2},
    {0x28, 0x8000A, 2},
    {0x2A, 0x8000D, 1},
    {0x2B, 0xA0002, 1},
    {0x2C, 0xB0000, 4},
    {0x30, 0xC0006, 3},
    {0x33, 0xC000A, 9},
    {0x3C, 0xD0001, 15},
    {0x4B, 0xE0003, 13},
    {0x58, 0xE0019, 1},
    {0x59, 0xE001B, 1},
    {0x5A, 0xE001E, 1},
    {0x5B, 0xF0000, 11},
    {0x66, 0x100002, 1},
    {0x67, 0x120000, 9},
    {0x70, 0x130004, 2},
    {0x72, 0x140001, 1},
    {0x73, 0x150000, 3},
    {0x76, 0x170001, 1},
    {0x77, 0x180001, 1},
    {0x78, 0x190000, 9},
    {0x81, 0x1A0000, 2},
    {0x83, 0x1B0001, 1},
    {0x84, 0x1C0000, 3},
    {0x87, 0x1D0000, 2},
    {0x89, 0x11000A, 1},
    // clang-format on
};

// Inner ids 0x3000..0x3FFF.
constexpr InnerEnumRange kInnerEnumHighRows[] = {
    // clang-format off
    {0x3000, 0x0, 4},
    {0x3004, 0x10000, 18},
    {0x3016, 0x1001E, 5},
    {0x301B, 0x10028, 3},
    {0x301E, 0x1002F, 1},
    {0x301F, 0x20000, 1},
    {0x3020, 0x30000, 2},
    {0x3022, 0x40000, 3},
    {0x3025, 0x40005, 1},
    {0x3026, 0x60000, 1},
    {0x3027, 0x70000, 7},
    {0x302E, 0x70009, 1},
    {0x302F, 0x80000, 5},
    {0x3034, 0x80008, 4},
    {0x3038, 0x8000D, 1},
    {0x3039, 0x80006, 2},
    {0x303B, 0xA0000, 2},
    {0x303D, 0xB0004, 1},
    {0x303E, 0xC0000, 6},
    {0x3044, 0xC0009, 1},
    {0x3045, 0xD0000, 1},
    {0x3046, 0xE0000, 3},
    {0x3049, 0xE0010, 9},
    {0x3052, 0xE001A, 1},
    {0x3053, 0xE001C, 2},
    {0x3055, 0x100000, 2},
    {0x3057, 0x110000, 21},
    {0x306C, 0x130000, 4},
    {0x3070, 0x130006, 2},
    {0x3072, 0x140000, 1},
    {0x3073, 0x160000, 1},
    {0x3074, 0x170000, 1},
    {0x3075, 0x180000, 1},
    {0x3076, 0x1A0002, 1},
    {0x3077, 0x1B0000, 1},
    // clang-format on
};

// The number of inner ids the rows cover, or 0 when a row does not start where
// the previous one ended (so a mistyped first inner id fails to compile).
template <size_t N>
constexpr uint32_t ContiguousRowsSpan(const InnerEnumRange (&rows)[N], uint32_t base)
{
    uint32_t next = base;
    for (const InnerEnumRange& row : rows) {
        if (row.firstInner != next || row.count == 0) {
            return 0;
        }
        next += row.count;
    }
    return next - base;
}

static_assert(ContiguousRowsSpan(kInnerEnumLowRows, kInnerEnumLowBase) == 0x8A,
              "the low rows cover inner ids 0x0..0x89 without gaps");
static_assert(ContiguousRowsSpan(kInnerEnumHighRows, kInnerEnumHighBase) == 0x78,
              "the high rows cover inner ids 0x3000..0x3077 without gaps");

template <size_t N>
constexpr std::array<uint32_t, kInnerEnumTableSize> ExpandInnerEnumRows(const InnerEnumRange (&rows)[N], uint32_t base)
{
    std::array<uint32_t, kInnerEnumTableSize> table{};
    for (const InnerEnumRange& row : rows) {
        for (uint32_t i = 0; i < row.count; ++i) {
            table[row.firstInner - base + i] = row.firstOut + i;
        }
    }
    return table;
}

constexpr std::array<uint32_t, kInnerEnumTableSize> kInnerEnumToOutLow =
    ExpandInnerEnumRows(kInnerEnumLowRows, kInnerEnumLowBase);
constexpr std::array<uint32_t, kInnerEnumTableSize> kInnerEnumToOutHigh =
    ExpandInnerEnumRows(kInnerEnumHighRows, kInnerEnumHighBase);

}  // namespace ZrCamera::detail

#endif
