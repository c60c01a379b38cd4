/*
 * Sends five IFE commands for one camera instance and prints how each changed the host's values.
 * The parameter packs mostly hold pointers to local variables, so a command's results are read
 * from those locals or from the records behind the pack once Execute has returned. The blocks
 * share no data with one another, only the registry, the utility type and kCamera. No Initialize
 * is called here; UnInitialize closes the instance at the end.
 */
#include <cinttypes>
#include <cstdio>

#include "host_standin/CamxIspRecords.h"
#include "host_standin/CropRecord.h"
#include "host_standin/MetadataStore.h"
#include "host_standin/VendorTagRegistry.h"
#include "platform_adapter/utils/ife/HWLIFEUtils.h"
#include "tools/example_host/Sessions.h"

namespace example_host {

using QxNimb::Platform::Utils::CamnocBWParams;
using QxNimb::Platform::Utils::CropParams;
using QxNimb::Platform::Utils::FilterPatternParams;
using QxNimb::Platform::Utils::HWLIFEUtils;
using QxNimb::Platform::Utils::SensorModeParams;
using QxNimb::Platform::Utils::SFEOverrideParams;
using QxNimb::Platform::Utils::UTILS_TYPE_HWL_IFE;

void RunIfeSession(QxNimb::Platform::Utils::CommonUtils& registry)
{
    constexpr unsigned long kCamera = 0xCA6;
    std::printf("\n== IFE overrides (type %d, camera instance %#lx), one request\n", UTILS_TYPE_HWL_IFE, kCamera);

    uint32_t inputPattern = 1;
    uint32_t filterPattern = 0;
    FilterPatternParams filter{&inputPattern, &filterPattern};
    registry.Execute(&filter, UTILS_TYPE_HWL_IFE, HWLIFEUtils::CMD_UPDATE_FILTER_PATTERN, kCamera);
    std::printf("  filter pattern: pattern code %u -> filter pattern %u\n", inputPattern, filterPattern);

    int fullMode = 0;
    int binnedMode = 0;
    // Only the addresses matter, not the zeros stored behind them. Index 1 names the second entry,
    // so a successful selection leaves pSensorMode equal to &binnedMode.
    void* modes[] = {&fullMode, &binnedMode};
    uint32_t modeIndex = 1;
    uint32_t modeResult = 0;
    uint32_t modeCheck = 1;
    // The callback reports 0 without touching its arguments. Both check pointers lead to the same
    // variable, so the two values cannot differ. The third member starts null, which keeps an
    // earlier selection from being mistaken for a result.
    SensorModeParams sensor{
        [](void**, uint32_t*) { return 0; }, &modeResult, nullptr, modes, &modeIndex, &modeCheck, &modeCheck};
    registry.Execute(&sensor, UTILS_TYPE_HWL_IFE, HWLIFEUtils::CMD_UPDATE_SENSOR_MODES, kCamera);
    std::printf("  sensor mode: index %u -> %s, status %u\n", modeIndex,
                sensor.pSensorMode == &binnedMode ? "selected" : "not selected", modeResult);

    uint32_t width = 4000;
    uint32_t height = 3000;
    float fps = 30.0f;
    float bpp = 1.25f;
    float first6 = 1.0f;
    float first7 = 0.5f;
    float second6 = 1.0f;
    float second7 = 0.25f;
    double firstBW = 0;
    double secondBW = 0;
    uint64_t firstBytes = 0;
    uint64_t secondBytes = 0;
    uint64_t firstScaled = 0;
    uint64_t secondScaled = 0;
    // Converting w first makes the whole product a double calculation, free of 32-bit overflow and
    // float rounding. 4000 x 3000 x 30 x 1.25 is 450000000; factors 1.0 and 0.5 give 225000000.9,
    // factors 1.0 and 0.25 give 112500000.9. The added 0.9 leaves a fraction that shows how a
    // conversion to whole bytes treats it.
    CamnocBWParams camnoc{[](uint32_t w, uint32_t h, float rate, float bytesPerPixel, float, float a6, float a7) {
                              return double(w) * h * rate * bytesPerPixel * a6 * a7 + 0.9;
                          },
                          &width,
                          &height,
                          &fps,
                          &bpp,
                          nullptr,
                          &first6,
                          &first7,
                          &second6,
                          &second7,
                          &firstBW,
                          &secondBW,
                          &firstBytes,
                          &secondBytes,
                          &firstScaled,
                          &secondScaled};
    registry.Execute(&camnoc, UTILS_TYPE_HWL_IFE, HWLIFEUtils::CMD_UPDATE_READ_CAMNOC_BW_BYTES, kCamera);
    std::printf("  CAMNOC: %.1f / %.1f -> %" PRIu64 " / %" PRIu64 " bytes, scaled %" PRIu64 " / %" PRIu64 "\n", firstBW,
                secondBW, firstBytes, secondBytes, firstScaled, secondScaled);

    // SFE override: a stage record of frame type 2 (stage 3) and two exposures.
    auto ispData = host_standin::MakeIspRequestData();
    ispData->reqId = 17;
    ispData->numberOfExposures = 2;
    ispData->exposureCount2 = 2;
    host_standin::SfeStageRecord stage{};
    stage.cap = 0x40;
    stage.frameType = 2;
    // The reader gets the address of stage and the pack gets a raw pointer from ispData, so both
    // must outlive the Execute call. The chosen MUX values are read from ispData afterwards.
    SFEOverrideParams sfe{host_standin::MakeGetDataList(),
                          host_standin::MakeStageRecordReader(&stage),
                          ispData.get(),
                          0,
                          2,
                          0,
                          0x00C0FFEE};
    registry.Execute(&sfe, UTILS_TYPE_HWL_IFE, HWLIFEUtils::CMD_OVERRIDE_SFE_DATA, kCamera);
    std::printf("  SFE override: frame type %u -> previewMUXSelect %u, snapshotMUXSelect %u\n", stage.frameType,
                ispData->previewMUXSelect, ispData->snapshotMUXSelect);

    // The first pair, 4100 against 4000, puts the width 100 over its limit, while the second pair
    // is equal at 3000.
    host_standin::CropRecord cropValues{4100, 4000, 3000, 3000, 1920, 4096, 1080, 3072};
    // The pack is only the way in: results are read from cropValues, which must therefore stay in
    // place during the command.
    CropParams crop = cropValues.Params();
    registry.Execute(&crop, UTILS_TYPE_HWL_IFE, HWLIFEUtils::CMD_UPDATE_CROP, kCamera);
    std::printf("  crop: test width %u over limit %u -> crop %ux%u\n", cropValues.testWidth, cropValues.limitWidth,
                cropValues.cropWidth, cropValues.cropHeight);

    registry.UnInitialize(UTILS_TYPE_HWL_IFE, kCamera);
    std::printf("  UnInitialize(%d, %#lx)\n", UTILS_TYPE_HWL_IFE, kCamera);
}

}  // namespace example_host
