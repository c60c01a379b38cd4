// The host's CamX ISP records as the stand-in lays them out, for tests to fill.
//
// Only the fields the adapter reads or writes are named; everything else is
// reserved padding. The layouts are written out here independently of the
// library's field offsets, so a test that fills these records and runs the
// library pins every offset it uses.
#ifndef HOST_STANDIN_CAMXISPRECORDS_H
#define HOST_STANDIN_CAMXISPRECORDS_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform_adapter/utils/host/CamxIspTypes.h"
#include "platform_adapter/utils/ife/HWLIFEParams.h"

namespace host_standin {

struct IspCropWindow {
    uint32_t left;
    uint32_t top;
    uint32_t width;
    uint32_t height;
};
static_assert(sizeof(IspCropWindow) == 16, "four 32-bit values");

// Per IFE path: its crop window, then the rest of the path's 252-byte entry.
struct IspPathCropState {
    IspCropWindow cropWindow;
    uint8_t reserved[236];
};
static_assert(sizeof(IspPathCropState) == 252, "one path entry");

constexpr size_t kIfePathCount = 4;

// The crop-state record that ISPInputData points at.
struct IspCropState {
    uint8_t reserved0[80];
    IspCropWindow pInputCropWindow;
    uint8_t reserved1[260];
    uint32_t enableCheck1;
    uint32_t enableCheck2;
    uint8_t reserved2[64112];
    IspPathCropState paths[kIfePathCount];
};
static_assert(offsetof(IspCropState, pInputCropWindow) == 80, "host layout");
static_assert(offsetof(IspCropState, enableCheck1) == 356, "host layout");
static_assert(offsetof(IspCropState, enableCheck2) == 360, "host layout");
static_assert(offsetof(IspCropState, paths) == 64476, "host layout");

// The crop-output record that ISPInputData points at.
struct IspCropOutput {
    uint8_t reserved0[156];
    uint32_t mndsOutputWidth;
    uint32_t mndsOutputHeight;
    uint8_t reserved1[2424];
    uint32_t cropFirstPixel;
    uint32_t cropFirstLine;
    uint32_t cropLastPixel;
    uint32_t cropLastLine;
};
static_assert(offsetof(IspCropOutput, mndsOutputWidth) == 156, "host layout");
static_assert(offsetof(IspCropOutput, mndsOutputHeight) == 160, "host layout");
static_assert(offsetof(IspCropOutput, cropFirstPixel) == 2588, "host layout");
static_assert(offsetof(IspCropOutput, cropFirstLine) == 2592, "host layout");
static_assert(offsetof(IspCropOutput, cropLastPixel) == 2596, "host layout");
static_assert(offsetof(IspCropOutput, cropLastLine) == 2600, "host layout");

// The per-request ISP data record that the SFE override command receives.
struct IspRequestData {
    uint8_t reserved0[7368];
    uint64_t reqId;
    uint8_t reserved1[140664];
    uint32_t previewMUXSelect;
    uint32_t snapshotMUXSelect;
    uint32_t IROutputMUXSelect;
    uint8_t reserved2[12];
    uint32_t numberOfExposures;
    uint32_t exposureCount2;
};
static_assert(offsetof(IspRequestData, reqId) == 7368, "host layout");
static_assert(offsetof(IspRequestData, previewMUXSelect) == 148040, "host layout");
static_assert(offsetof(IspRequestData, snapshotMUXSelect) == 148044, "host layout");
static_assert(offsetof(IspRequestData, IROutputMUXSelect) == 148048, "host layout");
static_assert(offsetof(IspRequestData, numberOfExposures) == 148064, "host layout");
static_assert(offsetof(IspRequestData, exposureCount2) == 148068, "host layout");

// The SFE stage record, the value of the stage tag.
struct SfeStageRecord {
    uint8_t reserved0[64];
    uint64_t cap;
    uint8_t reserved1[436];
    uint32_t frameType;
};
static_assert(offsetof(SfeStageRecord, cap) == 64, "host layout");
static_assert(offsetof(SfeStageRecord, frameType) == 508, "host layout");

// A getPipelineDataList that answers every read with `pStage` in the first slot
// and the record's size in bytes in its word (0 when `pStage` is null: absent).
QxNimb::Platform::Utils::GetPipelineDataListFunc MakeStageRecordReader(SfeStageRecord* pStage);

// Zero-filled records on the heap (the large ones do not fit a test's stack).
std::unique_ptr<IspRequestData> MakeIspRequestData();

// An ISPInputData wired to its own crop-state and crop-output records.
struct IspInputRecords {
    std::unique_ptr<CamX::ISPInputData> input;
    std::unique_ptr<IspCropState> cropState;
    std::unique_ptr<IspCropOutput> cropOutput;
};
IspInputRecords MakeIspInputRecords();

}  // namespace host_standin

namespace CamX {

struct ISPIQModule {
    uint8_t reserved0[16];
    uint32_t type;
};
static_assert(offsetof(ISPIQModule, type) == 16, "host layout");

struct ISPInputData {
    uint8_t reserved0[3992];
    host_standin::IspCropState* pCropState;
    host_standin::IspCropOutput* pCropOutput;
    uint8_t reserved1[143456];
    int32_t cropCheck;
};
static_assert(offsetof(ISPInputData, pCropState) == 3992, "host layout");
static_assert(offsetof(ISPInputData, pCropOutput) == 4000, "host layout");
static_assert(offsetof(ISPInputData, cropCheck) == 147464, "host layout");

}  // namespace CamX

#endif
