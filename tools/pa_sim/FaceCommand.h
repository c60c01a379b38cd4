// Face frames (utility type 2): the face list, the reference-frame ROI mapping,
// the clamp into the stabilisation boundary and the smoothing of face boxes, one
// frame per request; frames of one sequence are drawn into SVG pictures.
#ifndef TOOLS_PA_SIM_FACECOMMAND_H
#define TOOLS_PA_SIM_FACECOMMAND_H

#include <memory>

#include "tools/pa_sim/ScenarioNode.h"
#include "tools/pa_sim/SimCommand.h"
#include "tools/pa_sim/Utilities.h"

namespace pa_sim {

// Camera settings {"zoomSource": {"has": bool, "mode": N}}: what the host's
// hasZoomSourceMode and getZoomSourceMode answer.
std::unique_ptr<InitRecipe> ParseFaceSettings(const ScenarioNode* settings);
std::unique_ptr<SimCommand> ParseFaceFrameCommand(const ScenarioNode& command);

}  // namespace pa_sim

#endif
