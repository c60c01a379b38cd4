#include "tools/pa_sim/IndexPage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "tools/pa_sim/Markup.h"

namespace pa_sim {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPageName = "index.html";
constexpr const char* kReportName = "report.json";
// Marks a page as written here, so the top page replaces only its own kind.
constexpr const char* kGeneratorTag = "<meta name=\"generator\" content=\"pa-sim\">";

constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:1.5em;color:#202020;max-width:1400px}"
    "h1{font-size:1.5em}h2{font-size:1.25em;border-top:1px solid #ccc;padding-top:.8em;margin-top:1.5em}"
    "h3{font-size:1.05em}p.description{max-width:60em}"
    "table{border-collapse:collapse;font-size:.85em;margin:.4em 0}"
    "td,th{border:1px solid #ccc;padding:2px 6px;text-align:left;vertical-align:top}"
    "th{background:#f0f0f0}td.value{font-family:monospace;max-width:40em;overflow-wrap:anywhere}"
    "figure{margin:.6em 0}figcaption{font-family:monospace;font-size:.85em}"
    "img.jpeg{max-width:480px;border:1px solid #999}img.picture{max-width:100%;border:1px solid #ccc}"
    "td.name{white-space:nowrap}p.links a{margin-right:1em}";

enum class FileKind { Jpeg, Picture, Other };

FileKind KindOf(const std::string& name)
{
    const std::string extension = fs::path(name).extension().string();
    if (extension == ".jpg" || extension == ".jpeg") {
        return FileKind::Jpeg;
    }
    return extension == ".svg" || extension == ".png" ? FileKind::Picture : FileKind::Other;
}

// A relative link: each byte outside the unreserved set and '/' percent-encoded.
std::string Href(const std::string& path)
{
    std::string encoded;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            encoded += c;
        } else {
            char escape[4];
            std::snprintf(escape, sizeof(escape), "%%%02X", byte);
            encoded += escape;
        }
    }
    return MarkupText(encoded);
}

std::string Cell(const nlohmann::json& value)
{
    return MarkupText(value.is_string() ? value.get<std::string>() : value.dump());
}

std::string TextOf(const nlohmann::json& report, const char* key)
{
    const auto found = report.find(key);
    return found != report.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The tags written into a JPEG, one row per tag, a column per field the report holds.
void ExifTable(std::ostringstream& out, const nlohmann::json& writes)
{
    std::vector<std::string> columns;
    for (const nlohmann::json& write : writes) {
        for (const auto& [key, value] : write.items()) {
            if (std::find(columns.begin(), columns.end(), key) == columns.end()) {
                columns.push_back(key);
            }
        }
    }
    out << "<details open><summary>EXIF tags written (" << writes.size()
        << ")</summary>\n<table><tr>";
    for (const std::string& column : columns) {
        out << "<th>" << MarkupText(column) << "</th>";
    }
    out << "</tr>\n";
    for (const nlohmann::json& write : writes) {
        out << "<tr>";
        for (const std::string& column : columns) {
            const auto field = write.find(column);
            out << "<td class=\"value\">" << (field != write.end() ? Cell(*field) : std::string()) << "</td>";
        }
        out << "</tr>\n";
    }
    out << "</table></details>\n";
}

void FileEntry(std::ostringstream& out, const std::string& base, const std::string& file)
{
    const std::string href = Href(base + file);
    switch (KindOf(file)) {
    case FileKind::Jpeg:
        out << "<figure><a href=\"" << href << "\"><img class=\"jpeg\" src=\"" << href << "\" alt=\""
            << MarkupText(file) << "\"></a><figcaption>" << MarkupText(file) << "</figcaption></figure>\n";
        break;
    case FileKind::Picture:
        out << "<figure><a href=\"" << href << "\"><img class=\"picture\" src=\"" << href << "\" alt=\""
            << MarkupText(file) << "\"></a><figcaption>" << MarkupText(file) << "</figcaption></figure>\n";
        break;
    case FileKind::Other:
        out << "<p><a href=\"" << href << "\">" << MarkupText(file) << "</a></p>\n";
        break;
    }
}

const nlohmann::json& ArrayAt(const nlohmann::json& object, const char* key)
{
    static const nlohmann::json kEmpty = nlohmann::json::array();
    const auto found = object.find(key);
    return found != object.end() && found->is_array() ? *found : kEmpty;
}

// One scenario: its reports, per command its files (a JPEG with its EXIF
// table), then the run's pictures. `base` prefixes every link.
std::string Section(const nlohmann::json& report, const std::string& anchor, const std::string& base)
{
    std::ostringstream out;
    out << "<h2 id=\"" << Href(anchor) << "\">" << MarkupText(TextOf(report, "scenario")) << "</h2>\n";
    out << "<p class=\"description\">" << MarkupText(TextOf(report, "description")) << "</p>\n";
    out << "<p class=\"links\">";
    if (!base.empty()) {
        out << "<a href=\"" << Href(base + kPageName) << "\">scenario page</a>";
    }
    out << "<a href=\"" << Href(base + "report.txt") << "\">report.txt</a><a href=\"" << Href(base + kReportName)
        << "\">report.json</a></p>\n";
    const nlohmann::json& requests = ArrayAt(report, "requests");
    for (size_t r = 0; r < requests.size(); ++r) {
        for (const nlohmann::json& command : ArrayAt(requests[r], "commands")) {
            const nlohmann::json& files = ArrayAt(command, "files");
            if (files.empty()) {
                continue;
            }
            out << "<h3>Request " << r + 1 << " " << MarkupText(TextOf(requests[r], "name")) << ": "
                << MarkupText(TextOf(command, "kind")) << "</h3>\n";
            for (const nlohmann::json& file : files) {
                FileEntry(out, base, file.is_string() ? file.get<std::string>() : file.dump());
                if (KindOf(file.is_string() ? file.get<std::string>() : "") == FileKind::Jpeg) {
                    ExifTable(out, ArrayAt(command, "exif"));
                }
            }
        }
    }
    const nlohmann::json& pictures = ArrayAt(report, "files");
    if (!pictures.empty()) {
        out << "<h3>Pictures</h3>\n";
        for (const nlohmann::json& file : pictures) {
            FileEntry(out, base, file.is_string() ? file.get<std::string>() : file.dump());
        }
    }
    return out.str();
}

std::string Page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">" + std::string(kGeneratorTag) +
           "<title>" + MarkupText(title) + "</title><style>" + kStyle + "</style></head>\n<body>\n<h1>" +
           MarkupText(title) + "</h1>\n" + body + "</body></html>\n";
}

