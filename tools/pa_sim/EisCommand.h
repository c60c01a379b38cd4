// EIS frames and offset requests (utility type 3), and the camera's EIS settings
// handed to Initialize.
#ifndef TOOLS_PA_SIM_EISCOMMAND_H
#define TOOLS_PA_SIM_EISCOMMAND_H

#include <memory>

#include "tools/pa_sim/ScenarioNode.h"
#include "tools/pa_sim/SimCommand.h"
#include "tools/pa_sim/Utilities.h"

namespace pa_sim {

// Camera settings {"lookahead": N, "sensors": ["name", ...], "primarySensor": N}.
std::unique_ptr<InitRecipe> ParseEisSettings(const ScenarioNode* settings);
// {"kind": "eis_frame", "margin": [x, y], "shift": [x, y]}: caches the margin
// (command 2), then limits the warp matrix with that shift (command 1).
std::unique_ptr<SimCommand> ParseEisFrameCommand(const ScenarioNode& command);
// {"kind": "eis_clear"}: empties the margin cache (command 3).
std::unique_ptr<SimCommand> ParseEisClearCommand(const ScenarioNode& command);
// {"kind": "eis_offset", "cameraIndex": N, "sysfs": {"sys/...": "text"},
//  "s3dOffsets": [...], "oisOffsets": [...]}: out-command 0.
std::unique_ptr<SimCommand> ParseEisOffsetCommand(const ScenarioNode& command);

}  // namespace pa_sim

#endif
