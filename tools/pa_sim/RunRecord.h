// What a run produced, per request and command: the report writers' input.
#ifndef TOOLS_PA_SIM_RUNRECORD_H
#define TOOLS_PA_SIM_RUNRECORD_H

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pa_sim {

// A value of the host's that the library changed.
struct Correction {
    std::string field;
    nlohmann::json before;
    nlohmann::json after;
};

// One tag written through setEXIFTagInfo.
struct ExifWrite {
    uint32_t tagId = 0;    // host id: host index << 16 | EXIF tag number
    uint16_t exifTag = 0;  // the EXIF tag number
    std::string name;      // EXIF name, e.g. "WhiteBalance"
    uint32_t type = 0;     // TIFF field type
    uint32_t count = 0;
    uint8_t copy = 0;
    std::vector<uint8_t> bytes;  // the data as the host would store it
    nlohmann::json value;        // the data decoded for readers
    std::string meaning;         // the value in words (names, MakerNote text); empty when none
    // In the JPEG: false when a later write of the same tag replaced it, or
    // when it belongs to the GPS IFD and the library answered GPS disabled.
    bool kept = true;
    std::string notKept;  // why the JPEG does not hold it; empty when kept
};

// One log line: the library's Android log or the host's CamX log.
struct LogEntry {
    std::string time;  // "MM-DD HH:MM:SS.mmm"
    char priority = 'I';
    std::string tag;
    std::string text;
    int pid = 0;  // 0 in stable output
    int tid = 0;
};

struct CommandRecord {
    std::string kind;
    nlohmann::json inputs = nlohmann::json::object();
    std::vector<Correction> corrections;
    std::vector<ExifWrite> exifWrites;
    nlohmann::json results = nlohmann::json::object();  // answers and out-records
    std::vector<LogEntry> logs;
    std::vector<std::string> files;  // written into the output folder
    // What the library worked with: "metadata", every tag it read, in order,
    // as {tag, scope, value} (value null when absent); and what a command adds,
    // e.g. the zoom the face utility used after its zoom source.
    nlohmann::json effective = nlohmann::json::object();
    std::vector<std::string> skipped;  // one line per step a gate skipped
    // The EXIF of the JPEG this command wrote, read back from the file: one
    // {ifd, tag, name, type, count, value, written, differs} per tag (null when
    // the command wrote no JPEG).
    nlohmann::json fileExif;
};

struct RequestRecord {
    std::string name;
    unsigned long key = 0;
    nlohmann::json host = nlohmann::json::object();      // what the host services answered
    nlohmann::json metadata = nlohmann::json::object();  // section -> tag -> value as given
    std::vector<std::string> warnings;                   // tags of the request's metadata the library never read
    std::vector<CommandRecord> commands;
};

// Opening or closing a camera: the registry calls and their log lines.
struct LifecycleRecord {
    std::string camera;
    unsigned long key = 0;
    std::vector<std::string> calls;
    std::vector<LogEntry> logs;
};

struct RunRecord {
    std::string scenario;
    std::string description;
    std::vector<LifecycleRecord> opens;  // the requests go to the run's sink as they complete
    std::vector<LifecycleRecord> closes;
    std::vector<std::string> files;     // pictures drawn after the last request
    std::vector<std::string> warnings;  // static tags the library never read
    int pid = 0;
    bool stable = false;  // no times, ids or addresses (pa-sim --stable)
};

}  // namespace pa_sim

#endif
