// The input and answer packs of the FDUtils commands (payload by value, then
// m_paramType), with their host layouts pinned.
#ifndef PLATFORM_ADAPTER_UTILS_FACE_FDPARAMPACKS_H
#define PLATFORM_ADAPTER_UTILS_FACE_FDPARAMPACKS_H

#include <cstddef>
#include <cstdint>

#include "platform_adapter/utils/ExInParamPack.h"
#include "platform_adapter/utils/face/FaceRecords.h"
#include "platform_adapter/utils/host/ChiGeometry.h"

namespace QxNimb::Platform::Utils {

// Payload of command 1.
struct FDReferenceFrameInput {
    CHIDimension refDim;
    CHIDimension streamDim;
    CHIDimension sourceDim;
    CHIRectangle cropRect;
    CHIRectangle roi;
};
static_assert(offsetof(FDReferenceFrameInput, refDim) == 0, "host layout");
static_assert(offsetof(FDReferenceFrameInput, streamDim) == 8, "host layout");
static_assert(offsetof(FDReferenceFrameInput, sourceDim) == 16, "host layout");
static_assert(offsetof(FDReferenceFrameInput, cropRect) == 24, "host layout");
static_assert(offsetof(FDReferenceFrameInput, roi) == 40, "host layout");
static_assert(sizeof(FDReferenceFrameInput) == 56, "host layout");

// Payload of command 4. keepResult is the host's one-byte bool, held as a byte so
// that any nonzero value reads as "keep".
struct FDCameraFaceROIInput {
    FaceROIInformation info;
    uint8_t keepResult;
};
static_assert(offsetof(FDCameraFaceROIInput, info) == 0, "host layout");
static_assert(offsetof(FDCameraFaceROIInput, keepResult) == 1864, "host layout");
static_assert(sizeof(FDCameraFaceROIInput) == 1872, "host layout");

using FDUnStabilizationPack = ExInParamPack<FDResults>;              // command 0, in and out
using FDReferenceFramePack = ExInParamPack<FDReferenceFrameInput>;   // command 1, in
using FDRectanglePack = ExInParamPack<CHIRectangle>;                 // command 1 out, command 2 in and out
using FDSmoothFacePack = ExInParamPack<QxFDRectangle>;               // command 3, in and out
using FDCameraFaceROIPack = ExInParamPack<FDCameraFaceROIInput>;     // command 4, in
using FDFaceROIInformationPack = ExInParamPack<FaceROIInformation>;  // command 4, out
using FDDeviceOrientationPack = ExInParamPack<int32_t>;              // command 5, in

static_assert(offsetof(FDUnStabilizationPack, m_paramType) == 38604, "host layout");
static_assert(sizeof(FDUnStabilizationPack) == 38608, "host layout");
static_assert(offsetof(FDReferenceFramePack, m_paramType) == 56, "host layout");
static_assert(sizeof(FDReferenceFramePack) == 60, "host layout");
static_assert(offsetof(FDRectanglePack, m_paramType) == 16, "host layout");
static_assert(sizeof(FDRectanglePack) == 20, "host layout");
static_assert(offsetof(FDSmoothFacePack, m_paramType) == 32, "host layout");
static_assert(sizeof(FDSmoothFacePack) == 40, "host layout");
static_assert(offsetof(FDCameraFaceROIPack, m_paramType) == 1872, "host layout");
static_assert(sizeof(FDCameraFaceROIPack) == 1880, "host layout");
static_assert(offsetof(FDFaceROIInformationPack, m_paramType) == 1864, "host layout");
static_assert(sizeof(FDFaceROIInformationPack) == 1872, "host layout");
static_assert(offsetof(FDDeviceOrientationPack, m_paramType) == 4, "host layout");
static_assert(sizeof(FDDeviceOrientationPack) == 8, "host layout");

}  // namespace QxNimb::Platform::Utils

#endif
