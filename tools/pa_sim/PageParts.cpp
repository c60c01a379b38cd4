/*
 * Turns values of a parsed report into HTML fragments, streamed to the caller's output in reading
 * order. Lookups go through At, TextOf and ArrayAt, which answer a missing field with null, an
 * empty string or an empty array, so a partial report still gives a well-formed page. ValueText
 * then makes any JSON value readable, and Td, MarkupText or Href escapes report text just before
 * it is written; titles, column names and CSS classes are literals and go out as they are.
 * PageHead must come first and PageTail last, because one opens the body that the other closes. No
 * state is kept between calls.
 */
#include "tools/pa_sim/PageParts.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "tools/pa_sim/Markup.h"

namespace pa_sim {

// The extern declaration in the header gives this constant external linkage; a const pointer at
// namespace scope would otherwise be private to this source file.
const char* const kGeneratorTag = "<meta name=\"generator\" content=\"pa-sim\">";

namespace {

namespace fs = std::filesystem;

// Values wrap only between their parts (list items, words, groups of hex
// digits), never inside a number; MakerNote text keeps its line breaks.
constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:1.5em;color:#202020;max-width:1400px}"
    "h1{font-size:1.5em}h2{font-size:1.25em;border-top:1px solid #ccc;padding-top:.8em;margin-top:1.5em}"
    "h3{font-size:1.05em}h4{font-size:.95em;margin:.8em 0 .2em}p.description{max-width:60em}"
    "table{border-collapse:collapse;font-size:.85em;margin:.4em 0;max-width:100%}"
    "td,th{border:1px solid #ccc;padding:2px 6px;text-align:left;vertical-align:top}"
    "th{background:#f0f0f0}"
    "td.value{font-family:monospace;max-width:40em;white-space:pre-wrap;overflow-wrap:normal;word-break:keep-all}"
    "td.name,td.num{white-space:nowrap}td.num{font-family:monospace}"
    "tr.differs td{background:#fde8e8}td.mark{color:#b00020;font-weight:bold}"
    "p.warn{color:#8a4b00;font-family:monospace;margin:.2em 0}"
    "figure{margin:.6em 0}figcaption{font-family:monospace;font-size:.85em}"
    "img.jpeg{max-width:480px;border:1px solid #999}img.picture{max-width:100%;border:1px solid #ccc}"
    "p.links a{margin-right:1em}";

// Hex digits are grouped by this many, so a long byte string wraps between groups.
constexpr size_t kHexGroup = 8;

// Decides whether ValueText may split a string. Eight digits or fewer already fit one group, an
// odd length cannot be whole bytes, and one other character is enough to refuse: "0x12345678"
// stays in one piece because of its x.
bool IsHexRun(const std::string& text)
{
    if (text.size() <= kHexGroup || text.size() % 2 != 0) {
        return false;
    }
    for (const char c : text) {
        // The cast matters: std::isxdigit is undefined for negative values, which a plain char can
        // hold for non-ASCII text.
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

// A value as a cell shows it: lists and objects with a space after each
// separator, long hex strings in groups.
std::string ValueText(const nlohmann::json& value)
{
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (!IsHexRun(text)) {
            return text;
        }
        std::string grouped;
        // Eighteen digits such as 00112233445566778A become "00112233 44556677 8A": substr clamps
        // the last group to what is left, and the space goes before each group but the first, so
        // none trails.
        for (size_t at = 0; at < text.size(); at += kHexGroup) {
            grouped += (at == 0 ? "" : " ") + text.substr(at, kHexGroup);
        }
        return grouped;
    }
    // Lists and objects recurse, so hex strings nested inside them are grouped too. The result is
    // for reading, not parsing: strings and keys carry no quotes, and a null item leaves a gap, as
    // in "[1, ]".
    if (value.is_array()) {
        std::string text = "[";
        for (size_t i = 0; i < value.size(); ++i) {
            text += (i == 0 ? "" : ", ") + ValueText(value[i]);
        }
        return text + "]";
    }
    if (value.is_object()) {
        std::string text = "{";
        for (auto it = value.begin(); it != value.end(); ++it) {
            text += (it == value.begin() ? "" : ", ") + it.key() + ": " + ValueText(it.value());
        }
        return text + "}";
    }
    // Null, which is also what At gives for a missing field, leaves the cell blank instead of
    // showing the word null; numbers and booleans print as JSON.
    return value.is_null() ? std::string() : value.dump();
}

// Only the text is escaped. The class name is written raw, so it must stay a literal, and it
// should be one that kStyle has a rule for if it is to have an effect.
std::string Td(const char* cls, const std::string& text)
{
    return std::string("<td class=\"") + cls + "\">" + MarkupText(text) + "</td>";
}

// Returns a reference, not a copy: either into `object`, which must therefore outlive the result,
// or to a static null. Calling find on a JSON value that is no object gives end(), so looking a
// key up in a null, a list or a number also yields null and lookups can be chained.
const nlohmann::json& At(const nlohmann::json& object, const char* key)
{
    static const nlohmann::json kNull;
    const auto found = object.find(key);
    return found != object.end() ? *found : kNull;
}

void HeaderRow(std::ostream& out, std::initializer_list<const char*> names)
{
    out << "<tr>";
    for (const char* name : names) {
        out << "<th>" << name << "</th>";
    }
    out << "</tr>\n";
}

// The tags written through setEXIFTagInfo: name and tag first, then how the
// host stored the value, and whether the JPEG holds it (and why not).
void ExifWritesTable(std::ostream& out, const nlohmann::json& writes)
{
    out << "<h4>setEXIFTagInfo writes (" << writes.size() << ")</h4>\n<table>";
    HeaderRow(out, {"name", "tag", "host tag id", "type", "count", "copy", "value", "meaning", "in the JPEG"});
    for (const nlohmann::json& write : writes) {
        // Compared with false rather than tested for true, so an entry without the field counts as
        // kept.
        const bool kept = At(write, "kept") != false;
        out << "<tr>" << Td("name", TextOf(write, "name")) << Td("num", TextOf(write, "tag"))
            << Td("num", TextOf(write, "tagId")) << Td("name", TextOf(write, "type"))
            << Td("num", ValueText(At(write, "count"))) << Td("num", ValueText(At(write, "copy")))
            << Td("value", ValueText(At(write, "value"))) << Td("value", TextOf(write, "meaning"))
            << Td("value", kept ? "kept" : "not kept: " + TextOf(write, "notKept")) << "</tr>\n";
    }
    out << "</table>\n";
}

// The JPEG's EXIF as read back from the file, beside the value written for
// the tag; a row whose file value is not the written one is marked.
void FileExifTable(std::ostream& out, const nlohmann::json& rows)
{
    out << "<h4>EXIF in the file (" << rows.size()
        << " tags; marked: differs from the setEXIFTagInfo write)</h4>\n<table>";
    HeaderRow(out, {"name", "tag", "IFD", "type", "count", "in the file", "written", ""});
    for (const nlohmann::json& row : rows) {
        // The opposite default to "kept" above: a row is marked only when the field is present and
        // true.
        const bool differs = At(row, "differs") == true;
        const nlohmann::json& value = At(row, "value");
        out << (differs ? "<tr class=\"differs\">" : "<tr>") << Td("name", TextOf(row, "name"))
            << Td("num", TextOf(row, "tag")) << Td("name", TextOf(row, "ifd")) << Td("name", TextOf(row, "type"))
            << Td("num", ValueText(At(row, "count")))
            << Td("value", value.is_null() ? "(not in the file)" : ValueText(value))
            << Td("value", ValueText(At(row, "written"))) << Td("mark", differs ? "differs" : "") << "</tr>\n";
    }
    out << "</table>\n";
}

// Writes one file as a picture or, for kinds a browser is not asked to draw, as a plain link.
// `base` goes into the link only; the caption and the alt text show the bare file name.
void FileEntry(std::ostream& out, const std::string& base, const std::string& file)
{
    const std::string href = Href(base + file);
    const FileKind kind = KindOf(file);
    if (kind == FileKind::Other) {
        out << "<p><a href=\"" << href << "\">" << MarkupText(file) << "</a></p>\n";
        return;
    }
    // The image is wrapped in a link to the same file because kStyle limits its displayed width;
    // following the link opens it at full size.
    out << "<figure><a href=\"" << href << "\"><img class=\"" << (kind == FileKind::Jpeg ? "jpeg" : "picture")
        << "\" src=\"" << href << "\" alt=\"" << MarkupText(file) << "\"></a><figcaption>" << MarkupText(file)
        << "</figcaption></figure>\n";
}

// Each string in `keys` serves as both column heading and field name, so headings and cells cannot
// get out of step. The last column always comes from "count". With no rows even the title is left
// out.
void CountTable(std::ostream& out, const char* title, const nlohmann::json& rows,
                std::initializer_list<const char*> keys)
{
    if (rows.empty()) {
        return;
    }
    out << "<h4>" << title << "</h4>\n<table><tr>";
    for (const char* key : keys) {
        out << "<th>" << key << "</th>";
    }
    out << "<th>times</th></tr>\n";
    for (const nlohmann::json& row : rows) {
        out << "<tr>";
        for (const char* key : keys) {
            out << Td("value", ValueText(At(row, key)));
        }
        out << Td("num", ValueText(At(row, "count"))) << "</tr>\n";
    }
    out << "</table>\n";
}

}  // namespace

// The extension includes its dot and is compared case-sensitively, so "a.jpg" is a JPEG while
// "a.JPG" is Other. A name that is nothing but ".jpg" has no extension by the rules of
// std::filesystem and is Other as well.
FileKind KindOf(const std::string& name)
{
    const std::string extension = fs::path(name).extension().string();
    if (extension == ".jpg" || extension == ".jpeg") {
        return FileKind::Jpeg;
    }
    return extension == ".svg" || extension == ".png" ? FileKind::Picture : FileKind::Other;
}

// Works byte by byte, so "a b#1.jpg" becomes "a%20b%231.jpg" and a UTF-8 letter becomes several
// escapes. The percent sign is itself encoded, which means a path must be passed in raw: encoding
// it twice would change the link.
std::string Href(const std::string& path)
{
    std::string encoded;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            encoded += c;
        } else {
            // Room for the percent sign, two hex digits and the terminating null. `byte` is
            // unsigned, so the value never needs more than two digits.
            char escape[4];
            std::snprintf(escape, sizeof(escape), "%%%02X", byte);
            encoded += escape;
        }
    }
    return MarkupText(encoded);
}

