#include "host_standin/CamxIspRecords.h"

namespace host_standin {

std::unique_ptr<IspRequestData> MakeIspRequestData()
{
    return std::make_unique<IspRequestData>();
}

IspInputRecords MakeIspInputRecords()
{
    IspInputRecords records{std::make_unique<CamX::ISPInputData>(), std::make_unique<IspCropState>(),
                            std::make_unique<IspCropOutput>()};
    records.input->pCropState = records.cropState.get();
    records.input->pCropOutput = records.cropOutput.get();
    return records;
}

}  // namespace host_standin
