// FDUtils through the registry: construction, the dispatcher and its packs, the
// scene and capability queries and their metadata reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "host_standin/FaceHost.h"
#include "host_standin/HostProxy.h"
#include "host_standin/LogCapture.h"
#include "host_standin/MetadataStore.h"
#include "host_standin/VendorTagRegistry.h"
#include "platform_adapter/utils/UtilsBaseFactory.h"
#include "platform_adapter/utils/face/FDUtils.h"
#include "tests/support/FaceUtilsFixture.h"
#include "tests/support/FreshProcess.h"

namespace {

using host_standin::FaceHost;
using host_standin::LogCapture;
using host_standin::LogLine;
using namespace QxNimb::Platform::Utils;
using test_support::FaceUtilsFixture;
using test_support::MakeFace;
using testing::AllOf;
using testing::ElementsAre;
using testing::Field;

// Checks the face utility against a simulated host: tags are put into a metadata store, the
// utility reads them through the callables given to InitializeCmd, and the results come back as
// return values, answer packs or log lines. Commands go through ExecuteCmd, which hands an input
// pack to its handler and points the caller's out parameter at an answer pack held by the utility.
// The metadata store, tag registry and entry table are shared by the whole process, so tests clear
// or restore what they change. Tests that depend on a tag id not yet being resolved run in a
// process of their own.
constexpr char kTag[] = "FDUtils";

// Matches priority, tag and text together. Used inside ElementsAre, it also rules out extra lines
// and a different order.
auto Line(int priority, const std::string& text)
{
    return AllOf(Field(&LogLine::priority, priority), Field(&LogLine::tag, kTag), Field(&LogLine::text, text));
}

// Uses the same %p conversion for the expected text, since the way a pointer is printed depends on
// the C library.
std::string Pointer(const void* p)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%p", p);
    return text;
}

TEST(FDRegisteredFuncsLayout, FourCallablesInHostOrder)
{
    FDRegisteredFuncs funcs;
    const auto* base = reinterpret_cast<const char*>(&funcs);
    // One callable's size serves as the unit for all four offsets, so the checks assume the four
    // types are equally large.
    const size_t slot = sizeof(GetDataListFunc);
    EXPECT_EQ(reinterpret_cast<const char*>(&funcs.getDataList) - base, 0);
    EXPECT_EQ(reinterpret_cast<const char*>(&funcs.getZoomSourceMode) - base, static_cast<ptrdiff_t>(slot));
    EXPECT_EQ(reinterpret_cast<const char*>(&funcs.hasZoomSourceMode) - base, static_cast<ptrdiff_t>(2 * slot));
    EXPECT_EQ(reinterpret_cast<const char*>(&funcs.WriteDataList) - base, static_cast<ptrdiff_t>(3 * slot));
    // Rules out a further member or padding after the fourth callable.
    EXPECT_EQ(sizeof(FDRegisteredFuncs), 4 * slot);
}

TEST(FDUtilsLifecycle, ConstructionAndDestructionNameTheManager)
{
    LogCapture log;
    std::shared_ptr<UtilsBase> utils = UtilsBaseFactory::CreateUtils(UTILS_TYPE_FD);
    ASSERT_NE(utils, nullptr);
    EXPECT_EQ(utils->GetUtilsName(), "FDUtils");
    // The address has to be read before the reset, because the manager cannot be reached once the
    // utility is gone.
    const std::string manager = Pointer(&static_cast<FDUtils&>(*utils).GetFDManager());
    utils.reset();
    EXPECT_THAT(
        log.MaskedLines(),
        ElementsAre(Line(ANDROID_LOG_INFO, "FDUtils<line>: Check handle TaviqFDManager FDUtils : " + manager),
                    Line(ANDROID_LOG_INFO, "~FDUtils<line>: Check handle TaviqFDManager ~FDUtils : " + manager)));
}

TEST(FDUtilsLifecycle, NullRecordIsKeptAndReported)
{
    auto utils = FDUtils::Create();
    LogCapture log;
    utils->InitializeCmd(nullptr);
    // The null record is reported once and the call returns normally, leaving a utility that can
    // still be used without a host.
    EXPECT_THAT(log.MaskedLines(),
                ElementsAre(Line(ANDROID_LOG_ERROR, "InitializeCmd<line>: nullptr handle m_registedFunc")));
}

TEST(FDUtilsLifecycle, ExecuteWithoutOutParameterChangesNothing)
{
    auto utils = FDUtils::Create();
    FDRectanglePack pack{{1, 2, 3, 4}, kParamTypeInput};
    LogCapture log;
    // This overload has no way to hand back an answer, so even a valid command with a valid pack
    // does nothing and logs nothing.
    utils->ExecuteCmd(&pack, FDUtils::CMD_UPDATE_STABILIZATION_ROI);
    EXPECT_TRUE(log.Lines().empty());
}

