// The capture simulator end to end: the program runs on the bundled scenarios,
// its reports and JPEGs are read back, and malformed scenarios stop it with
// their position and message, exit status 2 and nothing written. The command
// line and the output folder are tested in pa_sim_cli_test.cpp.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>
#include <nlohmann/json.hpp>

#include "tests/support/FileText.h"
#include "tests/support/SimRun.h"
#include "tools/pa_sim/CaptureExif.h"
#include "tools/pa_sim/ExifReadBack.h"
#include "tools/pa_sim/JpegFile.h"

namespace {

namespace fs = std::filesystem;
using test_support::FileText;
using test_support::SimRun;
using test_support::Tree;

// The header every malformed case starts from: one camera opening the image buffer utility.
std::string WithRequests(const std::string& requests)
{
    return "{\n"
           "  \"cameras\": [{\"name\": \"back\", \"key\": \"0xCA0\", \"utilities\": [\"image_buffer\"]}],\n"
           "  \"requests\": [\n" +
           requests + "\n  ]\n}\n";
}

// One broken scenario and the single error line it must produce. The test joins the scenario's
// path, position and message with colons and compares the whole of stderr, so both strings must
// match to the character.
struct MalformedCase {
    const char* name;
    std::string text;
    // Both numbers count from 1. A bad value is located at the value, an unknown or duplicate
    // field at its key, and a missing field at the opening brace of the object that lacks it.
    const char* position;  // "line:column"
    // The pointer escapes a slash inside a key as ~1, as JSON Pointer requires: the key "a/b"
    // appears as a~1b in the pointer but unescaped in the message after it.
    const char* message;   // "JSON pointer: message" (no pointer for the document or its text)
};

// Nested arrays as deep as `depth`, the innermost holding 0.
std::string NestedArrays(size_t depth)
{
    // A depth of 2 gives [[0]]. The brackets balance at any depth, so the text is well-formed JSON
    // and depth is the one thing that can get it refused.
    return std::string(depth, '[') + "0" + std::string(depth, ']');
}

// Each row is a complete scenario with the one line expected on stderr. The rows cover the text
// itself (syntax, size, nesting, duplicate keys), then the top-level fields, cameras, commands and
// metadata tags. A change to a message, or to a list of accepted names quoted in one, has to be
// repeated here.
TEST_F(SimRun, MalformedScenariosStopWithPositionAndMessageAndWriteNothing)
{
    // A command that is valid by itself, for the rows whose fault lies in the camera around it.
    // With a faulty command those rows could stop on the wrong error.
    const std::string goodCommand = R"({"kind": "image_buffer_size", "size": 10, "reduce": 1})";
    // The description alone is 16 shifted left by 20, or 16,777,216 bytes, which is exactly 16
    // MiB. The few characters of JSON around it take the file over the cap, while the text stays
    // well-formed, so size is its only fault.
    const std::string tooLarge =
        "{\"cameras\": [], \"requests\": [], \"description\": \"" + std::string(16 << 20, 'x') + "\"}";
    // Positions can be checked by counting. In the nesting row the outer object is level 1 and the
    // first bracket, at column 13, is level 2, so level 65, the first one over the cap of 64, is
    // at column 13 + 63 = 76. In the row after it, 100 brackets inside a string fill columns 11 to
    // 110 and count for nothing, so the error is the stray bracket at column 114.
    const MalformedCase cases[] = {
        {"syntax error", "{\n  \"cameras\": [,]\n}\n", "2:15",
         "syntax error while parsing value - unexpected ','; expected '[', '{', or a literal"},
        {"file larger than the cap", tooLarge, "1:1", "the file is larger than 16 MiB, the most a scenario may hold"},
        // Deep nesting is refused before the parser or the position scan sees it.
        {"nesting deeper than the cap", "{\"cameras\": " + NestedArrays(100000) + "}", "1:76",
         "values nested deeper than 64 levels, the most a scenario may hold"},
        {"nesting deeper than the cap inside a string is text", "{\"name\": \"" + std::string(100, '[') + "\", ]}",
         "1:114", "syntax error while parsing object key - unexpected ']'; expected string literal"},
        {"duplicate key", "{\"cameras\": [],\n \"requests\": [{\"camera\": 1, \"camera\": 2}]}", "2:29",
         "/requests/0/camera: duplicate key \"camera\" (an object holds each key once)"},
        {"duplicate key deep in arrays",
         "{\"cameras\": [], \"requests\": [[0, [1, {}]], [2, [3, {\"a/b\": 1, \"a/b\": 2}]]]}", "1:63",
         "/requests/1/1/1/a~1b: duplicate key \"a/b\" (an object holds each key once)"},
        {"document not an object", "[1, 2]\n", "1:1",
         "expected an object with \"cameras\" and \"requests\", found an array"},
        {"missing requests", "{\"cameras\": []}\n", "1:1", "/requests: missing field \"requests\""},
        {"unknown top-level field", "{\"cameras\": [], \"requests\": [], \"extra\": 1}\n", "1:33",
         "/extra: unknown field \"extra\" (expected one of: name, description, timezone, host, static, cameras, "
         "requests)"},
        {"misspelt top-level field", "{\"cameras\": [], \"requets\": []}\n", "1:17",
         "/requets: unknown field \"requets\", did you mean \"requests\"? (expected one of: name, description, "
         "timezone, host, static, cameras, requests)"},
        {"name with a slash", "{\"name\": \"../../victim\", \"cameras\": [], \"requests\": []}", "1:10",
         "/name: expected a single folder name, found a name with '/'"},
        {"name of the parent folder", "{\"name\": \"..\", \"cameras\": [], \"requests\": []}", "1:10",
         "/name: expected a single folder name, found \".\" or \"..\""},
        {"empty name", "{\"name\": \"\", \"cameras\": [], \"requests\": []}", "1:10",
         "/name: expected a single folder name, found an empty name"},
        {"name with a NUL", "{\"name\": \"a\\u0000b\", \"cameras\": [], \"requests\": []}", "1:10",
         "/name: expected a single folder name, found a name with a NUL character"},
        // Regression: a request name longer than a file name was accepted, then the run failed.
        {"name longer than file names allow",
         "{\"name\": \"" + std::string(201, 'n') + "\", \"cameras\": [], \"requests\": []}", "1:10",
         "/name: expected a single folder name, found a name longer than 200 bytes"},
        {"request name longer than file names allow",
         WithRequests("    {\"camera\": \"0xCA0\", \"name\": \"" + std::string(201, 'n') + "\", \"commands\": []}"),
         "4:33", "/requests/0/name: expected a name that fits in file names, found a name longer than 200 bytes"},
        {"face sequence name longer than file names allow",
         "{\"cameras\": [{\"key\": 1, \"utilities\": [\"face\"]}], \"requests\": [{\"camera\": 1, \"commands\": "
         "[{\"kind\": \"face_frame\", \"sequence\": \"" +
             std::string(201, 's') + "\", \"reference\": [8, 8]}]}]}",
         "1:125",
         "/requests/0/commands/0/sequence: expected a name that fits in file names, found a name longer than "
         "200 bytes"},
        {"unknown time zone", "{\"timezone\": \"Mars/Olympus\", \"cameras\": [], \"requests\": []}", "1:14",
         "/timezone: expected \"UTC\" or a time zone of /usr/share/zoneinfo such as \"Europe/Paris\", found "
         "\"Mars/Olympus\""},
        {"time zone outside the database", "{\"timezone\": \"../../../etc/passwd\", \"cameras\": [], \"requests\": []}",
         "1:14",
         "/timezone: expected \"UTC\" or a time zone of /usr/share/zoneinfo such as \"Europe/Paris\", found "
         "\"../../../etc/passwd\""},
        {"time-zone folder", "{\"timezone\": \"Asia\", \"cameras\": [], \"requests\": []}", "1:14",
         "/timezone: expected \"UTC\" or a time zone of /usr/share/zoneinfo such as \"Europe/Paris\", found "
         "\"Asia\""},
        // Each utility once, whatever the tables behind the list hold.
        {"unknown utility", "{\"cameras\": [{\"key\": 1, \"utilities\": [\"radio\"]}], \"requests\": []}\n", "1:39",
         "/cameras/0/utilities/0: unknown utility \"radio\" (expected one of: jpeg, face, eis, image_buffer, ife)"},
        {"misspelt camera settings",
         "{\"cameras\": [{\"key\": 1, \"utilities\": [\"eis\", \"ife\"], \"eiss\": {}}], \"requests\": []}", "1:54",
         "/cameras/0/eiss: unknown field \"eiss\", did you mean \"eis\"? (expected one of: name, key, utilities, eis)"},
        {"key as a decimal string", "{\"cameras\": [{\"key\": \"12\", \"utilities\": []}], \"requests\": []}", "1:22",
         "/cameras/0/key: expected an unsigned integer (a number or a \"0x…\" hex string), found a string"},
        {"camera key opened twice",
         "{\"cameras\": [{\"key\": 1, \"utilities\": []}, {\"key\": \"0x1\", \"utilities\": []}], \"requests\": []}\n",
         "1:51", "/cameras/1/key: instance key 0x1 is opened twice"},
        {"instance key never initialised",
         WithRequests("    {\"camera\": \"0xCA1\", \"commands\": [" + goodCommand + "]}"), "4:16",
         "/requests/0/camera: instance key 0xca1 never initialised: no camera opens it"},
        {"utility not opened on the camera",
         "{\"cameras\": [{\"name\": \"front\", \"key\": 7, \"utilities\": []}],\n"
         " \"requests\": [{\"camera\": 7, \"commands\": [" +
             goodCommand + "]}]}\n",
         "2:51",
         "/requests/0/commands/0/kind: instance key 0x7 never initialised for image_buffer (camera \"front\" "
         "opens: nothing)"},
        {"unknown command kind", WithRequests("    {\"camera\": \"0xCA0\", \"commands\": [{\"kind\": \"teleport\"}]}"),
         "4:47",
         "/requests/0/commands/0/kind: unknown command kind \"teleport\" (expected one of: jpeg_capture, "
         "face_frame, eis_frame, eis_clear, eis_offset, image_buffer_size, ife_filter_pattern, ife_sfe_override, "
         "ife_awb_gains, ife_crop, ife_dual_ife)"},
        {"missing command field",
         WithRequests("    {\"camera\": \"0xCA0\", \"commands\": [{\"kind\": \"image_buffer_size\", \"size\": 10}]}"),
         "4:38", "/requests/0/commands/0/reduce: missing field \"reduce\""},
        {"misspelt command field",
         WithRequests("    {\"camera\": \"0xCA0\", \"commands\": [{\"kind\": \"image_buffer_size\", \"size\": 10, "
                      "\"reduc\": 1}]}"),
         "4:80",
         "/requests/0/commands/0/reduc: unknown field \"reduc\", did you mean \"reduce\"? (expected one of: kind, "
         "size, reduce, keep)"},
        {"wrong value type",
         WithRequests("    {\"camera\": \"0xCA0\", \"commands\": [{\"kind\": \"image_buffer_size\", \"size\": \"big\", "
                      "\"reduce\": 1}]}"),
         "4:76",
         "/requests/0/commands/0/size: expected an unsigned integer (a number or a \"0x…\" hex string), found a "
         "string"},
        {"unknown vendor tag",
         WithRequests("    {\"camera\": \"0xCA0\",\n     \"metadata\": {\"com.quorvia.capture.metadata\": "
                      "{\"noSuchTag\": 1}},\n     \"commands\": []}"),
         "5:52",
         "/requests/0/metadata/com.quorvia.capture.metadata/noSuchTag: unknown tag \"noSuchTag\" in section "
         "\"com.quorvia.capture.metadata\""},
        {"misspelt vendor tag",
         WithRequests("    {\"camera\": \"0xCA0\", \"metadata\": {\"com.quorvia.capture.metadata\": "
                      "{\"cameraScenMode\": 1}}, \"commands\": []}"),
         "4:71",
         "/requests/0/metadata/com.quorvia.capture.metadata/cameraScenMode: unknown tag \"cameraScenMode\" in "
         "section \"com.quorvia.capture.metadata\", did you mean \"cameraSceneMode\"?"},
        {"unknown section",
         WithRequests("    {\"camera\": \"0xCA0\", \"metadata\": {\"com.example\": {}}, \"commands\": []}"), "4:38",
         "/requests/0/metadata/com.example: unknown section \"com.example\" (expected one of: android, "
         "com.quorvia.capture.metadata, com.quorvia.device.capabilities, org.codeaurora.qcamera3.sensor_meta_data)"},
        {"unknown android tag id",
         WithRequests(
             "    {\"camera\": \"0xCA0\", \"metadata\": {\"android\": {\"0x00990001\": 1}}, \"commands\": []}"),
         "4:50", "/requests/0/metadata/android/0x00990001: unknown tag \"0x00990001\" in section \"android\""},
        {"tag value of the wrong type",
         WithRequests("    {\"camera\": \"0xCA0\", \"metadata\": {\"com.quorvia.capture.metadata\": "
                      "{\"cameraSceneMode\": \"night\"}}, \"commands\": []}"),
         "4:90",
         "/requests/0/metadata/com.quorvia.capture.metadata/cameraSceneMode: expected an integer (a number or a "
         "\"0x…\" hex string), found a string"},
        {"integer tag as a decimal string",
         WithRequests("    {\"camera\": \"0xCA0\", \"metadata\": {\"com.quorvia.capture.metadata\": "
                      "{\"cameraSceneMode\": \"19\"}}, \"commands\": []}"),
         "4:90",
         "/requests/0/metadata/com.quorvia.capture.metadata/cameraSceneMode: expected an integer (a number or a "
         "\"0x…\" hex string), found a string"},
        {"tag value out of range",
         WithRequests("    {\"camera\": \"0xCA0\", \"metadata\": {\"com.quorvia.capture.metadata\": "
                      "{\"zrCamera2Flag\": 256}}, \"commands\": []}"),
         "4:88",
         "/requests/0/metadata/com.quorvia.capture.metadata/zrCamera2Flag: expected an integer from 0 to 255, "
         "found 256"},
        {"hex tag value out of range",
         WithRequests("    {\"camera\": \"0xCA0\", \"metadata\": {\"com.quorvia.capture.metadata\": "
                      "{\"zrCamera2Flag\": \"0x100\"}}, \"commands\": []}"),
         "4:88",
         "/requests/0/metadata/com.quorvia.capture.metadata/zrCamera2Flag: expected an integer from 0 to 255, "
         "found 0x100"},
        {"array tag with the wrong count",
         WithRequests("    {\"camera\": \"0xCA0\", \"metadata\": {\"com.quorvia.capture.metadata\": "
                      "{\"jpegGpsCoordinates\": [1.0, 2.0]}}, \"commands\": []}"),
         "4:93", "/requests/0/metadata/com.quorvia.capture.metadata/jpegGpsCoordinates: expected 3 values, found 2"},
        {"unknown record field",
         WithRequests("    {\"camera\": \"0xCA0\", \"metadata\": {\"com.quorvia.capture.metadata\": "
                      "{\"capture_time_info\": {\"seconds\": 1}}}, \"commands\": []}"),
         "4:93",
         "/requests/0/metadata/com.quorvia.capture.metadata/capture_time_info/seconds: unknown field \"seconds\" "
         "(expected one of: ms)"},
        // The library hands the size to the host as the count of bytes to copy from the data.
        {"size tag larger than its data",
         WithRequests("    {\"camera\": \"0xCA0\", \"metadata\": {\"com.quorvia.capture.metadata\": "
                      "{\"exifAiSceneResult\": \"0102\", \"exifAiSceneResultSize\": 3}}, \"commands\": []}"),
         "4:125",
         "/requests/0/metadata/com.quorvia.capture.metadata/exifAiSceneResultSize: expected at most 2, the bytes "
         "\"exifAiSceneResult\" holds in this metadata, found 3"},
    };
    // The checks in the loop are EXPECTs, so one failing row does not hide the rows after it, and
    // the trace names the row that failed.
    for (const MalformedCase& row : cases) {
        SCOPED_TRACE(row.name);
        const fs::path scenario = WriteScenario(row.text);
        std::string errors;
        // Exit status 2 is the status of a refused scenario. It differs from the 0 of a finished
        // run and from the -1 that a crashed program might otherwise be confused with.
        EXPECT_EQ(Run(scenario.string(), m_root / "out" / "run", errors), 2);
        // Equality rather than a search: a second error line or any extra output on stderr fails
        // the row too.
        EXPECT_EQ(errors, scenario.string() + ":" + row.position + ": " + row.message + "\n");
        // Checked after each row rather than once after the loop, so a leftover is reported under
        // the scenario that caused it.
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
}

// A tag of count 0 carries no data: the EXIF block is written without copying any.
TEST_F(SimRun, TagOfCountZeroIsWrittenEmpty)
{
    // The size tag is 0, and that tag is the count the library passes on for the AI-scene bytes.
    // The scene mode is given as well, so the request's metadata is otherwise ordinary.
    const fs::path scenario = WriteScenario(
        R"({"cameras": [{"key": 1, "utilities": ["jpeg"]}],
            "requests": [{"camera": 1, "name": "empty",
              "metadata": {"com.quorvia.capture.metadata": {"cameraSceneMode": 5, "exifAiSceneResult": "",
                                                            "exifAiSceneResultSize": 0}},
              "commands": [{"kind": "jpeg_capture"}]}]})");
    std::string errors;
    ASSERT_EQ(Run(scenario.string(), m_root / "out", errors), 0) << errors;
    const nlohmann::json report = nlohmann::json::parse(FileText(m_root / "out" / "report.json"));
    const nlohmann::json& exif = report["requests"][0]["commands"][0]["exif"];
    // Matches on name and count together, because a capture can write more than one MakerNote; the
    // hdr-capture scenario, for instance, writes the AF mode under that tag before its AI-scene
    // result.
    const auto makerNote = std::find_if(exif.begin(), exif.end(), [](const nlohmann::json& write) {
        return write["name"] == "MakerNote" && write["count"] == 0;
    });
    EXPECT_NE(makerNote, exif.end()) << exif.dump();
    // The file name is the request's number padded to three digits, a dash and the request's name.
    // Its presence shows that the empty tag did not stop the JPEG from being written.
    EXPECT_TRUE(fs::is_regular_file(m_root / "out" / "001-empty.jpg"));
}

// Runs every bundled scenario twice and compares the two folders, which catches anything that
// changes from run to run and still reaches the output when --stable is given.
TEST_F(SimRun, StableRunsOfEachBundledScenarioWriteIdenticalFolders)
{
    // The order in which the directory is listed is unspecified. That does not matter here, since
    // each scenario gets two folders of its own, named after its file without the extension.
    for (const fs::directory_entry& example : fs::directory_iterator(PA_SIM_EXAMPLES)) {
        const std::string name = example.path().stem().string();
        SCOPED_TRACE(name);
        std::string errors;
        // ASSERT, because comparing folders after a failed run would only bury the error printed
        // here under a long difference.
        ASSERT_EQ(Run(example.path().string(), m_root / "first" / name, errors, "--stable"), 0) << errors;
        ASSERT_EQ(Run(example.path().string(), m_root / "second" / name, errors, "--stable"), 0) << errors;
        EXPECT_EQ(Tree(m_root / "first" / name), Tree(m_root / "second" / name));
        const std::string report = FileText(m_root / "first" / name / "report.txt");
        EXPECT_EQ(report.find(" " + std::to_string(getpid())), std::string::npos);
    }
}

// Checks the same corrections in three places: the size and the correction list in report.json,
// and the wording in report.txt. The first request is the plain case, where a size of 1000 comes
// back as 800 with one correction recorded.
TEST_F(SimRun, ImageBufferScenarioReportsEachSizeAndItsCorrection)
{
    const nlohmann::json report = RunExample("image-buffer");
    // One request of the scenario, in file order: its name, the size after the library has run,
    // and whether the library changed it. A changed size is one entry in the command's correction
    // list, an unchanged size is none.
    struct Expected {
        const char* request;
        uint64_t size;
        bool corrected;
    };
    const Expected rows[] = {
        // clang-format off
        {"reduce", 800, true},         {"too-large", 200, false}, {"past-32-bits", 1, true},
        {"keep", 1000, false},         {"camera-flag", 1000, false},
        // clang-format on
    };
    // The loop below indexes the requests by row, and nlohmann's operator[] on a const array does
    // no bounds check, so the count has to be settled first. It also makes a request added to the
    // scenario fail here until it gets a row.
    ASSERT_EQ(report["requests"].size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].request);
        const nlohmann::json& request = report["requests"][i];
        // The name is compared as well as the numbers, so that reordering the scenario's requests
        // shows up as a wrong name and not just as a puzzling size.
        EXPECT_EQ(request["name"], rows[i].request);
        const nlohmann::json& command = request["commands"][0];
        EXPECT_EQ(command["results"]["size"], rows[i].size);
        EXPECT_EQ(command["corrections"].size(), rows[i].corrected ? 1u : 0u);
    }
    // Request 4 is the row named camera-flag. Its size stays at 1000 with no correction, so the
    // flag recorded for the host is the visible result of that request.
    EXPECT_EQ(report["requests"][4]["host"]["cameraFlag"], true);
    EXPECT_NE(FileText(m_root / "image-buffer" / "report.txt").find("corrected size: 1000 -> 800"), std::string::npos);
    // Only the finished folder remains: the temporary one was moved into place.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_root), fs::directory_iterator()), 1);
}

