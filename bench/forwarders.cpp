// The cost of one extra call level in front of the platform routines: these
// forward to memset and memcpy the way memset_s and memcpy_s do once their
// checks pass, with no checks at all. They live in their own shared library,
// built like the product (calls through the GOT), so a call to them costs what
// a call into the product costs. Their ratio against the platform is the
// lowest ratio a routine that hands its work to the platform can reach.
#include "bench/forwarders.h"

#include <cstring>

// The destination size is unused: a forwarder makes no check.
extern "C" int BenchForwardMemset(void* dest, size_t, int c, size_t count)
{
    std::memset(dest, c, count);
    return 0;
}

extern "C" int BenchForwardMemcpy(void* dest, size_t, const void* src, size_t count)
{
    std::memcpy(dest, src, count);
    return 0;
}