// A number or boolean at `key` also gives an empty string; use ValueText with At for fields that
// may not be text.
std::string TextOf(const nlohmann::json& object, const char* key)
{
    const nlohmann::json& found = At(object, key);
    return found.is_string() ? found.get<std::string>() : std::string();
}

// The empty array is static, so the returned reference can be looped over directly. A value of
// another type is treated like a missing one.
const nlohmann::json& ArrayAt(const nlohmann::json& object, const char* key)
{
    static const nlohmann::json kEmpty = nlohmann::json::array();
    const nlohmann::json& found = At(object, key);
    return found.is_array() ? found : kEmpty;
}

std::string PageHead(const std::string& title)
{
    // One operand must be a std::string here, as two character pointers cannot be added. The style
    // sheet is embedded, so the page needs no CSS file next to it.
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">" + std::string(kGeneratorTag) +
           "<title>" + MarkupText(title) + "</title><style>" + kStyle + "</style></head>\n<body>\n<h1>" +
           MarkupText(title) + "</h1>\n";
}

std::string PageTail()
{
    return "</body></html>\n";
}

void ScenarioHeading(std::ostream& out, const nlohmann::json& report, const std::string& anchor,
                     const std::string& base)
{
    out << "<h2 id=\"" << Href(anchor) << "\">" << MarkupText(TextOf(report, "scenario")) << "</h2>\n";
    out << "<p class=\"description\">" << MarkupText(TextOf(report, "description")) << "</p>\n";
    out << "<p class=\"links\">";
    // On the scenario's own page this link would lead back to itself. `base` is joined as plain
    // text, so it has to end with a slash: "run1/" gives "run1/index.html".
    if (!base.empty()) {
        out << "<a href=\"" << Href(base + "index.html") << "\">scenario page</a>";
    }
    out << "<a href=\"" << Href(base + "report.txt") << "\">report.txt</a><a href=\"" << Href(base + "report.json")
        << "\">report.json</a></p>\n";
}

