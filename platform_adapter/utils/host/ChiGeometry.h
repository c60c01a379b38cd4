// The host's CHI geometry records, exchanged by value in command packs.
#ifndef PLATFORM_ADAPTER_UTILS_HOST_CHIGEOMETRY_H
#define PLATFORM_ADAPTER_UTILS_HOST_CHIGEOMETRY_H

#include <cstddef>
#include <cstdint>

// A rectangle; every field is read and written as signed 32-bit.
struct CHIRectangle {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};
static_assert(offsetof(CHIRectangle, left) == 0, "host layout");
static_assert(offsetof(CHIRectangle, top) == 4, "host layout");
static_assert(offsetof(CHIRectangle, width) == 8, "host layout");
static_assert(offsetof(CHIRectangle, height) == 12, "host layout");
static_assert(sizeof(CHIRectangle) == 16, "host layout");

// A size; both fields are unsigned 32-bit.
struct CHIDimension {
    uint32_t width;
    uint32_t height;
};
static_assert(offsetof(CHIDimension, width) == 0, "host layout");
static_assert(offsetof(CHIDimension, height) == 4, "host layout");
static_assert(sizeof(CHIDimension) == 8, "host layout");

#endif