// The log lines of a command without their time and process columns:
// "P TAG: text" with the source line masked.
std::vector<std::string> LogTails(const nlohmann::json& command)
{
    // Source line numbers move whenever the logging code is edited, so the number between the
    // angle brackets is replaced by the word line. A message that starts UpdateMatrix, then 87 in
    // angle brackets, then a colon, comes out with line in place of 87 and the rest untouched.
    std::vector<std::string> tails;
    for (const nlohmann::json& line : command["log"]) {
        std::string text = line["priority"].get<std::string>() + " " + line["tag"].get<std::string>() + ": " +
                           line["message"].get<std::string>();
        const size_t open = text.find('<');
        // The search starts at the opening bracket, so an earlier closing bracket cannot pair with
        // it. When there is no opening bracket the search starts at npos and finds nothing, which
        // leaves the text as it is.
        const size_t close = text.find(">: ", open);
        if (open != std::string::npos && close != std::string::npos) {
            // Continuing at close + 1 drops the original closing bracket, which the replacement
            // already supplies, and keeps the colon and space that follow it.
            text = text.substr(0, open) + "<line>" + text.substr(close + 1);
        }
        tails.push_back(text);
    }
    return tails;
}

// Covers two kinds of request in one scenario: requests 0 to 5 are frames whose shift may be
// limited, and requests 6 and 7 are offset lookups whose answers and log are checked after the
// loop.
TEST_F(SimRun, EisScenarioLimitsEachShiftByTheMarginTwoFramesEarlier)
{
    const nlohmann::json report = RunExample("eis-lookahead");
    // What one frame must report: its name, the x and y shift after limiting, and the number of
    // corrected fields, which is 2 when both axes were limited and 0 when the shift passed
    // unchanged.
    struct Frame {
        const char* request;
        std::vector<double> shift;  // after the library
        size_t corrections;
    };
    // Limiting works on the size of the shift and keeps its sign. Frame 3 asks for (25, -12)
    // against margins of 20 and 10, so x becomes 20 and y becomes -10, giving two corrections.
    const Frame frames[] = {
        // clang-format off
        {"frame-1", {5.0, 4.0}, 0},    {"frame-2", {-30.0, 2.0}, 0},  {"frame-3", {20.0, -10.0}, 2},
        {"frame-4", {-15.0, 8.0}, 2},  {"frame-5", {3.0, -0.5}, 0},   {"frame-6", {-10.0, 5.0}, 2},
        // clang-format on
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(frames[i].request);
        const nlohmann::json& command = report["requests"][i]["commands"][0];
        EXPECT_EQ(report["requests"][i]["name"], frames[i].request);
        // Exact comparison of doubles holds because each expected value, -0.5 included, has an
        // exact binary representation. A value such as 0.1 produced by arithmetic would need a
        // tolerance instead.
        EXPECT_EQ(command["results"]["shift"].get<std::vector<double>>(), frames[i].shift);
        EXPECT_EQ(command["corrections"].size(), frames[i].corrections);
    }
    // One line per limited axis, x before y. The margins are printed as positive numbers even for
    // the negative shift: -12 is over the limit because its size, 12, is larger than 10.
    EXPECT_EQ(LogTails(report["requests"][2]["commands"][0]),
              (std::vector<std::string>{
                  "D ChiX: UpdateMatrix<line>: SAT shif x(25.000000) is larger than eis margin left x(20.000000)",
                  "D ChiX: UpdateMatrix<line>: SAT shif y(-12.000000) is larger than eis margin left y(10.000000)"}));

    // Request 6 is the lookup in which both offsets are found. The whole answer is compared, so a
    // field added to it fails the test as well as a wrong value.
    const nlohmann::json& tele = report["requests"][6]["commands"][0]["results"]["answer"];
    // clang-format off
    EXPECT_EQ(tele, nlohmann::json({{"s3dOffsetValid", true}, {"s3dOffset", 42},
                                    {"oisOffsetValid", true}, {"oisOffset", -17}}));
    // clang-format on
    // Without the main camera's OIS file the vendor id is -1 and the OIS lookup finds nothing.
    const nlohmann::json& main = report["requests"][7]["commands"][0];
    // The two offsets are looked up independently: the s3d offset is still found for this camera
    // although the OIS one is not.
    EXPECT_EQ(main["results"]["answer"]["s3dOffset"], 7);
    EXPECT_EQ(main["results"]["answer"]["oisOffsetValid"], false);
    EXPECT_EQ(main["results"]["lookups"][1]["vendorId"], -1);
    // The name operator() is what a lambda reports as its function name, so this line was logged
    // from inside one. E is the error priority, against the D of the limiting messages above.
    EXPECT_EQ(LogTails(main), std::vector<std::string>{"E ChiX: operator()<line>: oisSensorPath is not exist"});
}

