/*
 * Plays a scenario through the library in one pass: open the cameras, run each request's commands,
 * close the cameras, then draw the collected face sequences. Steps talk to the library through
 * process-wide state: the metadata store, the host values and the log buffers. That state is
 * therefore set before a step and drained after it, so that lines and reads land on the step that
 * caused them. Finished requests go to the sink, while openings, closings, files and warnings
 * gather in the returned record. Tags given but not read become warnings, unless an EIS command
 * makes the reads unknowable.
 */
#include "tools/pa_sim/Session.h"

#include <android/log.h>

#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <memory>
#include <set>

#include "host_standin/CamxLog.h"
#include "host_standin/HostProxy.h"
#include "host_standin/LogCapture.h"
#include "host_standin/MetadataStore.h"
#include "platform_adapter/PlatformAdapter.h"
#include "tools/pa_sim/AddressLabels.h"
#include "tools/pa_sim/FaceSequences.h"
#include "tools/pa_sim/GateLines.h"
#include "tools/pa_sim/MetadataReads.h"
#include "tools/pa_sim/MetadataTags.h"
#include "tools/pa_sim/TextFormat.h"
#include "tools/pa_sim/Utilities.h"

namespace pa_sim {

namespace {

using host_standin::MetadataStore;
using host_standin::Scope;
using QxNimb::Platform::Utils::UTILS_TYPE_EIS;

// Log priorities as logcat prints them, indexed by android_LogPriority.
constexpr char kPriorityLetters[] = {'?', '?', 'V', 'D', 'I', 'W', 'E', 'F', 'S'};
// The time stable output shows for every line.
constexpr char kStableTime[] = "01-01 00:00:00.000";

// Local wall-clock time in the layout of kStableTime, or that constant itself when stable.
std::string NowText(bool stable)
{
    if (stable) {
        return kStableTime;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char text[32];
    // strftime returns the length it wrote, which is where the milliseconds are appended. Integer
    // division drops the rest: 45678901 ns gives ".045".
    const size_t length = std::strftime(text, sizeof(text), "%m-%d %H:%M:%S", &local);
    std::snprintf(text + length, sizeof(text) - length, ".%03ld", now.tv_nsec / 1000000);
    return text;
}

// The keys LogCollector passes to its AddressLabels; cameras sharing a key add it once.
std::set<uint64_t> InstanceKeys(const Scenario& scenario)
{
    std::set<uint64_t> keys;
    for (const Camera& camera : scenario.cameras) {
        keys.insert(camera.key);
    }
    return keys;
}

// Every line the library and the host's CamX log wrote since the last call.
// The library runs on the simulator's one thread, so every line has its id.
class LogCollector {
public:
    // The process and thread ids are read once here and stamped on each entry; stable output uses
    // 0 for both.
    LogCollector(bool stable, std::set<uint64_t> keys)
        : m_stable(stable),
          m_pid(stable ? 0 : static_cast<int>(getpid())),
          m_tid(stable ? 0 : static_cast<int>(gettid())),
          m_addresses(std::move(keys))
    {}

    // Drains both log buffers into one list: library lines first, then CamX lines, so the order
    // between the two groups is not kept. Each entry carries the time passed in, not the time it
    // was written. Both buffers are cleared at the end, so a line is returned by one call only.
    std::vector<LogEntry> Take(const std::string& time)
    {
        std::vector<LogEntry> entries;
        for (const host_standin::LogLine& line : m_capture.Lines()) {
            // The check keeps an unexpected priority from indexing past the table: 4 gives 'I',
            // while 9 or -1 gives '?'.
            const bool known = line.priority >= 0 && line.priority < static_cast<int>(sizeof(kPriorityLetters));
            entries.push_back(LogEntry{time, known ? kPriorityLetters[line.priority] : '?',
                                       line.tag.empty() ? host_standin::LogCapture::NullTag() : line.tag,
                                       Shown(line.text), m_pid, m_tid});
        }
        for (const host_standin::CamxLogLine& line : host_standin::CamxLog::Lines()) {
            entries.push_back(
                LogEntry{time, line.level.empty() ? '?' : line.level[0], "CamX", Shown(line.text), m_pid, m_tid});
        }
        m_capture.Clear();
        host_standin::CamxLog::Clear();
        return entries;
    }

private:
    std::string Shown(const std::string& text) { return m_stable ? m_addresses.Replace(text) : text; }

    bool m_stable;
    int m_pid;
    int m_tid;
    AddressLabels m_addresses;
    host_standin::LogCapture m_capture;
};

// Settles each host value in the order request, device, then false or 0, and returns what was set.
// With a device sceneMode of 5, a request that leaves it unset gets 5 and one that gives 2 gets 2.
// All three are set on each call, so an override from one request does not leak into the next.
nlohmann::json ApplyHost(const HostState& device, const HostState& request)
{
    const bool cameraFlag = request.cameraFlag.value_or(device.cameraFlag.value_or(false));
    const int sceneMode = request.sceneMode.value_or(device.sceneMode.value_or(0));
    const int lensFacing = request.lensFacing.value_or(device.lensFacing.value_or(0));
    host_standin::Capability::SetTaviqCameraFlag(cameraFlag);
    host_standin::Capability::SetSceneMode(sceneMode);
    host_standin::Proxy::SetLensFacing(lensFacing);
    return {{"cameraFlag", cameraFlag}, {"sceneMode", sceneMode}, {"lensFacing", lensFacing}};
}

// Android tags are stored by numeric id, others by section and name. The returned object groups
// the display values as section, then name, and is an empty object rather than null when there are
// no entries.
nlohmann::json StoreMetadata(Scope scope, const std::vector<MetadataEntry>& entries)
{
    nlohmann::json shown = nlohmann::json::object();
    for (const MetadataEntry& entry : entries) {
        if (entry.section == kAndroidSection) {
            MetadataStore::Instance().Set(scope, entry.androidId, entry.bytes.data(), entry.bytes.size());
        } else {
            MetadataStore::Instance().SetVendor(scope, entry.section, entry.name, entry.bytes.data(),
                                                entry.bytes.size());
        }
        shown[entry.section][entry.name] = entry.shown;
    }
    return shown;
}

// Notes the tag id of each read, without flags, into `ids`.
void NoteReadIds(const std::vector<MetadataRead>& reads, std::set<uint32_t>& ids)
{
    for (const MetadataRead& read : reads) {
        ids.insert(MetadataStore::BaseId(read.tagId));
    }
}

// The zero-based index becomes a one-based number padded to three digits: index 0 gives "001-" and
// index 999 gives "1000-". The number keeps requests with equal names apart.
std::string FilePrefix(size_t index, const std::string& name)
{
    char number[32];
    std::snprintf(number, sizeof(number), "%03zu-", index + 1);
    return number + FileSafe(name);
}

}  // namespace

// Each request's key must belong to one of the scenario's cameras, because the camera found for it
// is dereferenced for each command.
RunRecord RunScenario(const Scenario& scenario, const std::string& outputFolder, const ProgressFunc& progress,
                      RunSink& sink, bool stable)
{
    RunRecord run;
    run.scenario = scenario.name;
    run.description = scenario.description;
    run.pid = stable ? 0 : static_cast<int>(getpid());
    run.stable = stable;

    LogCollector logs(stable, InstanceKeys(scenario));
    const MetadataReadNames readNames;
    QxNimb::Platform::Utils::CommonUtils& registry =
        *QxNimb::Platform::PlatformAdapter::GetInstance()->GetCommonUtils();
    FaceSequences faceSequences;
    // The store is shared by the whole process, so values from an earlier run are dropped before
    // the library can read them.
    MetadataStore::Instance().Clear();
    StoreMetadata(Scope::Static, scenario.staticMetadata);
    // The empty request state makes the device's own values, or the defaults, apply while the
    // cameras open.
    ApplyHost(scenario.host, HostState{});

    // Opening: the host initialises each utility of a camera with its record.
    std::vector<std::shared_ptr<void>> initRecords;
    for (const Camera& camera : scenario.cameras) {
        LifecycleRecord open{camera.name, camera.key, {}, {}};
        // Taken once before the calls, so the camera's opening lines share one time.
        const std::string time = NowText(stable);
        for (const OpenedUtility& opened : camera.utilities) {
            std::shared_ptr<void> record = opened.init ? opened.init->Make() : nullptr;
            registry.Initialize(record.get(), opened.type, camera.key);
            open.calls.push_back("Initialize(" + std::string(record ? "record" : "nullptr") + ", " +
                                 std::to_string(opened.type) + ", " + KeyText(camera.key) + ") " +
                                 FindUtility(opened.type)->name);
            // Keeps the record alive after this iteration, as the library was given only a raw
            // pointer.
            initRecords.push_back(std::move(record));
        }
        open.logs = logs.Take(time);
        run.opens.push_back(std::move(open));
    }
    // What opening read belongs to no command, but it was read.
    std::set<uint32_t> staticReads;
    NoteReadIds(TakeMetadataReads(), staticReads);
    // At this point the record holds the openings but no closings, files or warnings.
    sink.Opened(run);

    for (size_t i = 0; i < scenario.requests.size(); ++i) {
        const Request& request = scenario.requests[i];
        if (progress) {
            progress(i + 1, scenario.requests.size(), request.name);
        }
        RequestRecord requestRecord;
        requestRecord.name = request.name;
        requestRecord.key = request.key;
        // Each request sees the device's static metadata and only its own request metadata.
        MetadataStore::Instance().Clear();
        StoreMetadata(Scope::Static, scenario.staticMetadata);
        requestRecord.metadata = StoreMetadata(Scope::Request, request.metadata);
        requestRecord.host = ApplyHost(scenario.host, request.host);
        const Camera* camera = nullptr;
        for (const Camera& candidate : scenario.cameras) {
            // The loop does not stop at a match, so the last camera with the key is used.
            camera = candidate.key == request.key ? &candidate : camera;
        }
        CommandContext context{registry, request.key, nullptr, outputFolder, "", faceSequences};
        std::set<uint32_t> requestReads;
        // The EIS utility reads its tags through the node callbacks, which are not observed.
        bool readsObserved = true;
        for (size_t c = 0; c < request.commands.size(); ++c) {
            CommandRecord commandRecord;
            commandRecord.kind = request.commands[c].kind;
            const std::string time = NowText(stable);
            // The first command has the plain request prefix and later ones add their position:
            // the second command of the second request gets "002-", the file-safe name, then "-2".
            context.filePrefix = FilePrefix(i, request.name) + (c > 0 ? "-" + std::to_string(c + 1) : "");
            // The context is shared by the request's commands, so the previous command's settings
            // are reset before the search. It stays null when the camera has no utility of this
            // type or opened it without a record.
            context.init = nullptr;
            for (const OpenedUtility& opened : camera->utilities) {
                context.init =
                    opened.type == request.commands[c].command->UtilityType() ? opened.init.get() : context.init;
            }
            request.commands[c].command->Effective(context, commandRecord);
            // The lines caused by Effective are discarded, so that the next Take returns only
            // those of Run.
            logs.Take(time);
            // These reads stay out of the command's own metadata list, but they still count as
            // reads, so their tags raise no unread warning.
            NoteReadIds(TakeMetadataReads(), requestReads);
            request.commands[c].command->Run(context, commandRecord);
            commandRecord.logs = logs.Take(time);
            // Once false this stays false for the request: a single EIS command makes its list of
            // unread tags unreliable.
            readsObserved = readsObserved && request.commands[c].command->UtilityType() != UTILS_TYPE_EIS;
            nlohmann::json read = nlohmann::json::array();
            const std::vector<MetadataRead> runReads = TakeMetadataReads();
            NoteReadIds(runReads, requestReads);
            // Resolves the reads of Run against both the request and the static metadata, for the
            // record and for GateLines.
            const std::vector<ReadValue> reads =
                readNames.Describe(runReads, request.metadata, scenario.staticMetadata);
            for (const ReadValue& value : reads) {
                read.push_back({{"tag", value.tag}, {"scope", value.scope}, {"value", value.value}});
            }
            commandRecord.effective["metadata"] = read;
            // Appended after whatever the command itself put in skipped.
            for (std::string& line : GateLines(reads)) {
                commandRecord.skipped.push_back(std::move(line));
            }
            requestRecord.commands.push_back(std::move(commandRecord));
        }
        // Static tags are judged over the whole run, so a read in any request is enough to clear
        // one.
        staticReads.insert(requestReads.begin(), requestReads.end());
        if (readsObserved) {
            for (const std::string& tag : MetadataReadNames::Unread(requestReads, request.metadata)) {
                requestRecord.warnings.push_back("tag " + tag +
                                                 " given in the request metadata: the library never read it");
            }
        }
        // Handed over once all commands are done and the warnings are in; the record is local to
        // this iteration, so memory does not grow with the number of requests.
        sink.Request(requestRecord);
    }

    for (const Camera& camera : scenario.cameras) {
        LifecycleRecord close{camera.name, camera.key, {}, {}};
        const std::string time = NowText(stable);
        for (const OpenedUtility& opened : camera.utilities) {
            // Uses the same type and key as the matching Initialize call, in the same order.
            registry.UnInitialize(opened.type, camera.key);
            close.calls.push_back("UnInitialize(" + std::to_string(opened.type) + ", " + KeyText(camera.key) + ") " +
                                  FindUtility(opened.type)->name);
        }
        close.logs = logs.Take(time);
        run.closes.push_back(std::move(close));
    }
    // Init records outlive the utilities that hold pointers to them.
    initRecords.clear();
    // Drawn after the last request, because all commands of the run share this one collection.
    run.files = faceSequences.Draw(outputFolder);
    // One EIS command anywhere in the run suppresses the static warnings, as it may have read a
    // static tag unobserved.
    const bool anyEis = std::any_of(scenario.requests.begin(), scenario.requests.end(), [](const Request& request) {
        return std::any_of(request.commands.begin(), request.commands.end(),
                           [](const auto& command) { return command.command->UtilityType() == UTILS_TYPE_EIS; });
    });
    if (!anyEis) {
        for (const std::string& tag : MetadataReadNames::Unread(staticReads, scenario.staticMetadata)) {
            run.warnings.push_back("tag " + tag + " given in the static metadata: the library never read it");
        }
    }
    // Leaves nothing of this scenario in the shared store for later users of the process.
    MetadataStore::Instance().Clear();
    return run;
}

}  // namespace pa_sim