class FDUtilsDispatch : public FaceUtilsFixture {};

TEST_F(FDUtilsDispatch, UnsupportedCommandsLogAndLeaveOut)
{
    // The six commands are numbered 0 to 5, so 6 and -1 lie just outside the range on either side.
    for (int cmd : {6, -1, 1000}) {
        SCOPED_TRACE(cmd);
        FDRectanglePack pack{{1, 2, 3, 4}, kParamTypeInput};
        int marker = 0;
        LogCapture log;
        // Run gives back the out pointer as it stands after the command. Starting it at a marker
        // tells an untouched pointer from one that was set.
        EXPECT_EQ(Run(&pack, cmd, &marker), &marker);
        EXPECT_THAT(log.MaskedLines(), ElementsAre(Line(ANDROID_LOG_ERROR, "ExecuteCmd<line>: UnSupport Command now")));
    }
}

// Pairs a command with the function name that starts its handler's log lines, which shows that the
// dispatcher reached the right handler.
struct HandlerRow {
    int cmd;
    const char* handler;
};
constexpr HandlerRow kHandlers[] = {
    {FDUtils::CMD_UPDATE_UNSTABILIZATION_ROI, "UpdateUnStabilizationROI"},
    {FDUtils::CMD_UPDATE_REFERENCE_FRAME_ROI, "UpdateReferenceFrameROI"},
    {FDUtils::CMD_UPDATE_STABILIZATION_ROI, "UpdateStabilizationROI"},
    {FDUtils::CMD_UPDATE_SMOOTH_FACE_ROI, "UpdateSmoothFaceROIInfo"},
    {FDUtils::CMD_UPDATE_CAMERA_FACE_ROI, "UpdateCameraFaceROIInfo"},
    {FDUtils::CMD_UPDATE_DEVICE_ORIENTATION, "UpdateDeviceOrientationInfo"},
};

TEST_F(FDUtilsDispatch, NullPackNamesTheHandlerAndLeavesOut)
{
    for (const HandlerRow& row : kHandlers) {
        SCOPED_TRACE(row.handler);
        int marker = 0;
        LogCapture log;
        EXPECT_EQ(Run(nullptr, row.cmd, &marker), &marker);
        EXPECT_THAT(
            log.MaskedLines(),
            ElementsAre(Line(ANDROID_LOG_ERROR, std::string(row.handler) + "<line>: nullptr handle pExInParamPack")));
    }
}

// A pack large enough for every command, with m_paramType set at the offset of
// the command's own pack type.
struct AnyPack {
    // Zeroed, so fields not set by a test have a known value, and aligned to 8 because the
    // handlers read these bytes as their own pack types.
    alignas(8) unsigned char bytes[sizeof(FDUnStabilizationPack)] = {};

    void SetParamType(int cmd, int32_t paramType)
    {
        // Indexed by the command number, so the entries have to stay in the order of commands 0 to
        // 5, and a command outside that range must not be passed.
        const size_t offsets[] = {
            offsetof(FDUnStabilizationPack, m_paramType), offsetof(FDReferenceFramePack, m_paramType),
            offsetof(FDRectanglePack, m_paramType),       offsetof(FDSmoothFacePack, m_paramType),
            offsetof(FDCameraFaceROIPack, m_paramType),   offsetof(FDDeviceOrientationPack, m_paramType),
        };
        std::memcpy(bytes + offsets[cmd], &paramType, sizeof(paramType));
    }
};

TEST_F(FDUtilsDispatch, PacksThatAreNotInputPacksAreRejectedExceptBySmoothing)
{
    for (const HandlerRow& row : kHandlers) {
        for (int32_t paramType : {0, 2}) {
            SCOPED_TRACE(std::string(row.handler) + " m_paramType " + std::to_string(paramType));
            AnyPack pack;
            pack.SetParamType(row.cmd, paramType);
            int marker = 0;
            LogCapture log;
            void* out = Run(pack.bytes, row.cmd, &marker);
            // Smoothing does not look at the pack type: it answers both values, so the rejection
            // checks below do not apply to it.
            if (row.cmd == FDUtils::CMD_UPDATE_SMOOTH_FACE_ROI) {
                EXPECT_NE(out, &marker);
                EXPECT_EQ(log.Count(ANDROID_LOG_ERROR, kTag, "UpdateSmoothFaceROIInfo<line>: invalid m_paramType"), 0u);
                continue;
            }
            EXPECT_EQ(out, &marker);
            EXPECT_EQ(log.Count(ANDROID_LOG_ERROR, kTag, std::string(row.handler) + "<line>: invalid m_paramType"), 1u);
            // The next valid pack is processed normally.
            pack.SetParamType(row.cmd, kParamTypeInput);
            out = Run(pack.bytes, row.cmd, &marker);
            // Once its type is valid, the same pack gets an answer from each handler but
            // orientation, which only writes to the host and never sets out.
            EXPECT_EQ(out == &marker, row.cmd == FDUtils::CMD_UPDATE_DEVICE_ORIENTATION);
        }
    }
}

