// The capture simulator end to end: the program runs on the bundled scenarios,
// its reports and JPEGs are read back, and malformed scenarios stop it with
// their position and message, exit status 2 and nothing written.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh folder per test (CTest runs tests in parallel).
class SimRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "pa_sim_test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Runs the program; returns its exit status, stderr in `errors`.
    int Run(const std::string& scenario, const fs::path& out, std::string& errors)
    {
        const fs::path errorFile = m_root / "stderr.txt";
        // Capture times are local times: the tests read them in UTC.
        const std::string command = "TZ=UTC " + std::string(PA_SIM_PROGRAM) + " --quiet --out '" + out.string() + "' '" +
                                    scenario + "' 2>'" + errorFile.string() + "'";
        const int status = std::system(command.c_str());
        errors = ReadFile(errorFile);
        fs::remove(errorFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Runs a bundled scenario into the test folder; returns its report.json.
    nlohmann::json RunExample(const std::string& name)
    {
        std::string errors;
        const fs::path out = m_root / name;
        EXPECT_EQ(Run(std::string(PA_SIM_EXAMPLES) + "/" + name + ".json", out, errors), 0) << errors;
        return nlohmann::json::parse(ReadFile(out / "report.json"));
    }

    fs::path WriteScenario(const std::string& text)
    {
        const fs::path path = m_root / "scenario.json";
        std::ofstream(path) << text;
        return path;
    }

    // Everything in the test folder but the scenario file.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_root)) {
            if (entry.path().filename() != "scenario.json") {
                names.push_back(entry.path().lexically_relative(m_root).string());
            }
        }
        return names;
    }

    fs::path m_root;
};

// The header every malformed case starts from: one camera opening the image buffer utility.
std::string WithRequests(const std::string& requests)
{
    return "{\n"
           "  \"cameras\": [{\"name\": \"back\", \"key\": \"0xCA0\", \"utilities\": [\"image_buffer\"]}],\n"
           "  \"requests\": [\n" +
           requests + "\n  ]\n}\n";
}

struct MalformedCase {
    const char* name;
    std::string text;
    const char* position;  // "line:column"
    const char* message;  // the whole message, or its start where it lists every known name
};

