// JPEG captures (utility type 1): the host's EXIF values go through commands 1 to
// 11 and command 0 (and the burst text when asked), and the capture is written
// as a JPEG whose EXIF carries the corrected values and the tags written.
#ifndef TOOLS_PA_SIM_JPEGCAPTURECOMMAND_H
#define TOOLS_PA_SIM_JPEGCAPTURECOMMAND_H

#include <memory>

#include "tools/pa_sim/ScenarioNode.h"
#include "tools/pa_sim/SimCommand.h"
#include "tools/pa_sim/Utilities.h"

namespace pa_sim {

// The JPEG utility takes no camera settings: its record holds the host's
// setEXIFTagInfo (recording every tag) and getDataList.
std::unique_ptr<InitRecipe> ParseJpegSettings(const ScenarioNode* settings);
std::unique_ptr<SimCommand> ParseJpegCaptureCommand(const ScenarioNode& command);

}  // namespace pa_sim

#endif
