// This library's own wctomb and mbtowc. Each forwards to the platform's
// restartable conversion with a null state, so every caller shares the
// platform's one internal conversion state. The definitions carry the same
// exception specification as the platform's <stdlib.h> declarations.
//
// A fortified build gives <stdlib.h> an inline definition of wctomb; this file
// holds the real one, so it is compiled without those wrappers.
#undef _FORTIFY_SOURCE

#include <wchar.h>

#include "bounds_checked/bounds_checked.h"

namespace {

// The platform's results are byte counts or the two codes (size_t)-1 (no valid
// character) and (size_t)-2 (an incomplete one); they become -1 and -2.
int ToIntResult(size_t result)
{
    constexpr size_t kInvalid = static_cast<size_t>(-1);
    constexpr size_t kIncomplete = static_cast<size_t>(-2);
    if (result == kInvalid) {
        return -1;
    }
    if (result == kIncomplete) {
        return -2;
    }
    return static_cast<int>(result);
}

}  // namespace

SEC_API int wctomb(char* s, wchar_t wc) noexcept
{
    return ToIntResult(wcrtomb(s, wc, nullptr));
}

SEC_API int mbtowc(wchar_t* pwc, const char* s, size_t n) noexcept
{
    return ToIntResult(mbrtowc(pwc, s, n, nullptr));
}
