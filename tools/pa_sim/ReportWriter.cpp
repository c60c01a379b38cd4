/*
 * Writes a run into two files side by side, report.json for programs and report.txt for people,
 * piece by piece as the run proceeds. Begin opens the JSON object and its list of requests, each
 * Request appends one element, and End closes the list and the object, so the calls must come in
 * that order and report.json is not valid JSON until End. The request counter ties the steps
 * together: it picks the separators in the JSON and numbers the requests in the text. Failed
 * writes surface as exceptions at the end of each step.
 */
#include "tools/pa_sim/ReportWriter.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "tools/pa_sim/GateLines.h"
#include "tools/pa_sim/TextFormat.h"

namespace pa_sim {

namespace {

// TIFF field type names, indexed by type number.
constexpr const char* kFieldTypes[] = {"?",         "BYTE",   "ASCII", "SHORT",     "LONG",  "RATIONAL", "SBYTE",
                                       "UNDEFINED", "SSHORT", "SLONG", "SRATIONAL", "FLOAT", "DOUBLE"};

// Type 3 gives "SHORT" and 12 gives "DOUBLE"; 13 is past the table and comes back as "13", so an
// unknown type stays visible in the report.
std::string FieldTypeName(uint32_t type)
{
    return type < sizeof(kFieldTypes) / sizeof(kFieldTypes[0]) ? kFieldTypes[type] : std::to_string(type);
}

// ReportDiff recognises a log line by its "priority", "tag" and "message" fields and ignores
// "time", "pid" and "tid" in it. Renaming one of these keys would make two otherwise equal runs
// differ.
nlohmann::json LogsJson(const std::vector<LogEntry>& logs)
{
    nlohmann::json lines = nlohmann::json::array();
    for (const LogEntry& entry : logs) {
        lines.push_back({{"time", entry.time},
                         {"pid", entry.pid},
                         {"tid", entry.tid},
                         {"priority", std::string(1, entry.priority)},
                         {"tag", entry.tag},
                         {"message", entry.text}});
    }
    return lines;
}

// ReportDiff reads "key" back from the "open" list as a hexadecimal string, to tell instance keys
// from addresses, so it has to remain text in that form.
nlohmann::json LifecycleJson(const std::vector<LifecycleRecord>& records)
{
    nlohmann::json out = nlohmann::json::array();
    for (const LifecycleRecord& record : records) {
        out.push_back({{"camera", record.camera},
                       {"key", KeyText(record.key)},
                       {"calls", record.calls},
                       {"log", LogsJson(record.logs)}});
    }
    return out;
}

nlohmann::json ExifJson(const ExifWrite& write)
{
    // clang-format off
    nlohmann::json json = {{"tagId", HexText(write.tagId, 8)}, {"tag", HexText(write.exifTag, 4)},
                           {"name", write.name},           {"type", FieldTypeName(write.type)},
                           {"count", write.count},         {"copy", write.copy},
                           {"value", write.value},         {"kept", write.kept}};
    // clang-format on
    if (!write.meaning.empty()) {
        json["meaning"] = write.meaning;
    }
    if (!write.kept) {
        json["notKept"] = write.notKept;
    }
    return json;
}

// Serves both ends of the run, with `title` telling them apart. An empty list writes nothing.
void TextLifecycle(std::ostream& out, const char* title, const std::vector<LifecycleRecord>& records)
{
    for (const LifecycleRecord& record : records) {
        out << title << " camera \"" << record.camera << "\" (" << KeyText(record.key) << ")\n";
        for (const std::string& call : record.calls) {
            out << "  " << call << "\n";
        }
        for (const LogEntry& entry : record.logs) {
            out << "  " << LogcatLine(entry) << "\n";
        }
    }
}

// `value` as dump(2) writes it, every line after the first indented by `indent` more spaces.
std::string Indented(const nlohmann::json& value, size_t indent)
{
    // JSON escapes line breaks inside strings, so each newline found here belongs to the layout
    // and no value is altered. With an indent of 4, a member that dump(2) puts at two spaces ends
    // up at six. The first line is left alone because the caller has already placed it.
    std::string text = value.dump(2);
    const std::string margin(indent, ' ');
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        text.insert(at + 1, margin);
    }
    return text;
}

// Prints one command in a fixed order: inputs, values used, skipped steps, corrections, EXIF
// writes, results, log and files. Values are dumped without an indent, so each stays on a single
// line.
void TextCommand(std::ostream& out, const CommandRecord& command)
{
    out << "  " << command.kind << " " << command.inputs.dump() << "\n";
    for (const auto& [name, value] : command.effective.items()) {
        // "metadata" is a list of tag reads and gets one line per read; other entries are printed
        // whole. Each read must hold "tag", "scope" and "value", since operator[] on a const JSON
        // object requires the key to exist.
        if (name == "metadata") {
            for (const nlohmann::json& read : value) {
                const std::string tag = read["tag"].get<std::string>();
                const std::string scope = read["scope"].get<std::string>();
                out << "    read " << tag << " (" << scope
                    << ") = " << (read["value"].is_null() ? "absent: " + AbsentTagNote(tag) : read["value"].dump())
                    << "\n";
            }
        } else {
            out << "    used " << name << " = " << value.dump() << "\n";
        }
    }
    for (const std::string& line : command.skipped) {
        out << "    skipped: " << line << "\n";
    }
    for (const Correction& correction : command.corrections) {
        out << "    corrected " << correction.field << ": " << correction.before.dump() << " -> "
            << correction.after.dump() << "\n";
    }
    for (const ExifWrite& write : command.exifWrites) {
        // The meaning is dumped as a JSON string so that line breaks in it are escaped and the
        // entry keeps to one line.
        out << "    EXIF " << HexText(write.exifTag, 4) << " " << write.name << " (tagId " << HexText(write.tagId, 8)
            << ") " << FieldTypeName(write.type) << "[" << write.count << "] = " << write.value.dump()
            << (write.meaning.empty() ? "" : " (" + nlohmann::json(write.meaning).dump() + ")")
            << (write.kept ? "" : ", not in the JPEG: " + write.notKept) << "\n";
    }
    if (!command.results.empty()) {
        out << "    results " << command.results.dump() << "\n";
    }
    for (const LogEntry& entry : command.logs) {
        out << "    " << LogcatLine(entry) << "\n";
    }
    for (const std::string& file : command.files) {
        out << "    wrote " << file << "\n";
    }
}

}  // namespace

