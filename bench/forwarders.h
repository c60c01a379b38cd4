// Forwarders to the platform memset and memcpy with the bounds-checked
// routines' signatures and no checks; see forwarders.cpp.
#ifndef BENCH_FORWARDERS_H
#define BENCH_FORWARDERS_H

#include <cstddef>

extern "C" {
int BenchForwardMemset(void* dest, size_t destSize, int c, size_t count);
int BenchForwardMemcpy(void* dest, size_t destSize, const void* src, size_t count);
}

#endif