TEST_F(FDUtilsDispatch, AnswerPacksCarryParamTypeZeroAndStayOwnedByTheUtility)
{
    FaceHost::SetSceneMode(50);
    FDRectanglePack pack{{10, 20, 30, 40}, kParamTypeInput};
    // The reference points into memory owned by the utility, and the next command of this kind
    // overwrites it. The checks on the first answer therefore have to come before the second run.
    const auto& answer = RunForAnswer<FDRectanglePack>(&pack, FDUtils::CMD_UPDATE_STABILIZATION_ROI);
    EXPECT_EQ(answer.m_paramType, kParamTypeAnswer);
    EXPECT_EQ(answer.payload.left, 10);
    EXPECT_EQ(pack.m_paramType, kParamTypeInput);
    pack.payload.left = 11;
    const auto& again = RunForAnswer<FDRectanglePack>(&pack, FDUtils::CMD_UPDATE_STABILIZATION_ROI);
    // Both runs return the same address, so a caller that needs an answer for longer has to copy
    // it.
    EXPECT_EQ(&again, &answer);
    EXPECT_EQ(again.payload.left, 11);
}

TEST_F(FDUtilsDispatch, OrientationIsWrittenAndOutNeverSet)
{
    FDDeviceOrientationPack pack{270, kParamTypeInput};
    int marker = 0;
    EXPECT_EQ(Run(&pack, FDUtils::CMD_UPDATE_DEVICE_ORIENTATION, &marker), &marker);
    EXPECT_EQ(FaceHost::DeviceOrientation(), 270);
}

TEST(FDUtilsOrientation, FailedWriteIsReportedWithItsResult)
{
    // The second argument is the result the host gives for writes; 5 has to come back unchanged
    // both as the return value and in the log.
    FaceHost host(0, 5);
    auto utils = FDUtils::Create();
    utils->InitializeCmd(host.Funcs());
    int orientation = 90;
    LogCapture log;
    EXPECT_EQ(utils->WriteDeviceOrientation(&orientation), 5);
    EXPECT_THAT(log.MaskedLines(),
                ElementsAre(Line(ANDROID_LOG_ERROR,
                                 "WriteDeviceOrientation<line>: WriteDataList deviceOrientation failed result: 5")));
}

TEST_F(FDUtilsDispatch, FaceListIsConvertedIntoTheAnswer)
{
    qxFaceInfo faces{};
    faces.faceCount = 1;
    faces.faces[0] = MakeFace(7, 10, 10, 21, 31);
    FaceHost::SetFaceList(faces);
    FDUnStabilizationPack pack{};
    // A slot beyond the one face in the host's list, used to see what happens to entries the
    // conversion does not fill.
    pack.payload.faces[1].faceId = 99;
    pack.m_paramType = kParamTypeInput;
    const auto& answer = RunForAnswer<FDUnStabilizationPack>(&pack, FDUtils::CMD_UPDATE_UNSTABILIZATION_ROI);
    EXPECT_EQ(answer.m_paramType, kParamTypeAnswer);
    EXPECT_EQ(answer.payload.numFaces, 1);
    EXPECT_EQ(answer.payload.faces[0].faceId, 7);
    // The box runs from 10 to 21, so its centre at 15.5 is cut to the whole number 15.
    EXPECT_EQ(answer.payload.faces[0].faceBox.centerX, 15);
    // Only as many slots as the list has faces are overwritten; the rest keep the values of the
    // input pack.
    EXPECT_EQ(answer.payload.faces[1].faceId, 99);
}

TEST_F(FDUtilsDispatch, WithoutAFaceListTheResultsPassThrough)
{
    FDUnStabilizationPack pack{};
    pack.payload.numFaces = 3;
    pack.payload.faces[0].faceId = 5;
    pack.m_paramType = kParamTypeInput;
    const auto& answer = RunForAnswer<FDUnStabilizationPack>(&pack, FDUtils::CMD_UPDATE_UNSTABILIZATION_ROI);
    // A missing face list does not count as zero faces: the caller's count of 3 and its entries
    // are answered as they came.
    EXPECT_EQ(answer.payload.numFaces, 3);
    EXPECT_EQ(answer.payload.faces[0].faceId, 5);
}

FDReferenceFramePack FullFramePack(CHIRectangle roi)
{
    // clang-format off
    return FDReferenceFramePack{{{1920, 1080}, {1920, 1080}, {1920, 1080}, {0, 0, 1920, 1080}, roi},
                                kParamTypeInput};
    // clang-format on
}

