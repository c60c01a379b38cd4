// Readers of the small fixed-size arrays that command fields hold, the integer
// bounds they are checked against, and the note of a corrected value.
#ifndef TOOLS_PA_SIM_FIELDREADERS_H
#define TOOLS_PA_SIM_FIELDREADERS_H

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tools/pa_sim/RunRecord.h"
#include "tools/pa_sim/ScenarioNode.h"

namespace pa_sim {

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kUInt32Max = std::numeric_limits<uint32_t>::max();

// An array of exactly `count` integers within [low, high]; `shape` names it in
// the message ("expected [width, height], found 3 values").
std::vector<int64_t> ReadIntegers(const ScenarioNode& node, size_t count, int64_t low, int64_t high, const char* shape);
// An array of exactly `count` numbers.
std::vector<double> ReadNumbers(const ScenarioNode& node, size_t count, const char* shape);

// Records `field` as corrected when the library changed it.
template <typename T>
void NoteChange(CommandRecord& record, const std::string& field, const T& before, const T& after)
{
    if (!(before == after)) {
        record.corrections.push_back({field, nlohmann::json(before), nlohmann::json(after)});
    }
}

}  // namespace pa_sim

#endif
