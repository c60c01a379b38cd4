// The host's vendor metadata sections the library reads tags from.
#ifndef PLATFORM_ADAPTER_UTILS_HOST_VENDORSECTIONS_H
#define PLATFORM_ADAPTER_UTILS_HOST_VENDORSECTIONS_H

namespace QxNimb::Platform {

constexpr char kCaptureMetadataSection[] = "com.quorvia.capture.metadata";
constexpr char kDeviceCapabilitiesSection[] = "com.quorvia.device.capabilities";
constexpr char kSensorMetaDataSection[] = "org.codeaurora.qcamera3.sensor_meta_data";

}  // namespace QxNimb::Platform

#endif