TEST_F(SimRun, MalformedScenariosStopWithPositionAndMessageAndWriteNothing)
{
    const std::string goodCommand = R"({"kind": "image_buffer_size", "size": 10, "reduce": 1})";
    const MalformedCase cases[] = {
        {"syntax error", "{\n  \"cameras\": [,]\n}\n", "2:15",
         "syntax error while parsing value - unexpected ','; expected '[', '{', or a literal"},
        {"document not an object", "[1, 2]\n", "1:1",
         "expected an object with \"cameras\" and \"requests\", found an array"},
        {"missing requests", "{\"cameras\": []}\n", "1:1", "missing field \"requests\""},
        {"unknown top-level field", "{\"cameras\": [], \"requests\": [], \"extra\": 1}\n", "1:33",
         "unknown field \"extra\" (expected one of: name, description, host, static, cameras, requests)"},
        {"unknown utility", "{\"cameras\": [{\"key\": 1, \"utilities\": [\"radio\"]}], \"requests\": []}\n", "1:39",
         "unknown utility \"radio\" (expected one of: "},
        {"camera key opened twice",
         "{\"cameras\": [{\"key\": 1, \"utilities\": []}, {\"key\": \"0x1\", \"utilities\": []}], \"requests\": []}\n",
         "1:51", "instance key 0x1 is opened twice"},
        {"instance key never initialised",
         WithRequests("    {\"camera\": \"0xCA1\", \"commands\": [" + goodCommand + "]}"), "4:16",
         "instance key 0xca1 never initialised: no camera opens it"},
        {"utility not opened on the camera",
         "{\"cameras\": [{\"name\": \"front\", \"key\": 7, \"utilities\": []}],\n"
         " \"requests\": [{\"camera\": 7, \"commands\": [" + goodCommand + "]}]}\n",
         "2:51", "instance key 0x7 never initialised for image_buffer (camera \"front\" opens: nothing)"},
        {"unknown command kind",
         WithRequests("    {\"camera\": \"0xCA0\", \"commands\": [{\"kind\": \"teleport\"}]}"), "4:47",
         "unknown command kind \"teleport\" (expected one of: "},
        {"missing command field",
         WithRequests("    {\"camera\": \"0xCA0\", \"commands\": [{\"kind\": \"image_buffer_size\", \"size\": 10}]}"),
         "4:38", "missing field \"reduce\""},
        {"misspelt command field",
         WithRequests("    {\"camera\": \"0xCA0\", \"commands\": [{\"kind\": \"image_buffer_size\", \"size\": 10, "
                      "\"reduc\": 1}]}"),
         "4:80", "unknown field \"reduc\" (expected one of: kind, size, reduce, keep)"},
        {"wrong value type",
         WithRequests("    {\"camera\": \"0xCA0\", \"commands\": [{\"kind\": \"image_buffer_size\", \"size\": \"big\", "
                      "\"reduce\": 1}]}"),
         "4:76", "expected an unsigned integer, found a string"},
        {"unknown vendor tag",
         WithRequests("    {\"camera\": \"0xCA0\",\n     \"metadata\": {\"com.quorvia.capture.metadata\": "
                      "{\"noSuchTag\": 1}},\n     \"commands\": []}"),
         "5:52", "unknown tag \"noSuchTag\" in section \"com.quorvia.capture.metadata\""},
        {"unknown section",
         WithRequests("    {\"camera\": \"0xCA0\", \"metadata\": {\"com.example\": {}}, \"commands\": []}"), "4:38",
         "unknown section \"com.example\" (expected one of: android, com.quorvia.capture.metadata, "
         "com.quorvia.device.capabilities, org.codeaurora.qcamera3.sensor_meta_data)"},
        {"unknown android tag id",
         WithRequests("    {\"camera\": \"0xCA0\", \"metadata\": {\"android\": {\"0x00990001\": 1}}, \"commands\": []}"),
         "4:50", "unknown tag \"0x00990001\" in section \"android\""},
        {"tag value of the wrong type",
         WithRequests("    {\"camera\": \"0xCA0\", \"metadata\": {\"com.quorvia.capture.metadata\": "
                      "{\"cameraSceneMode\": \"night\"}}, \"commands\": []}"),
         "4:90", "expected an integer, found a string"},
        {"tag value out of range",
         WithRequests("    {\"camera\": \"0xCA0\", \"metadata\": {\"com.quorvia.capture.metadata\": "
                      "{\"zrCamera2Flag\": 256}}, \"commands\": []}"),
         "4:88", "expected an integer from 0 to 255, found 256"},
        {"array tag with the wrong count",
         WithRequests("    {\"camera\": \"0xCA0\", \"metadata\": {\"com.quorvia.capture.metadata\": "
                      "{\"jpegGpsCoordinates\": [1.0, 2.0]}}, \"commands\": []}"),
         "4:93", "expected 3 values, found 2"},
        {"unknown record field",
         WithRequests("    {\"camera\": \"0xCA0\", \"metadata\": {\"com.quorvia.capture.metadata\": "
                      "{\"capture_time_info\": {\"seconds\": 1}}}, \"commands\": []}"),
         "4:93", "unknown field \"seconds\" (expected one of: ms)"},
    };
    for (const MalformedCase& row : cases) {
        SCOPED_TRACE(row.name);
        const fs::path scenario = WriteScenario(row.text);
        std::string errors;
        EXPECT_EQ(Run(scenario.string(), m_root / "out" / "run", errors), 2);
        const std::string expected = scenario.string() + ":" + row.position + ": " + row.message;
        EXPECT_EQ(errors.substr(0, expected.size()), expected);
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
}

TEST_F(SimRun, FailedRunLeavesAnEarlierOutputAsItWas)
{
    const fs::path out = m_root / "earlier";
    fs::create_directories(out);
    std::ofstream(out / "report.txt") << "earlier run";
    std::string errors;
    EXPECT_EQ(Run(WriteScenario("{\"cameras\": 1}").string(), out, errors), 2);
    EXPECT_EQ(ReadFile(out / "report.txt"), "earlier run");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_root), fs::directory_iterator()), 2);  // scenario, earlier
}