// Sets the stabilisation boundary through command 1 with the given zoom tag.
void ExpectBoundary(const FDUtils& utils, CHIRectangle expected)
{
    // Reads the boundary the manager holds and compares its four fields, so the reference frame
    // command has to run before this.
    const CHIRectangle& boundary = utils.GetFDManager().GetStabROIBoundary();
    EXPECT_EQ(boundary.left, expected.left);
    EXPECT_EQ(boundary.top, expected.top);
    EXPECT_EQ(boundary.width, expected.width);
    EXPECT_EQ(boundary.height, expected.height);
}

TEST_F(FDUtilsDispatch, ReferenceFrameAndClampWorkOnlyInTheFaceROIScenes)
{
    struct Row {
        const char* name;
        int sceneMode;  // -1: tag absent
        bool adjusts;
    };
    const Row rows[] = {
        // clang-format off
        {"Absent", -1, false}, {"Scene50", 50, true}, {"Scene59", 59, false},
        // clang-format on
        {"Scene60", 60, true},
        {"Scene61", 61, false},
        {"Scene67", 67, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The store outlives each row, so without clearing it a row with no scene tag would see
        // the scene of an earlier one.
        host_standin::MetadataStore::Instance().Clear();
        if (row.sceneMode >= 0) {
            FaceHost::SetSceneMode(row.sceneMode);
        }
        FaceHost::SetZoomRatio(2.0f);
        FDReferenceFramePack frame = FullFramePack({100, 50, 200, 100});
        Run(&frame, FDUtils::CMD_UPDATE_REFERENCE_FRAME_ROI);
        FDRectanglePack rect{{0, 0, 1920, 1080}, kParamTypeInput};
        // One utility serves all the rows, so the rows after Scene50 that do not adjust also show
        // that a boundary from an earlier row is not applied to them.
        const auto& clamped = RunForAnswer<FDRectanglePack>(&rect, FDUtils::CMD_UPDATE_STABILIZATION_ROI);
        if (row.adjusts) {
            // At zoom 2 the visible width is 1920 / 2 = 960, centred at (1920 - 960) / 2 = 480.
            // The full-frame rectangle is clamped to that.
            EXPECT_EQ(clamped.payload.left, 480);
            EXPECT_EQ(clamped.payload.width, 960);
        } else {
            EXPECT_EQ(clamped.payload.left, 0);
            EXPECT_EQ(clamped.payload.width, 1920);
        }
    }
}

TEST_F(FDUtilsDispatch, ZoomSourceOverrideAppliesToTheReferenceFrameOnly)
{
    FaceHost::SetSceneMode(50);
    FaceHost::SetZoomRatio(2.0f);
    // Zoom source mode 1 makes the reference frame use a zoom of 1, so the boundary is the whole
    // frame although the tag says 2.
    m_host.SetZoomSource(true, 1);
    FDReferenceFramePack frame = FullFramePack({100, 50, 200, 100});
    Run(&frame, FDUtils::CMD_UPDATE_REFERENCE_FRAME_ROI);
    ExpectBoundary(*m_utils, {0, 0, 1920, 1080});

    FDSmoothFacePack face{{10, 10, 20, 20, 1, 3}, kParamTypeInput};
    Run(&face, FDUtils::CMD_UPDATE_SMOOTH_FACE_ROI);
    // Smoothing still records the zoom from the tag, so the override has to stay within the
    // reference frame handler.
    EXPECT_EQ(m_utils->GetFDManager().GetFaceROIHistory().at(3).zoomRatio, 2.0f);

    // Another mode, or no mode, leaves the zoom tag in charge.
    for (auto [hasMode, mode] : {std::pair{true, 0}, std::pair{false, 1}}) {
        // The first pair has a mode that is not 1 and the second reports no mode at all, so its 1
        // has to be ignored. Both give the boundary for zoom 2: 960 by 540, starting at 480 and
        // 270.
        m_host.SetZoomSource(hasMode, mode);
        Run(&frame, FDUtils::CMD_UPDATE_REFERENCE_FRAME_ROI);
        ExpectBoundary(*m_utils, {480, 270, 960, 540});
    }
}

TEST_F(FDUtilsDispatch, SmoothingAnswerKeepsFrameNumberAndFaceIdUnwritten)
{
    FDSmoothFacePack face{{10, 20, 30, 40, 77, 5}, kParamTypeInput};
    const auto& answer = RunForAnswer<FDSmoothFacePack>(&face, FDUtils::CMD_UPDATE_SMOOTH_FACE_ROI);
    // A face seen for the first time has no history to smooth against, so its rectangle comes back
    // unchanged.
    EXPECT_EQ(answer.payload.left, 10u);
    EXPECT_EQ(answer.payload.height, 40u);
    // The input carried frame 77 and face 5, but the answer has 0 for both, so a caller has to
    // match answers to faces by its own input.
    EXPECT_EQ(answer.payload.frameNumber, 0u);
    EXPECT_EQ(answer.payload.faceId, 0);
    EXPECT_EQ(answer.m_paramType, kParamTypeAnswer);
}

class FDUtilsQueries : public FaceUtilsFixture {};

TEST_F(FDUtilsQueries, SceneSets)
{
    struct Row {
        int sceneMode;  // -1: tag absent
        bool adjustFaceROI;
        bool eisShift;
        bool cropBound;
    };
    // The values beside the accepted scenes show that the sets are single values and not ranges.
    // Scenes 50, 60 and 67 adjust the face region, 67 alone also applies the shift, and 9 and 12
    // alone use the crop bound.
    const Row rows[] = {
        {-1, false, false, false}, {8, false, false, false},  {9, false, false, true},  {12, false, false, true},
        {13, false, false, false}, {49, false, false, false}, {50, true, false, false}, {59, false, false, false},
        {60, true, false, false},  {61, false, false, false}, {67, true, true, false},  {68, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sceneMode);
        host_standin::MetadataStore::Instance().Clear();
        if (row.sceneMode >= 0) {
            FaceHost::SetSceneMode(row.sceneMode);
        }
        // Set again in each row because clearing the store removed it. Without the flag EIS would
        // be off for every scene and its column would prove nothing.
        FaceHost::SetCameraFlag(1);
        EXPECT_EQ(m_utils->GetCameraSceneMode(), row.sceneMode);
        EXPECT_EQ(m_utils->IsSceneNeedAdjustFaceROI(), row.adjustFaceROI);
        EXPECT_EQ(m_utils->IsSceneNeedApplyEISShift(), row.eisShift);
        EXPECT_EQ(m_utils->IsSpecificSceneForROICropBound(), row.cropBound);
        EXPECT_EQ(m_utils->IsSceneEnabledEIS(), row.adjustFaceROI);
        EXPECT_EQ(m_utils->IsCurrSceneSpecificAlgorithm(SceneAlgoEIS), row.adjustFaceROI);
    }
}

TEST_F(FDUtilsQueries, SceneModeIsLoggedWhenPresent)
{
    FaceHost::SetSceneMode(60);
    LogCapture log;
    EXPECT_EQ(m_utils->GetCameraSceneMode(), 60);
    EXPECT_THAT(log.MaskedLines(), ElementsAre(Line(ANDROID_LOG_INFO, "GetCameraSceneMode<line>: CameraSceneMode 60")));
}

TEST_F(FDUtilsQueries, CameraFlagGatesEISAndNamesTheCamera)
{
    FaceHost::SetSceneMode(50);
    struct Row {
        const char* name;
        bool present;
        uint8_t flag;
    };
    const Row rows[] = {{"Absent", false, 0}, {"Zero", true, 0}, {"One", true, 1}, {"AnyNonzero", true, 0x80}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Erases just this flag, so scene 50 stays set and the camera flag alone decides the
        // result.
        host_standin::MetadataStore::Instance().EraseVendor(
            host_standin::Scope::Request, host_standin::FaceTags::kCaptureSection, host_standin::FaceTags::kCameraFlag);
        if (row.present) {
            FaceHost::SetCameraFlag(row.flag);
        }
        const bool expected = row.present && row.flag != 0;
        EXPECT_EQ(m_utils->IsTaviqCamera(), expected);
        EXPECT_EQ(m_utils->IsSceneEnabledEIS(), expected);
    }
}

TEST_F(FDUtilsQueries, UnknownAlgorithmIsReported)
{
    LogCapture log;
    // The value 2 is neither of the two algorithms the query handles; the answer is false together
    // with an error.
    EXPECT_FALSE(m_utils->IsCurrSceneSpecificAlgorithm(static_cast<QxSceneSpecificAlgo>(2)));
    EXPECT_THAT(log.MaskedLines(),
                ElementsAre(Line(ANDROID_LOG_ERROR, "IsCurrSceneSpecificAlgorithm<line>: UnSupport eAlgoType now")));
}

TEST_F(FDUtilsQueries, VideoFpsAndZoomRatioDefaults)
{
    // With no tags stored the frame rate counts as 30 and the zoom as 1, so callers get usable
    // values without checking for presence.
    EXPECT_EQ(m_utils->GetCameraVideoModeFps(), 30);
    EXPECT_EQ(m_utils->GetCurrentZoomRatio(), 1.0f);
    FaceHost::SetVideoFps(60);
    FaceHost::SetZoomRatio(3.5f);
    EXPECT_EQ(m_utils->GetCameraVideoModeFps(), 60);
    EXPECT_EQ(m_utils->GetCurrentZoomRatio(), 3.5f);
}

TEST(FDUtilsZoomRatio, FailedReadGivesOne)
{
    // The tag is present, but the host's read returns 3. A failed read has to give the default and
    // not whatever value was on the way.
    FaceHost host(3, 0);
    FaceHost::SetZoomRatio(3.5f);
    auto utils = FDUtils::Create();
    utils->InitializeCmd(host.Funcs());
    EXPECT_EQ(utils->GetCurrentZoomRatio(), 1.0f);
    // This test has no fixture to clean up after it, so it empties the shared store itself.
    host_standin::MetadataStore::Instance().Clear();
}

TEST_F(FDUtilsQueries, SEFaceCapabilityScan)
{
    using host_standin::SEFaceSceneList;
    // Each slot gets a value from 1000 upwards, so the list has no end marker and the scan has to
    // stop at the array's size. LastOfFullList looks for 1108, the value at index 108.
    SEFaceSceneList full{};
    for (size_t i = 0; i < full.size(); ++i) {
        full[i] = static_cast<int32_t>(1000 + i);
    }
    struct Row {
        const char* name;
        uint8_t flag;
        int32_t sceneMode;
        int32_t fps;  // 0: tag absent
        bool listPresent;
        SEFaceSceneList list;
        bool expected;
    };
    // Support needs the camera flag, the scene in the list before its end marker, and, for scene
    // 28, a frame rate other than 60. An absent rate counts as 30, which is why Scene28FpsAbsent
    // passes.
    const Row rows[] = {
        {"Listed", 1, 50, 0, true, FaceHost::SEFaceScenes({40, 50}), true},
        {"NotListed", 1, 51, 0, true, FaceHost::SEFaceScenes({40, 50}), false},
        {"FlagOff", 0, 50, 0, true, FaceHost::SEFaceScenes({50}), false},
        {"EndMarkerFirst", 1, 50, 0, true, FaceHost::SEFaceScenes({}), false},
        {"AfterEndMarker", 1, 50, 0, true,
         [] {
             SEFaceSceneList list = FaceHost::SEFaceScenes({40});
             // Index 0 holds 40 and index 1 ends the list, so the 50 at index 2 must not be found.
             list[2] = 50;
             return list;
         }(),
         false},
        {"LastOfFullList", 1, 1108, 0, true, full, true},
        {"NotInFullList", 1, 50, 0, true, full, false},
        {"Scene28At60Fps", 1, 28, 60, true, FaceHost::SEFaceScenes({28}), false},
        {"Scene28At30Fps", 1, 28, 30, true, FaceHost::SEFaceScenes({28}), true},
        {"Scene28FpsAbsent", 1, 28, 0, true, FaceHost::SEFaceScenes({28}), true},
        {"ListAbsent", 1, 50, 0, false, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        host_standin::MetadataStore::Instance().Clear();
        FaceHost::SetCameraFlag(row.flag);
        FaceHost::SetSceneMode(row.sceneMode);
        if (row.fps != 0) {
            FaceHost::SetVideoFps(row.fps);
        }
        if (row.listPresent) {
            FaceHost::SetSEFaceScenes(row.list);
        }
        EXPECT_EQ(m_utils->IsQxSEFaceAlgoSupport(), row.expected);
        // The general query has to give the same answer as the direct one for each row.
        EXPECT_EQ(m_utils->IsCurrSceneSpecificAlgorithm(SceneAlgoSEFace), row.expected);
    }
}

TEST_F(FDUtilsQueries, UnresolvableCapabilityTagIsReported)
{
    FaceHost::SetCameraFlag(1);
    FaceHost::SetSceneMode(50);
    FaceHost::SetSEFaceScenes(FaceHost::SEFaceScenes({50}));
    // The flag, scene and list are all stored, so the failed lookup is the one reason left for a
    // negative answer.
    host_standin::VendorTagRegistry::Instance().SetLookupFails(host_standin::FaceTags::kCapabilitySection,
                                                               host_standin::FaceTags::kSEFaceScenes, true);
    LogCapture log;
    EXPECT_FALSE(m_utils->IsQxSEFaceAlgoSupport());
    EXPECT_EQ(log.Count(ANDROID_LOG_ERROR, kTag,
                        "IsQxSEFaceAlgoSupport<line>: Failed in getting QxSEFaceAlgoScene vendortag location"),
              1u);
    // The registry is shared by the process, so a failure left switched on would reach later
    // tests.
    host_standin::VendorTagRegistry::Instance().SetLookupFails(host_standin::FaceTags::kCapabilitySection,
                                                               host_standin::FaceTags::kSEFaceScenes, false);
}

TEST_F(FDUtilsQueries, EISOffsetConversions)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* name;
        double values[4];
        float offsetX;
        unsigned int width;
        unsigned int height;
    };
    // The tag holds doubles. Sizes lose their fraction, as 1920.9 gives 1920, and negative or NaN
    // sizes give 0. From 4294967296 upwards they stop at 4294967295, because converting a double
    // that does not fit the unsigned type is undefined in C++.
    const Row rows[] = {
        {"Plain", {1.5, -2.25, 1920.9, 1080.2}, 1.5f, 1920u, 1080u},
        {"NegativeSizesGiveZero", {0.0, 0.0, -1.5, -0.5}, 0.0f, 0u, 0u},
        {"LargeSizesSaturate", {0.0, 0.0, 1e12, 4294967296.0}, 0.0f, 4294967295u, 4294967295u},
        {"NaNGivesZero", {std::nan(""), 0.0, std::nan(""), 7.0}, nan, 0u, 7u},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FaceHost::SetEISOffset(row.values[0], row.values[1], row.values[2], row.values[3]);
        // None of the rows expects these starting values, so an output that was not written fails
        // the comparison.
        float x = -9.0f;
        float y = -9.0f;
        unsigned int width = 9;
        unsigned int height = 9;
        EXPECT_EQ(m_utils->GetEISOffsetInfo(&x, &y, &width, &height), 0);
        // NaN is unequal to itself, so the offset needs isnan where the other rows compare values.
        if (std::isnan(row.offsetX)) {
            EXPECT_TRUE(std::isnan(x));
        } else {
            EXPECT_EQ(x, row.offsetX);
        }
        EXPECT_EQ(y, static_cast<float>(row.values[1]));
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(height, row.height);
    }
}

