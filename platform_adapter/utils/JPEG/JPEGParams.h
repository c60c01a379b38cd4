// The records behind JPEGUtils' InitializeCmd and ExecuteCmd pointers.
#ifndef PLATFORM_ADAPTER_UTILS_JPEG_JPEGPARAMS_H
#define PLATFORM_ADAPTER_UTILS_JPEG_JPEGPARAMS_H

#include <cstddef>
#include <functional>

#include "platform_adapter/utils/JPEG/ExifTagInfo.h"
#include "platform_adapter/utils/host/HostCallables.h"

namespace QxNimb::Platform::Utils {

// InitializeCmd's record: the two host callables, in this order (the field
// order is pinned by tests/jpeg_utils_test.cpp).
struct JPEGInitParams {
    SetEXIFTagInfoFunc setEXIFTagInfo;
    GetDataListFunc getDataList;
};

// ExecuteCmd's record for every command that uses one.
struct JPEGCmdParams {
    void* value1;
    void* value2;
};
static_assert(offsetof(JPEGCmdParams, value1) == 0, "host layout");
static_assert(offsetof(JPEGCmdParams, value2) == sizeof(void*), "host layout");
static_assert(sizeof(JPEGCmdParams) == 2 * sizeof(void*), "host layout");

// Command 8's value2: receivers of latitude, longitude and altitude, in this order
// (pinned by tests/jpeg_exif_gps_test.cpp). An empty receiver is skipped.
struct GpsCoordinateSetters {
    std::function<void(double)> setLatitude;
    std::function<void(double)> setLongitude;
    std::function<void(double)> setAltitude;
};

}  // namespace QxNimb::Platform::Utils

#endif