// Compares the results of two requests that use the same command kinds with different inputs, so
// an override that applied regardless of its conditions would fail on one of the two.
TEST_F(SimRun, IfeScenarioReportsEachOverride)
{
    const nlohmann::json report = RunExample("ife-sfe");
    // Finds a command by its request index and its index within that request, both from 0. Rows
    // need not be contiguous: the second command of request 1 has no row.
    struct Row {
        size_t request;
        size_t command;
        const char* kind;
        // The complete results object. Equality covers the set of fields too, so a command that
        // starts reporting an extra field needs its row extended.
        nlohmann::json results;
    };
    // The pairs nest on purpose: nlohmann turns a braced list into an object when each element is
    // a two-element list starting with a string, and into an array otherwise. That is why the crop
    // and gain values become arrays inside an object.
    const Row rows[] = {
        {0, 0, "ife_filter_pattern", {{"filterPattern", 7}}},
        {0, 1, "ife_sfe_override", {{"previewMUXSelect", 3}, {"snapshotMUXSelect", 3}, {"IROutputMUXSelect", 0}}},
        {0, 2, "ife_awb_gains", {{"gains", {0.0, 0.0, 0.0}}}},
        {0, 3, "ife_crop", {{"crop", {4096, 3072}}}},
        {0, 4, "ife_dual_ife", {{"IsNeedDualIFE", true}}},
        {1, 0, "ife_filter_pattern", {{"filterPattern", 5}}},
        {1, 2, "ife_awb_gains", {{"gains", {1.9, 1.0, 2.3}}}},
        {1, 3, "ife_crop", {{"crop", {1920, 1080}}}},
        {1, 4, "ife_dual_ife", {{"IsNeedDualIFE", false}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.request) + "/" + row.kind);
        const nlohmann::json& command = report["requests"][row.request]["commands"][row.command];
        EXPECT_EQ(command["kind"], row.kind);
        // Gains such as 1.9 compare equal without a tolerance, since reading 1.9 from the report
        // gives the same double as the literal in the row.
        EXPECT_EQ(command["results"], row.results);
    }
}