std::string LogcatLine(const LogEntry& entry)
{
    char prefix[64];
    // Only the fixed-width part goes through the buffer, where snprintf would cut an overlong time
    // short rather than overrun. Tag and text are appended as strings and may have any length.
    // Process and thread ids are padded to five columns, so 12 takes three leading spaces.
    std::snprintf(prefix, sizeof(prefix), "%s %5d %5d %c ", entry.time.c_str(), entry.pid, entry.tid, entry.priority);
    return prefix + entry.tag + ": " + entry.text;
}

// Builds the element that RequestSection later reads by these same key names. "camera" holds the
// instance key as text here, whereas in the lifecycle records it holds the camera itself and the
// key is separate.
nlohmann::json RequestJson(const RequestRecord& request)
{
    nlohmann::json commands = nlohmann::json::array();
    for (const CommandRecord& command : request.commands) {
        nlohmann::json corrections = nlohmann::json::array();
        for (const Correction& correction : command.corrections) {
            corrections.push_back(
                {{"field", correction.field}, {"before", correction.before}, {"after", correction.after}});
        }
        nlohmann::json exif = nlohmann::json::array();
        for (const ExifWrite& write : command.exifWrites) {
            exif.push_back(ExifJson(write));
        }
        // clang-format off
        nlohmann::json json = {{"kind", command.kind},       {"inputs", command.inputs},
                               {"effective", command.effective}, {"skipped", command.skipped},
                               {"corrections", corrections},  {"exif", exif},
                               {"results", command.results},  {"log", LogsJson(command.logs)},
                               {"files", command.files}};
        // clang-format on
        if (!command.fileExif.is_null()) {
            json["jpegExif"] = command.fileExif;
        }
        commands.push_back(std::move(json));
    }
    return {{"name", request.name},         {"camera", KeyText(request.key)}, {"host", request.host},
            {"metadata", request.metadata}, {"warnings", request.warnings},   {"commands", commands}};
}