TEST_F(FDUtilsQueries, EISOffsetAbsentOrUnresolvableLeavesOutputs)
{
    float x = -9.0f;
    float y = -9.0f;
    unsigned int width = 9;
    unsigned int height = 9;
    // With no tag stored the call returns 1. The starting values are checked once at the end,
    // after all three failing calls.
    EXPECT_EQ(m_utils->GetEISOffsetInfo(&x, &y, &width, &height), 1);
    FaceHost::SetEISOffset(1.0, 2.0, 3.0, 4.0);
    host_standin::VendorTagRegistry::Instance().SetLookupFails(host_standin::FaceTags::kCaptureSection,
                                                               host_standin::FaceTags::kEISOffset, true);
    LogCapture log;
    EXPECT_EQ(m_utils->GetEISOffsetInfo(&x, &y, &width, &height), 1);
    EXPECT_THAT(log.MaskedLines(),
                ElementsAre(Line(ANDROID_LOG_ERROR, "GetEISOffsetInfo<line>: Failed in getting vendortag location")));
    // A null output pointer gives 1 as well, and the outputs that were passed stay as they were.
    EXPECT_EQ(m_utils->GetEISOffsetInfo(nullptr, &y, &width, &height), 1);
    EXPECT_EQ(x, -9.0f);
    EXPECT_EQ(width, 9u);
    host_standin::VendorTagRegistry::Instance().SetLookupFails(host_standin::FaceTags::kCaptureSection,
                                                               host_standin::FaceTags::kEISOffset, false);
}

