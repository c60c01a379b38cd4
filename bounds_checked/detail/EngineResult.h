// The formatted-output engine's two negative results; a result of zero or more
// is the number of characters written before the terminating NUL.
#ifndef BOUNDS_CHECKED_DETAIL_ENGINERESULT_H
#define BOUNDS_CHECKED_DETAIL_ENGINERESULT_H

namespace bounds_checked::detail {

constexpr int kEngineFormatError = -1;  // buffer[0] is NUL
constexpr int kEngineTruncated = -2;    // the text was cut, buffer[size - 1] is NUL

}  // namespace bounds_checked::detail

#endif
