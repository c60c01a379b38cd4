// The FDUtils command path allocates nothing in its steady state: only a face id
// seen for the first time adds a node to the manager's maps.
#include <android/log.h>
#include <gtest/gtest.h>

#include <cstring>

#include "host_standin/FaceHost.h"
#include "host_standin/MetadataStore.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FaceUtilsFixture.h"

namespace {

using host_standin::FaceHost;

// The log lines go to a logger that drops them: the host's log backend formats
// into strings of its own, which are not the library's allocations.
void DropLine(const struct __android_logger_data*, const char*) {}
using namespace QxNimb::Platform::Utils;
using test_support::MakeFace;

class FDUtilsAllocation : public test_support::FaceUtilsFixture {
protected:
    void SetUp() override
    {
        __android_log_set_logger(&DropLine);
        FaceUtilsFixture::SetUp();
        // The stand-in's WriteDataList stores into the metadata store, which
        // allocates on the host's side; this one keeps the value in place.
        m_funcs.getDataList = host_standin::MakeGetDataList();
        m_funcs.getZoomSourceMode = [] { return 0; };
        m_funcs.hasZoomSourceMode = [] { return true; };
        m_funcs.WriteDataList = [this](uint32_t*, void** ppData, uint32_t*, uint32_t, uint32_t) {
            std::memcpy(&m_written, ppData[0], sizeof(m_written));
            return 0;
        };
        m_utils->InitializeCmd(&m_funcs);

        FaceHost::SetSceneMode(50);
        FaceHost::SetCameraFlag(1);
        FaceHost::SetZoomRatio(1.5f);
        FaceHost::SetSEFaceScenes(FaceHost::SEFaceScenes({50}));
        qxFaceInfo faces{};
        faces.faceCount = 3;
        for (int i = 0; i < faces.faceCount; ++i) {
            faces.faces[i] = MakeFace(i + 1, 10 * i, 10 * i, 10 * i + 40, 10 * i + 50);
        }
        FaceHost::SetFaceList(faces);

        m_faces.m_paramType = kParamTypeInput;
        m_frame = {{{1920, 1080}, {1920, 1080}, {1920, 1080}, {0, 0, 1920, 1080}, {100, 50, 200, 100}},
                   kParamTypeInput};
        m_rect = {{0, 0, 1920, 1080}, kParamTypeInput};
        m_orientation = {90, kParamTypeInput};
        m_cameraFace.payload.info.numFaces = 3;
        for (int i = 0; i < 3; ++i) {
            m_cameraFace.payload.info.unstabilizedROI[i].faceId = i + 1;
            m_cameraFace.payload.info.stabilizedROI[i].faceId = i + 1;
        }
        m_cameraFace.m_paramType = kParamTypeInput;
    }

    // One frame's commands; the face of command 3 moves on by one frame each time.
    void RunFrame(uint64_t frame)
    {
        Run(&m_faces, FDUtils::CMD_UPDATE_UNSTABILIZATION_ROI);
        Run(&m_frame, FDUtils::CMD_UPDATE_REFERENCE_FRAME_ROI);
        Run(&m_rect, FDUtils::CMD_UPDATE_STABILIZATION_ROI);
        FDSmoothFacePack face{{100, 100, 50, 50, frame, 1}, kParamTypeInput};
        Run(&face, FDUtils::CMD_UPDATE_SMOOTH_FACE_ROI);
        Run(&m_cameraFace, FDUtils::CMD_UPDATE_CAMERA_FACE_ROI);
        Run(&m_orientation, FDUtils::CMD_UPDATE_DEVICE_ORIENTATION);
    }

    void TearDown() override
    {
        FaceUtilsFixture::TearDown();
        __android_log_set_logger(&__android_log_stderr_logger);
    }

    FDRegisteredFuncs m_funcs;
    int32_t m_written = 0;
    FDUnStabilizationPack m_faces{};
    FDReferenceFramePack m_frame{};
    FDRectanglePack m_rect{};
    FDCameraFaceROIPack m_cameraFace{};
    FDDeviceOrientationPack m_orientation{};
};

TEST_F(FDUtilsAllocation, SteadyStateCommandsAllocateNothing)
{
    // The first frame resolves tag ids and adds the face ids' nodes.
    RunFrame(1);
    ASSERT_EQ(m_utils->GetFDManager().GetFaceRace().size(), 3u);
    ASSERT_EQ(m_written, 90);
    size_t allocations = 0;
    for (uint64_t frame = 2; frame <= 20; ++frame) {
        test_support::AllocationCounter counter;
        RunFrame(frame);
        allocations += counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    // The smoothing state was reached on the way, so both of its branches ran.
    EXPECT_EQ(m_utils->GetFDManager().GetFaceROIHistory().at(1).delay, 10);
}

TEST_F(FDUtilsAllocation, OnlyANewFaceIdAddsAHistoryNode)
{
    RunFrame(1);
    test_support::AllocationCounter counter;
    FDSmoothFacePack face{{1, 1, 5, 5, 2, 77}, kParamTypeInput};
    Run(&face, FDUtils::CMD_UPDATE_SMOOTH_FACE_ROI);
    EXPECT_EQ(counter.Count(), 1u);
}

}  // namespace
