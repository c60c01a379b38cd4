// A soak of the whole library: worker threads drive their own camera instances
// through every utility's per-frame commands while another thread keeps opening
// and closing further instances. Run under ThreadSanitizer and AddressSanitizer
// it shows that separate camera instances share nothing unsafely. DEBUG lines are
// let through, so the face managers of every camera write their null-tag lines
// at the same time.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "host_standin/CropRecord.h"
#include "host_standin/ExifRecorder.h"
#include "host_standin/FaceHost.h"
#include "host_standin/LogCapture.h"
#include "host_standin/MetadataStore.h"
#include "host_standin/NodeCallbacks.h"
#include "platform_adapter/CommonUtils.h"
#include "platform_adapter/utils/JPEG/CamxDateTime.h"
#include "platform_adapter/utils/JPEG/HostExifParams.h"
#include "platform_adapter/utils/JPEG/JPEGParams.h"
#include "platform_adapter/utils/eis/EISUtils.h"
#include "platform_adapter/utils/face/FDParamPacks.h"
#include "platform_adapter/utils/face/FDUtils.h"
#include "platform_adapter/utils/ife/HWLIFEParams.h"
#include "platform_adapter/utils/image_buffer/ImageBufferUtils.h"

namespace {

using namespace QxNimb::Platform::Utils;

// The eight workers run 300 frames each, and the checks at the end of the test expect that
// product, 2400, so changing either number needs no edit there.
constexpr int kWorkers = 8;
constexpr int kFrames = 300;
// Worker keys run from 0x5000 to 0x5007 and the keys of the churn thread from 0x6000 to 0x6003.
// The two ranges must stay apart, or the churn thread would close an instance that a worker is
// still driving.
constexpr unsigned long kWorkerKeyBase = 0x5000;
constexpr unsigned long kChurnKeyBase = 0x6000;
constexpr int kChurnCycles = 200;

// The request metadata every camera reads, set once before the threads start:
// the host does not change a request's metadata while the library reads it.
void SetSharedMetadata()
{
    host_standin::FaceHost::SetSceneMode(50);
    host_standin::FaceHost::SetCameraFlag(1);
    host_standin::FaceHost::SetZoomRatio(1.0f);
    qxFaceInfo faces{};
    faces.faceCount = 2;
    for (int i = 0; i < 2; ++i) {
        faces.faces[i].faceId = i + 1;
        // The two faces get the ids 1 and 2 and the boxes {0, 50, 80, 130} and {100, 50, 180,
        // 130}.
        faces.faces[i].faceRect = {100 * i, 50, 100 * i + 80, 130};
    }
    host_standin::FaceHost::SetFaceList(faces);
    // The listed scene is the scene mode set above, 50, so the two settings have to change
    // together.
    host_standin::FaceHost::SetSEFaceScenes(host_standin::FaceHost::SEFaceScenes({50}));
}

// What a camera instance hands the utilities at initialisation.
struct CameraHost {
    host_standin::FaceHost face;
    host_standin::ExifRecorder exif;
    // Members are initialised in the order of their declaration, so exif must stay above jpeg,
    // whose initialiser takes a callable from it.
    JPEGInitParams jpeg{exif.Callable(), host_standin::MakeGetDataList()};
};

// Opens the JPEG, face and EIS instances for one key. The parameters go in by address, so the
// caller keeps host and eisInit alive until it has closed the instances. The IFE and image buffer
// utilities are used without an Initialize call.
void InitializeCamera(CommonUtils& registry, unsigned long key, CameraHost& host, EISInitParams& eisInit)
{
    registry.Initialize(&host.jpeg, UTILS_TYPE_JPEG, key);
    registry.Initialize(host.face.Funcs(), UTILS_TYPE_FD, key);
    registry.Initialize(&eisInit, UTILS_TYPE_EIS, key);
}

// Sends the face commands 0 to 5 in order. Only the smoothing command depends on the frame number;
// the answers left in out are not read, since the soak looks for races and memory errors rather
// than results.
void RunFaceFrame(CommonUtils& registry, unsigned long key, uint64_t frame)
{
    void* out = nullptr;
    // One pack per thread: a plain static would be shared by all the threads and give a race of
    // the test's own. It outlives the call, so its parameter type is set again before each use.
    static thread_local FDUnStabilizationPack results{};
    results.m_paramType = kParamTypeInput;
    registry.Execute(&results, out, UTILS_TYPE_FD, 0, key);

    FDReferenceFramePack reference{};
    reference.payload.refDim = {1920, 1080};
    reference.payload.streamDim = {1920, 1080};
    reference.payload.sourceDim = {1920, 1080};
    reference.payload.cropRect = {0, 0, 1920, 1080};
    reference.payload.roi = {100, 50, 200, 100};
    reference.m_paramType = kParamTypeInput;
    registry.Execute(&reference, out, UTILS_TYPE_FD, 1, key);

    FDRectanglePack clamp{{-10, -10, 50, 50}, kParamTypeInput};
    registry.Execute(&clamp, out, UTILS_TYPE_FD, 2, key);

    FDSmoothFacePack smooth{};
    // The box stays the same from frame to frame while the frame number rises by one, which gives
    // the smoothing a steady face to follow.
    smooth.payload = {100, 50, 80, 80, frame, 1};
    smooth.m_paramType = kParamTypeInput;
    registry.Execute(&smooth, out, UTILS_TYPE_FD, 3, key);

    static thread_local FDCameraFaceROIPack roiInfo{};
    roiInfo.m_paramType = kParamTypeInput;
    registry.Execute(&roiInfo, out, UTILS_TYPE_FD, 4, key);

    FDDeviceOrientationPack orientation{90, kParamTypeInput};
    registry.Execute(&orientation, out, UTILS_TYPE_FD, 5, key);
}

// Runs four JPEG commands, the last with no parameters at all. The inputs and outputs are locals,
// so concurrent captures share no buffers through this function.
void RunJpegCapture(CommonUtils& registry, unsigned long key)
{
    int32_t iso = 400;
    int64_t isoJpeg = 0;
    JPEGCmdParams isoParams{&iso, &isoJpeg};
    registry.Execute(&isoParams, UTILS_TYPE_JPEG, 1, key);
    HostExifParams exif{};
    uint16_t flash = 0;
    JPEGCmdParams flashParams{&exif, &flash};
    registry.Execute(&flashParams, UTILS_TYPE_JPEG, 7, key);
    CamxDateTime dateTime{};
    JPEGCmdParams timeParams{&dateTime, nullptr};
    registry.Execute(&timeParams, UTILS_TYPE_JPEG, 2, key);
    registry.Execute(nullptr, UTILS_TYPE_JPEG, 0, key);
}

// Sets the margin first and then passes a matrix that moves by shift in x and by -shift in y. The
// workers pass frame % 40, so shifts from 0 to 39 fall on both sides of the margin values 20 and
// 10; frame 45 gives 5.
void RunEisFrame(CommonUtils& registry, unsigned long key, float shift)
{
    EisMarginInfo margin{20.0f, 10.0f};
    registry.Execute(&margin, UTILS_TYPE_EIS, 2, key);
    float matrix[9] = {1, 0, shift, 0, 1, -shift, 0, 0, 1};
    SatTransformWarpHead warp{};
    warp.pMatrix = matrix;
    registry.Execute(&warp, UTILS_TYPE_EIS, 1, key);
}

// These two utilities get no Initialize call for the key, so the first frame of a worker is also
// their first use with it.
void RunIfeAndBufferFrame(CommonUtils& registry, unsigned long key)
{
    uint32_t pattern = 1;
    uint32_t filter = 0;
    FilterPatternParams filterParams{&pattern, &filter};
    registry.Execute(&filterParams, UTILS_TYPE_HWL_IFE, 0, key);

    host_standin::CropRecord cropValues{10, 5, 1, 5, 0, 640, 0, 480};
    CropParams crop = cropValues.Params();
    registry.Execute(&crop, UTILS_TYPE_HWL_IFE, 5, key);

    uint64_t size = 1000;
    uint32_t reduce = 10;
    uint32_t keep = 0;
    ImageBufferSizeParams buffer{&reduce, &size, &keep};
    registry.Execute(&buffer, UTILS_TYPE_IMAGE_BUFFER, 0, key);
}

TEST(LibrarySoak, CamerasRunSideBySideWhileOthersOpenAndClose)
{
    SetSharedMetadata();
    // The capture starts before the first thread does, so that it is in place for all the
    // smoothing lines counted below.
    host_standin::LogCapture log;
    CommonUtils& registry = *CommonUtils::GetInstance();
    EISInitParams eisInit{};
    eisInit.nodeCallbacks = host_standin::NodeCallbacks::Table();
    eisInit.metadataHandle = host_standin::NodeCallbacks::kMetadataHandle;
    eisInit.m_lookahead = 2;
    eisInit.m_numOfLinkedCameras = 2;

    std::atomic<int> framesDone{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWorkers; ++w) {
        // w is captured by value because the loop goes on changing it while the thread runs. The
        // other locals are captured by reference, which holds only because the threads are joined
        // before the test returns.
        threads.emplace_back([&, w] {
            const unsigned long key = kWorkerKeyBase + static_cast<unsigned long>(w);
            CameraHost host;
            InitializeCamera(registry, key, host, eisInit);
            for (int frame = 1; frame <= kFrames; ++frame) {
                RunJpegCapture(registry, key);
                RunFaceFrame(registry, key, static_cast<uint64_t>(frame));
                RunEisFrame(registry, key, static_cast<float>(frame % 40));
                RunIfeAndBufferFrame(registry, key);
                ++framesDone;
            }
            // Closes five types although three were initialised: the IFE and image buffer commands
            // ran under this key too.
            for (int type :
                 {UTILS_TYPE_JPEG, UTILS_TYPE_FD, UTILS_TYPE_EIS, UTILS_TYPE_HWL_IFE, UTILS_TYPE_IMAGE_BUFFER}) {
                registry.UnInitialize(type, key);
            }
        });
    }
    threads.emplace_back([&] {
        CameraHost host;
        for (int cycle = 0; cycle < kChurnCycles; ++cycle) {
            // Four keys are reused in turn, 50 times each, so a key is reopened soon after it was
            // closed: cycle 5 opens 0x6001 again after cycle 1.
            const unsigned long key = kChurnKeyBase + static_cast<unsigned long>(cycle % 4);
            InitializeCamera(registry, key, host, eisInit);
            RunJpegCapture(registry, key);
            RunFaceFrame(registry, key, static_cast<uint64_t>(cycle + 1));
            RunEisFrame(registry, key, 1.0f);
            for (int type : {UTILS_TYPE_JPEG, UTILS_TYPE_FD, UTILS_TYPE_EIS}) {
                registry.UnInitialize(type, key);
            }
        }
    });
    // Joining comes before the checks, so that the counter and the log are complete when they are
    // read.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(framesDone.load(), kWorkers * kFrames);
    // Each smoothing call logs at least one line with a null tag.
    size_t nullTagLines = 0;
    for (const host_standin::LogLine& line : log.Lines()) {
        nullTagLines += line.tag == host_standin::LogCapture::NullTag() ? 1 : 0;
    }
    // A lower bound, because the churn thread smooths a face in each of its 200 cycles as well and
    // adds its lines to the 2400 of the workers.
    EXPECT_GE(nullTagLines, static_cast<size_t>(kWorkers * kFrames));
}

}  // namespace
