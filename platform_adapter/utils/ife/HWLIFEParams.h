// The records the host hands to HWLIFEUtils: one per command (fields in the
// host's order; callables first) and the ISP data answer of GetIspIQData.
#ifndef PLATFORM_ADAPTER_UTILS_IFE_HWLIFEPARAMS_H
#define PLATFORM_ADAPTER_UTILS_IFE_HWLIFEPARAMS_H

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform_adapter/utils/host/HostCallables.h"
#include "platform_adapter/utils/host/NaturalLayout.h"

namespace QxNimb::Platform::Utils {

// Command 0.
struct FilterPatternParams {
    uint32_t* pInputPattern;   // pattern code, read
    uint32_t* pFilterPattern;  // read and written
};
static_assert(offsetof(FilterPatternParams, pInputPattern) == 0, "host layout");
static_assert(offsetof(FilterPatternParams, pFilterPattern) == sizeof(void*), "host layout");
static_assert(sizeof(FilterPatternParams) == 2 * sizeof(void*), "host layout");

// Host query of the sensor modes; 0 means success.
using GetSensorModesFunc = std::function<int(void** modeList, uint32_t* modeIndex)>;

// Command 1. The offsets after the callable are also pinned in tests/hwl_ife_utils_commands_test.cpp.
struct SensorModeParams {
    GetSensorModesFunc getSensorModes;
    uint32_t* pResult;           // status, written
    void* pSensorMode;           // the selected mode, held here; null until selected
    void** ppSensorModeList;     // mode pointers, handed to the query
    uint32_t* pSensorModeIndex;  // index of the mode to select, handed to the query
    uint32_t* pModeCheck1;       // must be nonzero once a mode is selected
    uint32_t* pModeCheck2;       // must be nonzero once a mode is selected
};
using SensorModeLayout = NaturalLayout<GetSensorModesFunc, uint32_t*, void*, void**, uint32_t*, uint32_t*, uint32_t*>;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(SensorModeParams, getSensorModes) == SensorModeLayout::Offset(0), "host layout");
static_assert(offsetof(SensorModeParams, pResult) == SensorModeLayout::Offset(1), "host layout");
static_assert(offsetof(SensorModeParams, pSensorMode) == SensorModeLayout::Offset(2), "host layout");
static_assert(offsetof(SensorModeParams, ppSensorModeList) == SensorModeLayout::Offset(3), "host layout");
static_assert(offsetof(SensorModeParams, pSensorModeIndex) == SensorModeLayout::Offset(4), "host layout");
static_assert(offsetof(SensorModeParams, pModeCheck1) == SensorModeLayout::Offset(5), "host layout");
static_assert(offsetof(SensorModeParams, pModeCheck2) == SensorModeLayout::Offset(6), "host layout");
#pragma GCC diagnostic pop
static_assert(sizeof(SensorModeParams) == SensorModeLayout::Size(), "host layout");
static_assert(alignof(SensorModeParams) == SensorModeLayout::Alignment(), "host layout");

// Host calculation of a CAMNOC read bandwidth.
using CalcCamnocBWFunc = std::function<double(uint32_t, uint32_t, float, float, float, float, float)>;

// Command 2.
struct CamnocBWParams {
    CalcCamnocBWFunc calcCamnocBW;
    uint32_t* pCalcArg1;  // first argument of both calculations
    uint32_t* pCalcArg2;  // second argument of both
    float* pCalcArg3;     // third argument of both
    float* pCalcArg4;     // fourth argument of both
    void* pReserved;      // not read
    float* pFirstArg6;    // sixth and seventh arguments of the first calculation
    float* pFirstArg7;
    float* pSecondArg6;  // sixth and seventh arguments of the second calculation
    float* pSecondArg7;
    double* pFirstBW;  // results, written
    double* pSecondBW;
    uint64_t* pFirstBWBytes;  // results as whole bytes, written
    uint64_t* pSecondBWBytes;
    uint64_t* pFirstBWBytesScaled;  // results x 1.25 as whole bytes, written
    uint64_t* pSecondBWBytesScaled;
};
using CamnocBWLayout = NaturalLayout<CalcCamnocBWFunc, uint32_t*, uint32_t*, float*, float*, void*, float*, float*,
                                     float*, float*, double*, double*, uint64_t*, uint64_t*, uint64_t*, uint64_t*>;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(CamnocBWParams, calcCamnocBW) == CamnocBWLayout::Offset(0), "host layout");
