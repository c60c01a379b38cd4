// Overrides of values the host's IFE and SFE hardware-layer code computes
// (utility type code 6), and three questions about IFE ISP data.
//
// Commands 0..5 arrive through ExecuteCmd with the records of HWLIFEParams.h;
// each record points at the host's own values, which are corrected in place.
// The object holds no state. A command whose record lacks a pointer or callable
// it needs changes nothing.
#ifndef PLATFORM_ADAPTER_UTILS_IFE_HWLIFEUTILS_H
#define PLATFORM_ADAPTER_UTILS_IFE_HWLIFEUTILS_H

#include <memory>
#include <string>

#include "platform_adapter/Export.h"
#include "platform_adapter/utils/UtilsBase.h"
#include "platform_adapter/utils/host/CamxIspTypes.h"
#include "platform_adapter/utils/ife/HWLIFEParams.h"

namespace QxNimb::Platform::Utils {

class PA_EXPORT HWLIFEUtils : public UtilsBase {
public:
    enum Command : int {
        CMD_UPDATE_FILTER_PATTERN = 0,
        CMD_UPDATE_SENSOR_MODES = 1,
        CMD_UPDATE_READ_CAMNOC_BW_BYTES = 2,
        CMD_OVERRIDE_SFE_DATA = 3,
        CMD_UPDATE_AWB_GAINS = 4,
        CMD_UPDATE_CROP = 5,
    };

    static std::shared_ptr<HWLIFEUtils> Create();

    HWLIFEUtils();
    ~HWLIFEUtils() override;

    void ExecuteCmd(void* params, int cmd) override;
    std::string& GetUtilsName() override;
    using UtilsBase::ExecuteCmd;

    // Command 0 (FilterPatternParams): pattern code 0..3 to filter pattern 8..5.
    void UpdatefilterPattern(void* params);
    // Command 1 (SensorModeParams): selects the sensor mode once.
    void UpdateSensorModes(void* params);
    // Command 2 (CamnocBWParams): two CAMNOC read bandwidths, in bytes and scaled.
    void UpdatereadcamnocBWbytes(void* params);
    // Command 3 (SFEOverrideParams): HDR MUX selection by SFE stage.
    void OverrideSFEData(void* params);
    // Command 4 (AWBGainParams): clears the gains under the black test pattern.
    void UpdateAWBGains(void* params);
    // Command 5 (CropParams): falls back to the source size when a limit is exceeded.
    void UpdatepCrop(void* params);

    // True when the host's scene mode needs dual IFE.
    static bool IsNeedDualIFE();
    // True when IFE ISP data may be fetched for this module and path.
    static bool IspIQstatus(CamX::ISPInputData* pInputData, CamX::ISPIQModule* pModule, CamX::IFEPipelinePath path);
    // Fills the crop or MNDS fields of *pInfo from the host's crop output.
    static void GetIspIQData(CamX::ISPInputData* pInputData, CamX::ISPIQModule* pModule, CamX::IFEPipelinePath path,
                             bool enable, IFEIspIQInfo* pInfo);

private:
    std::string m_utilsName;
};

}  // namespace QxNimb::Platform::Utils

#endif
