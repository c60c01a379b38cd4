// The records EISUtils exchanges with the host: the initialisation record with
// the host's node-callback table and per-camera records, the margin record, the
// SAT warp record, and the offset command's input and answer packs. Every byte
// offset below is the host's layout.
#ifndef PLATFORM_ADAPTER_UTILS_EIS_EISRECORDS_H
#define PLATFORM_ADAPTER_UTILS_EIS_EISRECORDS_H

#include <cstddef>
#include <cstdint>

#include "platform_adapter/utils/ExInParamPack.h"
#include "platform_adapter/utils/eis/EISMetadataRecords.h"

namespace QxNimb::Platform::Utils {

// The stabilisation margin left over for a shift of the frame.
struct EisMarginInfo {
    float marginX;
    float marginY;
};
static_assert(offsetof(EisMarginInfo, marginX) == 0, "host layout");
static_assert(offsetof(EisMarginInfo, marginY) == 4, "host layout");
static_assert(sizeof(EisMarginInfo) == 8, "host layout");

// The host's node-callback table, copied whole; the library calls two of its entries.
// Each callback takes the address of its record and returns 0 on success.
struct EISNodeCallbacks {
    uint8_t hostEntries0[24];
    int (*GetMetadata)(EISMetadataRequest* pRequest);
    uint8_t hostEntries1[8];
    int (*QueryTagBase)(EISTagBaseQuery* pQuery);
    uint8_t hostEntries2[360];
};
static_assert(offsetof(EISNodeCallbacks, GetMetadata) == 24, "host layout");
static_assert(offsetof(EISNodeCallbacks, QueryTagBase) == 40, "host layout");
static_assert(sizeof(EISNodeCallbacks) == 408, "host layout");

// The host's per-camera record; the library uses only the sensor's name, a
// NUL-terminated text owned by the host.
struct EISPerCameraInfo {
    uint8_t hostFields0[80];
    const char* pSensorName;
    uint8_t hostFields1[1008];
};
static_assert(offsetof(EISPerCameraInfo, pSensorName) == 80, "host layout");
static_assert(sizeof(EISPerCameraInfo) == 1096, "host layout");

constexpr uint32_t kEISMaxCameras = 4;

// The record handed to InitializeCmd.
struct EISInitParams {
    EISNodeCallbacks nodeCallbacks;
    uint64_t metadataHandle;
    uint32_t m_lookahead;
    uint32_t m_numOfLinkedCameras;
    uint32_t m_primarySensorIdx;
    EISPerCameraInfo cameraInfo[kEISMaxCameras];
};
static_assert(offsetof(EISInitParams, nodeCallbacks) == 0, "host layout");
static_assert(offsetof(EISInitParams, metadataHandle) == 408, "host layout");
static_assert(offsetof(EISInitParams, m_lookahead) == 416, "host layout");
static_assert(offsetof(EISInitParams, m_numOfLinkedCameras) == 420, "host layout");
static_assert(offsetof(EISInitParams, m_primarySensorIdx) == 424, "host layout");
static_assert(offsetof(EISInitParams, cameraInfo) == 432, "host layout");
static_assert(sizeof(EISInitParams) == 432 + 4 * 1096, "host layout");

// The head of the host's SAT warp record, up to the pointer to its 3 x 3
// row-major transform matrix of floats. The pointer sits at byte 28, off its
// natural alignment, so it is only ever read by copy (SatWarpMatrix, EISUtils.cpp).
struct __attribute__((packed)) SatTransformWarpHead {
    uint8_t hostFields[28];
    float* pMatrix;
};
static_assert(offsetof(SatTransformWarpHead, pMatrix) == 28, "host layout");

// The translation column of the warp matrix: the horizontal and vertical shifts.
constexpr size_t kSatShiftXElement = 2;
constexpr size_t kSatShiftYElement = 5;

// The offsets of one camera, each with its validity flag.
struct EISOffsetResult {
    bool s3dOffsetValid;
    bool oisOffsetValid;
    int32_t s3dOffset;
    int32_t oisOffset;
};
static_assert(offsetof(EISOffsetResult, s3dOffsetValid) == 0, "host layout");
static_assert(offsetof(EISOffsetResult, oisOffsetValid) == 1, "host layout");
static_assert(offsetof(EISOffsetResult, s3dOffset) == 4, "host layout");
static_assert(offsetof(EISOffsetResult, oisOffset) == 8, "host layout");
static_assert(sizeof(EISOffsetResult) == 12, "host layout");

// Input of the offset command: the camera index, then m_paramType (1).
using EISOffsetCommandPack = ExInParamPack<uint32_t>;
static_assert(offsetof(EISOffsetCommandPack, payload) == 0, "host layout");
static_assert(offsetof(EISOffsetCommandPack, m_paramType) == 4, "host layout");
static_assert(sizeof(EISOffsetCommandPack) == 8, "host layout");

// Answer of the offset command: the offsets, then m_paramType (0).
using EISOffsetPack = ExInParamPack<EISOffsetResult>;
static_assert(offsetof(EISOffsetPack, payload) == 0, "host layout");
static_assert(offsetof(EISOffsetPack, m_paramType) == 12, "host layout");
static_assert(sizeof(EISOffsetPack) == 16, "host layout");

}  // namespace QxNimb::Platform::Utils

#endif
