// Image buffer size requests (utility type 4, command 0).
#ifndef TOOLS_PA_SIM_IMAGEBUFFERCOMMAND_H
#define TOOLS_PA_SIM_IMAGEBUFFERCOMMAND_H

#include <memory>

#include "tools/pa_sim/ScenarioNode.h"
#include "tools/pa_sim/SimCommand.h"

namespace pa_sim {

// {"kind": "image_buffer_size", "size": N, "reduce": N, "keep": N}
std::unique_ptr<SimCommand> ParseImageBufferCommand(const ScenarioNode& command);

}  // namespace pa_sim

#endif
