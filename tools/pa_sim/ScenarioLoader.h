// Reads a scenario file into a checked Scenario.
//
// Everything is checked before anything runs: the JSON syntax, every field's
// type, the tags (known vendor tags by section and name, Android tags by name or
// id), the command kinds and the instance keys (every request names a camera
// that opens the utilities its commands use). A fault throws ScenarioError
// "file:line:column: what was expected".
#ifndef TOOLS_PA_SIM_SCENARIOLOADER_H
#define TOOLS_PA_SIM_SCENARIOLOADER_H

#include <memory>
#include <string>
#include <vector>

#include "tools/pa_sim/Scenario.h"
#include "tools/pa_sim/ScenarioNode.h"

namespace pa_sim {

Scenario LoadScenario(const std::string& path);
// The same checks on a source already read (the fuzz target's entry).
Scenario ParseScenario(std::shared_ptr<const ScenarioSource> source);

// The file's name without its folder and extension, the scenario's name when
// it sets none.
std::string ScenarioStem(const std::string& path);

// The entry for (section, tag name), or null.
const MetadataEntry* FindMetadataEntry(const std::vector<MetadataEntry>& entries, const std::string& section,
                                       const std::string& name);

// Why `name` cannot name the output folder out/<name> (too long, empty, "." or
// "..", holding '/' or NUL), or null when it is a single path component.
const char* NameFault(const std::string& name);

}  // namespace pa_sim

#endif
