/*
 * Builds one HTML page from the report.json files of a folder's direct subfolders. WriteIndexPage
 * first checks that it may replace an existing page, then lists and sorts the scenario folders,
 * and fills a contents table and the sections it links to in a single pass. The page file is
 * opened only after every report has been parsed, so a bad report leaves an earlier page
 * untouched.
 */
#include "tools/pa_sim/IndexPage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/pa_sim/Markup.h"
#include "tools/pa_sim/PageFile.h"
#include "tools/pa_sim/PageParts.h"

namespace pa_sim {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPageName = "index.html";
constexpr const char* kReportName = "report.json";

// One scenario: what fired, its requests, then the run's pictures. `base`
// prefixes every link.
void Section(std::ostream& out, const nlohmann::json& report, const std::string& anchor, const std::string& base)
{
    ScenarioHeading(out, report, anchor, base);
    SummarySection(out, report);
    const nlohmann::json& requests = ArrayAt(report, "requests");
    for (size_t r = 0; r < requests.size(); ++r) {
        RequestSection(out, r + 1, requests[r], base);
    }
    PicturesSection(out, ArrayAt(report, "files"), base);
}

}  // namespace

std::string WriteIndexPage(const std::string& folder)
{
    const fs::path page = fs::path(folder) / kPageName;
    std::error_code error;
    if (fs::exists(page, error)) {
        std::ifstream existing(page);
        const std::string text((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
        // An empty index.html carries no tag either and is also refused.
        if (text.find(kGeneratorTag) == std::string::npos) {
            throw IndexError(page.string() + ": not a page pa-sim wrote; left as it is");
        }
    }
    std::vector<fs::path> scenarios;
    // The error-code overloads end the loop instead of throwing; a failure to open the folder and
    // one while stepping both reach the check after the loop.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (entry->is_directory() && fs::is_regular_file(entry->path() / kReportName)) {
            scenarios.push_back(entry->path());
        }
    }
    if (error) {
        throw IndexError(folder + ": cannot list the folder: " + error.message());
    }
    if (scenarios.empty()) {
        throw IndexError(folder + ": no scenario folder (a subfolder with " + kReportName + ")");
    }
    // Directory iteration has no defined order, so sorting is what keeps the page the same from
    // run to run.
    std::sort(scenarios.begin(), scenarios.end());

    std::ostringstream contents;
    std::ostringstream sections;
    contents << "<table><tr><th>scenario</th><th>JPEGs</th><th>pictures</th><th>description</th></tr>\n";
    for (const fs::path& scenario : scenarios) {
        const fs::path reportPath = scenario / kReportName;
        std::ifstream in(reportPath);
        // With false as the last argument, a syntax error gives a discarded value instead of an
        // exception. A report that could not be opened reads as empty input and is caught by the
        // same check.
        const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
        if (report.is_discarded() || !report.is_object()) {
            throw IndexError(reportPath.string() + ": not a pa-sim report");
        }
        size_t jpegs = 0;
        for (const nlohmann::json& request : ArrayAt(report, "requests")) {
            for (const nlohmann::json& command : ArrayAt(request, "commands")) {
                for (const nlohmann::json& file : ArrayAt(command, "files")) {
                    // An entry that is not a string counts as 0; the test comes first because get
                    // would throw on it.
                    jpegs += file.is_string() && KindOf(file.get<std::string>()) == FileKind::Jpeg ? 1 : 0;
                }
            }
        }
        // The folder name serves as both link target and path prefix: "night" gives the anchor
        // "night" and links that begin with "night/".
        const std::string anchor = scenario.filename().string();
        contents << "<tr><td class=\"name\"><a href=\"#" << Href(anchor) << "\">"
                 << MarkupText(TextOf(report, "scenario")) << "</a></td><td>" << jpegs << "</td><td>"
                 << ArrayAt(report, "files").size() << "</td><td>" << MarkupText(TextOf(report, "description"))
                 << "</td></tr>\n";
        Section(sections, report, anchor, anchor + "/");
    }
    contents << "</table>\n";
    // A path that ends in a slash or a dot has no last name after normalising, so the parent's is
    // used: "/a/runs/" and "/a/runs/." both give "runs".
    const fs::path named = fs::absolute(folder).lexically_normal();
    const std::string title = (named.has_filename() ? named : named.parent_path()).filename().string();
    PageFile file(page);
    file.Out() << PageHead("pa-sim runs in " + title) << contents.str() << sections.str() << PageTail();
    file.Commit();
    return page.string();
}

}  // namespace pa_sim
