/*
 * Reduces a run's request records to counts and a list of EIS frames, without keeping the
 * requests. Add walks one request's commands and feeds the tallies, which merge equal keys. Json
 * can be read at any point and gives the totals so far.
 */
#include "tools/pa_sim/RunSummary.h"

namespace pa_sim {

namespace {

constexpr const char* kCount = "count";

// Gives a shared null for an absent member or a non-object. Null has size 0 and iterates zero
// times, so lookups can be nested and looped over without checks.
const nlohmann::json& Field(const nlohmann::json& object, const char* key)
{
    static const nlohmann::json kNull;
    const auto found = object.find(key);
    return found != object.end() ? *found : kNull;
}

}  // namespace

void RunSummary::Tally::Count(const nlohmann::json& key)
{
    const std::string text = key.dump();
    // The index offered is that of the row about to be added; a known key keeps its old one.
    // Counting A, B, A leaves A in row 0 with 2 and B in row 1 with 1.
    const auto [at, inserted] = m_index.emplace(text, m_rows.size());
    if (inserted) {
        nlohmann::json row = key;
        row[kCount] = 0;
        m_rows.push_back(std::move(row));
    }
    m_rows[at->second][kCount] = m_rows[at->second][kCount].get<size_t>() + 1;
}

void RunSummary::Add(size_t index, const nlohmann::json& request)
{
    m_warnings += Field(request, "warnings").size();
    for (const nlohmann::json& command : Field(request, "commands")) {
        const nlohmann::json& kind = Field(command, "kind");
        for (const nlohmann::json& correction : Field(command, "corrections")) {
            m_corrections.Count({{"kind", kind}, {"field", Field(correction, "field")}});
        }
        for (const nlohmann::json& line : Field(command, "skipped")) {
            m_gates.Count({{"line", line}});
        }
        for (const nlohmann::json& read : Field(Field(command, "effective"), "metadata")) {
            // A read without a "value" member counts as absent too.
            if (Field(read, "value").is_null()) {
                m_absent.Count({{"tag", Field(read, "tag")}, {"scope", Field(read, "scope")}});
            }
        }
        const nlohmann::json& shift = Field(Field(command, "inputs"), "shift");
        if (kind == "eis_frame" && !shift.is_null()) {
            m_eis.push_back({{"request", index},
                             {"name", Field(request, "name")},
                             {"margin", Field(Field(command, "inputs"), "margin")},
                             {"requested", shift},
                             {"limited", Field(Field(command, "results"), "shift")}});
        }
    }
}

nlohmann::json RunSummary::Json() const
{
    return {{"corrections", m_corrections.Rows()},
            {"gates", m_gates.Rows()},
            {"absent", m_absent.Rows()},
            {"warnings", m_warnings},
            {"eis", m_eis}};
}

}  // namespace pa_sim
