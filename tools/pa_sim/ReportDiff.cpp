#include "tools/pa_sim/ReportDiff.h"

#include <cctype>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "host_standin/LogCapture.h"
#include "tools/pa_sim/AddressLabels.h"
#include "tools/pa_sim/LineDiff.h"

namespace pa_sim {

namespace {

using nlohmann::json;

// The keys that name an element of a list, in the order they are tried.
constexpr const char* kIdentityKeys[] = {"field", "name", "tag", "camera", "kind"};
// A log line's fields that change from run to run.
constexpr const char* kLogRunFields[] = {"time", "pid", "tid"};
constexpr const char* kAddressText = "<address>";

// One part of a report compared on its own: `key` pairs it with the same part
// of the other report, `title` heads its hunks.
struct Section {
    std::string key;
    std::string title;
    std::vector<std::string> lines;
};

bool IsLogLine(const json& value)
{
    return value.is_object() && value.contains("priority") && value.contains("tag") && value.contains("message") &&
           value["message"].is_string();
}

class Flattener {
public:
    explicit Flattener(std::set<uint64_t> keys) : m_keys(std::move(keys)) {}

    // `value` as "path: value" lines appended to `lines`.
    void Flatten(const json& value, const std::string& path, std::vector<std::string>& lines)
    {
        if (IsLogLine(value)) {
            lines.push_back(path + ": " + Scalar(value["priority"], false) + " " + Scalar(value["tag"], false) + ": " +
                            host_standin::LogCapture::MaskLine(Masked(value["message"].get<std::string>())));
            for (const auto& [key, field] : value.items()) {
                if (key != "priority" && key != "tag" && key != "message" && !IsLogRunField(key)) {
                    Flatten(field, path + "." + key, lines);
                }
            }
            return;
        }
        if (value.is_object() && !value.empty()) {
            for (const auto& [key, field] : value.items()) {
                Flatten(field, path.empty() ? key : path + "." + key, lines);
            }
            return;
        }
        if (value.is_array() && !value.empty() && !AllScalars(value)) {
            for (size_t i = 0; i < value.size(); ++i) {
                const char* identity = IdentityKey(value[i]);
                if (identity == nullptr) {
                    Flatten(value[i], path + (IsLogLine(value[i]) ? "" : "[" + std::to_string(i) + "]"), lines);
                    continue;
                }
                // The element's name is in its label; the line of that field would repeat it.
                json rest = value[i];
                rest.erase(identity);
                Flatten(rest, path + "[" + Scalar(value[i][identity], false) + "]", lines);
            }
            return;
        }
        lines.push_back(path + ": " + Scalar(value, true));
    }

    // A scalar, an empty object or a list of scalars as one piece of text.
    std::string Scalar(const json& value, bool quoted)
    {
        if (value.is_string()) {
            const std::string text = Masked(value.get<std::string>());
            return quoted ? json(text).dump() : text;
        }
        if (value.is_array()) {
            std::string text = "[";
            for (size_t i = 0; i < value.size(); ++i) {
                text += (i > 0 ? ", " : "") + Scalar(value[i], true);
            }
            return text + "]";
        }
        return value.dump();
    }

private:
    static bool IsLogRunField(const std::string& key)
    {
        for (const char* field : kLogRunFields) {
            if (key == field) {
                return true;
            }
        }
        return false;
    }

    static bool AllScalars(const json& list)
    {
        for (const json& item : list) {
            if (item.is_structured()) {
                return false;
            }
        }
        return true;
    }

    // The field that names a list element (a log line is named by its text), or null.
    static const char* IdentityKey(const json& element)
    {
        if (!element.is_object() || IsLogLine(element)) {
            return nullptr;
        }
        for (const char* key : kIdentityKeys) {
            if (element.contains(key) && element[key].is_primitive()) {
                return key;
            }
        }
        return nullptr;
    }

    // The text with every address, and every label a stable run gave one, as "<address>".
    std::string Masked(const std::string& text)
    {
        AddressLabels labels(m_keys);
        std::string out = labels.Replace(text);
        static const std::string kLabelStart = "<address ";
        for (size_t at = out.find(kLabelStart); at != std::string::npos; at = out.find(kLabelStart, at + 1)) {
            size_t end = at + kLabelStart.size();
            while (end < out.size() && std::isdigit(static_cast<unsigned char>(out[end])) != 0) {
                ++end;
            }
            if (end < out.size() && out[end] == '>' && end > at + kLabelStart.size()) {
                out.replace(at, end + 1 - at, kAddressText);
            }
        }
        return out;
    }

