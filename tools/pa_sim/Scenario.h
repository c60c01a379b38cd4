// A loaded and checked scenario: device, cameras and requests with their commands.
#ifndef TOOLS_PA_SIM_SCENARIO_H
#define TOOLS_PA_SIM_SCENARIO_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/pa_sim/SimCommand.h"
#include "tools/pa_sim/Utilities.h"

namespace pa_sim {

// One metadata value, encoded as the host stores it.
struct MetadataEntry {
    std::string section;  // kAndroidSection for standard tags
    std::string name;
    uint32_t androidId = 0;  // standard tags only
    std::vector<uint8_t> bytes;
    nlohmann::json shown;  // the value as the scenario gave it, for the report
};

// What the host's services answer (NIMBCapability, NIMBProxy).
struct HostState {
    std::optional<bool> cameraFlag;
    std::optional<int> sceneMode;
    std::optional<int> lensFacing;
};

struct OpenedUtility {
    int type;
    std::shared_ptr<const InitRecipe> init;  // null: Initialize with a null record
};

struct Camera {
    std::string name;
    unsigned long key = 0;
    std::vector<OpenedUtility> utilities;  // opened in this order
};

struct PlannedCommand {
    std::string kind;
    std::unique_ptr<SimCommand> command;
};

struct Request {
    std::string name;
    unsigned long key = 0;
    std::vector<MetadataEntry> metadata;
    HostState host;
    std::vector<PlannedCommand> commands;
};

struct Scenario {
    std::string name;
    std::string description;
    std::string timezone;  // every local time of the run is in this zone
    std::vector<MetadataEntry> staticMetadata;
    HostState host;
    std::vector<Camera> cameras;
    std::vector<Request> requests;
};

}  // namespace pa_sim

#endif
