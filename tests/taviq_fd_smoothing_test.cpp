// TaviqFDManager: smoothing of face boxes over consecutive frames, and the race
// and pitch fill of FaceROIInformation (commands 3 and 4).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/AllocationCounter.h"

#include <cstring>

#include "host_standin/FaceHost.h"
#include "host_standin/LogCapture.h"
#include "platform_adapter/utils/face/FDUtils.h"
#include "platform_adapter/utils/face/TaviqFDManager.h"
#include "tests/support/FaceUtilsFixture.h"

namespace {

using host_standin::FaceHost;
using host_standin::LogCapture;
using namespace QxNimb::Platform::Utils;
using test_support::MakeFace;
using testing::HasSubstr;

constexpr int kFace = 3;
constexpr unsigned int kScene = 50;
// Markers for the two output fields that smoothing must not write. Real frame numbers in these
// tests stay far below the first, and no face uses the second as its id.
constexpr uint64_t kUnwrittenFrame = 0xEEEE;
constexpr int32_t kUnwrittenId = -5;

// Frames 1..11 of this box reach the smoothing state; frame 12 is the first smoothed.
constexpr QxFDRectangle kSteadyBox = {100, 100, 200, 200, 0, kFace};
// Its right and bottom edges are 112 + 203 = 315 and 93 + 211 = 304, the values that enter the
// weighted average for the smoothed box.
constexpr QxFDRectangle kJitteredBox = {112, 93, 203, 211, 0, kFace};
// 0.8 x steady + 0.2 x jittered, edge by edge, truncated:
// left 102.4, top 98.6, right 303, bottom 300.8.
constexpr QxFDRectangle kSmoothedBox = {102, 98, 200, 202, 0, 0};

// Drives one face through consecutive updates of a single manager. The history builds up between
// calls, so the order and the frame numbers passed to Update decide the outcome.
class Smoothing : public testing::Test {
protected:
    // Takes the box by value, so stamping the frame number leaves the shared constants alone. The
    // returned box carries geometry; frame number and id keep their markers, which is checked on
    // each call.
    QxFDRectangle Update(QxFDRectangle box, uint64_t frame, float zoom, unsigned int scene = kScene)
    {
        box.frameNumber = frame;
        QxFDRectangle out = {0, 0, 0, 0, kUnwrittenFrame, kUnwrittenId};
        m_manager.UpdateSmoothFaceROIInfo(&box, &out, zoom, scene);
        EXPECT_EQ(out.frameNumber, kUnwrittenFrame);
        EXPECT_EQ(out.faceId, kUnwrittenId);
        return out;
    }

    // Frames 1..11 of the steady box; the next update of frame 12 smooths.
    void Prime(float zoom)
    {
        // The first frame creates the history entry with delay 0 and each further one adds 1, so
        // the loop ends at delay 10, the count at which the next stable update smooths.
        for (uint64_t frame = 1; frame <= 11; ++frame) {
            Update(kSteadyBox, frame, zoom);
        }
    }

    // at() throws when the face is not in the history, so a missing entry fails the test and is
    // not mistaken for a zeroed one.
    const QxFDFaceROI& Entry() const { return m_manager.GetFaceROIHistory().at(kFace); }

