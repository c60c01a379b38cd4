// The face plot of the capture simulator: a face tracked through a stable run,
// a zoom change, a scene change and a skipped frame number; the plot must shade
// the frames the smoothing damped and mark each reset and its cause.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/FileText.h"

namespace {

namespace fs = std::filesystem;
using test_support::FileText;

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

struct TrackedFrame {
    uint64_t frame;
    double zoom;
    int scene;
    int left;  // the face box's left edge; the rest of the box stays put
};

// One request per frame: the face list's id 1 at `left`, under the frame's zoom
// and scene.
nlohmann::json Scenario(const std::vector<TrackedFrame>& frames)
{
    nlohmann::json requests = nlohmann::json::array();
    for (const TrackedFrame& frame : frames) {
        requests.push_back(
            {{"name", "frame-" + std::to_string(frame.frame)},
             {"camera", "0xFD0"},
             {"metadata",
              {{"com.quorvia.capture.metadata", {{"cameraSceneMode", frame.scene}, {"zrCamera2Flag", 1}}},
               {"android", {{"android.control.zoomRatio", frame.zoom}}}}},
             {"commands",
              {{{"kind", "face_frame"},
                {"sequence", "walk"},
                {"frame", frame.frame},
                {"reference", {1920, 1080}},
                {"faces", {{{"id", 1}, {"box", {frame.left, 400, 200, 240}}}}}}}}});
    }
    return {{"name", "walk"},
            {"cameras", {{{"name", "front"}, {"key", "0xFD0"}, {"utilities", {"face"}}}}},
            {"requests", requests}};
}

TEST(FacePlot, ShadesDampedFramesAndMarksEveryResetWithItsCause)
{
    // Frames 100-110 count up to the limit, 111 and 112 are damped; 113 changes
    // the zoom, 115 the scene, and 117 follows 115: three resets.
    std::vector<TrackedFrame> frames;
    for (uint64_t frame = 100; frame <= 112; ++frame) {
        frames.push_back({frame, 1.0, 50, frame % 2 == 0 ? 800 : 810});
    }
    frames.push_back({113, 2.0, 50, 800});
    frames.push_back({114, 2.0, 50, 810});
    frames.push_back({115, 2.0, 51, 800});
    frames.push_back({117, 2.0, 51, 810});

    std::string root = (fs::temp_directory_path() / "pa_sim_pictures_test-XXXXXX").string();
    ASSERT_NE(mkdtemp(root.data()), nullptr);
    std::ofstream(fs::path(root) / "walk.json") << Scenario(frames).dump();
    const std::string command = std::string(PA_SIM_PROGRAM) + " --quiet --out '" + root + "/out' '" + root +
                                "/walk.json' 2>'" + root + "/stderr.txt'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << FileText(fs::path(root) / "stderr.txt");
    const std::string plot = FileText(fs::path(root) / "out" / "faces-walk-face1.svg");
    fs::remove_all(root);
    ASSERT_FALSE(plot.empty());

    struct Mark {
        const char* text;
        size_t count;
    };
    const Mark marks[] = {
        {"fill=\"#dff2e1\"", 2 + 1},  // two damped frames and the legend's swatch
        // Each reset names its cause.
        {">reset: zoom read 1 -&gt; 2; zoom mapped with 1 -&gt; 2<", 1},
        {">reset: scene 50 -&gt; 51<", 1},
        {">reset: frame 115 -&gt; 117, a number skipped<", 1},
        {">first seen<", 1},
        {">zoom 1 -&gt; 2<", 1},
        {">scene 50 -&gt; 51<", 1},
        {">frame 116 skipped<", 1},
    };
    for (const Mark& mark : marks) {
        SCOPED_TRACE(mark.text);
        EXPECT_EQ(Occurrences(plot, mark.text), mark.count);
    }
}

}  // namespace