    std::set<uint64_t> m_keys;
};

// The instance keys the report's cameras open: printed like addresses, but not ones.
std::set<uint64_t> InstanceKeys(const json& report)
{
    std::set<uint64_t> keys;
    const json open = report.value("open", json::array());
    for (const json& camera : open) {
        if (camera.is_object() && camera.contains("key") && camera["key"].is_string()) {
            keys.insert(std::strtoull(camera["key"].get<std::string>().c_str(), nullptr, 16));
        }
    }
    return keys;
}

std::string Quoted(const json& request, size_t index)
{
    const std::string number = std::to_string(index + 1);
    return request.is_object() && request.contains("name") && request["name"].is_string()
               ? number + " " + json(request["name"]).dump()
               : number;
}

// Flattens every field of `object` but the list `listKey`, which it returns
// (empty when absent); a value that is no object is flattened whole as `name`.
json FlattenAllBut(const json& object, const char* listKey, const char* name, Flattener& flattener,
                   std::vector<std::string>& lines)
{
    json list = json::array();
    if (!object.is_object()) {
        flattener.Flatten(object, name, lines);
        return list;
    }
    for (const auto& [key, value] : object.items()) {
        if (key == listKey && value.is_array()) {
            list = value;
        } else {
            flattener.Flatten(value, key, lines);
        }
    }
    return list;
}

// The report's sections: the run (every top-level field but the requests),
// then per request its own fields and per command the command.
std::vector<Section> Sections(const json& report, Flattener& flattener)
{
    std::vector<Section> sections;
    Section run{"run", "run", {}};
    const json requests = FlattenAllBut(report, "requests", "report", flattener, run.lines);
    sections.push_back(std::move(run));
    for (size_t r = 0; r < requests.size(); ++r) {
        const json& request = requests[r];
        const std::string title = "request " + Quoted(request, r);
        Section own{"r" + std::to_string(r), title, {}};
        const json commands = FlattenAllBut(request, "commands", "request", flattener, own.lines);
        sections.push_back(std::move(own));
        for (size_t c = 0; c < commands.size(); ++c) {
            const json& command = commands[c];
            const std::string kind = command.is_object() && command.contains("kind") && command["kind"].is_string()
                                         ? " " + command["kind"].get<std::string>()
                                         : "";
            Section section{"r" + std::to_string(r) + "c" + std::to_string(c),
                            title + ", command " + std::to_string(c + 1) + kind,
                            {}};
            flattener.Flatten(command, "", section.lines);
            sections.push_back(std::move(section));
        }
    }
    return sections;
}

void AppendHunks(std::string& text, const std::string& title, const std::vector<std::string>& before,
                 const std::vector<std::string>& after)
{
    const std::string hunks = UnifiedLines(before, after);
    if (!hunks.empty()) {
        text += "@@ " + title + " @@\n" + hunks;
    }
}

}  // namespace

std::string ReportDifferences(const json& before, const json& after, const std::string& beforeLabel,
                              const std::string& afterLabel)
{
    std::set<uint64_t> keys = InstanceKeys(before);
    keys.merge(InstanceKeys(after));
    Flattener flattener(keys);
    const std::vector<Section> left = Sections(before, flattener);
    const std::vector<Section> right = Sections(after, flattener);
    std::map<std::string, const Section*> rightByKey;
    for (const Section& section : right) {
        rightByKey[section.key] = &section;
    }
    static const std::vector<std::string> kNone;
    std::string text;
    for (const Section& section : left) {
        const auto match = rightByKey.find(section.key);
        AppendHunks(text, section.title, section.lines, match != rightByKey.end() ? match->second->lines : kNone);
        if (match != rightByKey.end()) {
            rightByKey.erase(match);
        }
    }
    for (const Section& section : right) {
        if (rightByKey.count(section.key) != 0) {
            AppendHunks(text, section.title, kNone, section.lines);
        }
    }
    return text.empty() ? text : "--- " + beforeLabel + "\n+++ " + afterLabel + "\n" + text;
}

}  // namespace pa_sim