static_assert(offsetof(CamnocBWParams, pCalcArg1) == CamnocBWLayout::Offset(1), "host layout");
static_assert(offsetof(CamnocBWParams, pCalcArg2) == CamnocBWLayout::Offset(2), "host layout");
static_assert(offsetof(CamnocBWParams, pCalcArg3) == CamnocBWLayout::Offset(3), "host layout");
static_assert(offsetof(CamnocBWParams, pCalcArg4) == CamnocBWLayout::Offset(4), "host layout");
static_assert(offsetof(CamnocBWParams, pReserved) == CamnocBWLayout::Offset(5), "host layout");
static_assert(offsetof(CamnocBWParams, pFirstArg6) == CamnocBWLayout::Offset(6), "host layout");
static_assert(offsetof(CamnocBWParams, pFirstArg7) == CamnocBWLayout::Offset(7), "host layout");
static_assert(offsetof(CamnocBWParams, pSecondArg6) == CamnocBWLayout::Offset(8), "host layout");
static_assert(offsetof(CamnocBWParams, pSecondArg7) == CamnocBWLayout::Offset(9), "host layout");
static_assert(offsetof(CamnocBWParams, pFirstBW) == CamnocBWLayout::Offset(10), "host layout");
static_assert(offsetof(CamnocBWParams, pSecondBW) == CamnocBWLayout::Offset(11), "host layout");
static_assert(offsetof(CamnocBWParams, pFirstBWBytes) == CamnocBWLayout::Offset(12), "host layout");
static_assert(offsetof(CamnocBWParams, pSecondBWBytes) == CamnocBWLayout::Offset(13), "host layout");
static_assert(offsetof(CamnocBWParams, pFirstBWBytesScaled) == CamnocBWLayout::Offset(14), "host layout");
static_assert(offsetof(CamnocBWParams, pSecondBWBytesScaled) == CamnocBWLayout::Offset(15), "host layout");
#pragma GCC diagnostic pop
static_assert(sizeof(CamnocBWParams) == CamnocBWLayout::Size(), "host layout");
static_assert(alignof(CamnocBWParams) == CamnocBWLayout::Alignment(), "host layout");

// Host reader of the stage record: tag ids, data slots, 64-bit words, tag count,
// then 0, the record's readArg6Value, its readArg7Value and 0. Result not used.
using GetPipelineDataListFunc =
    std::function<int(uint32_t* pTagIds, void** ppData, uint64_t* pCounts, uint32_t tagCount, uint32_t reserved1,
                      int32_t arg6, int32_t arg7, uint32_t reserved2)>;

// Command 3.
struct SFEOverrideParams {
    GetDataListFunc getDataList;
    GetPipelineDataListFunc getPipelineDataList;
    void* pIspData;          // the host's per-request ISP data record (MUX selections)
    int32_t readArg7Value;   // seventh argument of getPipelineDataList
    uint32_t muxCountValue;  // compared with 2 for the multi-exposure MUX selection
    int32_t readArg6Value;   // sixth argument of getPipelineDataList
    uint32_t stageTagId;     // tag of the stage record; only the first call's is used
};
using SFEOverrideLayout =
    NaturalLayout<GetDataListFunc, GetPipelineDataListFunc, void*, int32_t, uint32_t, int32_t, uint32_t>;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(SFEOverrideParams, getDataList) == SFEOverrideLayout::Offset(0), "host layout");
