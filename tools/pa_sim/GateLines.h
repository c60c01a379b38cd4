// The report's lines for steps that a gate of the library skipped, read off the
// metadata it read: a tag it asked for and did not find, and a vendor switch
// it found off.
#ifndef TOOLS_PA_SIM_GATELINES_H
#define TOOLS_PA_SIM_GATELINES_H

#include <string>
#include <vector>

#include "tools/pa_sim/MetadataReads.h"

namespace pa_sim {

std::vector<std::string> GateLines(const std::vector<ReadValue>& reads);

}  // namespace pa_sim

#endif