TEST_F(SimRun, UsageErrorsExitWithStatusTwo)
{
    std::string errors;
    const std::string command = std::string(PA_SIM_PROGRAM) + " --bogus 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(Run((m_root / "absent.json").string(), m_root / "out", errors), 2);
    EXPECT_EQ(errors, (m_root / "absent.json").string() + ":1:1: cannot open the scenario file\n");
}

TEST_F(SimRun, ImageBufferScenarioReportsEachSizeAndItsCorrection)
{
    const nlohmann::json report = RunExample("image-buffer");
    struct Expected {
        const char* request;
        uint64_t size;
        bool corrected;
    };
    const Expected rows[] = {
        {"reduce", 800, true},         {"too-large", 200, false}, {"past-32-bits", 1, true},
        {"keep", 1000, false},         {"camera-flag", 1000, false},
    };
    ASSERT_EQ(report["requests"].size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].request);
        const nlohmann::json& request = report["requests"][i];
        EXPECT_EQ(request["name"], rows[i].request);
        const nlohmann::json& command = request["commands"][0];
        EXPECT_EQ(command["results"]["size"], rows[i].size);
        EXPECT_EQ(command["corrections"].size(), rows[i].corrected ? 1u : 0u);
    }
    EXPECT_EQ(report["requests"][4]["host"]["cameraFlag"], true);
    EXPECT_NE(ReadFile(m_root / "image-buffer" / "report.txt").find("corrected size: 1000 -> 800"), std::string::npos);
    // Only the finished folder remains: the temporary one was moved into place.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_root), fs::directory_iterator()), 1);
}

// The log lines of a command without their time and process columns:
// "P TAG: text" with the source line masked.
std::vector<std::string> LogTails(const nlohmann::json& command)
{
    std::vector<std::string> tails;
    for (const nlohmann::json& line : command["log"]) {
        std::string text = line.get<std::string>().substr(31);  // "MM-DD HH:MM:SS.mmm PPPPP TTTTT "
        const size_t open = text.find('<');
        const size_t close = text.find(">: ", open);
        if (open != std::string::npos && close != std::string::npos) {
            text = text.substr(0, open) + "<line>" + text.substr(close + 1);
        }
        tails.push_back(text);
    }
    return tails;
}

TEST_F(SimRun, EisScenarioLimitsEachShiftByTheMarginTwoFramesEarlier)
{
    const nlohmann::json report = RunExample("eis-lookahead");
    struct Frame {
        const char* request;
        std::vector<double> shift;  // after the library
        size_t corrections;
    };
    const Frame frames[] = {
        {"frame-1", {5.0, 4.0}, 0},    {"frame-2", {-30.0, 2.0}, 0},  {"frame-3", {20.0, -10.0}, 2},
        {"frame-4", {-15.0, 8.0}, 2},  {"frame-5", {3.0, -0.5}, 0},   {"frame-6", {-10.0, 5.0}, 2},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(frames[i].request);
        const nlohmann::json& command = report["requests"][i]["commands"][0];
        EXPECT_EQ(report["requests"][i]["name"], frames[i].request);
        EXPECT_EQ(command["results"]["shift"].get<std::vector<double>>(), frames[i].shift);
        EXPECT_EQ(command["corrections"].size(), frames[i].corrections);
    }
    EXPECT_EQ(LogTails(report["requests"][2]["commands"][0]),
              (std::vector<std::string>{
                  "D ChiX: UpdateMatrix<line>: SAT shif x(25.000000) is larger than eis margin left x(20.000000)",
                  "D ChiX: UpdateMatrix<line>: SAT shif y(-12.000000) is larger than eis margin left y(10.000000)"}));

    const nlohmann::json& tele = report["requests"][6]["commands"][0]["results"]["answer"];
    EXPECT_EQ(tele, nlohmann::json({{"s3dOffsetValid", true}, {"s3dOffset", 42},
                                    {"oisOffsetValid", true}, {"oisOffset", -17}}));
    // Without the main camera's OIS file the vendor id is -1 and the OIS lookup finds nothing.
    const nlohmann::json& main = report["requests"][7]["commands"][0];
    EXPECT_EQ(main["results"]["answer"]["s3dOffset"], 7);
    EXPECT_EQ(main["results"]["answer"]["oisOffsetValid"], false);
    EXPECT_EQ(main["results"]["lookups"][1]["vendorId"], -1);
    EXPECT_EQ(LogTails(main), std::vector<std::string>{"E ChiX: operator()<line>: oisSensorPath is not exist"});
}

