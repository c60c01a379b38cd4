// TaviqFDManager: smoothing of face boxes over consecutive frames, and the fill of
// race and pitch from the caches that the face-list conversion keeps.
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "bounds_checked/bounds_checked.h"
#include "platform_adapter/detail/Log.h"
#include "platform_adapter/detail/SaturatingCast.h"
#include "platform_adapter/utils/face/TaviqFDManager.h"

namespace QxNimb::Platform::Utils {

namespace {

using Platform::detail::SaturatingTrunc;

// The manager logs with a null tag.
constexpr const char* kTag = nullptr;

// Zoom ratios closer than this count as one zoom (the float 0.01, bits 0x3C23D70A).
constexpr float kZoomTolerance = 0x1.47ae14p-7f;
static_assert(kZoomTolerance == 0.01f, "the float nearest 0.01");

constexpr int32_t kDefaultRace = 1;
constexpr int32_t kDefaultPitch = 0;

enum Edge { kLeft, kTop, kRight, kBottom, kEdgeCount };

// A frame follows the stored one when the stored frame id, sign-extended, is at
// least frame - 1. Frame 0 has no predecessor and never follows.
bool IsConsecutive(int32_t storedFrameId, uint64_t frame)
{
    return frame != 0 && static_cast<uint64_t>(int64_t{storedFrameId}) >= frame - 1;
}

int32_t IncrementDelay(int32_t delay)
{
    return delay < std::numeric_limits<int32_t>::max() ? delay + 1 : delay;
}

int32_t CachedOr(const std::map<int, int>& cache, int faceId, int32_t fallback)
{
    const auto found = cache.find(faceId);
    return found == cache.end() ? fallback : found->second;
}

// Sets one attribute of every listed face (in both lists) from the cache, or to
// the fallback for an id the cache does not hold; `logFace` reports each face.
template <typename LogFace>
void FillFaceAttribute(FaceROIInformation& info, const std::map<int, int>& cache, int32_t FaceROIEntry::*field,
                       int32_t fallback, LogFace logFace)
{
    const uint32_t count = std::min<uint32_t>(info.numFaces, kMaxFaces);
    for (uint32_t i = 0; i < count; ++i) {
        FaceROIEntry& unstabilized = info.unstabilizedROI[i];
        FaceROIEntry& stabilized = info.stabilizedROI[i];
        unstabilized.*field = CachedOr(cache, unstabilized.faceId, fallback);
        stabilized.*field = CachedOr(cache, stabilized.faceId, fallback);
        logFace(static_cast<int>(i), unstabilized.*field, stabilized.*field);
    }
}

}  // namespace

void TaviqFDManager::UpdateSmoothFaceROIInfo(QxFDRectangle* pIn, QxFDRectangle* pOut, float zoomRatio,
                                             unsigned int sceneMode)
{
    constexpr char kOp[] = "UpdateSmoothFaceROIInfo";
    if (pIn == nullptr || pOut == nullptr) {
        return;
    }
    const QxFDRectangle& in = *pIn;
    // Right and bottom are 32-bit sums read as signed; left and top stay unsigned.
    const float edges[kEdgeCount] = {
        static_cast<float>(in.left),
        static_cast<float>(in.top),
        static_cast<float>(static_cast<int32_t>(in.left + in.width)),
        static_cast<float>(static_cast<int32_t>(in.top + in.height)),
    };
    const uint64_t frame = in.frameNumber;
    const int32_t frameId = static_cast<int32_t>(static_cast<uint32_t>(frame));
    const int faceId = in.faceId;

    const auto found = m_faceROIHistory.find(faceId);
    const bool known = found != m_faceROIHistory.end();
    const QxFDFaceROI entry = known ? found->second : QxFDFaceROI{};
    PA_LOGD(kTag, kOp, "%s<%d>: enter Id %d face %d per %f cur %f Delay %d", frameId, faceId,
            static_cast<double>(entry.zoomRatio), static_cast<double>(zoomRatio), entry.delay);

    const bool consecutive = IsConsecutive(entry.frameId, frame);
    const float zoomChange = std::fabs(entry.zoomRatio - zoomRatio);
    const bool sameScene = entry.sceneMode == sceneMode;
    QxFDFaceROI updated{{}, frameId, entry.delay, zoomRatio, sceneMode};

    if (known && entry.delay >= m_delayLimit && consecutive && zoomChange < kZoomTolerance && sameScene) {
        // The newest box weighs m_smoothFactor; the second product is fused into the sum.
        const float keep = 1.0f - m_smoothFactor;
        for (int edge = 0; edge < kEdgeCount; ++edge) {
            updated.cord[edge] = std::fma(edges[edge], m_smoothFactor, entry.cord[edge] * keep);
        }
        const float width = updated.cord[kRight] - updated.cord[kLeft];
        const float height = updated.cord[kBottom] - updated.cord[kTop];
        pOut->left = SaturatingTrunc<uint32_t>(updated.cord[kLeft]);
        pOut->top = SaturatingTrunc<uint32_t>(updated.cord[kTop]);
        pOut->width = SaturatingTrunc<uint32_t>(width);
        pOut->height = SaturatingTrunc<uint32_t>(height);
        found->second = updated;
        PA_LOGD(kTag, kOp, "%s<%d>: face %d stab [%d %d %d %d] unstab [%d %d %d %d] cord [%f %f %f %f]", faceId,
                static_cast<int>(pOut->left), static_cast<int>(pOut->top), static_cast<int>(pOut->width),
                static_cast<int>(pOut->height), static_cast<int>(in.left), static_cast<int>(in.top),
                static_cast<int>(in.width), static_cast<int>(in.height), static_cast<double>(updated.cord[kLeft]),
                static_cast<double>(updated.cord[kTop]), static_cast<double>(width), static_cast<double>(height));
    } else {
        const bool stable = zoomChange <= kZoomTolerance && consecutive && sameScene;
        updated.delay = stable ? IncrementDelay(entry.delay) : 0;
        std::copy(std::begin(edges), std::end(edges), std::begin(updated.cord));
        PA_LOGD(kTag, kOp, "%s<%d>: new id %d", faceId);
        if (known) {
            found->second = updated;
        } else {
            // A face seen for the first time adds its history node; without
            // memory the face simply stays new.
            try {
                m_faceROIHistory.emplace(faceId, updated);
            } catch (const std::bad_alloc&) {
            }
        }
        if (memcpy_s(pOut, kQxFDRectangleGeometryBytes, pIn, kQxFDRectangleGeometryBytes) != SEC_OK) {
            PA_LOGD(kTag, kOp, "%s<%d>: memcpy_s failed!");
        }
    }
    PA_LOGD(kTag, kOp, "%s<%d>: smooth [%d %d %d %d] unstab [%d %d %d %d]", static_cast<int>(pOut->left),
            static_cast<int>(pOut->top), static_cast<int>(pOut->width), static_cast<int>(pOut->height),
            static_cast<int>(in.left), static_cast<int>(in.top), static_cast<int>(in.width),
            static_cast<int>(in.height));
}

void TaviqFDManager::UpdateCameraFaceROIInfo(FaceROIInformation& info, bool seFaceAlgoSupported, bool keepResult)
{
    if (!seFaceAlgoSupported) {
        return;
    }
    FillAllFaceRace(&info);
    FillAllFacePitch(&info);
    if (!keepResult) {
        const uint64_t header = info.header;
        memset_s(&info, sizeof(info), 0, sizeof(info));
        info.header = header;
    }
}

void TaviqFDManager::FillAllFaceRace(FaceROIInformation* pInfo)
{
    if (pInfo == nullptr) {
        return;
    }
    FillFaceAttribute(*pInfo, m_faceRace, &FaceROIEntry::race, kDefaultRace, [](int i, int unstab, int stab) {
        PA_LOGI(kTag, "FillAllFaceRace", "%s<%d>: %s Face[%d]: [unstabilizedROI race, stabilizedROI race] - [%d, %d]",
                "FillAllFaceRace", i, unstab, stab);
    });
}

void TaviqFDManager::FillAllFacePitch(FaceROIInformation* pInfo)
{
    if (pInfo == nullptr) {
        return;
    }
    FillFaceAttribute(*pInfo, m_facePitch, &FaceROIEntry::pitch, kDefaultPitch, [](int i, int unstab, int stab) {
        PA_LOGI(kTag, "FillAllFacePitch",
                "%s<%d>: %s Face[%d]: [unstabilizedROI pitch, stabilizedROI pitch] - [%d, %d]", "FillAllFacePitch", i,
                unstab, stab);
    });
}

}  // namespace QxNimb::Platform::Utils
