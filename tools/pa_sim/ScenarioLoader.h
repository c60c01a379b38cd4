// Reads a scenario file into a checked Scenario.
//
// Everything is checked before anything runs: the JSON syntax, every field's
// type, the tags (known vendor tags by section and name, Android tags by name or
// id), the command kinds and the instance keys (every request names a camera
// that opens the utilities its commands use). A fault throws ScenarioError
// "file:line:column: what was expected".
#ifndef TOOLS_PA_SIM_SCENARIOLOADER_H
#define TOOLS_PA_SIM_SCENARIOLOADER_H

#include <string>

#include "tools/pa_sim/Scenario.h"
#include "tools/pa_sim/ScenarioNode.h"

namespace pa_sim {

Scenario LoadScenario(const std::string& path);

// The scenario's name as a file name: the "name" field, else the file's stem.
std::string ScenarioStem(const std::string& path);

}  // namespace pa_sim

#endif
