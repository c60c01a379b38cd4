// What fired over a run, counted request by request from report.json's
// records: each correction (command kind and field), each gate line, each tag
// read absent, the warnings, and per EIS frame its margin, requested and
// limited shift.
#ifndef TOOLS_PA_SIM_RUNSUMMARY_H
#define TOOLS_PA_SIM_RUNSUMMARY_H

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pa_sim {

class RunSummary {
public:
    // One request as report.json holds it; `index` is its 1-based number.
    void Add(size_t index, const nlohmann::json& request);

    // {"corrections": [{kind, field, count}], "gates": [{line, count}],
    //  "absent": [{tag, count}], "warnings": N, "eis": [{request, name, margin, requested, limited}]},
    // each list in the order first seen.
    nlohmann::json Json() const;

    bool HasEisFrames() const { return !m_eis.empty(); }
    const nlohmann::json& EisFrames() const { return m_eis; }

private:
    // Counts per key, in the order first seen.
    class Tally {
    public:
        void Count(const nlohmann::json& key);
        const nlohmann::json& Rows() const { return m_rows; }

    private:
        std::map<std::string, size_t> m_index;
        nlohmann::json m_rows = nlohmann::json::array();
    };

    Tally m_corrections;
    Tally m_gates;
    Tally m_absent;
    size_t m_warnings = 0;
    nlohmann::json m_eis = nlohmann::json::array();
};

}  // namespace pa_sim

#endif