TEST_F(SimRun, IfeScenarioReportsEachOverride)
{
    const nlohmann::json report = RunExample("ife-sfe");
    struct Row {
        size_t request;
        size_t command;
        const char* kind;
        nlohmann::json results;
    };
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
        EXPECT_EQ(command["results"], row.results);
    }
}

TEST_F(SimRun, FaceTrackDampsTheStableFaceAndStartsOverAtTheZoomChange)
{
    const nlohmann::json report = RunExample("face-track");
    ASSERT_EQ(report["requests"].size(), 20u);
    // The face passes through until its twelfth stable frame; the zoom change at
    // frame 15 sends it back to pass-through and narrows the boundary.
    struct Frame {
        size_t index;
        std::vector<int> smoothed;
        std::vector<int> boundary;
    };
    const std::vector<int> full = {0, 0, 1920, 1080};
    const std::vector<int> zoomed = {480, 270, 960, 540};
    const Frame frames[] = {
        {0, {820, 380, 240, 280}, full},  {10, {826, 374, 240, 280}, full}, {11, {823, 377, 240, 280}, full},
        {12, {824, 375, 240, 280}, full}, {13, {822, 377, 240, 280}, full}, {14, {823, 377, 240, 280}, zoomed},
        {19, {820, 380, 240, 280}, zoomed},
    };
    for (const Frame& frame : frames) {
        SCOPED_TRACE("frame " + std::to_string(frame.index + 1));
        const nlohmann::json& results = report["requests"][frame.index]["commands"][0]["results"];
        EXPECT_EQ(results["smoothed"][0]["box"].get<std::vector<int>>(), frame.smoothed);
        EXPECT_EQ(results["boundary"].get<std::vector<int>>(), frame.boundary);
    }
    // The clamp keeps the ROI inside the zoom-visible boundary.
    EXPECT_EQ(report["requests"][14]["commands"][0]["results"]["clamp"].get<std::vector<int>>(), zoomed);

    // One picture per frame range, each with every frame's input and smoothed box.
    EXPECT_EQ(report["files"], nlohmann::json({"faces-track-1-14.svg", "faces-track-15-20.svg"}));
    struct Picture {
        const char* file;
        size_t frames;
    };
    for (const Picture& picture : {Picture{"faces-track-1-14.svg", 14}, Picture{"faces-track-15-20.svg", 6}}) {
        SCOPED_TRACE(picture.file);
        const std::string svg = ReadFile(m_root / "face-track" / picture.file);
        size_t dashed = 0;
        size_t solid = 0;
        for (size_t at = svg.find("<rect"); at != std::string::npos; at = svg.find("<rect", at + 1)) {
            const std::string rect = svg.substr(at, svg.find("/>", at) - at);
            dashed += rect.find("stroke-dasharray") != std::string::npos ? 1 : 0;
            solid += rect.find("#20a040") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(dashed, picture.frames);
        EXPECT_EQ(solid, picture.frames);
    }
}

// One EXIF tag of a JPEG read back with libexif, as text: SHORT values in
// decimal, RATIONAL and SRATIONAL values as "n/d" separated by spaces, ASCII
// without its NUL, UNDEFINED as its raw bytes; "absent" when the tag is missing.
class JpegExif {
public:
    explicit JpegExif(const fs::path& path) : m_data(exif_data_new_from_file(path.c_str())) {}
    ~JpegExif()
    {
        if (m_data != nullptr) {
            exif_data_unref(m_data);
        }
    }
    JpegExif(const JpegExif&) = delete;
    JpegExif& operator=(const JpegExif&) = delete;

    bool Loaded() const { return m_data != nullptr; }

    std::string Tag(ExifIfd ifd, ExifTag tag) const
    {
        ExifEntry* entry = exif_content_get_entry(m_data->ifd[ifd], tag);
        if (entry == nullptr) {
            return "absent";
        }
        const ExifByteOrder order = exif_data_get_byte_order(m_data);
        const size_t size = exif_format_get_size(entry->format);
        std::string text;
        for (unsigned long i = 0; i < entry->components; ++i) {
            const unsigned char* at = entry->data + i * size;
            text += i > 0 && entry->format != EXIF_FORMAT_ASCII && entry->format != EXIF_FORMAT_UNDEFINED ? " " : "";
            switch (entry->format) {
            case EXIF_FORMAT_SHORT: text += std::to_string(exif_get_short(at, order)); break;
            case EXIF_FORMAT_RATIONAL: {
                const ExifRational r = exif_get_rational(at, order);
                text += std::to_string(r.numerator) + "/" + std::to_string(r.denominator);
                break;
            }
            case EXIF_FORMAT_SRATIONAL: {
                const ExifSRational r = exif_get_srational(at, order);
                text += std::to_string(r.numerator) + "/" + std::to_string(r.denominator);
                break;
            }
            case EXIF_FORMAT_ASCII:
                if (*at != '\0') {
                    text += static_cast<char>(*at);
                }
                break;
            default: text += static_cast<char>(*at); break;
            }
        }
        return text;
    }

private:
    ExifData* m_data;
};

struct ExpectedTag {
    const char* scenario;
    ExifIfd ifd;
    ExifTag tag;
    const char* name;
    std::string value;
};

TEST_F(SimRun, CaptureJpegsCarryTheCorrectedValuesAndTheWrittenTags)
{
    const std::string burst = "afTime: 1 2 3 4 5 6\nlargoMoveStep: 7 8 9 10\nlenPos: 11 12\npdData: 13 14\n";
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
    for (const char* scenario : scenarios) {
        SCOPED_TRACE(scenario);
        const nlohmann::json report = RunExample(scenario);
        const nlohmann::json& command = report["requests"][0]["commands"][0];
        ASSERT_EQ(command["files"].size(), 1u);
        const fs::path jpeg = m_root / scenario / command["files"][0].get<std::string>();
        const JpegExif exif(jpeg);
        ASSERT_TRUE(exif.Loaded());
        for (const ExpectedTag& row : rows) {
            if (std::string(row.scenario) == scenario) {
                SCOPED_TRACE(row.name);
                EXPECT_EQ(exif.Tag(row.ifd, row.tag), row.value);
            }
        }
        // exiftool, where it is installed, finds nothing to complain about.
        if (std::system("command -v exiftool >/dev/null 2>&1") == 0) {
            const fs::path verdict = m_root / "validate.txt";
            const std::string validate = "exiftool -q -validate -warning -error '" + jpeg.string() + "' >'" +
                                         verdict.string() + "' 2>&1";
            EXPECT_EQ(std::system(validate.c_str()), 0);
            EXPECT_EQ(ReadFile(verdict), "Validate                        : OK\n");
            fs::remove(verdict);
        }
    }
}

TEST_F(SimRun, ReportListsEachExifWriteWithItsHostIdNameTypeAndValue)
{
    const nlohmann::json report = RunExample("ai-auto-capture");
    const nlohmann::json& exif = report["requests"][0]["commands"][0]["exif"];
    struct Row {
        const char* tagId;
        const char* name;
        const char* type;
        unsigned count;
        nlohmann::json value;
    };
    const Row rows[] = {
        {"0x00C2A403", "WhiteBalance", "SHORT", 1, 0},
        {"0x00A69208", "LightSource", "SHORT", 1, 255},
        {"0x001D001D", "GPSDateStamp", "ASCII", 11, "2024:03:07"},
        {"0x00070007", "GPSTimeStamp", "RATIONAL", 3, {{11, 1}, {52, 1}, {25, 1}}},
        {"0x00CF927C", "MakerNote", "UNDEFINED", 6, "41465F4D4600"},
        {"0x002C010E", "ImageDescription", "ASCII", 11, "at_auto003"},
    };
    ASSERT_EQ(exif.size(), std::size(rows) + 1);  // and the burst MakerNote last
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(exif[i]["tagId"], rows[i].tagId);
        EXPECT_EQ(exif[i]["name"], rows[i].name);
        EXPECT_EQ(exif[i]["type"], rows[i].type);
        EXPECT_EQ(exif[i]["count"], rows[i].count);
        EXPECT_EQ(exif[i]["value"], rows[i].value);
    }
    EXPECT_EQ(exif[6]["count"], 72);
}

}  // namespace
