// Where a run's records go as they complete: report.json, report.txt and the
// scenario page, with the summary of what fired counted along the way and the
// EIS plot drawn at the end. Memory holds one request at a time.
#ifndef TOOLS_PA_SIM_RUNOUTPUT_H
#define TOOLS_PA_SIM_RUNOUTPUT_H

#include <string>

#include "tools/pa_sim/ReportWriter.h"
#include "tools/pa_sim/RunSummary.h"
#include "tools/pa_sim/ScenarioPage.h"
#include "tools/pa_sim/Session.h"

namespace pa_sim {

class RunOutput : public RunSink {
public:
    // Throws std::runtime_error when a file cannot be written, here and below.
    explicit RunOutput(const std::string& folder);

    void Opened(const RunRecord& run) override;
    void Request(const RequestRecord& request) override;
    // After the run: the EIS plot (added to the run's files), the reports' end
    // and the page.
    void Finish(RunRecord& run);

private:
    std::string m_folder;
    ReportWriter m_reports;
    ScenarioPage m_page;
    RunSummary m_summary;
    size_t m_requests = 0;
};

}  // namespace pa_sim

#endif