// Opening empties reports left from an earlier run. The folder must already exist, as a file
// stream does not create it; the check turns that silent failure into an exception.
ReportWriter::ReportWriter(const std::string& folder)
    : m_folder(folder), m_json(folder + "/report.json"), m_text(folder + "/report.txt")
{
    Check();
}

// Sees only errors the streams have already met. Output still in a buffer can fail later, which is
// why End tests again after closing.
void ReportWriter::Check()
{
    if (!m_json.good() || !m_text.good()) {
        throw std::runtime_error("cannot write the reports into " + m_folder);
    }
}

void ReportWriter::Begin(const RunRecord& run)
{
    // Strings are dumped for quoting and escaping, while the frame around them is written by hand.
    // The list of requests is deliberately left open at the end. An empty description still
    // appears in the JSON, but not in the text.
    m_json << "{\n  \"scenario\": " << nlohmann::json(run.scenario).dump()
           << ",\n  \"description\": " << nlohmann::json(run.description).dump()
           << ",\n  \"open\": " << Indented(LifecycleJson(run.opens), 2) << ",\n  \"requests\": [";
    m_text << "Scenario " << run.scenario << "\n";
    if (!run.description.empty()) {
        m_text << run.description << "\n";
    }
    m_text << "\n";
    TextLifecycle(m_text, "Open", run.opens);
    Check();
}

void ReportWriter::Request(const RequestRecord& request)
{
    // The comma goes before an element, not after it, because at this point nothing tells whether
    // another request will follow.
    m_json << (m_requests == 0 ? "\n    " : ",\n    ") << Indented(RequestJson(request), 4);
    // Counted between the two outputs: the JSON separator above needs the number of earlier
    // requests, and the text below needs this request's number, starting at 1.
    ++m_requests;
    m_text << "\nRequest " << m_requests << " \"" << request.name << "\" on " << KeyText(request.key) << "\n";
    m_text << "  host: " << request.host.dump() << "\n";
    // Metadata has two levels, sections holding named tags, and becomes one line per tag.
    for (const auto& [section, tags] : request.metadata.items()) {
        for (const auto& [name, value] : tags.items()) {
            m_text << "  metadata " << section << " " << name << " = " << value.dump() << "\n";
        }
    }
    for (const std::string& warning : request.warnings) {
        m_text << "  WARN " << warning << "\n";
    }
    for (const CommandRecord& command : request.commands) {
        TextCommand(m_text, command);
    }
    Check();
}

void ReportWriter::End(const RunRecord& run, const nlohmann::json& summary)
{
    // Without requests the bracket closes right behind the opening one, giving "[]"; otherwise it
    // goes on its own line below the last element.
    m_json << (m_requests == 0 ? "],\n" : "\n  ],\n") << "  \"close\": " << Indented(LifecycleJson(run.closes), 2)
           << ",\n  \"files\": " << Indented(nlohmann::json(run.files), 2)
           << ",\n  \"warnings\": " << Indented(nlohmann::json(run.warnings), 2)
           << ",\n  \"summary\": " << Indented(summary, 2) << "\n}\n";
    m_text << "\n";
    TextLifecycle(m_text, "Close", run.closes);
    for (const std::string& warning : run.warnings) {
        m_text << "WARN " << warning << "\n";
    }
    for (const std::string& file : run.files) {
        m_text << "wrote " << file << "\n";
    }
    // Closing flushes what is still buffered and sets the fail bit if that does not succeed, for
    // instance on a full disk, so the test has to come after it.
    m_json.close();
    m_text.close();
    if (m_json.fail() || m_text.fail()) {
        throw std::runtime_error("cannot write the reports into " + m_folder);
    }
}

}  // namespace pa_sim
