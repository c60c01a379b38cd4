// The formatted-input entry points: they check the text, run the engine over a
// string source and turn every negative engine result into -1.
#include <cstring>

#include "bounds_checked/bounds_checked.h"
#include "bounds_checked/detail/SecInputEngine.h"
#include "bounds_checked/detail/SecScanDirective.h"
#include "bounds_checked/detail/SecScanSet.h"
#include "bounds_checked/detail/SecStringSource.h"

using bounds_checked::detail::ScanDirective;
using bounds_checked::detail::ScanSet;
using bounds_checked::detail::SecClearDestElement;
using bounds_checked::detail::SecDecodeScanFlag;
using bounds_checked::detail::SecMakeStringSource;
using bounds_checked::detail::SecParseScanSet;
using bounds_checked::detail::SecScanFormat;

extern "C" SEC_API void SecClearDestBuf(const char* buffer, const char* format, va_list args)
{
    if (format == nullptr) {
        return;
    }
    const char* percent = std::strchr(format, '%');
    if (percent == nullptr) {
        return;
    }
    ScanDirective directive;
    const unsigned char* next = SecDecodeScanFlag(reinterpret_cast<const unsigned char*>(percent + 1), directive);
    if (next == nullptr || directive.suppress) {
        return;
    }
    const unsigned char conversion = directive.conversion;
    ScanSet set;
    const bool isStringField =
        conversion == 'c' || conversion == 's' || (conversion == '[' && SecParseScanSet(next, &set) != nullptr);
    const bool textMissing = buffer == nullptr || buffer[0] == '\0';
    if (!isStringField || !(textMissing || conversion == 's')) {
        return;
    }
    va_list argList;
    va_copy(argList, args);
    void* dest = va_arg(argList, void*);
    const unsigned int size = va_arg(argList, unsigned int);
    va_end(argList);
    if (dest != nullptr && size != 0) {
        SecClearDestElement(dest, directive.isWide);
    }
}

namespace {

// The checks of vsscanf_s and the scan; args is the caller's own list, or a
// copy of it, and is consumed.
__attribute__((always_inline)) inline int ScanText(const char* buffer, const char* format, va_list* args)
{
    if (buffer == nullptr || format == nullptr) {
        return -1;
    }
    // Looks no further than one character past the longest accepted text.
    const size_t length = strnlen(buffer, SEC_MAX_DEST_LEN + 1);
    if (length == 0 || length > SEC_MAX_DEST_LEN) {
        SecClearDestBuf(buffer, format, *args);
        return -1;
    }
    SecStringSource source = SecMakeStringSource(buffer, static_cast<int>(length));
    const int result = SecScanFormat(&source, format, args);
    return result < 0 ? -1 : result;
}

}  // namespace

extern "C" SEC_API int vsscanf_s(const char* buffer, const char* format, va_list args)
{
    va_list argList;
    va_copy(argList, args);
    const int result = ScanText(buffer, format, &argList);
    va_end(argList);
    return result;
}

extern "C" SEC_API int sscanf_s(const char* buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = ScanText(buffer, format, &args);
    va_end(args);
    return result;
}
