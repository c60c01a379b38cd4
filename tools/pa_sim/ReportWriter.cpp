#include "tools/pa_sim/ReportWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/pa_sim/TextFormat.h"

namespace pa_sim {

namespace {

// TIFF field type names, indexed by type number.
constexpr const char* kFieldTypes[] = {"?",     "BYTE",   "ASCII",  "SHORT", "LONG",   "RATIONAL", "SBYTE",
                                       "UNDEFINED", "SSHORT", "SLONG", "SRATIONAL", "FLOAT", "DOUBLE"};

std::string FieldTypeName(uint32_t type)
{
    return type < sizeof(kFieldTypes) / sizeof(kFieldTypes[0]) ? kFieldTypes[type] : std::to_string(type);
}

nlohmann::json LogsJson(const std::vector<LogEntry>& logs)
{
    nlohmann::json lines = nlohmann::json::array();
    for (const LogEntry& entry : logs) {
        lines.push_back({{"time", entry.time}, {"pid", entry.pid}, {"tid", entry.tid},
                         {"priority", std::string(1, entry.priority)}, {"tag", entry.tag}, {"message", entry.text}});
    }
    return lines;
}

nlohmann::json LifecycleJson(const std::vector<LifecycleRecord>& records)
{
    nlohmann::json out = nlohmann::json::array();
    for (const LifecycleRecord& record : records) {
        out.push_back({{"camera", record.camera}, {"key", KeyText(record.key)}, {"calls", record.calls},
                       {"log", LogsJson(record.logs)}});
    }
    return out;
}

nlohmann::json ExifJson(const ExifWrite& write)
{
    nlohmann::json json = {{"tagId", HexText(write.tagId, 8)}, {"tag", HexText(write.exifTag, 4)},
                           {"name", write.name},           {"type", FieldTypeName(write.type)},
                           {"count", write.count},         {"copy", write.copy},
                           {"value", write.value},         {"kept", write.kept}};
    if (!write.meaning.empty()) {
        json["meaning"] = write.meaning;
    }
    return json;
}

void TextLifecycle(std::ostringstream& out, const char* title, const std::vector<LifecycleRecord>& records)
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

}  // namespace

std::string LogcatLine(const LogEntry& entry)
{
    char prefix[64];
    std::snprintf(prefix, sizeof(prefix), "%s %5d %5d %c ", entry.time.c_str(), entry.pid, entry.tid, entry.priority);
    return prefix + entry.tag + ": " + entry.text;
}

nlohmann::json ReportJson(const RunRecord& run)
{
    nlohmann::json report;
    report["scenario"] = run.scenario;
    report["description"] = run.description;
    report["open"] = LifecycleJson(run.opens);
    nlohmann::json requests = nlohmann::json::array();
    for (const RequestRecord& request : run.requests) {
        nlohmann::json commands = nlohmann::json::array();
        for (const CommandRecord& command : request.commands) {
            nlohmann::json corrections = nlohmann::json::array();
            for (const Correction& correction : command.corrections) {
                corrections.push_back({{"field", correction.field}, {"before", correction.before},
                                       {"after", correction.after}});
            }
            nlohmann::json exif = nlohmann::json::array();
            for (const ExifWrite& write : command.exifWrites) {
                exif.push_back(ExifJson(write));
            }
            commands.push_back({{"kind", command.kind}, {"inputs", command.inputs}, {"effective", command.effective},
                                {"skipped", command.skipped}, {"corrections", corrections}, {"exif", exif},
                                {"results", command.results}, {"log", LogsJson(command.logs)},
                                {"files", command.files}});
        }
        requests.push_back({{"name", request.name}, {"camera", KeyText(request.key)}, {"host", request.host},
                            {"metadata", request.metadata}, {"commands", commands}});
    }
    report["requests"] = requests;
    report["close"] = LifecycleJson(run.closes);
    report["files"] = run.files;
    return report;
}

std::string ReportText(const RunRecord& run)
{
    std::ostringstream out;
    out << "Scenario " << run.scenario << "\n";
    if (!run.description.empty()) {
        out << run.description << "\n";
    }
    out << "\n";
    TextLifecycle(out, "Open", run.opens);
    for (size_t i = 0; i < run.requests.size(); ++i) {
        const RequestRecord& request = run.requests[i];
        out << "\nRequest " << i + 1 << " \"" << request.name << "\" on " << KeyText(request.key) << "\n";
        out << "  host: " << request.host.dump() << "\n";
        for (const auto& [section, tags] : request.metadata.items()) {
            for (const auto& [name, value] : tags.items()) {
                out << "  metadata " << section << " " << name << " = " << value.dump() << "\n";
            }
        }
        for (const CommandRecord& command : request.commands) {
            out << "  " << command.kind << " " << command.inputs.dump() << "\n";
            for (const auto& [name, value] : command.effective.items()) {
                if (name == "metadata") {
                    for (const nlohmann::json& read : value) {
                        out << "    read " << read["tag"].get<std::string>() << " (" << read["scope"].get<std::string>()
                            << ") = " << (read["value"].is_null() ? "absent" : read["value"].dump()) << "\n";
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
                out << "    EXIF " << HexText(write.exifTag, 4) << " " << write.name << " (tagId " << HexText(write.tagId, 8)
                    << ") " << FieldTypeName(write.type) << "[" << write.count << "] = " << write.value.dump()
                    << (write.meaning.empty() ? "" : " (" + nlohmann::json(write.meaning).dump() + ")")
                    << (write.kept ? "" : ", not in the JPEG") << "\n";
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
    }
    out << "\n";
    TextLifecycle(out, "Close", run.closes);
    for (const std::string& file : run.files) {
        out << "wrote " << file << "\n";
    }
    return out.str();
}

void WriteReports(const RunRecord& run, const std::string& folder)
{
    const std::string jsonPath = folder + "/report.json";
    const std::string textPath = folder + "/report.txt";
    std::ofstream json(jsonPath);
    json << ReportJson(run).dump(2) << "\n";
    std::ofstream text(textPath);
    text << ReportText(run);
    if (!json.good() || !text.good()) {
        throw std::runtime_error("cannot write the reports into " + folder);
    }
}

}  // namespace pa_sim
