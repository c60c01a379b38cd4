// The decoy definitions: the product's exported C names, each counting its call
// and answering a failure, so that a call that reaches one also spoils the work
// that made it.
#include "tests/loading/DecoyRoutines.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstddef>

#define DECOY_API extern "C" __attribute__((visibility("default")))
// Counts a call of the decoy definition it stands in, with that definition's
// return address (so it must be expanded in the definition itself).
#define DECOY_CALL(name) Count(name, __builtin_return_address(0))

namespace {

std::atomic<int> g_calls{0};
std::atomic<const char*> g_firstCalled{""};
std::atomic<const char*> g_firstCaller{""};

// The file of the object holding a code address (the loader's name for it).
const char* ObjectOf(const void* address)
{
    Dl_info info{};
    return dladdr(address, &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "an unknown object";
}

// returnAddress is the decoy definition's own return address: it lies in the
// object whose code made the call.
int Count(const char* name, const void* returnAddress)
{
    const char* none = "";
    if (g_firstCalled.compare_exchange_strong(none, name)) {
        g_firstCaller.store(ObjectOf(returnAddress));
    }
    g_calls.fetch_add(1);
    return -1;
}

}  // namespace

DECOY_API int DecoyCallCount()
{
    return g_calls.load();
}

DECOY_API const char* DecoyFirstCalled()
{
    return g_firstCalled.load();
}

DECOY_API const char* DecoyFirstCaller()
{
    return g_firstCaller.load();
}

DECOY_API void DecoyReset()
{
    g_firstCalled.store("");
    g_firstCaller.store("");
    g_calls.store(0);
}

DECOY_API int memset_s(void*, size_t, int, size_t)
{
    return DECOY_CALL("memset_s");
}
DECOY_API int memset_sOptAsm(void*, size_t, int, size_t)
{
    return DECOY_CALL("memset_sOptAsm");
}
DECOY_API int memset_sOptTc(void*, size_t, int, size_t)
{
    return DECOY_CALL("memset_sOptTc");
}
DECOY_API int memcpy_s(void*, size_t, const void*, size_t)
{
    return DECOY_CALL("memcpy_s");
}
DECOY_API int memcpy_sOptAsm(void*, size_t, const void*, size_t)
{
    return DECOY_CALL("memcpy_sOptAsm");
}
DECOY_API int memcpy_sOptTc(void*, size_t, const void*, size_t)
{
    return DECOY_CALL("memcpy_sOptTc");
}
DECOY_API int strcat_s(char*, size_t, const char*)
{
    return DECOY_CALL("strcat_s");
}
DECOY_API int sprintf_s(char*, size_t, const char*, ...)
{
    return DECOY_CALL("sprintf_s");
}
DECOY_API int vsprintf_s(char*, size_t, const char*, va_list)
{
    return DECOY_CALL("vsprintf_s");
}
DECOY_API int snprintf_s(char*, size_t, size_t, const char*, ...)
{
    return DECOY_CALL("snprintf_s");
}
DECOY_API int vsnprintf_s(char*, size_t, size_t, const char*, va_list)
{
    return DECOY_CALL("vsnprintf_s");
}
DECOY_API int snprintf_truncated_s(char*, size_t, const char*, ...)
{
    return DECOY_CALL("snprintf_truncated_s");
}
DECOY_API int vsnprintf_truncated_s(char*, size_t, const char*, va_list)
{
    return DECOY_CALL("vsnprintf_truncated_s");
}
DECOY_API int SecVsnprintfImpl(char*, size_t, const char*, va_list)
{
    return DECOY_CALL("SecVsnprintfImpl");
}
DECOY_API int sscanf_s(const char*, const char*, ...)
{
    return DECOY_CALL("sscanf_s");
}
DECOY_API int vsscanf_s(const char*, const char*, va_list)
{
    return DECOY_CALL("vsscanf_s");
}
DECOY_API int SecInputS(void*, const char*, va_list)
{
    return DECOY_CALL("SecInputS");
}
DECOY_API void SecClearDestBuf(const char*, const char*, va_list)
{
    DECOY_CALL("SecClearDestBuf");
}
DECOY_API int mbtowc(wchar_t*, const char*, size_t) noexcept
{
    return DECOY_CALL("mbtowc");
}
DECOY_API int wctomb(char*, wchar_t) noexcept
{
    return DECOY_CALL("wctomb");
}
