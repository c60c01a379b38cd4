// The report's lines for steps that a gate of the library skipped, read off the
// metadata it read: a vendor switch it found off, and what an absent tag means.
#ifndef TOOLS_PA_SIM_GATELINES_H
#define TOOLS_PA_SIM_GATELINES_H

#include <string>
#include <vector>

#include "tools/pa_sim/MetadataReads.h"

namespace pa_sim {

// One line per gate a found value closed. An absent tag gets no line here: its
// read line says it is absent, with AbsentTagNote.
std::vector<std::string> GateLines(const std::vector<ReadValue>& reads);

// What the library does without `tag` ("section/name" or the Android name).
std::string AbsentTagNote(const std::string& tag);

}  // namespace pa_sim

#endif
