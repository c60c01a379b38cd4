/*
 * Turns a parsed scenario document into a Scenario, throwing at the first fault with its place in
 * the file. ParseScenario goes from the top-level fields to the static metadata, the cameras and
 * then the requests. Cameras must be complete before requests, because each request is checked
 * against the camera whose key it names. Names of tags, utilities and commands are looked up in
 * tables, whose rows supply the shapes and parse functions for the values.
 */
#include "tools/pa_sim/ScenarioLoader.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>

#include "tools/pa_sim/FieldReaders.h"
#include "tools/pa_sim/KnownNames.h"
#include "tools/pa_sim/MetadataEncoding.h"
#include "tools/pa_sim/MetadataTags.h"
#include "tools/pa_sim/ScenarioNode.h"
#include "tools/pa_sim/TextFormat.h"
#include "tools/pa_sim/TimeZone.h"
#include "tools/pa_sim/Utilities.h"

namespace pa_sim {

namespace {

// A tag that gives the byte count of another tag's value in the same metadata.
struct SizeTag {
    const char* section;
    const char* size;
    const char* data;
};
constexpr SizeTag kSizeTags[] = {
    {kCaptureSection, "exifAiSceneResultSize", "exifAiSceneResult"},
};

// Accepts a non-negative number or a "0x" string, as UInt64 does. The cast keeps the whole value
// where unsigned long has 64 bits.
unsigned long ParseKey(const ScenarioNode& node)
{
    return static_cast<unsigned long>(node.UInt64());
}

// An absent field leaves its optional empty, which stays distinct from a given false or 0.
HostState ParseHost(const ScenarioNode& node)
{
    node.AllowOnly({"cameraFlag", "sceneMode", "lensFacing"});
    HostState host;
    if (node.Has("cameraFlag")) {
        host.cameraFlag = node.At("cameraFlag").Bool();
    }
    if (node.Has("sceneMode")) {
        host.sceneMode = static_cast<int>(node.At("sceneMode").Int(kInt32Min, kInt32Max));
    }
    if (node.Has("lensFacing")) {
        host.lensFacing = static_cast<int>(node.At("lensFacing").Int(kInt32Min, kInt32Max));
    }
    return host;
}

std::string UnknownTagMessage(const std::string& name, const std::string& section)
{
    // Sections hold dozens of tags: the message suggests one, the docs list them.
    return UnknownNameMessage("tag", name, TagNames(section), KnownList::Omitted, " in section \"" + section + "\"");
}

// A size tag may not promise more bytes than its data tag holds: the library
// hands the size to the host as the count of bytes to copy from the data.
void CheckSizeTags(const ScenarioNode& node, const std::vector<MetadataEntry>& entries)
{
    // Both tags are looked up in the same entries, so a size in a request's metadata is not
    // matched with data from the static metadata.
    for (const SizeTag& row : kSizeTags) {
        const MetadataEntry* size = FindMetadataEntry(entries, row.section, row.size);
        if (size == nullptr) {
            continue;
        }
        const MetadataEntry* data = FindMetadataEntry(entries, row.section, row.data);
        uint32_t count = 0;
        // Copies at most four bytes and never more than the entry holds; count starts at 0, so
        // bytes not copied stay zero.
        std::memcpy(&count, size->bytes.data(), std::min(sizeof(count), size->bytes.size()));
        // Without the data tag nothing is held, so only a size of 0 passes. With 8 bytes of data,
        // a size of 8 passes and 9 fails at the size tag.
        const size_t held = data != nullptr ? data->bytes.size() : 0;
        if (count > held) {
            node.At(row.section)
                .At(row.size)
                .Fail("expected at most " + std::to_string(held) + ", the bytes \"" + row.data +
                      "\" holds in this metadata, found " + std::to_string(count));
        }
    }
}

// {"section": {"tag": value, ...}, "android": {"name or id": value}}
std::vector<MetadataEntry> ParseMetadata(const ScenarioNode& node)
{
    std::vector<MetadataEntry> entries;
    for (const ScenarioNode& section : node.Members()) {
        const std::string sectionName = section.Name();
        // Android tags and vendor tags come from different tables, and only Android tags carry a
        // numeric id in the entry.
        const bool android = sectionName == kAndroidSection;
        const std::vector<std::string> sections = KnownSections();
        if (std::find(sections.begin(), sections.end(), sectionName) == sections.end()) {
            section.FailAtKey(UnknownNameMessage("section", sectionName, sections));
        }
        for (const ScenarioNode& tag : section.Members()) {
            MetadataEntry entry;
            entry.section = sectionName;
            entry.name = tag.Name();
            // Keeps the value as written, because the encoded bytes alone no longer show how the
            // scenario gave it.
            entry.shown = tag.Json();
            if (android) {
                const AndroidTag* known = FindAndroidTag(entry.name);
                if (known == nullptr) {
                    tag.FailAtKey(UnknownTagMessage(entry.name, sectionName));
                }
                // The scenario may give the tag by id; storing the table's name lets
                // FindMetadataEntry find it by name either way.
                entry.name = known->name;
                entry.androidId = known->id;
                entry.bytes = EncodeTagValue(tag, known->shape);
            } else {
                const VendorTag* known = FindVendorTag(sectionName, entry.name);
                if (known == nullptr) {
                    tag.FailAtKey(UnknownTagMessage(entry.name, sectionName));
                }
                entry.bytes = EncodeTagValue(tag, known->shape);
            }
            entries.push_back(std::move(entry));
        }
    }
    // Runs after the loops because a size tag may be read before its data tag.
    CheckSizeTags(node, entries);
    return entries;
}

// Works in two passes. The first resolves the listed utilities in order and builds their init
// recipes; the second goes over the camera's members and refuses any that is neither a field of
// its own nor settings for a utility it opens.
Camera ParseCamera(const ScenarioNode& node)
{
    Camera camera;
    camera.key = ParseKey(node.At("key"));
    camera.name = node.TextOr("name", KeyText(camera.key));
    const std::vector<ScenarioNode> listed = node.At("utilities").Items();
    // List order is kept as the opening order, and a utility listed twice is added twice.
    for (const ScenarioNode& item : listed) {
        const UtilityRow* utility = FindUtility(item.Text());
        if (utility == nullptr) {
            item.Fail(UnknownNameMessage("utility", item.Text(), UtilityNames()));
        }
        std::shared_ptr<const InitRecipe> init;
        if (utility->parseInit != nullptr) {
            const bool hasSettings = node.Has(utility->name);
            // The camera node only fills the variable when there are no settings; parseInit then
            // gets null and decides what a camera without settings means.
            const ScenarioNode settings = hasSettings ? node.At(utility->name) : node;
            init = utility->parseInit(hasSettings ? &settings : nullptr);
        }
        // The recipe stays null for a utility that has no parseInit.
        camera.utilities.push_back(OpenedUtility{utility->type, std::move(init)});
    }
    // Besides its name, key and list, a camera holds settings for the utilities it opens.
    for (const ScenarioNode& member : node.Members()) {
        const std::string name = member.Name();
        if (name == "name" || name == "key" || name == "utilities") {
            continue;
        }
        const UtilityRow* utility = FindUtility(name);
        bool opened = false;
        // Compares with the list as written, whose names the first pass has already found in the
        // table.
        for (const ScenarioNode& item : listed) {
            opened = opened || item.Text() == name;
        }
        if (utility == nullptr) {
            // The camera's own fields and the settings of the utilities it opens that take any.
            std::vector<std::string> known = {"name", "key", "utilities"};
            for (const OpenedUtility& opened : camera.utilities) {
                if (FindUtility(opened.type)->parseInit != nullptr) {
                    known.emplace_back(FindUtility(opened.type)->name);
                }
            }
            member.FailAtKey(UnknownNameMessage("field", name, known));
        }
        // The name is a real utility here, so the message tells apart one that is opened but takes
        // no settings and one that is not in the camera's list.
        if (!opened || utility->parseInit == nullptr) {
            member.FailAtKey("settings for " + name +
                             (opened ? ", which takes none" : ", which the camera does not open"));
        }
    }
    return camera;
}

// Returns a pointer into the vector, valid only until the vector grows or goes away. Null means
// that no camera has the key.
const Camera* FindCamera(const std::vector<Camera>& cameras, unsigned long key)
{
    for (const Camera& camera : cameras) {
        if (camera.key == key) {
            return &camera;
        }
    }
    return nullptr;
}

// Joins the names with commas for an error message, or gives "nothing" for a camera with an empty
// utility list.
std::string OpenedNames(const Camera& camera)
{
    std::string names;
    for (const OpenedUtility& utility : camera.utilities) {
        names += std::string(names.empty() ? "" : ", ") + FindUtility(utility.type)->name;
    }
    return names.empty() ? "nothing" : names;
}

// Needs the full list of cameras, since the camera pointer is held while the commands are parsed.
// `index` counts from 0, so the first unnamed request becomes "request 1".
Request ParseRequest(const ScenarioNode& node, const std::vector<Camera>& cameras, size_t index)
{
    node.AllowOnly({"name", "camera", "host", "metadata", "commands"});
    Request request;
    request.name = node.TextOr("name", "request " + std::to_string(index + 1));
    if (const char* fault = NameLengthFault(request.name)) {
        node.At("name").Fail(std::string("expected a name that fits in file names, found ") + fault);
    }
    const ScenarioNode keyNode = node.At("camera");
    request.key = ParseKey(keyNode);
    const Camera* camera = FindCamera(cameras, request.key);
    if (camera == nullptr) {
        // The fault is placed at the "camera" value, since that key is what matches no camera.
        keyNode.Fail("instance key " + KeyText(request.key) + " never initialised: no camera opens it");
    }
    if (node.Has("host")) {
        request.host = ParseHost(node.At("host"));
    }
    if (node.Has("metadata")) {
        request.metadata = ParseMetadata(node.At("metadata"));
    }
    // "commands" is required but may be an empty array, which gives a request without commands.
    for (const ScenarioNode& command : node.At("commands").Items()) {
        const ScenarioNode kindNode = command.At("kind");
        const CommandRow* row = FindCommand(kindNode.Text());
        if (row == nullptr) {
            kindNode.Fail(UnknownNameMessage("command kind", kindNode.Text(), CommandKinds()));
        }
        // A command's row names the utility type it runs on. The camera must open that type, and
        // this is checked before the command's own fields are parsed, so a wrong camera is
        // reported first.
        bool opened = false;
        for (const OpenedUtility& utility : camera->utilities) {
            opened = opened || utility.type == row->type;
        }
        if (!opened) {
            kindNode.Fail("instance key " + KeyText(request.key) + " never initialised for " +
                          FindUtility(row->type)->name + " (camera \"" + camera->name +
                          "\" opens: " + OpenedNames(*camera) + ")");
        }
        request.commands.push_back(PlannedCommand{row->kind, row->parse(command)});
    }
    return request;
}

}  // namespace

// The first match wins, and the pointer holds only while the vector is unchanged.
const MetadataEntry* FindMetadataEntry(const std::vector<MetadataEntry>& entries, const std::string& section,
                                       const std::string& name)
{
    for (const MetadataEntry& entry : entries) {
        if (entry.section == section && entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

// Gives the first fault found as a phrase that fits after "found" in an error message, so callers
// can use it as it stands.
const char* NameFault(const std::string& name)
{
    if (const char* fault = NameLengthFault(name)) {
        return fault;
    }
    if (name.empty()) {
        return "an empty name";
    }
    // These two name the parent's own folder or the one above it, not a new folder inside it.
    if (name == "." || name == "..") {
        return "\".\" or \"..\"";
    }
    if (name.find('/') != std::string::npos) {
        return "a name with '/'";
    }
    if (name.find('\0') != std::string::npos) {
        return "a name with a NUL character";
    }
    return nullptr;
}

// Only the last extension goes: "runs/night.v2.json" gives "night.v2". A leading dot does not
// start an extension, so ".night" stays whole, and a path ending in '/' gives an empty stem.
std::string ScenarioStem(const std::string& path)
{
    const size_t slash = path.rfind('/');
    std::string stem = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = stem.rfind('.');
    return dot == std::string::npos || dot == 0 ? stem : stem.substr(0, dot);
}

Scenario LoadScenario(const std::string& path)
{
    return ParseScenario(ScenarioSource::Load(path));
}

Scenario ParseScenario(std::shared_ptr<const ScenarioSource> source)
{
    // Copied first, because the next line moves the source away and the path is still needed for
    // the default name.
    const std::string path = source->path;
    const ScenarioNode root = ScenarioNode::Root(std::move(source));
    if (!root.IsObject()) {
        root.Fail("expected an object with \"cameras\" and \"requests\", found " + root.TypeName());
    }
    // Refusing unknown fields keeps a misspelt optional field from being silently ignored.
    root.AllowOnly({"name", "description", "timezone", "host", "static", "cameras", "requests"});
    Scenario scenario;
    scenario.name = root.TextOr("name", ScenarioStem(path));
    if (const char* fault = NameFault(scenario.name)) {
        // A name taken from the file has no value in the document to point at, so that fault goes
        // to the root and asks for "name".
        if (root.Has("name")) {
            root.At("name").Fail(std::string("expected a single folder name, found ") + fault);
        }
        root.Fail("the file name gives no usable folder name (" + std::string(fault) + "): set \"name\"");
    }
    scenario.description = root.TextOr("description", "");
    scenario.timezone = root.TextOr("timezone", kDefaultTimeZone);
    const std::string zoneFault = TimeZoneFault(scenario.timezone);
    if (!zoneFault.empty()) {
        root.At("timezone").Fail(zoneFault);
    }
    if (root.Has("host")) {
        scenario.host = ParseHost(root.At("host"));
    }
    if (root.Has("static")) {
        scenario.staticMetadata = ParseMetadata(root.At("static"));
    }
    // A key must be unique because requests find their camera by key alone, and FindCamera would
    // never reach a second one with the same key.
    for (const ScenarioNode& camera : root.At("cameras").Items()) {
        Camera parsed = ParseCamera(camera);
        if (FindCamera(scenario.cameras, parsed.key) != nullptr) {
            camera.At("key").Fail("instance key " + KeyText(parsed.key) + " is opened twice");
        }
        scenario.cameras.push_back(std::move(parsed));
    }
    // The position in this array supplies the default request names, so leaving a name out depends
    // on order.
    const std::vector<ScenarioNode> requests = root.At("requests").Items();
    for (size_t i = 0; i < requests.size(); ++i) {
        scenario.requests.push_back(ParseRequest(requests[i], scenario.cameras, i));
    }
    return scenario;
}

}  // namespace pa_sim
