// This library's own wctomb and mbtowc, over the platform's restartable
// conversions, with the C library's results: a byte count, -1 for an invalid or
// incomplete character, and 0 for a null text (the encodings in use, UTF-8 among
// them, carry no shift state). They stand in for the C library's functions for
// the whole process when the library is linked, so they must answer as those do.
// wctomb passes a null state, so it uses the platform's internal one. mbtowc
// passes a fresh state on every call instead: with the platform's internal state
// an incomplete character would stay pending there, and every later call in the
// process, on any thread, would fail until the missing bytes arrived. For a
// stateless encoding a fresh state gives the same result for every complete
// character. The definitions carry the same exception clause as the platform's
// <stdlib.h> declarations.
//
// A fortified build gives <stdlib.h> an inline definition of wctomb; this file
// holds the real one, so it is compiled without those wrappers.
#undef _FORTIFY_SOURCE

#include <wchar.h>

#include "bounds_checked/bounds_checked.h"

namespace {

// The platform's results are byte counts or the two codes (size_t)-1 (no valid
// character) and (size_t)-2 (an incomplete one); both codes become -1.
int ToIntResult(size_t result)
{
    constexpr size_t kInvalid = static_cast<size_t>(-1);
    constexpr size_t kIncomplete = static_cast<size_t>(-2);
    if (result == kInvalid || result == kIncomplete) {
        return -1;
    }
    return static_cast<int>(result);
}

}  // namespace

SEC_API int wctomb(char* s, wchar_t wc) noexcept
{
    if (s == nullptr) {
        // Returns the internal state to the initial one (its result, the length of
        // the reset sequence, is of no use here); 0: no shift state.
        static_cast<void>(wcrtomb(nullptr, L'\0', nullptr));
        return 0;
    }
    return ToIntResult(wcrtomb(s, wc, nullptr));
}

SEC_API int mbtowc(wchar_t* pwc, const char* s, size_t n) noexcept
{
    if (s == nullptr) {
        return 0;
    }
    mbstate_t state{};
    return ToIntResult(mbrtowc(pwc, s, n, &state));
}