// Follows one face through 20 frames, first in the numbers of report.json, then in the list of
// pictures, and last in the content of the two pictures on either side of the zoom change.
TEST_F(SimRun, FaceTrackDampsTheStableFaceAndStartsOverAtTheZoomChange)
{
    const nlohmann::json report = RunExample("face-track");
    // The loop and the clamp check index requests up to 19, so a shorter report has to stop the
    // test here.
    ASSERT_EQ(report["requests"].size(), 20u);
    // The face passes through until its twelfth stable frame; the zoom change at
    // frame 15 sends it back to pass-through and narrows the boundary.
    struct Frame {
        size_t index;
        std::vector<int> smoothed;
        std::vector<int> boundary;
    };
    // Boxes are left, top, width and height. At zoom 2 the visible part of the 1920 by 1080 frame
    // is half as wide and half as high, 960 by 540, and centred, which puts its corner at (1920 -
    // 960) / 2 = 480 and (1080 - 540) / 2 = 270.
    const std::vector<int> full = {0, 0, 1920, 1080};
    const std::vector<int> zoomed = {480, 270, 960, 540};
    // The rows sit around the two changes of state: index 10 is the last frame before damping
    // starts, 11 to 13 are damped, and 14 is the zoom change, where the boundary switches in the
    // same frame. Index 19 shows that the narrowed boundary lasts to the end.
    const Frame frames[] = {
        // clang-format off
        {0, {820, 380, 240, 280}, full},  {10, {826, 374, 240, 280}, full}, {11, {823, 377, 240, 280}, full},
        {12, {824, 375, 240, 280}, full}, {13, {822, 377, 240, 280}, full}, {14, {823, 377, 240, 280}, zoomed},
        // clang-format on
        {19, {820, 380, 240, 280}, zoomed},
    };
    for (const Frame& frame : frames) {
        // Indexes count from 0 and frames from 1, so index 14 is traced as frame 15, the number
        // used in the comments and in the picture's file name.
        SCOPED_TRACE("frame " + std::to_string(frame.index + 1));
        const nlohmann::json& results = report["requests"][frame.index]["commands"][0]["results"];
        EXPECT_EQ(results["smoothed"][0]["box"].get<std::vector<int>>(), frame.smoothed);
        EXPECT_EQ(results["boundary"].get<std::vector<int>>(), frame.boundary);
    }
    // The clamp keeps the ROI inside the zoom-visible boundary.
    EXPECT_EQ(report["requests"][14]["commands"][0]["results"]["clamp"].get<std::vector<int>>(), zoomed);

    // One picture per frame with that frame's input and smoothed box, and one plot of the face.
    nlohmann::json files = nlohmann::json::array();
    // The list is compared in order, and the order is numeric: picture 2 comes before picture 10,
    // which sorting by file name would reverse. The plot of the face follows the last picture.
    for (int frame = 1; frame <= 20; ++frame) {
        files.push_back("faces-track-" + std::to_string(frame) + ".svg");
    }
    files.push_back("faces-track-face1.svg");
    EXPECT_EQ(report["files"], files);
    // A picture and fragments of text it must contain. A fragment with an angle bracket at both
    // ends has to be the complete text of an element, and one without them may be part of a longer
    // text.
    struct Picture {
        const char* file;
        std::vector<const char*> texts;  // each must appear
    };
    // The picture's number is the position in the run, not the scenario's own frame number:
    // picture 14 shows frame 113. Arrows are spelled with the escaped form of the greater-than
    // sign, because that is how text is stored in SVG.
    const Picture pictures[] = {
        {"faces-track-14.svg", {"frame 113 (014-frame-14), zoom read 1, mapped with 1", ">face 1: damped, counter"}},
        // The zoom change: the library reads and maps with 2, the counter restarts
        // and says why, and the clamp lands exactly on the narrowed boundary.
        {"faces-track-15.svg",
         {"zoom read 2, mapped with 2", "face 1: reset, counter 0 (zoom read 1 -&gt; 2; zoom mapped with 1 -&gt; 2)",
          ">boundary = clamped<", "drawn at 0.5 picture pixels per frame pixel", ">1800<"}},
    };
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.file);
        const std::string svg = FileText(m_root / "face-track" / picture.file);
        size_t input = 0;
        size_t smoothed = 0;
        // Walks the rectangles one by one and looks for the stroke colour within each element's
        // own text, up to its closing slash. Searching the whole file for the colour would also
        // count lines and labels drawn in it.
        for (size_t at = svg.find("<rect"); at != std::string::npos; at = svg.find("<rect", at + 1)) {
            const std::string rect = svg.substr(at, svg.find("/>", at) - at);
            input += rect.find("stroke=\"#d03030\"") != std::string::npos ? 1 : 0;
            smoothed += rect.find("stroke=\"#1a9641\"") != std::string::npos ? 1 : 0;
        }
        // One face per frame means one input box and one smoothed box. A legend or second outline
        // drawn as a rectangle with either stroke colour would raise these counts.
        EXPECT_EQ(input, 1u);
        EXPECT_EQ(smoothed, 1u);
        for (const char* text : picture.texts) {
            EXPECT_NE(svg.find(text), std::string::npos) << text;
        }
    }
}

