// The top page above a set of scenario folders: a table of the scenarios, then
// each scenario's section (what fired, its requests' corrections and JPEGs with
// their EXIF, its pictures), built from each folder's report.json. Self-contained:
// inline CSS, no scripts, links only to files beside the page.
#ifndef TOOLS_PA_SIM_INDEXPAGE_H
#define TOOLS_PA_SIM_INDEXPAGE_H

#include <stdexcept>
#include <string>

namespace pa_sim {

// The folder given to WriteIndexPage cannot hold a top page: no scenario folder,
// an unreadable report.json, or an index.html that pa-sim did not write.
class IndexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes `folder`/index.html over every subfolder that holds a report.json, in
// name order; returns the page's path. Throws IndexError as described above and
// std::runtime_error when the file cannot be written.
std::string WriteIndexPage(const std::string& folder);

}  // namespace pa_sim

#endif
