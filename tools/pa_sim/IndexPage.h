// The HTML pages of a run's output: index.html in each scenario's folder (its
// reports, its JPEGs shown with the EXIF tags written into them, its pictures)
// and an index.html above a set of scenario folders that holds every scenario's
// section. Both are built from report.json values, self-contained: inline CSS,
// no scripts, links only to files beside the page.
#ifndef TOOLS_PA_SIM_INDEXPAGE_H
#define TOOLS_PA_SIM_INDEXPAGE_H

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace pa_sim {

// The folder given to WriteIndexPage cannot hold a top page: no scenario folder,
// an unreadable report.json, or an index.html that pa-sim did not write.
class IndexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The page of one scenario from its report; throws std::runtime_error when the
// file cannot be written.
void WriteScenarioPage(const nlohmann::json& report, const std::string& folder);

// Writes `folder`/index.html over every subfolder that holds a report.json, in
// name order; returns the page's path. Throws IndexError as described above and
// std::runtime_error when the file cannot be written.
std::string WriteIndexPage(const std::string& folder);

}  // namespace pa_sim

#endif
