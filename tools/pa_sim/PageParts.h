// The pieces the simulator's pages are made of, each built from report.json
// values: the page frame and its CSS, links, a request's section (warnings,
// corrections, JPEGs with their EXIF), the run's summary, the EIS frames and
// the pictures. Shared by the scenario page, written as the run goes, and the
// top page over many scenario folders.
#ifndef TOOLS_PA_SIM_PAGEPARTS_H
#define TOOLS_PA_SIM_PAGEPARTS_H

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

namespace pa_sim {

// Marks a page as written here, so the top page replaces only its own kind.
extern const char* const kGeneratorTag;

enum class FileKind { Jpeg, Picture, Other };
FileKind KindOf(const std::string& name);

// A relative link: each byte outside the unreserved set and '/' percent-encoded.
std::string Href(const std::string& path);

std::string TextOf(const nlohmann::json& object, const char* key);
// The array at `key`, or an empty one.
const nlohmann::json& ArrayAt(const nlohmann::json& object, const char* key);

// Everything of a page before its body's content, and after it.
std::string PageHead(const std::string& title);
std::string PageTail();

// The scenario's heading, description and links to its reports; `base`
// prefixes every link (empty on the scenario's own page).
void ScenarioHeading(std::ostream& out, const nlohmann::json& report, const std::string& anchor,
                     const std::string& base);
// What fired how often, and the EIS frames' table, from report.json's
// "warnings" and "summary" in `report`.
void SummarySection(std::ostream& out, const nlohmann::json& report);
// Request `index` (1-based): its warnings, its corrections, and each file it
// wrote (a JPEG with the EXIF read back from it and the writes); nothing when
// the request has none of those.
void RequestSection(std::ostream& out, size_t index, const nlohmann::json& request, const std::string& base);
void PicturesSection(std::ostream& out, const nlohmann::json& files, const std::string& base);

}  // namespace pa_sim

#endif