TEST_F(FDUtilsQueries, FaceInfoIntoCallersRecord)
{
    FDResults results{};
    // A missing list is reported as 1, unlike in the command path, where the caller's results are
    // passed on as an answer.
    EXPECT_EQ(m_utils->GetQxFaceInfo(results), 1);
    qxFaceInfo faces{};
    faces.faceCount = 2;
    faces.faces[0] = MakeFace(1, 0, 0, 10, 10);
    faces.faces[1] = MakeFace(2, 0, 0, 20, 20);
    FaceHost::SetFaceList(faces);
    EXPECT_EQ(m_utils->GetQxFaceInfo(results), 0);
    EXPECT_EQ(results.numFaces, 2);
    // The second face runs from 0 to 20, so its width of 20 shows that the entries after the first
    // are converted too.
    EXPECT_EQ(results.faces[1].faceBox.width, 20);
}

TEST_F(FDUtilsQueries, EntryTableIsRefilledWithTheLookup)
{
    CamxCustomEntry* table = m_utils->GetCamxCustomEntry();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->LookupVendorTag, &host_standin::VendorTagRegistry::LookupVendorTag);
    // A second utility returns the same address, so there is one table for the process and a
    // change to it reaches every utility.
    EXPECT_EQ(FDUtils::Create()->GetCamxCustomEntry(), table);
}

