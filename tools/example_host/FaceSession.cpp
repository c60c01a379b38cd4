/*
 * Runs the face ROI commands on one camera instance and prints inputs next to results. Zoom ratio
 * and face list are set through FaceHost before the command, while rectangles travel in packs.
 * Each answer comes back through an output pointer, which is cast to the pack type belonging to
 * that command. RunFaceSession initializes the utility, runs the mapping frames and then the face
 * track on the same instance.
 */
#include <cinttypes>
#include <cstdio>

#include "host_standin/FaceHost.h"
#include "host_standin/MetadataStore.h"
#include "platform_adapter/utils/face/FDUtils.h"
#include "tools/example_host/Sessions.h"

namespace example_host {

namespace {

using namespace QxNimb::Platform::Utils;
using host_standin::FaceHost;

constexpr unsigned long kCamera = 0xFD0;

void PrintRect(const char* label, const CHIRectangle& rect)
{
    std::printf("%s(%d, %d, %d, %d)", label, rect.left, rect.top, rect.width, rect.height);
}

// A few frames of face lists and ROIs through commands 0, 1 and 2.
void RunMappingFrames(CommonUtils& registry)
{
    struct Frame {
        float zoom;
        CHIRectangle crop;
        CHIRectangle roi;
        int faceLeft;
    };
    const Frame frames[] = {
        {1.0f, {0, 0, 1920, 1080}, {100, 50, 200, 100}, 400},
        {2.0f, {0, 0, 1920, 1080}, {100, 50, 200, 100}, 404},
        {1.0f, {0, 0, 960, 540}, {100, 50, 200, 100}, 398},
    };
    for (const Frame& frame : frames) {
        FaceHost::SetZoomRatio(frame.zoom);
        qxFaceInfo faces{};
        faces.faceCount = 1;
        faces.faces[0].faceId = 1;
        faces.faces[0].race = 2;
        // The third value follows faceLeft, so the box moves without changing its width: 400 gives
        // 521, 404 gives 525 and 398 gives 519.
        faces.faces[0].faceRect = {frame.faceLeft, 300, frame.faceLeft + 121, 441};
        FaceHost::SetFaceList(faces);

        FDUnStabilizationPack facePack{};
        facePack.m_paramType = kParamTypeInput;
        void* out = nullptr;
        registry.Execute(&facePack, out, UTILS_TYPE_FD, FDUtils::CMD_UPDATE_UNSTABILIZATION_ROI, kCamera);
        // out is reused by the next two commands, so each answer is read before the following
        // Execute.
        const FDFaceSlot& face = static_cast<const FDUnStabilizationPack*>(out)->payload.faces[0];
        std::printf("  zoom %.1f  face 1: centre (%d, %d) size %d x %d\n", static_cast<double>(frame.zoom),
                    face.faceBox.centerX, face.faceBox.centerY, face.faceBox.width, face.faceBox.height);

        FDReferenceFramePack framePack{{{1920, 1080}, {1920, 1080}, {1920, 1080}, frame.crop, frame.roi},
                                       kParamTypeInput};
        registry.Execute(&framePack, out, UTILS_TYPE_FD, FDUtils::CMD_UPDATE_REFERENCE_FRAME_ROI, kCamera);
        PrintRect("    crop ", frame.crop);
        PrintRect("  roi ", frame.roi);
        PrintRect(" -> ", static_cast<const FDRectanglePack*>(out)->payload);

        // The box starts at -100, so with width 1000 it ends at 900 and its first 100 columns lie
        // left of the frame.
        FDRectanglePack clampPack{{-100, 200, 1000, 400}, kParamTypeInput};
        registry.Execute(&clampPack, out, UTILS_TYPE_FD, FDUtils::CMD_UPDATE_STABILIZATION_ROI, kCamera);
        PrintRect("\n    clamp ", clampPack.payload);
        PrintRect(" -> ", static_cast<const FDRectanglePack*>(out)->payload);
        std::printf("\n");
    }
}

// One face with small jitter over consecutive frames, then a zoom change.
void RunFaceTrack(CommonUtils& registry)
{
    std::printf("  face track (input -> smoothed):\n");
    constexpr int kJitter[] = {0, 3, -2, 4, -3, 1, 2, -4, 3, -1, 2, -3, 4, -2, 1};
    uint64_t frame = 100;
    auto smooth = [&](int jitter, float zoom) {
        FaceHost::SetZoomRatio(zoom);
        // Jitter moves left and top in opposite directions: 3 gives left 503 and top 297, at a
        // fixed size. The casts are needed because braces reject narrowing from int to uint32_t.
        // frame is captured by reference, so its count carries over between calls.
        FDSmoothFacePack pack{
            {static_cast<uint32_t>(500 + jitter), static_cast<uint32_t>(300 - jitter), 120, 140, frame++, 1},
            kParamTypeInput};
        void* out = nullptr;
        registry.Execute(&pack, out, UTILS_TYPE_FD, FDUtils::CMD_UPDATE_SMOOTH_FACE_ROI, kCamera);
        const QxFDRectangle& result = static_cast<const FDSmoothFacePack*>(out)->payload;
        std::printf("    frame %" PRIu64 " zoom %.2f  [%u %u %u %u] -> [%u %u %u %u]\n", pack.payload.frameNumber,
                    static_cast<double>(zoom), pack.payload.left, pack.payload.top, pack.payload.width,
                    pack.payload.height, result.left, result.top, result.width, result.height);
    };
    for (int jitter : kJitter) {
        smooth(jitter, 1.0f);
    }
    // The fifteen jitter calls used frames 100 to 114 at zoom 1.0. Frame 115 now brings the zoom
    // change and frame 116 keeps the new zoom.
    smooth(5, 1.5f);
    smooth(-5, 1.5f);
}

}  // namespace

void RunFaceSession(CommonUtils& registry)
{
    std::printf("\n== Face ROI (type %d, camera instance %#lx)\n", UTILS_TYPE_FD, kCamera);
    // Supplies the function table given to Initialize and lives until the function returns, past
    // UnInitialize.
    FaceHost host;
    FaceHost::SetSceneMode(50);
    registry.Initialize(host.Funcs(), UTILS_TYPE_FD, kCamera);
    RunMappingFrames(registry);
    RunFaceTrack(registry);
    registry.UnInitialize(UTILS_TYPE_FD, kCamera);
    // The store is shared through Instance(), so it is emptied to leave nothing for a later
    // session.
    host_standin::MetadataStore::Instance().Clear();
    std::printf("  UnInitialize(%d, %#lx)\n", UTILS_TYPE_FD, kCamera);
}

}  // namespace example_host