    TaviqFDManager m_manager;
};

// Leaves out frameNumber and faceId, which Update already checks against its markers; the values
// given for them in expected boxes have no effect.
void ExpectGeometry(const QxFDRectangle& actual, const QxFDRectangle& expected)
{
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
}

TEST_F(Smoothing, FirstSightingPassesThroughAndIsLogged)
{
    // Capturing starts before the update, since the log lines belong to that one call.
    LogCapture log;
    ExpectGeometry(Update({10, 20, 30, 40, 0, kFace}, 1, 1.0f), {10, 20, 30, 40, 0, 0});
    const QxFDFaceROI& entry = Entry();
    EXPECT_EQ(entry.cord[0], 10.0f);
    EXPECT_EQ(entry.cord[1], 20.0f);
    // The history stores edges, not sizes: right is 10 + 30 = 40 and bottom is 20 + 40 = 60.
    EXPECT_EQ(entry.cord[2], 40.0f);
    EXPECT_EQ(entry.cord[3], 60.0f);
    EXPECT_EQ(entry.delay, 0);
    EXPECT_EQ(entry.frameId, 1);
    EXPECT_EQ(entry.zoomRatio, 1.0f);
    EXPECT_EQ(entry.sceneMode, kScene);
    const std::string tag = LogCapture::NullTag();
    // The previous zoom is logged as 0 for a face without history, and that mismatch with the
    // current zoom does not stop the entry from being created.
    EXPECT_EQ(log.Count(ANDROID_LOG_DEBUG, tag,
                        "UpdateSmoothFaceROIInfo<line>: enter Id 1 face 3 per 0.000000 cur 1.000000 Delay 0"),
              1u);
    EXPECT_EQ(log.Count(ANDROID_LOG_DEBUG, tag, "UpdateSmoothFaceROIInfo<line>: new id 3"), 1u);
    EXPECT_EQ(
        log.Count(ANDROID_LOG_DEBUG, tag, "UpdateSmoothFaceROIInfo<line>: smooth [10 20 30 40] unstab [10 20 30 40]"),
        1u);
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST_F(Smoothing, TwelfthConsecutiveStableUpdateIsTheFirstSmoothed)
{
    for (uint64_t frame = 1; frame <= 11; ++frame) {
        SCOPED_TRACE(frame);
        ExpectGeometry(Update(kSteadyBox, frame, 1.0f), kSteadyBox);
        // Counts stable updates since the first sighting, so frame 1 stores 0 and frame 11 stores
        // 10. The box passes through unchanged all that time.
        EXPECT_EQ(Entry().delay, static_cast<int32_t>(frame - 1));
    }
    // Created after the eleven warm-up frames, so it holds the lines of the smoothed update alone.
    LogCapture log;
    // Sizes come from the unrounded edges: the width is 303 - 102.4 = 200.6, cut to 200.
    // Subtracting the truncated edges, 303 - 102, would give 201.
    ExpectGeometry(Update(kJitteredBox, 12, 1.0f), kSmoothedBox);
    // The counter stops at 10 once smoothing is active.
    EXPECT_EQ(Entry().delay, 10);
    EXPECT_EQ(Entry().frameId, 12);
    // The history keeps the fraction that the integer output loses, so truncation errors do not
    // add up over later frames.
    EXPECT_EQ(Entry().cord[0], 102.4f);
    std::vector<host_standin::LogLine> lines = log.MaskedLines();
    // An assertion and not an expectation, because the checks below index into the lines.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].priority, ANDROID_LOG_DEBUG);
    // Matches only the beginning, so the remaining digits of the printed float edges are left
    // open.
    EXPECT_THAT(lines[1].text, HasSubstr("UpdateSmoothFaceROIInfo<line>: face 3 stab [102 98 200 202] unstab "
                                         "[112 93 203 211] cord [102.4"));
    EXPECT_EQ(lines[2].text, "UpdateSmoothFaceROIInfo<line>: smooth [102 98 200 202] unstab [112 93 203 211]");
    EXPECT_EQ(log.Count(ANDROID_LOG_DEBUG, LogCapture::NullTag(), "UpdateSmoothFaceROIInfo<line>: new id 3"), 0u);
}

// Describes one update after smoothing has started. The delay tells a restart (0) from a stable
// update (10 or 11), which the output box alone cannot show.
struct StateCase {
    const char* name;
    float primeZoom;  // zoom of frames 1..12
    uint64_t frame;   // of the update after frame 12
    float zoom;
    unsigned int scene;
    bool smooths;
    int32_t delay;  // stored afterwards
};

void PrintTo(const StateCase& row, std::ostream* os)
{
    *os << row.name;
}

// After frames 1..12 (the twelfth smoothed), one more update of the steady box.
class SmoothingState : public Smoothing, public testing::WithParamInterface<StateCase> {};

TEST_P(SmoothingState, DecidesBetweenSmoothingAndPassingThrough)
{
    const StateCase& row = GetParam();
    Prime(row.primeZoom);
    Update(kJitteredBox, 12, row.primeZoom);
    // The steady box is used again because it differs from the stored average, so smoothing and
    // passing through give different output.
    const QxFDRectangle out = Update(kSteadyBox, row.frame, row.zoom, row.scene);
    if (row.smooths) {
        // 0.8 x (102.4, 98.6, 303, 300.8) + 0.2 x (100, 100, 300, 300)
        ExpectGeometry(out, {101, 98, 200, 201, 0, 0});
    } else {
        // When the box passes through, the raw edges replace the averaged ones: 100 is stored in
        // place of 102.4, so a later average starts from the new position.
        ExpectGeometry(out, kSteadyBox);
        EXPECT_EQ(Entry().cord[0], 100.0f);
    }
    EXPECT_EQ(Entry().delay, row.delay);
    // The new zoom is stored whether or not the box was smoothed, so the next update is compared
    // with the latest zoom and not with the one where smoothing began.
    EXPECT_EQ(Entry().zoomRatio, row.zoom);
}

// A frame number may repeat or advance by one; a gap of two or a step back to 0 restarts the
// count, as does another scene. For zoom, smoothing needs a difference strictly below 0.01, while
// a restart needs one above it. A difference of exactly 0.01 falls between the two: the box passes
// through, yet the delay still grows from 10 to 11.
INSTANTIATE_TEST_SUITE_P(Cases, SmoothingState,
                         testing::Values(StateCase{"NextFrame", 1.0f, 13, 1.0f, kScene, true, 10},
                                         StateCase{"RepeatedFrame", 1.0f, 12, 1.0f, kScene, true, 10},
                                         StateCase{"FrameGapOfTwo", 1.0f, 14, 1.0f, kScene, false, 0},
                                         StateCase{"FrameZero", 1.0f, 0, 1.0f, kScene, false, 0},
                                         StateCase{"ZoomChange0p02", 1.0f, 13, 1.02f, kScene, false, 0},
                                         StateCase{"ZoomChange0p005", 1.0f, 13, 1.005f, kScene, true, 10},
                                         // 0.02f - 0.01f is exactly the tolerance: not smoothed, but stable.
                                         StateCase{"ZoomChangeOfExactlyTheTolerance", 0.02f, 13, 0.01f, kScene, false,
                                                   11},
                                         StateCase{"SceneChange", 1.0f, 13, 1.0f, 60, false, 0}),
                         [](const testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

TEST(SmoothingTolerance, ExactlyTheToleranceApart)
{
    // The exact-tolerance row relies on this float subtraction having no rounding error. If it
    // came out slightly off, that row would quietly test one side of the limit.
    EXPECT_EQ(0.02f - 0.01f, 0.01f);
}

TEST_F(Smoothing, NegativeSmoothedValuesGiveZero)
{
    // right = left + width wraps to a negative int32.
    const QxFDRectangle wrapping = {0, 0, 0x80000010u, 8, 0, kFace};
    for (uint64_t frame = 1; frame <= 11; ++frame) {
        Update(wrapping, frame, 1.0f);
    }
    const QxFDRectangle out = Update(wrapping, 12, 1.0f);
    // The right edge is stored as -2147483632, so right minus left is negative. Converting that
    // straight to an unsigned width is undefined, hence the zero. Top and bottom are unaffected
    // and keep a height of 8.
    EXPECT_EQ(out.left, 0u);
    EXPECT_EQ(out.width, 0u);
    EXPECT_EQ(out.height, 8u);
}

// A new face whose history node cannot be allocated passes through unchanged
// and stays new; no exception reaches the host and the next sighting records it.
TEST_F(Smoothing, RefusedHistoryNodeLeavesTheFaceNew)
{
    // Declared outside the block so that the result can be checked once allocations work again.
    QxFDRectangle out{};
    {
        test_support::AllocationFailure failure;
        out = Update(kSteadyBox, 1, 1.0f);
        // Proves that the update really tried to allocate and was refused; otherwise the test
        // could pass without exercising the failure.
        EXPECT_GT(failure.Refused(), 0u);
    }
    ExpectGeometry(out, kSteadyBox);
    EXPECT_TRUE(m_manager.GetFaceROIHistory().empty());
    Update(kSteadyBox, 2, 1.0f);
    // Frame 2 directly follows frame 1, so a half-recorded face would now have delay 1. Delay 0
    // means this sighting counts as the first.
    EXPECT_EQ(Entry().delay, 0);
}

TEST_F(Smoothing, FailedCopyIsLoggedAndNullArgumentsDoNothing)
{
    // An output that overlaps the input makes the copy fail.
    alignas(QxFDRectangle) unsigned char buffer[2 * sizeof(QxFDRectangle)] = {};
    const QxFDRectangle box = {1, 2, 3, 4, 1, kFace};
    std::memcpy(buffer, &box, sizeof(box));
    auto* pIn = reinterpret_cast<QxFDRectangle*>(buffer);
    // An offset of eight bytes keeps the pointer aligned while the two boxes still share memory,
    // and the buffer of two boxes is large enough for both.
    auto* pOut = reinterpret_cast<QxFDRectangle*>(buffer + sizeof(uint64_t));
    LogCapture log;
    m_manager.UpdateSmoothFaceROIInfo(pIn, pOut, 1.0f, kScene);
    EXPECT_EQ(log.Count(ANDROID_LOG_DEBUG, LogCapture::NullTag(), "UpdateSmoothFaceROIInfo<line>: memcpy_s failed!"),
              1u);
    QxFDRectangle other = box;
    m_manager.UpdateSmoothFaceROIInfo(nullptr, &other, 1.0f, kScene);
    m_manager.UpdateSmoothFaceROIInfo(&other, nullptr, 1.0f, kScene);
    // A single entry remains, for face 3, the one id that these calls pass in.
    EXPECT_EQ(m_manager.GetFaceROIHistory().size(), 1u);
}

// Race and pitch caches from a face list of ids 1 (race 101, pitch 201) and 2
// (race 102, pitch 202).
class AttributeFill : public testing::Test {
protected:
    void SetUp() override
    {
        qxFaceInfo faces{};
        faces.faceCount = 2;
        faces.faces[0] = MakeFace(1, 0, 0, 10, 10);
        faces.faces[1] = MakeFace(2, 0, 0, 10, 10);
        FDResults results{};
        // Run for its side effect of filling the race and pitch caches; the converted results are
        // not used.
        m_manager.GetUnStabilizationFace(&faces, results);
        // Fills the whole record with a pattern, so fields the fill must not touch can be
        // recognised afterwards. The header, count and ids are then set on top.
        std::memset(&m_info, 0x77, sizeof(m_info));
        m_info.header = 0x0123456789ABCDEFull;
        m_info.numFaces = 2;
        // Id 9 is not in the caches, which gives the unknown-face case. The two lists name their
        // faces in different orders, so a lookup by position instead of by id would give wrong
        // values.
        SetIds(m_info.unstabilizedROI, {1, 9});
        SetIds(m_info.stabilizedROI, {2, 1});
    }

    // Sets ids from the front of the list and leaves the other fields and the later entries with
    // their pattern.
    static void SetIds(FaceROIEntry* entries, std::initializer_list<int32_t> ids)
    {
        for (int32_t id : ids) {
            (entries++)->faceId = id;
        }
    }

    TaviqFDManager m_manager;
    FaceROIInformation m_info;
};

TEST_F(AttributeFill, ListedFacesGetCachedValuesOrDefaults)
{
    LogCapture log;
    // The second argument says whether the algorithm is supported and the third whether to keep
    // the result; with both true the lists are filled from the caches.
    m_manager.UpdateCameraFaceROIInfo(m_info, true, true);
    struct Row {
        const char* name;
        const FaceROIEntry& entry;
        int32_t race;
        int32_t pitch;
    };
    // The unknown id 9 gets race 1 and pitch 0. The defaults differ from each other, so swapped
    // fields would show.
    const Row rows[] = {
        {"Unstabilized0", m_info.unstabilizedROI[0], 101, 201},
        {"Unstabilized1Unknown", m_info.unstabilizedROI[1], 1, 0},
        {"Stabilized0", m_info.stabilizedROI[0], 102, 202},
        {"Stabilized1", m_info.stabilizedROI[1], 101, 201},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.entry.race, row.race);
        EXPECT_EQ(row.entry.pitch, row.pitch);
        EXPECT_EQ(row.entry.reserved4[0], 0x77);
    }
    // Entries from numFaces onward are not written, so the third one still holds the pattern.
    EXPECT_EQ(m_info.unstabilizedROI[2].race, 0x77777777);
    EXPECT_EQ(m_info.header, 0x0123456789ABCDEFull);
    // Looking up id 9 must not add it: the index operator of a map would insert an entry and raise
    // the size to 3.
    EXPECT_EQ(m_manager.GetFaceRace().size(), 2u);
    EXPECT_EQ(m_manager.GetFacePitch().size(), 2u);
    const std::string tag = LogCapture::NullTag();
    // The order is part of the check: race is filled for all listed faces before pitch starts,
    // with one line per position covering both lists.
    EXPECT_THAT(
        log.MaskedLines(),
        testing::ElementsAre(
            testing::Field(&host_standin::LogLine::text,
                           "FillAllFaceRace<line>: FillAllFaceRace Face[0]: [unstabilizedROI race, stabilizedROI "
                           "race] - [101, 102]"),
            testing::Field(&host_standin::LogLine::text,
                           "FillAllFaceRace<line>: FillAllFaceRace Face[1]: [unstabilizedROI race, stabilizedROI "
                           "race] - [1, 101]"),
            testing::Field(&host_standin::LogLine::text,
                           "FillAllFacePitch<line>: FillAllFacePitch Face[0]: [unstabilizedROI pitch, "
                           "stabilizedROI pitch] - [201, 202]"),
            testing::Field(&host_standin::LogLine::text,
                           "FillAllFacePitch<line>: FillAllFacePitch Face[1]: [unstabilizedROI pitch, "
                           "stabilizedROI pitch] - [0, 201]")));
    for (const host_standin::LogLine& line : log.Lines()) {
        EXPECT_EQ(line.priority, ANDROID_LOG_INFO);
        EXPECT_EQ(line.tag, tag);
    }
}

TEST_F(AttributeFill, ClearKeepsOnlyTheHeaderWord)
{
    m_manager.UpdateCameraFaceROIInfo(m_info, true, false);
    FaceROIInformation expected{};
    expected.header = 0x0123456789ABCDEFull;
    // Compares the full record, so the face count, ids and reserved bytes must be zero as well.
    EXPECT_EQ(std::memcmp(&m_info, &expected, sizeof(m_info)), 0);
}

TEST_F(AttributeFill, UnsupportedAlgorithmLeavesTheRecord)
{
    FaceROIInformation before = m_info;
    LogCapture log;
    // Without support, the keep flag makes no difference: false does not clear the record and true
    // does not fill it.
    for (bool keepResult : {true, false}) {
        m_manager.UpdateCameraFaceROIInfo(m_info, false, keepResult);
        EXPECT_EQ(std::memcmp(&m_info, &before, sizeof(m_info)), 0);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AttributeFill, FaceCountsBeyondTheListsAreBounded)
{
    m_info.numFaces = 12;
    LogCapture log;
    m_manager.UpdateCameraFaceROIInfo(m_info, true, true);
    // Twelve faces are cut to the ten entries of each list, and each of the two fills logs one
    // line per position: 2 x 10 = 20.
    EXPECT_EQ(log.Lines().size(), 2u * kMaxFaces);
    // The id and the reserved byte still have their values from SetUp, so the two surplus faces
    // wrote over neither.
    EXPECT_EQ(m_info.stabilizedROI[0].faceId, 2);
    EXPECT_EQ(m_info.reserved820[0], 0x77);
    m_manager.FillAllFaceRace(nullptr);
    m_manager.FillAllFacePitch(nullptr);
}

class CameraFaceCommand : public test_support::FaceUtilsFixture {};

TEST_F(CameraFaceCommand, FollowsTheSEFaceCapability)
{
    FaceHost::SetSceneMode(50);
    // Lists the current scene as an SE face scene, so the camera flag is the one condition that
    // varies between the rows.
    FaceHost::SetSEFaceScenes(FaceHost::SEFaceScenes({50}));
    struct Row {
        const char* name;
        uint8_t cameraFlag;
        bool cleared;
    };
    const Row rows[] = {{"Unsupported", 0, false}, {"Supported", 1, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FaceHost::SetCameraFlag(row.cameraFlag);
        FDCameraFaceROIPack pack{};
        pack.payload.info.header = 42;
        pack.payload.info.reserved820[5] = 9;
        // With 0 the command asks for the record to be cleared, so the reserved byte shows whether
        // the request was carried out.
        pack.payload.keepResult = 0;
        pack.m_paramType = kParamTypeInput;
        const auto& answer = RunForAnswer<FDFaceROIInformationPack>(&pack, FDUtils::CMD_UPDATE_CAMERA_FACE_ROI);
        EXPECT_EQ(answer.m_paramType, kParamTypeAnswer);
        // The header comes back in both rows: clearing spares it, and an unsupported camera
        // returns the record unchanged.
        EXPECT_EQ(answer.payload.header, 42u);
        EXPECT_EQ(answer.payload.reserved820[5], row.cleared ? 0 : 9);
    }
}

}  // namespace
