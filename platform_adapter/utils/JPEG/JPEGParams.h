// The records behind JPEGUtils' InitializeCmd and ExecuteCmd pointers.
#ifndef PLATFORM_ADAPTER_UTILS_JPEG_JPEGPARAMS_H
#define PLATFORM_ADAPTER_UTILS_JPEG_JPEGPARAMS_H

#include <cstddef>
#include <functional>

#include "platform_adapter/utils/JPEG/ExifTagInfo.h"
#include "platform_adapter/utils/host/HostCallables.h"
#include "platform_adapter/utils/host/NaturalLayout.h"

namespace QxNimb::Platform::Utils {

// InitializeCmd's record: the two host callables, in this order (the field
// order is pinned by tests/jpeg_utils_test.cpp).
struct JPEGInitParams {
    SetEXIFTagInfoFunc setEXIFTagInfo;
    GetDataListFunc getDataList;
};
using JPEGInitLayout = NaturalLayout<SetEXIFTagInfoFunc, GetDataListFunc>;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(JPEGInitParams, setEXIFTagInfo) == JPEGInitLayout::Offset(0), "host layout");
static_assert(offsetof(JPEGInitParams, getDataList) == JPEGInitLayout::Offset(1), "host layout");
#pragma GCC diagnostic pop
static_assert(sizeof(JPEGInitParams) == JPEGInitLayout::Size(), "host layout");
static_assert(alignof(JPEGInitParams) == JPEGInitLayout::Alignment(), "host layout");

// ExecuteCmd's record for every command that uses one.
struct JPEGCmdParams {
    void* value1;
    void* value2;
};
static_assert(offsetof(JPEGCmdParams, value1) == 0, "host layout");
static_assert(offsetof(JPEGCmdParams, value2) == sizeof(void*), "host layout");
static_assert(sizeof(JPEGCmdParams) == 2 * sizeof(void*), "host layout");

// A receiver of one GPS coordinate.
using GpsSetterFunc = std::function<void(double)>;

// Command 8's value2: receivers of latitude, longitude and altitude, in this order
// (pinned by tests/jpeg_exif_gps_test.cpp). An empty receiver is skipped.
struct GpsCoordinateSetters {
    GpsSetterFunc setLatitude;
    GpsSetterFunc setLongitude;
    GpsSetterFunc setAltitude;
};
using GpsCoordinateSettersLayout = NaturalLayout<GpsSetterFunc, GpsSetterFunc, GpsSetterFunc>;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(GpsCoordinateSetters, setLatitude) == GpsCoordinateSettersLayout::Offset(0), "host layout");
static_assert(offsetof(GpsCoordinateSetters, setLongitude) == GpsCoordinateSettersLayout::Offset(1), "host layout");
static_assert(offsetof(GpsCoordinateSetters, setAltitude) == GpsCoordinateSettersLayout::Offset(2), "host layout");
#pragma GCC diagnostic pop
static_assert(sizeof(GpsCoordinateSetters) == GpsCoordinateSettersLayout::Size(), "host layout");
static_assert(alignof(GpsCoordinateSetters) == GpsCoordinateSettersLayout::Alignment(), "host layout");

}  // namespace QxNimb::Platform::Utils

#endif