// Writes a new file beside the page and renames it, so a reader never sees half
// a page and no other file is replaced.
void Save(const fs::path& path, const std::string& page)
{
    std::string name = path.string() + ".tmp-XXXXXX";
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        throw std::runtime_error("cannot write beside " + path.string());
    }
    // A page others may read, as an ordinary file would be.
    fchmod(descriptor, 0644);
    close(descriptor);
    const fs::path temporary = name;
    std::error_code error;
    {
        std::ofstream out(temporary);
        out << page;
        if (!out.good()) {
            fs::remove(temporary, error);
            throw std::runtime_error("cannot write " + temporary.string());
        }
    }
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, error);
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace

void WriteScenarioPage(const nlohmann::json& report, const std::string& folder)
{
    Save(fs::path(folder) / kPageName, Page("pa-sim: " + TextOf(report, "scenario"), Section(report, "scenario", "")));
}

std::string WriteIndexPage(const std::string& folder)
{
    const fs::path page = fs::path(folder) / kPageName;
    std::error_code error;
    if (fs::exists(page, error)) {
        std::ifstream existing(page);
        const std::string text((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
        if (text.find(kGeneratorTag) == std::string::npos) {
            throw IndexError(page.string() + ": not a page pa-sim wrote; left as it is");
        }
    }
    std::vector<fs::path> scenarios;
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
    std::sort(scenarios.begin(), scenarios.end());

    std::ostringstream contents;
    std::ostringstream sections;
    contents << "<table><tr><th>scenario</th><th>JPEGs</th><th>pictures</th><th>description</th></tr>\n";
    for (const fs::path& scenario : scenarios) {
        const fs::path reportPath = scenario / kReportName;
        std::ifstream in(reportPath);
        const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
        if (report.is_discarded() || !report.is_object()) {
            throw IndexError(reportPath.string() + ": not a pa-sim report");
        }
        size_t jpegs = 0;
        for (const nlohmann::json& request : ArrayAt(report, "requests")) {
            for (const nlohmann::json& command : ArrayAt(request, "commands")) {
                for (const nlohmann::json& file : ArrayAt(command, "files")) {
                    jpegs += file.is_string() && KindOf(file.get<std::string>()) == FileKind::Jpeg ? 1 : 0;
                }
            }
        }
        const std::string anchor = scenario.filename().string();
        contents << "<tr><td class=\"name\"><a href=\"#" << Href(anchor) << "\">" << MarkupText(TextOf(report, "scenario"))
                 << "</a></td><td>" << jpegs
                 << "</td><td>" << ArrayAt(report, "files").size() << "</td><td>"
                 << MarkupText(TextOf(report, "description")) << "</td></tr>\n";
        sections << Section(report, anchor, anchor + "/");
    }
    contents << "</table>\n";
    const fs::path named = fs::absolute(folder).lexically_normal();
    const std::string title = (named.has_filename() ? named : named.parent_path()).filename().string();
    Save(page, Page("pa-sim runs in " + title, contents.str() + sections.str()));
    return page.string();
}

}  // namespace pa_sim
