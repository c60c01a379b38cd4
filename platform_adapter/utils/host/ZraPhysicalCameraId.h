// The host's physical camera roles, as its capability metadata reports them.
#ifndef PLATFORM_ADAPTER_UTILS_HOST_ZRAPHYSICALCAMERAID_H
#define PLATFORM_ADAPTER_UTILS_HOST_ZRAPHYSICALCAMERAID_H

#include <cstdint>

// The host defines more roles; these are the ones the library acts on.
enum zra_physical_camera_id : uint32_t {
    ZRA_PHYSICAL_CAMERA_MAIN = 0,
    ZRA_PHYSICAL_CAMERA_MAIN_SECONDARY = 1,
    ZRA_PHYSICAL_CAMERA_TELE = 2,
};

static_assert(sizeof(zra_physical_camera_id) == sizeof(uint32_t), "host enum size");

#endif
