// The utilities a camera can open and the command kinds a request can run:
// one row per utility and per command kind.
#ifndef TOOLS_PA_SIM_UTILITIES_H
#define TOOLS_PA_SIM_UTILITIES_H

#include <memory>
#include <string>
#include <vector>

#include "tools/pa_sim/ScenarioNode.h"
#include "tools/pa_sim/SimCommand.h"

namespace pa_sim {

// Builds the record the host hands to Initialize for a utility; the session keeps
// it alive until the camera closes.
class InitRecipe {
public:
    virtual ~InitRecipe() = default;
    virtual std::shared_ptr<void> Make() const = 0;
};

// Reads a camera's settings for a utility (the camera's member named after the
// utility; null when the camera has none).
using InitParser = std::unique_ptr<InitRecipe> (*)(const ScenarioNode* settings);
using CommandParser = std::unique_ptr<SimCommand> (*)(const ScenarioNode& command);

struct UtilityRow {
    const char* name;
    int type;
    InitParser parseInit;  // null: Initialize is called with a null record, no settings
};

struct CommandRow {
    const char* kind;
    int type;
    CommandParser parse;
};

const UtilityRow* FindUtility(const std::string& name);
const UtilityRow* FindUtility(int type);
const CommandRow* FindCommand(const std::string& kind);
// The names, in table order, for messages.
std::vector<std::string> UtilityNames();
std::vector<std::string> CommandKinds();

}  // namespace pa_sim

#endif