// One EXIF tag of a JPEG read back with libexif, as text: SHORT values in
// decimal, RATIONAL and SRATIONAL values as "n/d" separated by spaces, ASCII
// without its NUL, UNDEFINED as its raw bytes; "absent" when the tag is missing.
class JpegExif {
public:
    // The constructor cannot report a failure itself: libexif returns null for a file it cannot
    // load, and Loaded passes that on.
    explicit JpegExif(const fs::path& path) : m_data(exif_data_new_from_file(path.c_str())) {}
    ~JpegExif()
    {
        if (m_data != nullptr) {
            exif_data_unref(m_data);
        }
    }
    // The object holds one reference to the libexif data and gives it up in its destructor. A copy
    // would hold the same pointer without a reference of its own, and the second destructor would
    // release data already freed.
    JpegExif(const JpegExif&) = delete;
    JpegExif& operator=(const JpegExif&) = delete;

    // Must be checked before Tag, which follows the pointer without testing it. The tests do so
    // with an ASSERT right after construction.
    bool Loaded() const { return m_data != nullptr; }

    std::string Tag(ExifIfd ifd, ExifTag tag) const
    {
        // The directory matters as well as the tag, because GPS tags reuse small numbers that mean
        // something else elsewhere. The entry still belongs to the loaded data and must not be
        // released here.
        ExifEntry* entry = exif_content_get_entry(m_data->ifd[ifd], tag);
        if (entry == nullptr) {
            return "absent";
        }
        // Multi-byte numbers are stored in the byte order the file declares, so it has to be
        // passed to each of the numeric readers below.
        const ExifByteOrder order = exif_data_get_byte_order(m_data);
        // Bytes per component, which turns an index into an offset: a RATIONAL takes 8, so the
        // three parts of a GPS time start at bytes 0, 8 and 16 and come out as "11/1 52/1 25/1".
        const size_t size = exif_format_get_size(entry->format);
        std::string text;
        for (unsigned long i = 0; i < entry->components; ++i) {
            const unsigned char* at = entry->data + i * size;
            // A space goes between numbers but not between the characters of a text or the bytes
            // of a blob, where each component is a single byte of one value.
            text += i > 0 && entry->format != EXIF_FORMAT_ASCII && entry->format != EXIF_FORMAT_UNDEFINED ? " " : "";
            switch (entry->format) {
            case EXIF_FORMAT_SHORT:
                text += std::to_string(exif_get_short(at, order));
                break;
            case EXIF_FORMAT_RATIONAL: {
                const ExifRational r = exif_get_rational(at, order);
                // The fraction is left unreduced, so the tests also pin the denominator that was
                // written: an f-number of 2 must read 2000/1000 and not 2/1.
                text += std::to_string(r.numerator) + "/" + std::to_string(r.denominator);
                break;
            }
            case EXIF_FORMAT_SRATIONAL: {
                const ExifSRational r = exif_get_srational(at, order);
                text += std::to_string(r.numerator) + "/" + std::to_string(r.denominator);
                break;
            }
            case EXIF_FORMAT_ASCII:
                // Drops the terminating NUL, which counts as a component in EXIF, so that expected
                // values can be written as ordinary strings.
                if (*at != '\0') {
                    text += static_cast<char>(*at);
                }
                break;
            // Raw bytes are kept as they are, NULs included, which is why a MakerNote expectation
            // may have to spell out its terminating NUL.
            default:
                text += static_cast<char>(*at);
                break;
            }
        }
        return text;
    }

private:
    // Owned by this object; null when the file could not be loaded.
    ExifData* m_data;
};

// A tag expected in the JPEG of one scenario, addressed by directory and tag number. The name
// serves only to label a failure.
struct ExpectedTag {
    const char* scenario;
    ExifIfd ifd;
    ExifTag tag;
    const char* name;
    // A std::string and not a C string, so that a value can hold a NUL: the night-portrait
    // MakerNote is five bytes, AF_C and its terminator.
    std::string value;
};

