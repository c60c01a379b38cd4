// A scenario folder's index.html, written as the run goes: each request's
// section is appended to a scratch file beside the page as the request
// completes, and Finish writes the page with the run's summary (known only at
// the end) before those sections and the pictures after them.
#ifndef TOOLS_PA_SIM_SCENARIOPAGE_H
#define TOOLS_PA_SIM_SCENARIOPAGE_H

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace pa_sim {

class ScenarioPage {
public:
    // Throws std::runtime_error when the scratch file cannot be written, here
    // and in each call below.
    explicit ScenarioPage(const std::string& folder);
    ~ScenarioPage();
    ScenarioPage(const ScenarioPage&) = delete;
    ScenarioPage& operator=(const ScenarioPage&) = delete;

    // Request `index` (1-based) as report.json holds it.
    void Request(size_t index, const nlohmann::json& request);
    // `report`: report.json's fields but the requests (scenario, description,
    // files, warnings, summary).
    void Finish(const nlohmann::json& report);

private:
    std::string m_folder;
    std::string m_scratch;
    std::ofstream m_sections;
};

}  // namespace pa_sim

#endif