static_assert(offsetof(SFEOverrideParams, getPipelineDataList) == SFEOverrideLayout::Offset(1), "host layout");
static_assert(offsetof(SFEOverrideParams, pIspData) == SFEOverrideLayout::Offset(2), "host layout");
static_assert(offsetof(SFEOverrideParams, readArg7Value) == SFEOverrideLayout::Offset(3), "host layout");
static_assert(offsetof(SFEOverrideParams, muxCountValue) == SFEOverrideLayout::Offset(4), "host layout");
static_assert(offsetof(SFEOverrideParams, readArg6Value) == SFEOverrideLayout::Offset(5), "host layout");
static_assert(offsetof(SFEOverrideParams, stageTagId) == SFEOverrideLayout::Offset(6), "host layout");
#pragma GCC diagnostic pop
static_assert(sizeof(SFEOverrideParams) == SFEOverrideLayout::Size(), "host layout");
static_assert(alignof(SFEOverrideParams) == SFEOverrideLayout::Alignment(), "host layout");

// Command 4. The gains are 32-bit values; a black test pattern clears all their bits.
struct AWBGainParams {
    GetDataListFunc getDataList;
    float* pGain0;
    float* pGain1;
    float* pGain2;
};
using AWBGainLayout = NaturalLayout<GetDataListFunc, float*, float*, float*>;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(AWBGainParams, getDataList) == AWBGainLayout::Offset(0), "host layout");
static_assert(offsetof(AWBGainParams, pGain0) == AWBGainLayout::Offset(1), "host layout");
static_assert(offsetof(AWBGainParams, pGain1) == AWBGainLayout::Offset(2), "host layout");
static_assert(offsetof(AWBGainParams, pGain2) == AWBGainLayout::Offset(3), "host layout");
#pragma GCC diagnostic pop
static_assert(sizeof(AWBGainParams) == AWBGainLayout::Size(), "host layout");
static_assert(alignof(AWBGainParams) == AWBGainLayout::Alignment(), "host layout");

// Command 5. Only *pCropWidth and *pCropHeight are written.
struct CropParams {
    uint32_t* pTestWidth;
    uint32_t* pLimitWidth;
    uint32_t* pTestHeight;
    uint32_t* pLimitHeight;
    uint32_t* pCropWidth;
    uint32_t* pSourceWidth;
    uint32_t* pCropHeight;
    uint32_t* pSourceHeight;
};
static_assert(offsetof(CropParams, pTestWidth) == 0 * sizeof(void*), "host layout");
static_assert(offsetof(CropParams, pLimitWidth) == 1 * sizeof(void*), "host layout");
static_assert(offsetof(CropParams, pTestHeight) == 2 * sizeof(void*), "host layout");
static_assert(offsetof(CropParams, pLimitHeight) == 3 * sizeof(void*), "host layout");
static_assert(offsetof(CropParams, pCropWidth) == 4 * sizeof(void*), "host layout");
static_assert(offsetof(CropParams, pSourceWidth) == 5 * sizeof(void*), "host layout");
static_assert(offsetof(CropParams, pCropHeight) == 6 * sizeof(void*), "host layout");
static_assert(offsetof(CropParams, pSourceHeight) == 7 * sizeof(void*), "host layout");
static_assert(sizeof(CropParams) == 8 * sizeof(void*), "host layout");

// What GetIspIQData fills, shared with the host.
struct IFEIspIQInfo {
    uint32_t reserved0;  // the host's; never written here
    uint32_t reserved1;  // the host's; never written here
    uint32_t mndsWidth;
    uint32_t mndsHeight;
    uint32_t cropLeft;
    uint32_t cropTop;
    uint32_t cropWidth;
    uint32_t cropHeight;
};
static_assert(offsetof(IFEIspIQInfo, mndsWidth) == 8, "host layout");
static_assert(offsetof(IFEIspIQInfo, mndsHeight) == 12, "host layout");
static_assert(offsetof(IFEIspIQInfo, cropLeft) == 16, "host layout");
static_assert(offsetof(IFEIspIQInfo, cropTop) == 20, "host layout");
static_assert(offsetof(IFEIspIQInfo, cropWidth) == 24, "host layout");
static_assert(offsetof(IFEIspIQInfo, cropHeight) == 28, "host layout");
static_assert(sizeof(IFEIspIQInfo) == 32, "host layout");

}  // namespace QxNimb::Platform::Utils

#endif
