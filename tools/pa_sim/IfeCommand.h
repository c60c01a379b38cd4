// IFE and SFE hardware-layer requests (utility type 6): filter pattern, HDR MUX
// selection of an SFE stage, white-balance gains under a test pattern, crop
// limits, and the dual-IFE question.
#ifndef TOOLS_PA_SIM_IFECOMMAND_H
#define TOOLS_PA_SIM_IFECOMMAND_H

#include <memory>

#include "tools/pa_sim/ScenarioNode.h"
#include "tools/pa_sim/SimCommand.h"

namespace pa_sim {

// {"kind": "ife_filter_pattern", "patternCode": N, "filterPattern": N}: command 0.
std::unique_ptr<SimCommand> ParseIfeFilterPatternCommand(const ScenarioNode& command);
// {"kind": "ife_sfe_override", "stage": {"cap": N, "frameType": N}, "reqId": N,
//  "exposures": N, "exposureCount2": N, "muxCount": N, "stageTag": N}: command 3.
std::unique_ptr<SimCommand> ParseIfeSfeOverrideCommand(const ScenarioNode& command);
// {"kind": "ife_awb_gains", "gains": [g0, g1, g2]}: command 4 (the test pattern
// is the request's android.sensor.testPatternMode).
std::unique_ptr<SimCommand> ParseIfeAwbGainsCommand(const ScenarioNode& command);
// {"kind": "ife_crop", "test": [w, h], "limit": [w, h], "crop": [w, h],
//  "source": [w, h]}: command 5.
std::unique_ptr<SimCommand> ParseIfeCropCommand(const ScenarioNode& command);
// {"kind": "ife_dual_ife"}: HWLIFEUtils::IsNeedDualIFE() for the host's scene mode.
std::unique_ptr<SimCommand> ParseIfeDualIfeCommand(const ScenarioNode& command);

}  // namespace pa_sim

#endif
