// The decoy definitions: the product's exported C names, each counting its call
// and answering a failure, so that a call that reaches one also spoils the work
// that made it.
#include "tests/loading/DecoyRoutines.h"

#include <atomic>
#include <cstdarg>
#include <cstddef>

#define DECOY_API extern "C" __attribute__((visibility("default")))

namespace {

std::atomic<int> gCalls{0};
std::atomic<const char*> gFirstCalled{""};

int Count(const char* name)
{
    const char* none = "";
    gFirstCalled.compare_exchange_strong(none, name);
    gCalls.fetch_add(1);
    return -1;
}

}  // namespace

DECOY_API int DecoyCallCount()
{
    return gCalls.load();
}

DECOY_API const char* DecoyFirstCalled()
{
    return gFirstCalled.load();
}

DECOY_API int memset_s(void*, size_t, int, size_t) { return Count("memset_s"); }
DECOY_API int memset_sOptAsm(void*, size_t, int, size_t) { return Count("memset_sOptAsm"); }
DECOY_API int memset_sOptTc(void*, size_t, int, size_t) { return Count("memset_sOptTc"); }
DECOY_API int memcpy_s(void*, size_t, const void*, size_t) { return Count("memcpy_s"); }
DECOY_API int memcpy_sOptAsm(void*, size_t, const void*, size_t) { return Count("memcpy_sOptAsm"); }
DECOY_API int memcpy_sOptTc(void*, size_t, const void*, size_t) { return Count("memcpy_sOptTc"); }
DECOY_API int strcat_s(char*, size_t, const char*) { return Count("strcat_s"); }
DECOY_API int sprintf_s(char*, size_t, const char*, ...) { return Count("sprintf_s"); }
DECOY_API int vsprintf_s(char*, size_t, const char*, va_list) { return Count("vsprintf_s"); }
DECOY_API int snprintf_s(char*, size_t, size_t, const char*, ...) { return Count("snprintf_s"); }
DECOY_API int vsnprintf_s(char*, size_t, size_t, const char*, va_list) { return Count("vsnprintf_s"); }
DECOY_API int snprintf_truncated_s(char*, size_t, const char*, ...) { return Count("snprintf_truncated_s"); }
DECOY_API int vsnprintf_truncated_s(char*, size_t, const char*, va_list) { return Count("vsnprintf_truncated_s"); }
DECOY_API int SecVsnprintfImpl(char*, size_t, const char*, va_list) { return Count("SecVsnprintfImpl"); }
DECOY_API int sscanf_s(const char*, const char*, ...) { return Count("sscanf_s"); }
DECOY_API int vsscanf_s(const char*, const char*, va_list) { return Count("vsscanf_s"); }
DECOY_API int SecInputS(void*, const char*, va_list) { return Count("SecInputS"); }
DECOY_API void SecClearDestBuf(const char*, const char*, va_list) { Count("SecClearDestBuf"); }
DECOY_API int mbtowc(wchar_t*, const char*, size_t) noexcept { return Count("mbtowc"); }
DECOY_API int wctomb(char*, wchar_t) noexcept { return Count("wctomb"); }