// Draws on two different "warnings": the report's own is a list of texts, the summary's is a
// count. Each table drops out when it has nothing to show, but the heading is always written.
void SummarySection(std::ostream& out, const nlohmann::json& report)
{
    const nlohmann::json& summary = At(report, "summary");
    out << "<h3>What fired</h3>\n";
    for (const nlohmann::json& warning : ArrayAt(report, "warnings")) {
        out << "<p class=\"warn\">WARN " << MarkupText(ValueText(warning)) << "</p>\n";
    }
    const nlohmann::json& warnings = At(summary, "warnings");
    // The type test has to come first: a missing count is null, and null also compares unequal to
    // 0.
    if (warnings.is_number() && warnings != 0) {
        out << "<p class=\"warn\">" << warnings.dump()
            << " request metadata tags the library never read (WARN lines under their requests)</p>\n";
    }
    CountTable(out, "Corrections", ArrayAt(summary, "corrections"), {"kind", "field"});
    CountTable(out, "Gates that skipped a step", ArrayAt(summary, "gates"), {"line"});
    CountTable(out, "Tags read and absent (the library skips what needs them or takes a default)",
               ArrayAt(summary, "absent"), {"tag", "scope"});
    const nlohmann::json& eis = ArrayAt(summary, "eis");
    // Returning here is possible only because the EIS table comes last; a section added below it
    // would be skipped for runs without EIS frames.
    if (eis.empty()) {
        return;
    }
    out << "<h4>EIS frames (marked: the library limited the shift)</h4>\n<table>";
    HeaderRow(out, {"request", "name", "margin", "requested shift", "limited shift"});
    for (const nlohmann::json& frame : eis) {
        // Compares whole JSON values, so a shift held as a list differs as soon as one component
        // does. If both fields are missing, null equals null and the row stays unmarked.
        const bool limited = At(frame, "requested") != At(frame, "limited");
        out << (limited ? "<tr class=\"differs\">" : "<tr>") << Td("num", ValueText(At(frame, "request")))
            << Td("name", TextOf(frame, "name")) << Td("value", ValueText(At(frame, "margin")))
            << Td("value", ValueText(At(frame, "requested"))) << Td("value", ValueText(At(frame, "limited")))
            << "</tr>\n";
    }
    out << "</table>\n";
}