TEST_F(FDUtilsQueries, FailedLookupOfACachedTagIsNotKept)
{
    // A tag id is kept for the process once it is resolved. After other tests had read the scene
    // mode, the failing lookup would no longer be called here.
    test_support::RunInFreshProcess([&] {
        using host_standin::FaceTags::kCaptureSection;
        using host_standin::FaceTags::kSceneMode;
        FaceHost::SetSceneMode(50);
        host_standin::VendorTagRegistry::Instance().SetLookupFails(kCaptureSection, kSceneMode, true);
        // The scene is stored, yet -1 is returned because its id could not be resolved. If that
        // failed id were kept, the next read would give -1 as well.
        EXPECT_EQ(m_utils->GetCameraSceneMode(), -1);
        host_standin::VendorTagRegistry::Instance().SetLookupFails(kCaptureSection, kSceneMode, false);
        EXPECT_EQ(m_utils->GetCameraSceneMode(), 50);
    });
}

// Without the host record, or without the entry-table filler before a tag id is
// resolved, every tag counts as absent, nothing is written and nothing is called
// through an empty callable.
TEST(FDUtilsWithoutHost, EveryTagCountsAsAbsent)
{
    // A new process starts with no resolved tag ids, which the first row needs: an id cached by an
    // earlier test would let its reads succeed.
    test_support::RunInFreshProcess([&] {
        FaceHost::SetSceneMode(50);
        FaceHost::SetCameraFlag(1);
        FaceHost::SetZoomRatio(2.0f);
        FaceHost::SetEISOffset(1.0, 2.0, 3.0, 4.0);
        // Its four callables are empty. Calling an empty std::function throws, so each one has to
        // be tested before use.
        FDRegisteredFuncs empty;
        FaceHost host;
        struct Row {
            const char* name;
            FDRegisteredFuncs* funcs;
            bool filler;
        };
        // The filler row runs first: once resolved, a cached tag id needs no lookup.
        // clang-format off
        const Row rows[] = {{"NoFiller", host.Funcs(), false}, {"NoRecord", nullptr, true}, {"EmptyCallables", &empty, true}};
        // clang-format on
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            host_standin::Proxy::SetCustomEntryFiller(row.filler);
            auto utils = FDUtils::Create();
            utils->InitializeCmd(row.funcs);
            EXPECT_FALSE(utils->IsTaviqCamera());
            EXPECT_FALSE(utils->IsSceneNeedAdjustFaceROI());
            EXPECT_FALSE(utils->IsQxSEFaceAlgoSupport());
            EXPECT_EQ(utils->GetCameraVideoModeFps(), 30);
            float x = 0;
            float y = 0;
            unsigned int w = 0;
            unsigned int h = 0;
            EXPECT_EQ(utils->GetEISOffsetInfo(&x, &y, &w, &h), 1);
            // The row without the filler has working callables and is left out of this check; the
            // other two cannot read the stored 2.0 and fall back to 1.
            if (row.funcs != host.Funcs()) {
                EXPECT_EQ(utils->GetCurrentZoomRatio(), 1.0f);
            }
            float zoom = 2.0f;
            // The argument is changed in place only when a zoom source mode applies, so here the
            // caller's value has to survive.
            utils->UpdateZoomRatio(zoom);
            EXPECT_EQ(zoom, 2.0f);
            int orientation = 90;
            EXPECT_NE(utils->WriteDeviceOrientation(&orientation), 0);
            // The value -1 means that no orientation reached the store, so the failed write had no
            // effect on the host.
            EXPECT_EQ(FaceHost::DeviceOrientation(), -1);
            FDSmoothFacePack face{{1, 2, 3, 4, 1, 1}, kParamTypeInput};
            void* out = nullptr;
            utils->ExecuteCmd(&face, out, FDUtils::CMD_UPDATE_SMOOTH_FACE_ROI);
            // Smoothing works on the pack and the manager's own history, so it gives an answer
            // even with no host at all.
            EXPECT_NE(out, nullptr);
        }
        host_standin::Proxy::SetCustomEntryFiller(true);
        host_standin::MetadataStore::Instance().Clear();
    });
}