// Reads the tags from the finished JPEG with libexif, independently of the simulator's own report,
// so an error shared by the simulator's writer and its report would still show.
TEST_F(SimRun, CaptureJpegsCarryTheCorrectedValuesAndTheWrittenTags)
{
    // The burst text as stored, one line per list and a newline after the last. The same text is
    // expected as a meaning in the report test, where its length is checked too.
    const std::string burst = "afTime: 1 2 3 4 5 6\nlargoMoveStep: 7 8 9 10\nlenPos: 11 12\npdData: 13 14\n";
    // The casts on the GPS rows are needed because libexif defines the GPS tags as plain numbers
    // outside its ExifTag enumeration, their values clashing with other tags. Fractions read as
    // numerator over denominator: the latitude 48/1 51/1 30132/1000 is 48 degrees, 51 minutes and
    // 30.132 seconds.
    const ExpectedTag rows[] = {
        {"night-portrait", EXIF_IFD_EXIF, EXIF_TAG_ISO_SPEED_RATINGS, "ISO", "1250"},
        {"night-portrait", EXIF_IFD_EXIF, EXIF_TAG_FNUMBER, "FNumber", "2000/1000"},
        {"night-portrait", EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_TIME, "ExposureTime", "1/330"},
        {"night-portrait", EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_BIAS_VALUE, "ExposureBias", "7/10"},
        {"night-portrait", EXIF_IFD_EXIF, EXIF_TAG_FLASH, "Flash", "25"},
        {"night-portrait", EXIF_IFD_EXIF, EXIF_TAG_WHITE_BALANCE, "WhiteBalance", "0"},
        {"night-portrait", EXIF_IFD_EXIF, EXIF_TAG_LIGHT_SOURCE, "LightSource", "255"},
        {"night-portrait", EXIF_IFD_0, EXIF_TAG_IMAGE_DESCRIPTION, "ImageDescription", ""},
        {"night-portrait", EXIF_IFD_EXIF, EXIF_TAG_MAKER_NOTE, "MakerNote", std::string("AF_C\0", 5)},
        {"night-portrait", EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, "DateTimeOriginal", "2023:11:14 22:13:20"},
        {"night-portrait", EXIF_IFD_EXIF, EXIF_TAG_SUB_SEC_TIME_ORIGINAL, "SubSecTimeOriginal", "123"},
        {"night-portrait", EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_DATE_STAMP), "GPSDateStamp", "absent"},
        {"night-portrait", EXIF_IFD_EXIF, EXIF_TAG_EXIF_VERSION, "ExifVersion", "0232"},
        {"hdr-capture", EXIF_IFD_EXIF, EXIF_TAG_ISO_SPEED_RATINGS, "ISO", "64"},
        {"hdr-capture", EXIF_IFD_EXIF, EXIF_TAG_FNUMBER, "FNumber", "1800/1000"},
        {"hdr-capture", EXIF_IFD_EXIF, EXIF_TAG_FOCAL_LENGTH, "FocalLength", "11200/1000"},
        {"hdr-capture", EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_TIME, "ExposureTime", "1/1200"},
        {"hdr-capture", EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_BIAS_VALUE, "ExposureBias", "-13/10"},
        {"hdr-capture", EXIF_IFD_EXIF, EXIF_TAG_FLASH, "Flash", "16"},
        {"hdr-capture", EXIF_IFD_EXIF, EXIF_TAG_WHITE_BALANCE, "WhiteBalance", "1"},
        {"hdr-capture", EXIF_IFD_EXIF, EXIF_TAG_LIGHT_SOURCE, "LightSource", "21"},
        {"hdr-capture", EXIF_IFD_0, EXIF_TAG_IMAGE_DESCRIPTION, "ImageDescription", "hdr"},
        // The AI-scene result is written after the AF mode; the file keeps the last MakerNote.
        {"hdr-capture", EXIF_IFD_EXIF, EXIF_TAG_MAKER_NOTE, "MakerNote", "HDR-SCENE"},
        {"hdr-capture", EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_TIME_STAMP), "GPSTimeStamp", "absent"},
        {"ai-auto-capture", EXIF_IFD_EXIF, EXIF_TAG_ISO_SPEED_RATINGS, "ISO", "100"},
        {"ai-auto-capture", EXIF_IFD_EXIF, EXIF_TAG_FNUMBER, "FNumber", "1800/1000"},
        {"ai-auto-capture", EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_TIME, "ExposureTime", "1/125"},
        {"ai-auto-capture", EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_BIAS_VALUE, "ExposureBias", "4/10"},
        {"ai-auto-capture", EXIF_IFD_EXIF, EXIF_TAG_FLASH, "Flash", "16"},
        {"ai-auto-capture", EXIF_IFD_EXIF, EXIF_TAG_WHITE_BALANCE, "WhiteBalance", "0"},
        {"ai-auto-capture", EXIF_IFD_EXIF, EXIF_TAG_LIGHT_SOURCE, "LightSource", "255"},
        {"ai-auto-capture", EXIF_IFD_0, EXIF_TAG_IMAGE_DESCRIPTION, "ImageDescription", "at_auto003"},
        {"ai-auto-capture", EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_DATE_STAMP), "GPSDateStamp", "2024:03:07"},
        {"ai-auto-capture", EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_TIME_STAMP), "GPSTimeStamp",
         "11/1 52/1 25/1"},
        {"ai-auto-capture", EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF), "GPSLatitudeRef", "N"},
        {"ai-auto-capture", EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE), "GPSLatitude",
         "48/1 51/1 30132/1000"},
        {"ai-auto-capture", EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_ALTITUDE), "GPSAltitude", "35500/1000"},
        // The burst text, asked for after command 0, is the last MakerNote written.
        {"ai-auto-capture", EXIF_IFD_EXIF, EXIF_TAG_MAKER_NOTE, "MakerNote", burst},
        {"ai-auto-capture", EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, "DateTimeOriginal", "2024:03:07 11:52:25"},
    };
    const char* scenarios[] = {"night-portrait", "hdr-capture", "ai-auto-capture"};
    // The outer loop is over scenarios so that each one runs once, with its rows picked out of the
    // shared table inside.
    for (const char* scenario : scenarios) {
        SCOPED_TRACE(scenario);
        const nlohmann::json report = RunExample(scenario);
        const nlohmann::json& command = report["requests"][0]["commands"][0];
        ASSERT_EQ(command["files"].size(), 1u);
        // The report lists files relative to the run's output folder, which for a bundled scenario
        // is named after it.
        const fs::path jpeg = m_root / scenario / command["files"][0].get<std::string>();
        const JpegExif exif(jpeg);
        ASSERT_TRUE(exif.Loaded());
        for (const ExpectedTag& row : rows) {
            // One side is made a std::string because comparing two C strings with == would compare
            // their addresses instead of their characters.
            if (std::string(row.scenario) == scenario) {
                SCOPED_TRACE(row.name);
                EXPECT_EQ(exif.Tag(row.ifd, row.tag), row.value);
            }
        }
        // exiftool, where it is installed, finds nothing to complain about.
        if (std::system("command -v exiftool >/dev/null 2>&1") == 0) {
            const fs::path verdict = m_root / "validate.txt";
            const std::string validate =
                "exiftool -q -validate -warning -error '" + jpeg.string() + "' >'" + verdict.string() + "' 2>&1";
            EXPECT_EQ(std::system(validate.c_str()), 0);
            // The whole output must be this one line, so a warning printed beside an OK verdict
            // fails as well. On a machine without exiftool this block is passed over and the
            // libexif checks stand alone.
            EXPECT_EQ(FileText(verdict), "Validate                        : OK\n");
            fs::remove(verdict);
        }
    }
}

// A scenario zone and a machine zone with the local time the JPEG must carry. The rows hold the
// scenario zone fixed while the machine's changes, and the expected time follows the first alone.
struct ZoneCase {
    const char* scenarioZone;  // null: none set
    const char* machineZone;
    const char* dateTime;
};

// Regression: the JPEG's DateTime followed the machine's TZ (07:13:20 under
// Asia/Tokyo, 22:13:20 the day before in UTC).
TEST_F(SimRun, LocalTimesAreInTheScenarioZoneWhateverTheMachineZone)
{
    // Each row uses the same instant, 1,700,000,000 seconds after the epoch, which is 22:13:20 UTC
    // on 14 November 2023. Tokyo is nine hours ahead, giving 07:13:20 on the 15th, and New York
    // five behind in November, giving 17:13:20. Without a zone the scenario is in UTC.
    const ZoneCase cases[] = {
        {nullptr, "UTC", "2023:11:14 22:13:20"},
        {nullptr, "Asia/Tokyo", "2023:11:14 22:13:20"},
        {"UTC", "America/New_York", "2023:11:14 22:13:20"},
        {"Asia/Tokyo", "UTC", "2023:11:15 07:13:20"},
        {"Asia/Tokyo", "America/New_York", "2023:11:15 07:13:20"},
        {"America/New_York", "Asia/Tokyo", "2023:11:14 17:13:20"},
    };
    // Name also a request that long, which must still fit its JPEG's file name.
    const std::string longest(200, 'n');
    for (const ZoneCase& row : cases) {
        SCOPED_TRACE(std::string(row.scenarioZone ? row.scenarioZone : "no zone") + " on " + row.machineZone);
        // Without a zone the field is left out altogether, since that is the case under test, as
        // opposed to a field holding null.
        const std::string zone = row.scenarioZone ? "\"timezone\": \"" + std::string(row.scenarioZone) + "\", " : "";
        const fs::path scenario = WriteScenario("{" + zone + R"("cameras": [{"key": 1, "utilities": ["jpeg"]}],
            "requests": [{"camera": 1, "name": ")" +
                                                longest + R"(",
              "metadata": {"com.quorvia.capture.metadata": {"capture_time_info": {"ms": 1700000000123}}},
              "commands": [{"kind": "jpeg_capture"}, {"kind": "jpeg_capture"}]}]})");
        std::string errors;
        ASSERT_EQ(Run(scenario.string(), m_root / "out", errors, "", row.machineZone), 0) << errors;
        const nlohmann::json report = nlohmann::json::parse(FileText(m_root / "out" / "report.json"));
        // The second capture of the request is the one inspected, because it has the longer file
        // name: the -2 that keeps it from replacing the first capture's file.
        const nlohmann::json& command = report["requests"][0]["commands"][1];
        ASSERT_EQ(command["files"], nlohmann::json({"001-" + longest + "-2.jpg"}));
        const JpegExif exif(m_root / "out" / command["files"][0].get<std::string>());
        ASSERT_TRUE(exif.Loaded());
        EXPECT_EQ(exif.Tag(EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL), row.dateTime);
    }
}

