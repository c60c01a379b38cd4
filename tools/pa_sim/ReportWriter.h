// Writes a run's report.json and report.txt.
#ifndef TOOLS_PA_SIM_REPORTWRITER_H
#define TOOLS_PA_SIM_REPORTWRITER_H

#include <string>

#include "tools/pa_sim/RunRecord.h"

namespace pa_sim {

// A log line as logcat prints it: "MM-DD HH:MM:SS.mmm  PID  TID P TAG: text".
std::string LogcatLine(const LogEntry& entry);

nlohmann::json ReportJson(const RunRecord& run);
std::string ReportText(const RunRecord& run);

// Writes report.json and report.txt into `folder`; throws std::runtime_error
// when a file cannot be written.
void WriteReports(const RunRecord& run, const std::string& folder);

}  // namespace pa_sim

#endif
