/*
 * Sends each completed request to the reports as a record, and to the summary and the page as the
 * same JSON under the same number, starting at 1. Opened comes first and Finish last.
 */
#include "tools/pa_sim/RunOutput.h"

#include "tools/pa_sim/EisPlot.h"

namespace pa_sim {

RunOutput::RunOutput(const std::string& folder) : m_folder(folder), m_reports(folder), m_page(folder) {}

void RunOutput::Opened(const RunRecord& run)
{
    m_reports.Begin(run);
}

void RunOutput::Request(const RequestRecord& request)
{
    ++m_requests;
    m_reports.Request(request);
    const nlohmann::json json = RequestJson(request);
    m_summary.Add(m_requests, json);
    m_page.Request(m_requests, json);
}

void RunOutput::Finish(RunRecord& run)
{
    // The plot must join run.files before the reports and the page are finished from that run.
    if (m_summary.HasEisFrames()) {
        run.files.push_back(DrawEisPlot(m_summary.EisFrames(), m_folder));
    }
    const nlohmann::json summary = m_summary.Json();
    m_reports.End(run, summary);
    m_page.Finish({{"scenario", run.scenario},
                   {"description", run.description},
                   {"files", run.files},
                   {"warnings", run.warnings},
                   {"summary", summary}});
}

}  // namespace pa_sim