TEST_F(SimRun, ReportListsEachExifWriteWithItsHostIdNameTypeAndValue)
{
    const nlohmann::json report = RunExample("ai-auto-capture");
    const nlohmann::json& command = report["requests"][0]["commands"][0];
    const nlohmann::json& exif = command["exif"];
    // The fields of one recorded write, in the order the report is checked. The value is JSON
    // because its shape depends on the type: a number, a text, a list of fractions or a string of
    // hex digits.
    struct Row {
        const char* tagId;
        const char* name;
        const char* type;
        unsigned count;
        nlohmann::json value;
        const char* meaning;  // null: none
        bool kept;
    };
    // Rows are in the order the writes were made and are matched by index. The low four hex digits
    // of a tag id are the EXIF tag, so 0x00C2A403 is tag A403. Counts of ASCII values include the
    // NUL that the value leaves out: "2024:03:07" has 10 characters and a count of 11.
    const Row rows[] = {
        {"0x00C2A403", "WhiteBalance", "SHORT", 1, 0, "auto", true},
        {"0x00A69208", "LightSource", "SHORT", 1, 255, "other light source", true},
        {"0x001D001D", "GPSDateStamp", "ASCII", 11, "2024:03:07", nullptr, true},
        {"0x00070007", "GPSTimeStamp", "RATIONAL", 3, {{11, 1}, {52, 1}, {25, 1}}, nullptr, true},
        // The burst text written after it is the MakerNote the JPEG keeps.
        {"0x00CF927C", "MakerNote", "UNDEFINED", 6, "41465F4D4600", "AF_MF", false},
        {"0x002C010E", "ImageDescription", "ASCII", 11, "at_auto003", nullptr, true},
    };
    // Six rows and the burst MakerNote make seven writes. The check has to stop the test, as entry
    // 6 is read directly after the loop.
    ASSERT_EQ(exif.size(), std::size(rows) + 1);  // and the burst MakerNote last
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(exif[i]["tagId"], rows[i].tagId);
        EXPECT_EQ(exif[i]["name"], rows[i].name);
        EXPECT_EQ(exif[i]["type"], rows[i].type);
        EXPECT_EQ(exif[i]["count"], rows[i].count);
        EXPECT_EQ(exif[i]["value"], rows[i].value);
        // Reads through value() with a null default because writes without a meaning may lack the
        // field, and operator[] on a const object requires the key to exist.
        EXPECT_EQ(exif[i].value("meaning", nlohmann::json()),
                  rows[i].meaning ? nlohmann::json(rows[i].meaning) : nlohmann::json());
        EXPECT_EQ(exif[i]["kept"], rows[i].kept);
    }
    // The length of the burst text without a terminating NUL: its four lines take 20, 24, 14 and
    // 14 bytes with their newlines, 72 in all.
    EXPECT_EQ(exif[6]["count"], 72);
    EXPECT_EQ(exif[6]["meaning"], "afTime: 1 2 3 4 5 6\nlargoMoveStep: 7 8 9 10\nlenPos: 11 12\npdData: 13 14\n");
    // This write is kept and the earlier MakerNote in the rows is not, since the JPEG holds a
    // single MakerNote and the later write wins.
    EXPECT_EQ(exif[6]["kept"], true);
    EXPECT_EQ(command["results"]["flashMeaning"], "not fired, no return-light detection, compulsory suppression");
}

// What the library worked with and what its gates left out, against a scenario
// built to trip each gate: GPS switched off, the zoom source fixing the zoom at
// 1.0, a scene outside the face-ROI set, the vendor flag off and tags absent.
TEST_F(SimRun, ReportShowsWhatTheLibraryUsedAndWhatItsGatesSkipped)
{
    // The first request gives a GPS time and position in full and then disables GPS, so their
    // absence from the JPEG can only come from the gate. The second asks for both a ROI mapping
    // and a clamp, and scene 19 has to skip each of them.
    const fs::path scenario = WriteScenario(R"({
      "cameras": [{"key": 1, "utilities": ["jpeg"]},
                  {"key": 2, "utilities": ["face"], "face": {"zoomSource": {"has": true, "mode": 1}}}],
      "requests": [
        {"camera": 1, "name": "no-gps",
         "metadata": {"com.quorvia.capture.metadata": {"zrGpsDisabled": 1, "zrCamera2Flag": 0,
                                                       "jpegGpsTimestamp": 1709812345000,
                                                       "jpegGpsCoordinates": [48.85, 2.29, 35.0]}},
         "commands": [{"kind": "jpeg_capture", "gps": [48.85, 2.29, 35.0]}]},
        {"camera": 2, "name": "face",
         "metadata": {"com.quorvia.capture.metadata": {"cameraSceneMode": 19}, "android": {"android.control.zoomRatio": 2.0}},
         "commands": [{"kind": "face_frame", "reference": [1920, 1080], "roi": [10, 10, 100, 100],
                       "clamp": [0, 0, 500, 500]}]}]})");
    std::string errors;
    ASSERT_EQ(Run(scenario.string(), m_root / "out", errors), 0) << errors;
    const nlohmann::json report = nlohmann::json::parse(FileText(m_root / "out" / "report.json"));
    const nlohmann::json& jpeg = report["requests"][0]["commands"][0];
    const nlohmann::json& face = report["requests"][1]["commands"][0];
    // Tells whether some skipped line of a command starts with the given text. Comparing the start
    // alone leaves the explanation at the end of a line free to change.
    const auto skipped = [](const nlohmann::json& command, const std::string& start) {
        const nlohmann::json& lines = command["skipped"];
        return std::any_of(lines.begin(), lines.end(), [&start](const nlohmann::json& line) {
            return line.get<std::string>().rfind(start, 0) == 0;
        });
    };
    EXPECT_TRUE(skipped(jpeg, "GPS left out of the JPEG: the library answered GPS disabled (1)")) << jpeg["skipped"];
    EXPECT_TRUE(skipped(jpeg, "vendor flag com.quorvia.capture.metadata/zrCamera2Flag is 0")) << jpeg["skipped"];
    // An absent tag is told once, by its read line, not again among the skipped steps.
    EXPECT_FALSE(skipped(jpeg, "tag ")) << jpeg["skipped"];
    EXPECT_EQ(jpeg["results"]["gpsDisabled"], 1);
    for (const nlohmann::json& write : jpeg["exif"]) {
        SCOPED_TRACE(write.dump());
        // Both directions in one comparison: a write whose name starts with GPS must not be kept,
        // and any other must be. The GPS writes are therefore still listed in the report although
        // the file lacks them.
        EXPECT_EQ(write["kept"], write["name"].get<std::string>().rfind("GPS", 0) != 0);
    }
    const JpegExif exif(m_root / "out" / jpeg["files"][0].get<std::string>());
    ASSERT_TRUE(exif.Loaded());
    // Confirms with libexif what the report claims, once for the position and once for the date,
    // which come from separate tags of the request.
    EXPECT_EQ(exif.Tag(EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE)), "absent");
    EXPECT_EQ(exif.Tag(EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_DATE_STAMP)), "absent");

    const nlohmann::json reads = jpeg["effective"]["metadata"];
    const auto read = std::find_if(reads.begin(), reads.end(), [](const nlohmann::json& r) {
        return r["tag"] == "com.quorvia.capture.metadata/zrGpsDisabled";
    });
    // ASSERT, because the next line dereferences the iterator.
    ASSERT_NE(read, reads.end()) << reads;
    EXPECT_EQ((*read)["value"], 1);
    const std::string text = FileText(m_root / "out" / "report.txt");
    const std::string absent = "read android.control.afMode (request) = absent: the library skips";
    // Has to stop the test on failure: the next check resumes one past the match, and npos + 1
    // wraps to 0, which would restart the search at the beginning and mislead.
    ASSERT_NE(text.find(absent), std::string::npos) << text;
    EXPECT_EQ(text.find(absent, text.find(absent) + 1), std::string::npos) << text;
    EXPECT_EQ(text.find("skipped: tag "), std::string::npos) << text;

    // The two zooms differ on purpose. The request's ratio of 2.0 is what the library reads, and
    // the camera's zoom source replaces it with 1.0 for the ROI mapping.
    EXPECT_EQ(face["effective"]["zoomRead"], 2.0);
    EXPECT_EQ(face["effective"]["zoomForRoi"], 1.0);
    EXPECT_EQ(face["effective"]["sceneMode"], 19);
    EXPECT_TRUE(skipped(face, "reference-frame ROI mapping (command 1): scene 19 is not a face-ROI scene"));
    EXPECT_TRUE(skipped(face, "clamp into the boundary (command 2): scene 19 is not a face-ROI scene"));
}

