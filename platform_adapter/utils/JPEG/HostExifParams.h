// The host's EXIF parameter record (commands 6, 7 and 9). Its layout is the host's;
// this utility touches only the fields below, at these byte offsets. The struct
// covers them (an int64 at offset 64 makes the host record 8-aligned, so it is at
// least 128 bytes); the utility reads and writes them with memcpy at the offsets.
#ifndef PLATFORM_ADAPTER_UTILS_JPEG_HOSTEXIFPARAMS_H
#define PLATFORM_ADAPTER_UTILS_JPEG_HOSTEXIFPARAMS_H

#include <cstddef>
#include <cstdint>

namespace QxNimb::Platform::Utils {

struct HostExifParams {
    uint8_t hostFields0[64];
    int64_t gpsTimestamp;  // seconds since the epoch, UTC
    uint8_t hostFields72[40];
    uint8_t whiteBalanceMode;  // android.control.awbMode
    uint8_t hostFields113[7];
    uint8_t flashMode;   // android.flash.mode
    uint8_t flashState;  // android.flash.state
    uint8_t aeMode;      // android.control.aeMode
    uint8_t hostFields123[5];
};
static_assert(offsetof(HostExifParams, gpsTimestamp) == 64, "host layout");
static_assert(offsetof(HostExifParams, whiteBalanceMode) == 112, "host layout");
static_assert(offsetof(HostExifParams, flashMode) == 120, "host layout");
static_assert(offsetof(HostExifParams, flashState) == 121, "host layout");
static_assert(offsetof(HostExifParams, aeMode) == 122, "host layout");
static_assert(sizeof(HostExifParams) == 128, "covers the fields used");

}  // namespace QxNimb::Platform::Utils

#endif