// Objects on several threads refill the shared entry table and look tags up at
// once; run under the thread sanitizer this shows the sharing is race-free.
TEST(FDUtilsThreads, ConcurrentLookupsShareTheEntryTable)
{
    // The tags are stored before the threads start and cleared after they have joined, so the
    // threads only read them.
    FaceHost::SetSceneMode(50);
    FaceHost::SetCameraFlag(1);
    FaceHost::SetSEFaceScenes(FaceHost::SEFaceScenes({50}));
    FaceHost host;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&host] {
            // Each thread has its own utility, which leaves the entry table, the cached tag ids
            // and the host's callables as the shared parts.
            auto utils = FDUtils::Create();
            utils->InitializeCmd(host.Funcs());
            for (int i = 0; i < 200; ++i) {
                EXPECT_TRUE(utils->IsQxSEFaceAlgoSupport());
                // Asking for the table refills it while the other threads may be looking tags up
                // through it; the pointer read back has to be valid in each of the 200 rounds.
                EXPECT_EQ(utils->GetCamxCustomEntry()->LookupVendorTag,
                          &host_standin::VendorTagRegistry::LookupVendorTag);
            }
        });
    }
    for (std::thread& thread : threads) {
        // Destroying a thread that was not joined ends the program, and the threads also hold a
        // reference to the local host.
        thread.join();
    }
    host_standin::MetadataStore::Instance().Clear();
}

}  // namespace