// A tag the scenario gives that the library never reads is named once in a WARN
// line: request tags under their request, static tags at the end of the run.
TEST_F(SimRun, ReportWarnsOfEachGivenTagTheLibraryNeverRead)
{
    // The same tag with the same value is given to both requests. The buffer command has no use
    // for the scene mode and the JPEG capture reads it, so the warning must appear under the first
    // request and not under the second.
    const fs::path scenario = WriteScenario(R"({
      "static": {"com.quorvia.device.capabilities": {"supportQxSEFaceAlgoSceneInfo": [50, 60]}},
      "cameras": [{"key": 1, "utilities": ["jpeg", "image_buffer"]}],
      "requests": [
        {"camera": 1, "name": "buffer", "metadata": {"com.quorvia.capture.metadata": {"cameraSceneMode": 19}},
         "commands": [{"kind": "image_buffer_size", "size": 10, "reduce": 1}]},
        {"camera": 1, "name": "capture", "metadata": {"com.quorvia.capture.metadata": {"cameraSceneMode": 19}},
         "commands": [{"kind": "jpeg_capture"}]}]})");
    std::string errors;
    ASSERT_EQ(Run(scenario.string(), m_root / "out", errors), 0) << errors;
    const nlohmann::json report = nlohmann::json::parse(FileText(m_root / "out" / "report.json"));
    const std::string requestWarning =
        "tag com.quorvia.capture.metadata/cameraSceneMode given in the request metadata: the library never read it";
    EXPECT_EQ(report["requests"][0]["warnings"], nlohmann::json::array({requestWarning}));
    EXPECT_EQ(report["requests"][1]["warnings"], nlohmann::json::array());
    // Static metadata belongs to the whole run, so its warning is in the report's top-level list.
    // It cannot be decided earlier, as a later request might still read the tag.
    EXPECT_EQ(report["warnings"],
              nlohmann::json::array({"tag com.quorvia.device.capabilities/supportQxSEFaceAlgoSceneInfo "
                                     "given in the static metadata: the library never read it"}));
    const std::string text = FileText(m_root / "out" / "report.txt");
    EXPECT_NE(text.find("  WARN " + requestWarning + "\n"), std::string::npos) << text;
    EXPECT_EQ(report["summary"]["warnings"], 1);
}

// A long session's memory follows one request, not the whole run: the reports
// and the page are written as each request completes.
TEST_F(SimRun, LongSessionPeaksBelowItsMemoryBound)
{
    // A sanitizer build adds memory of its own and an emulated one counts the emulator's, so the
    // bound means something only where the build sets this value to non-zero.
    if (PA_SIM_MEASURES_MEMORY == 0) {
        GTEST_SKIP() << "peak memory is measured only in a native build without sanitizers";
    }
    // 300 MiB expressed in kilobytes, 307,200, because Linux reports ru_maxrss in that unit.
    constexpr long kBoundKilobytes = 300L * 1024L;
    const fs::path scenario = m_root / "large.json";
    ASSERT_EQ(std::system(("'" + std::string(PA_SIM_LARGE_SCENARIO) + "' 30000 > '" + scenario.string() + "'").c_str()),
              0);
    // Guards against the bound being met by a small input: a generator that wrote too little would
    // otherwise let the test pass. The file must also stay under the 16 MiB cap, so the size has
    // little room to grow.
    ASSERT_GT(fs::file_size(scenario), 14000000u);
    std::string errors;
    ASSERT_EQ(Run(scenario.string(), m_root / "out", errors, "--stable"), 0) << errors;
    // The largest of this process's children so far: the run above.
    rusage usage{};
    // RUSAGE_CHILDREN covers children that have ended and been waited for, so the figure has to be
    // taken after the run returns. It is the largest single peak, not a sum, and an earlier,
    // bigger child of this process would raise it too.
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LE(usage.ru_maxrss, kBoundKilobytes) << "peak kB of a 30,000-request run: the run holds what it wrote";
    // Parsing the whole report takes a lot of memory, but it happens in the test process, which
    // the children's figure does not include. The count shows that the run really wrote all its
    // requests.
    const nlohmann::json report = nlohmann::json::parse(FileText(m_root / "out" / "report.json"));
    EXPECT_EQ(report["requests"].size(), 30000u);
}

// The read-back marks a tag whose bytes in the file are not the ones written and
// a kept write the file lacks, and leaves a tag the file holds as written unmarked.
TEST_F(SimRun, ExifReadBackMarksWhatTheFileHoldsOtherwiseThanWritten)
{
    // The one write that goes into the JPEG. It is filled in by hand so that the read-back can be
    // tested without running a scenario. The count of 4 is the three letters and their NUL.
    pa_sim::ExifWrite description;
    description.tagId = 0x002C010E;  // ImageDescription, IFD0
    description.exifTag = 0x010E;
    description.name = "ImageDescription";
    description.type = 2;  // ASCII
    description.count = 4;
    description.bytes = {'h', 'd', 'r', 0};
    description.value = "hdr";
    pa_sim::CaptureValues values;
    values.dateTime = "2024:01:01 12:00:00";
    const fs::path jpeg = m_root / "capture.jpg";
    // The file is made from this write alone. The cases below then read the same file back against
    // other lists of writes, so any difference comes from the list and not from the file.
    pa_sim::WriteJpegFile(jpeg.string(), pa_sim::BuildCaptureExif(values, {description}), 1);

    // Same tag, type and length with a different first letter. The value text is left as hdr, so
    // the difference can be found only by comparing bytes.
    pa_sim::ExifWrite otherText = description;
    otherText.bytes = {'s', 'd', 'r', 0};
    pa_sim::ExifWrite lightSource;
    lightSource.tagId = 0x00A69208;
    lightSource.exifTag = 0x9208;
    lightSource.name = "LightSource";
    lightSource.type = 3;  // SHORT
    lightSource.count = 1;
    // The low byte comes first, so 255 and 0 stand for the SHORT 255.
    lightSource.bytes = {255, 0};
    lightSource.value = 255;
    // A list of writes claimed for the file, the tag whose row is inspected, whether the file
    // holds that tag, and whether the row must be marked as differing.
    struct Case {
        const char* name;
        std::vector<pa_sim::ExifWrite> writes;
        const char* tag;
        bool inFile;
        bool differs;
    };
    // The third case claims the image description, which the file has, and a light source, which
    // it lacks. The row inspected is the missing one: it must still be listed, without a value,
    // and marked.
    const Case cases[] = {
        {"the bytes written", {description}, "0x010E", true, false},
        {"other bytes than written", {otherText}, "0x010E", true, true},
        {"a kept write the file lacks", {description, lightSource}, "0x9208", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const nlohmann::json rows = pa_sim::ReadBackExif(jpeg.string(), c.writes);
        ASSERT_TRUE(rows.is_array());
        // Rows are found by tag and not by index, as the file also holds tags made from the
        // capture values, such as its date.
        const auto row =
            std::find_if(rows.begin(), rows.end(), [&c](const nlohmann::json& r) { return r["tag"] == c.tag; });
        ASSERT_NE(row, rows.end()) << rows;
        // A null value is how a row says that the file lacks the tag.
        EXPECT_EQ(!(*row)["value"].is_null(), c.inFile) << *row;
        EXPECT_EQ((*row)["differs"], c.differs) << *row;
    }
}

}  // namespace
