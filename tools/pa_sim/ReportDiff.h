// Compares the report.json of two runs, to check a library change against a
// scenario: per section (the run's opening and closing, each request, each
// command of a request) the lines that differ, in unified form.
//
// The comparison knows only the report's outline (requests holding commands);
// below it every value is flattened generically into "path: value" lines, so
// fields a report gains need no change here. Elements of a list that carry a
// name ("field", "name", "tag", "camera" or "kind") are labelled by it, so an
// inserted element shows as added lines rather than shifting the others. Log
// lines compare by priority, tag and text: their time, process and thread ids,
// the source line in the text and addresses (hex numbers above 32 bits, or the
// labels stable runs print) are left out.
#ifndef TOOLS_PA_SIM_REPORTDIFF_H
#define TOOLS_PA_SIM_REPORTDIFF_H

#include <string>

#include <nlohmann/json.hpp>

namespace pa_sim {

// The differences of `before` to `after` as a unified text headed by the two
// labels, or empty when the reports agree.
std::string ReportDifferences(const nlohmann::json& before, const nlohmann::json& after, const std::string& beforeLabel,
                              const std::string& afterLabel);

}  // namespace pa_sim

#endif
