// Limits shared by the formatted output and input engines. A width or precision
// written in digits takes no further digit once it exceeds kDigitNumberLimit, so
// it stays below INT_MAX / 10 and every sum the engines form with it stays in
// range; a value given through '*' is refused beyond kStarNumberLimit.
#ifndef BOUNDS_CHECKED_DETAIL_FORMATLIMITS_H
#define BOUNDS_CHECKED_DETAIL_FORMATLIMITS_H

#include <climits>

namespace bounds_checked::detail {

constexpr int kDigitNumberLimit = INT_MAX / 100;
constexpr int kStarNumberLimit = kDigitNumberLimit * 10;

}  // namespace bounds_checked::detail

#endif
