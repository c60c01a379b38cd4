// The flag characters of the formatted-output engine and the flag each sets:
// the engine reads them from the format, and hands the floating conversions'
// flags back to the platform as these characters.
#ifndef BOUNDS_CHECKED_DETAIL_FORMATFLAGLETTERS_H
#define BOUNDS_CHECKED_DETAIL_FORMATFLAGLETTERS_H

#include <cstdint>

#include "bounds_checked/detail/FormatDirective.h"

namespace bounds_checked::detail {

struct FlagLetter {
    uint32_t flag;
    char letter;
};

// The flag characters, in the order they are handed to the platform.
inline constexpr FlagLetter kFlagLetters[] = {
    // clang-format off
    {kFlagMinus, '-'},
    {kFlagPlus, '+'},
    {kFlagSpace, ' '},
    {kFlagAlternate, '#'},
    {kFlagZeroPad, '0'},
    // clang-format on
};

}  // namespace bounds_checked::detail

#endif
