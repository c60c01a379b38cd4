// The formatted-input engine's core, shared by SecInputS and the string entry
// points: it reads its arguments through args and leaves them consumed.
#ifndef BOUNDS_CHECKED_DETAIL_SEC_INPUT_ENGINE_H
#define BOUNDS_CHECKED_DETAIL_SEC_INPUT_ENGINE_H

#include <cstdarg>

#include "bounds_checked/detail/SecStringSource.h"

namespace bounds_checked::detail {

// Fields assigned, -1 when the input ended before any conversion, -2 after a
// format error or a null destination.
int SecScanFormat(SecStringSource* source, const char* format, va_list* args);

}  // namespace bounds_checked::detail

#endif