void RequestSection(std::ostream& out, size_t index, const nlohmann::json& request, const std::string& base)
{
    const nlohmann::json& commands = ArrayAt(request, "commands");
    bool corrected = false;
    bool wrote = false;
    // A first pass over the commands finds out what there is to show, because the heading must be
    // written before the content and a request with nothing to report gets no heading.
    for (const nlohmann::json& command : commands) {
        corrected = corrected || !ArrayAt(command, "corrections").empty();
        wrote = wrote || !ArrayAt(command, "files").empty();
    }
    const nlohmann::json& warnings = ArrayAt(request, "warnings");
    if (!corrected && !wrote && warnings.empty()) {
        return;
    }
    out << "<h3>Request " << index << " " << MarkupText(TextOf(request, "name")) << "</h3>\n";
    for (const nlohmann::json& warning : warnings) {
        out << "<p class=\"warn\">WARN " << MarkupText(ValueText(warning)) << "</p>\n";
    }
    if (corrected) {
        out << "<table>";
        HeaderRow(out, {"command", "field", "before", "after"});
        for (size_t c = 0; c < commands.size(); ++c) {
            for (const nlohmann::json& correction : ArrayAt(commands[c], "corrections")) {
                // The number is the command's place among all commands of the request, not among
                // the corrected ones: if only the third was corrected, its rows begin with 3.
                out << "<tr>" << Td("name", std::to_string(c + 1) + " " + TextOf(commands[c], "kind"))
                    << Td("name", TextOf(correction, "field")) << Td("value", ValueText(At(correction, "before")))
                    << Td("value", ValueText(At(correction, "after"))) << "</tr>\n";
            }
        }
        out << "</table>\n";
    }
    for (const nlohmann::json& command : commands) {
        for (const nlohmann::json& file : ArrayAt(command, "files")) {
            // An entry that is not a string is shown as its JSON text instead of making get throw.
            const std::string name = file.is_string() ? file.get<std::string>() : file.dump();
            FileEntry(out, base, name);
            if (KindOf(name) == FileKind::Jpeg) {
                // The EXIF data belongs to the command, so a command that wrote two JPEGs shows
                // the same tables under each. Without a "jpegExif" list the first table is
                // omitted, but the table of writes still appears, even with zero rows.
                if (At(command, "jpegExif").is_array()) {
                    FileExifTable(out, At(command, "jpegExif"));
                }
                ExifWritesTable(out, ArrayAt(command, "exif"));
            }
        }
    }
}

// Unlike RequestSection this adds no EXIF tables, even for a JPEG. Files that are not images still
// appear, as links.
void PicturesSection(std::ostream& out, const nlohmann::json& files, const std::string& base)
{
    if (files.empty()) {
        return;
    }
    out << "<h3>Pictures</h3>\n";
    for (const nlohmann::json& file : files) {
        FileEntry(out, base, file.is_string() ? file.get<std::string>() : file.dump());
    }
}

}  // namespace pa_sim
