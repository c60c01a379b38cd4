/*
 * Drives the EIS utility through one Initialize, Execute and UnInitialize cycle on a fixed camera
 * instance and prints what comes back. RunEisSession fills the init parameters for two linked
 * cameras, then passes the registry to RunFrames, which sends a margin and a matrix for each of
 * five frames, and to RunOffset, which prepares sensor data and asks for the offsets of camera 1.
 * kCamera ties the calls to one instance, so both helpers run between Initialize and UnInitialize.
 */
#include <cstdio>
#include <cstring>
#include <memory>

#include "host_standin/EisConfig.h"
#include "host_standin/MetadataStore.h"
#include "host_standin/NodeCallbacks.h"
#include "host_standin/SysfsScratch.h"
#include "platform_adapter/utils/eis/EISUtils.h"
#include "tools/example_host/Sessions.h"

namespace example_host {

using QxNimb::Platform::Utils::EISInitParams;
using QxNimb::Platform::Utils::EisMarginInfo;
using QxNimb::Platform::Utils::EISOffsetCommandPack;
using QxNimb::Platform::Utils::EISOffsetPack;
using QxNimb::Platform::Utils::EISSensorAttrInfo;
using QxNimb::Platform::Utils::EISUtils;
using QxNimb::Platform::Utils::SatTransformWarpHead;
using QxNimb::Platform::Utils::UTILS_TYPE_EIS;

namespace {

constexpr unsigned long kCamera = 0xE15;
constexpr uint32_t kLookahead = 2;

// The host side of one frame: its margin and its SAT warp record with a 3 x 3 matrix.
struct Frame {
    EisMarginInfo margin;
    float shiftX;
    float shiftY;
};

void RunFrames(QxNimb::Platform::Utils::CommonUtils& registry)
{
    // By the label printed below, frame n is held to the margin of frame n - 2. Frame 2's shift
    // (25, -12) then meets frame 0's margin (20, 10) and exceeds it both ways, while frame 4's (3,
    // -0.5) lies inside frame 2's (12, 6).
    const Frame frames[] = {
        // clang-format off
        {{20.0F, 10.0F}, 5.0F, 4.0F},
        {{15.0F, 8.0F}, -30.0F, 2.0F},
        {{12.0F, 6.0F}, 25.0F, -12.0F},
        {{10.0F, 5.0F}, -18.0F, 9.0F},
        {{8.0F, 4.0F}, 3.0F, -0.5F},
        // clang-format on
    };
    for (size_t n = 0; n < std::size(frames); ++n) {
        const Frame& frame = frames[n];
        EisMarginInfo margin = frame.margin;
        registry.Execute(&margin, UTILS_TYPE_EIS, EISUtils::CMD_CACHE_EIS_MARGIN, kCamera);
        // Row-major order puts the x shift at index 2 and the y shift at index 5, where the
        // results are read back after the command.
        float matrix[9] = {1.0F, 0.0F, frame.shiftX, 0.0F, 1.0F, frame.shiftY, 0.0F, 0.0F, 1.0F};
        alignas(8) uint8_t warp[sizeof(SatTransformWarpHead)] = {};
        float* pMatrix = matrix;
        // Only the matrix pointer is filled in the zeroed record, copied as bytes at its member
        // offset. Results come back through that pointer, so the matrix must stay alive until
        // Execute returns.
        std::memcpy(warp + offsetof(SatTransformWarpHead, pMatrix), &pMatrix, sizeof(pMatrix));
        registry.Execute(warp, UTILS_TYPE_EIS, EISUtils::CMD_UPDATE_MATRIX, kCamera);
        // Exact float comparison works because an untouched element still holds the very value
        // copied from the frame.
        const bool limited = matrix[2] != frame.shiftX || matrix[5] != frame.shiftY;
        std::printf("  frame %zu: margin (%.1f, %.1f), shift (%.1f, %.1f) -> (%.1f, %.1f)%s\n", n,
                    static_cast<double>(frame.margin.marginX), static_cast<double>(frame.margin.marginY),
                    static_cast<double>(frame.shiftX), static_cast<double>(frame.shiftY),
                    static_cast<double>(matrix[2]), static_cast<double>(matrix[5]),
                    limited ? " limited by the margin of frame n - lookahead" : "");
    }
}

void RunOffset(QxNimb::Platform::Utils::CommonUtils& registry)
{
    host_standin::SysfsScratch sysfs;
    sysfs.Write("sys/devices/platform/taviq_sensor/acc_info", "bmi260\n");
    sysfs.Write("sys/devices/platform/soc/ois-tele/ois/ois_vendor", "3\n");
    std::printf("  sysfs files in scratch directory %s\n", sysfs.Directory().c_str());

    EISSensorAttrInfo records[10] = {};
    records[0] = EISSensorAttrInfo{1, {}, 0, 0, {}};
    records[1] = EISSensorAttrInfo{1, {}, 2, 1, {}};
    host_standin::MetadataStore::Instance().SetVendor(host_standin::Scope::Request, "com.quorvia.device.capabilities",
                                                      "sensorAttrInfo", records, sizeof(records));
    // The key text keeps its newline, matching the acc_info content written above, and the 3 below
    // matches ois_vendor. The sensor name is that of cameraInfo[1], the camera asked for.
    host_standin::EisConfig::SetS3dOffset("s5k3k1", "bmi260\n", 42);
    host_standin::EisConfig::SetOisOffset("s5k3k1", "bmi260\n", 3, -17);

    EISOffsetCommandPack pack{1, 1};
    void* out = nullptr;
    registry.Execute(&pack, out, UTILS_TYPE_EIS, EISUtils::CMD_GET_OFFSET, kCamera);
    // out starts null, so null here means the command stored no result.
    if (out == nullptr) {
        std::printf("  offsets of camera 1: no answer\n");
        return;
    }
    EISOffsetPack answer;
    std::memcpy(&answer, out, sizeof(answer));
    std::printf("  offsets of camera 1 (tele): s3d %s %d, ois %s %d\n",
                answer.payload.s3dOffsetValid ? "valid" : "invalid", answer.payload.s3dOffset,
                answer.payload.oisOffsetValid ? "valid" : "invalid", answer.payload.oisOffset);
}

}  // namespace

void RunEisSession(QxNimb::Platform::Utils::CommonUtils& registry)
{
    std::printf("\n== EIS (type %d, camera instance %#lx, lookahead %u)\n", UTILS_TYPE_EIS, kCamera, kLookahead);
    auto init = std::make_unique<EISInitParams>();
    init->nodeCallbacks = host_standin::NodeCallbacks::Table();
    init->metadataHandle = host_standin::NodeCallbacks::kMetadataHandle;
    init->m_lookahead = kLookahead;
    init->m_numOfLinkedCameras = 2;
    init->m_primarySensorIdx = 0;
    init->cameraInfo[0].pSensorName = "imx800";
    init->cameraInfo[1].pSensorName = "s5k3k1";
    registry.Initialize(init.get(), UTILS_TYPE_EIS, kCamera);
    RunFrames(registry);
    RunOffset(registry);
    registry.UnInitialize(UTILS_TYPE_EIS, kCamera);
    std::printf("  UnInitialize(%d, %#lx)\n", UTILS_TYPE_EIS, kCamera);
}

}  // namespace example_host
