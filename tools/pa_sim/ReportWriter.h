// Writes a run's report.json and report.txt as the run goes: the header and
// the cameras' opening first, each request as it completes, the closing and
// the pictures at the end, so the writer holds one request at a time.
#ifndef TOOLS_PA_SIM_REPORTWRITER_H
#define TOOLS_PA_SIM_REPORTWRITER_H

#include <fstream>
#include <string>

#include "tools/pa_sim/RunRecord.h"

namespace pa_sim {

// A log line as logcat prints it: "MM-DD HH:MM:SS.mmm  PID  TID P TAG: text".
std::string LogcatLine(const LogEntry& entry);

// One request as report.json holds it.
nlohmann::json RequestJson(const RequestRecord& request);

class ReportWriter {
public:
    // Creates report.json and report.txt in `folder`; throws std::runtime_error
    // when a file cannot be written, here and in each call below.
    explicit ReportWriter(const std::string& folder);

    // The scenario's name, description and the cameras' opening.
    void Begin(const RunRecord& run);
    void Request(const RequestRecord& request);
    // The cameras' closing, the pictures, the run's warnings and `summary`.
    void End(const RunRecord& run, const nlohmann::json& summary);

private:
    void Check();

    std::string m_folder;
    std::ofstream m_json;
    std::ofstream m_text;
    size_t m_requests = 0;
};

}  // namespace pa_sim

#endif
