// The metadata the library reads: a getDataList wrapped so that every tag it
// asks for is noted (found or absent) before the host stand-in's answer goes
// back, and the notes turned into the report's names and values.
#ifndef TOOLS_PA_SIM_METADATAREADS_H
#define TOOLS_PA_SIM_METADATAREADS_H

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform_adapter/utils/host/HostCallables.h"
#include "tools/pa_sim/Scenario.h"

namespace pa_sim {

struct MetadataRead {
    uint32_t tagId;  // as the library passed it, flags included
    bool found;
};

// `inner` with every call noted in the process-wide list that TakeMetadataReads drains.
GetDataListFunc RecordingReads(GetDataListFunc inner);

// The reads noted since the last call, in order.
std::vector<MetadataRead> TakeMetadataReads();

// One tag the library read, for the report: its name ("section/tag", or the
// Android name), where it was read from, and the value as the scenario gave it
// (null when absent).
struct ReadValue {
    std::string tag;
    std::string scope;  // "request" or "static"
    nlohmann::json value;
};

// Names each read tag once, in the order first read, with the value stored
// for it in `request` or `device` metadata.
class MetadataReadNames {
public:
    // Gives every tag the scenario may set its run-time id, so reads can be named.
    MetadataReadNames();

    std::vector<ReadValue> Describe(const std::vector<MetadataRead>& reads, const std::vector<MetadataEntry>& request,
                                    const std::vector<MetadataEntry>& device) const;

    // The names of the `entries` whose tag is none of `readIds` (ids without flags).
    static std::vector<std::string> Unread(const std::set<uint32_t>& readIds,
                                           const std::vector<MetadataEntry>& entries);

private:
    struct Known {
        uint32_t id;  // without flags
        std::string section;
        std::string name;
        std::string shown;  // for tags the host publishes: what the report shows
    };
    std::vector<Known> m_known;
};

}  // namespace pa_sim

#endif
