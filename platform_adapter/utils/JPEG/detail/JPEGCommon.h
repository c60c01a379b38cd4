// What the JPEG utility's files share: the log tag, the
// cached-reader tags, the command-record checks and CamX's error log.
#ifndef PLATFORM_ADAPTER_UTILS_JPEG_DETAIL_JPEGCOMMON_H
#define PLATFORM_ADAPTER_UTILS_JPEG_DETAIL_JPEGCOMMON_H

#include <cstddef>
#include <cstdint>

#include "platform_adapter/utils/JPEG/JPEGParams.h"
#include "platform_adapter/utils/host/VendorSections.h"

namespace QxNimb::Platform::Utils::detail {

constexpr char kJpegTag[] = "JPEGUtils";

// Tags of the capture section whose ids the first successful lookup fixes for the process
// (rows of the reader table in JPEGMetadataReaders.cpp, in this order).
namespace CachedTag {
enum : size_t {
    kTaviqCameraFlag,
    kCameraSceneMode,
    kGpsEnableData,
    kBestMomentNumber,
    kWonderfulType,
    kCustomFocalLength,
    kTaviqEV,
    kBackControlAEMode,
    kLightPaintingFlashState,
    kFrontFlashMode,
    kSpecialFlashMode,
    kAECApertureInfo,
    kJpegGpsCoordinates,
    kJpegGpsTimestamp,
    kCount,
};
}  // namespace CachedTag

// The scene modes whose captures pass GPS data on and carry the AI auto-capture result.
constexpr int32_t kAiCaptureScenes[] = {79, 72};

// True when `scene` is one of `scenes`.
template <size_t N>
constexpr bool IsSceneOneOf(int32_t scene, const int32_t (&scenes)[N])
{
    for (int32_t candidate : scenes) {
        if (scene == candidate) {
            return true;
        }
    }
    return false;
}

// The record of a command that needs value1: null for a null record (silently)
// and for a null value1 (logged as "value1 is nullptr" under `operation`).
const JPEGCmdParams* RecordWithValue1(const void* params, const char* operation);
// The same for a command that needs both values ("value1 or value2 is nullptr").
const JPEGCmdParams* RecordWithBothValues(const void* params, const char* operation);

// An error through CamX's log: group 0x100, level "E", with the group's name, this
// utility's source file name and `operation` as the format's three arguments.
void LogCamxError(const char* format, const char* operation);

}  // namespace QxNimb::Platform::Utils::detail

#endif
