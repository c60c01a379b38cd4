/*
 * Builds zeroed heap records and links them by raw pointers, so a reader or an input record works
 * only while the records it points at live.
 */
#include "host_standin/CamxIspRecords.h"

namespace host_standin {

std::unique_ptr<IspRequestData> MakeIspRequestData()
{
    return std::make_unique<IspRequestData>();
}

QxNimb::Platform::Utils::GetPipelineDataListFunc MakeStageRecordReader(SfeStageRecord* pStage)
{
    return [pStage](uint32_t*, void** ppData, uint64_t* pSizes, uint32_t, uint32_t, int32_t, int32_t, uint32_t) {
        ppData[0] = pStage;
        pSizes[0] = pStage != nullptr ? sizeof *pStage : 0;
        return 0;
    };
}

IspInputRecords MakeIspInputRecords()
{
    IspInputRecords records{std::make_unique<CamX::ISPInputData>(), std::make_unique<IspCropState>(),
                            std::make_unique<IspCropOutput>()};
    // These pointers target heap objects, so they stay valid when the returned struct is moved.
    records.input->pCropState = records.cropState.get();
    records.input->pCropOutput = records.cropOutput.get();
    return records;
}

}  // namespace host_standin
