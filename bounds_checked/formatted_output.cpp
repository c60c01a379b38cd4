// The six formatted-output entry points. Each checks its arguments, runs the
// engine and maps the engine's three outcomes (count, truncated, format error)
// to its own result; the variadic forms only package their arguments, which the
// engine then reads from the list they started (the va_list forms hand it a
// copy). The exported forms share the bodies below rather than calling one
// another, so no call between them goes through the dynamic symbol table.
#include <cstdarg>

#include "bounds_checked/bounds_checked.h"
#include "bounds_checked/detail/FormatEngine.h"

namespace {

using bounds_checked::detail::FormatArguments;
using bounds_checked::detail::kEngineTruncated;
using bounds_checked::detail::RunFormatEngine;

// The most characters snprintf_s may be asked for: the engine then runs with
// count + 1, the largest valid destination size.
constexpr size_t kMaxCount = SEC_MAX_DEST_LEN - 1;

constexpr int kFailure = -1;

// 1..SEC_MAX_DEST_LEN in one comparison: a size of 0 wraps to the largest value.
bool IsValidDestSize(size_t destSize)
{
    return destSize - 1 < SEC_MAX_DEST_LEN;
}

// Refused arguments: the destination is emptied only when it can be trusted.
int RefuseArguments(char* dest, size_t destSize)
{
    if (dest != nullptr && IsValidDestSize(destSize)) {
        dest[0] = '\0';
    }
    return kFailure;
}

int ClearAndFail(char* dest)
{
    dest[0] = '\0';
    return kFailure;
}

int FormatWhole(char* dest, size_t destSize, const char* format, FormatArguments& args)
{
    if (!IsValidDestSize(destSize) || dest == nullptr || format == nullptr) {
        return RefuseArguments(dest, destSize);
    }
    const int result = RunFormatEngine(dest, destSize, format, args);
    return result >= 0 ? result : ClearAndFail(dest);
}

int FormatCounted(char* dest, size_t destSize, size_t count, const char* format, FormatArguments& args)
{
    if (count > kMaxCount || !IsValidDestSize(destSize) || dest == nullptr || format == nullptr) {
        return RefuseArguments(dest, destSize);
    }
    // When the destination holds the count characters the caller asked for, a
    // cut text is kept.
    const bool keepsCutText = destSize > count;
    const int result = RunFormatEngine(dest, keepsCutText ? count + 1 : destSize, format, args);
    if (result >= 0) {
        return result;
    }
    return result == kEngineTruncated && keepsCutText ? kFailure : ClearAndFail(dest);
}

int FormatTruncated(char* dest, size_t destSize, const char* format, FormatArguments& args)
{
    if (!IsValidDestSize(destSize) || dest == nullptr || format == nullptr) {
        return RefuseArguments(dest, destSize);
    }
    const int result = RunFormatEngine(dest, destSize, format, args);
    if (result == kEngineTruncated) {
        return static_cast<int>(destSize - 1);
    }
    return result >= 0 ? result : ClearAndFail(dest);
}

}  // namespace

int vsprintf_s(char* dest, size_t destSize, const char* format, va_list args)
{
    FormatArguments copy;
    va_copy(copy.list, args);
    const int result = FormatWhole(dest, destSize, format, copy);
    va_end(copy.list);
    return result;
}

int vsnprintf_s(char* dest, size_t destSize, size_t count, const char* format, va_list args)
{
    FormatArguments copy;
    va_copy(copy.list, args);
    const int result = FormatCounted(dest, destSize, count, format, copy);
    va_end(copy.list);
    return result;
}

int vsnprintf_truncated_s(char* dest, size_t destSize, const char* format, va_list args)
{
    FormatArguments copy;
    va_copy(copy.list, args);
    const int result = FormatTruncated(dest, destSize, format, copy);
    va_end(copy.list);
    return result;
}

int sprintf_s(char* dest, size_t destSize, const char* format, ...)
{
    FormatArguments args;
    va_start(args.list, format);
    const int result = FormatWhole(dest, destSize, format, args);
    va_end(args.list);
    return result;
}

int snprintf_s(char* dest, size_t destSize, size_t count, const char* format, ...)
{
    FormatArguments args;
    va_start(args.list, format);
    const int result = FormatCounted(dest, destSize, count, format, args);
    va_end(args.list);
    return result;
}

int snprintf_truncated_s(char* dest, size_t destSize, const char* format, ...)
{
    FormatArguments args;
    va_start(args.list, format);
    const int result = FormatTruncated(dest, destSize, format, args);
    va_end(args.list);
    return result;
}
