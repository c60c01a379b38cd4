// The formatted-output parser's tables: the class of every byte and the next
// state for each (class, current state) pair. The engine walks the format one
// byte at a time through them; a next state of kStateInvalid is a format error.
#ifndef BOUNDS_CHECKED_DETAIL_FORMATTABLES_H
#define BOUNDS_CHECKED_DETAIL_FORMATTABLES_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace bounds_checked::detail {

enum FormatState : uint8_t {
    kStateText = 0,        // copying plain text
    kStatePercent = 1,     // after '%'
    kStateFlag = 2,        // in the flags
    kStateWidth = 3,       // in the width
    kStateDot = 4,         // after '.'
    kStatePrecision = 5,   // in the precision
    kStateSize = 6,        // in a size prefix
    kStateConversion = 7,  // the conversion letter has been handled
    kStateInvalid = 8,     // format error
};
constexpr size_t kStateCount = 9;

enum CharClass : uint8_t {
    kClassOther = 0,
    kClassPercent = 1,
    kClassDot = 2,
    kClassStar = 3,
    kClassZero = 4,
    kClassDigit = 5,
    kClassFlag = 6,
    kClassSize = 7,
    kClassConversion = 8,
};
constexpr size_t kClassCount = 9;

constexpr void MarkClass(std::array<uint8_t, 256>& table, const char* chars, CharClass charClass)
{
    for (; *chars != '\0'; ++chars) {
        table[static_cast<unsigned char>(*chars)] = charClass;
    }
}

// Every byte not marked here, 0x80..0xFF and the letters a, A and n among them,
// is kClassOther.
constexpr std::array<uint8_t, 256> MakeCharClassTable()
{
    std::array<uint8_t, 256> table{};
    MarkClass(table, "%", kClassPercent);
    MarkClass(table, ".", kClassDot);
    MarkClass(table, "*", kClassStar);
    MarkClass(table, "0", kClassZero);
    MarkClass(table, "123456789", kClassDigit);
    MarkClass(table, " #+-", kClassFlag);
    MarkClass(table, "ILNZhjlqtwz", kClassSize);
    MarkClass(table, "CEFGSXcdefgiopsux", kClassConversion);
    return table;
}

inline constexpr std::array<uint8_t, 256> kCharClass = MakeCharClassTable();

// Rows are the class of the current byte, columns the current state.
inline constexpr uint8_t kNextState[kClassCount][kStateCount] = {
    //                  Text Pct Flag Wid Dot Prec Size Conv Inv
    // clang-format off
    /* 0 other      */ {0,   8,  8,   8,  8,  8,   8,   0,   0},
    /* 1 %          */ {1,   0,  8,   8,  8,  8,   8,   1,   0},
    /* 2 .          */ {0,   4,  4,   4,  8,  8,   8,   0,   0},
    /* 3 *          */ {0,   3,  3,   8,  5,  8,   8,   0,   0},
    /* 4 0          */ {0,   2,  2,   3,  5,  5,   8,   0,   0},
    /* 5 1-9        */ {0,   3,  3,   3,  5,  5,   8,   0,   0},
    /* 6 flag       */ {0,   2,  2,   2,  8,  8,   8,   0,   0},
    /* 7 size       */ {0,   6,  6,   6,  6,  6,   6,   0,   0},
    /* 8 conversion */ {0,   7,  7,   7,  7,  7,   7,   0,   0},
    // clang-format on
};

}  // namespace bounds_checked::detail

#endif
