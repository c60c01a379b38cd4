#include "platform_adapter/utils/face/TaviqFDManager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform_adapter/detail/HostBytes.h"
#include "platform_adapter/detail/SaturatingCast.h"

namespace QxNimb::Platform::Utils {

namespace {

using Platform::detail::LoadHostField;
using Platform::detail::SaturateToInt32;
using Platform::detail::SaturatingTrunc;

constexpr float kSmoothFactor = 0.2f;
constexpr int32_t kDelayLimit = 10;
constexpr int32_t kFacePresent = 1;
constexpr int32_t kFlagSet = 1;

// The smaller of a and b; a when they are equal (or when either is NaN).
float Min2(float a, float b)
{
    return b < a ? b : a;
}

// The face list arrives as untyped host data: its fields are read by copy, and
// only the first `count` faces (at most kMaxFaces) are ever touched.
int32_t ReadFaceCount(const qxFaceInfo* pInfo)
{
    const auto count = LoadHostField<int32_t>(pInfo, offsetof(qxFaceInfo, faceCount));
    return std::clamp(count, 0, kMaxFaces);
}

QxFaceRecord ReadFace(const qxFaceInfo* pInfo, int32_t index)
{
    return LoadHostField<QxFaceRecord>(pInfo,
                                       offsetof(qxFaceInfo, faces) + static_cast<size_t>(index) * sizeof(QxFaceRecord));
}

bool IsListedFace(const qxFaceInfo& info, int index)
{
    return index >= 0 && index < ReadFaceCount(&info);
}

// Centre and size of a rectangle given by its edges; the halving truncates
// toward zero. Worked in 64 bits so that no edge values can overflow.
FDFaceBox ToFaceBox(const QxFaceEdges& edges)
{
    const int64_t width = int64_t{edges.right} - edges.left;
    const int64_t height = int64_t{edges.bottom} - edges.top;
    return FDFaceBox{SaturateToInt32(edges.left + width / 2), SaturateToInt32(edges.top + height / 2),
                     SaturateToInt32(width), SaturateToInt32(height)};
}

// The stretch of the reference frame: (position - offset) and size times scale.
// The differences are exact in 64 bits; each product is formed in float.
CHIRectangle Magnify(int32_t left, int32_t top, int32_t width, int32_t height, float scale, int32_t offsetX,
                     int32_t offsetY)
{
    const float dx = static_cast<float>(int64_t{left} - offsetX);
    const float dy = static_cast<float>(int64_t{top} - offsetY);
    return CHIRectangle{SaturatingTrunc<int32_t>(scale * dx), SaturatingTrunc<int32_t>(scale * dy),
                        SaturatingTrunc<int32_t>(scale * static_cast<float>(width)),
                        SaturatingTrunc<int32_t>(scale * static_cast<float>(height))};
}

// Clamps rect into boundary, edge by edge; nothing changes unless both have a
// width and height of at least 1. A rectangle wholly outside collapses to width
// or height 0 on the nearest boundary edge.
void ClampIntoBoundary(const CHIRectangle& boundary, CHIRectangle& rect)
{
    if (boundary.width < 1 || boundary.height < 1 || rect.width < 1 || rect.height < 1) {
        return;
    }
    const int64_t boundaryRight = int64_t{boundary.left} + boundary.width;
    const int64_t boundaryBottom = int64_t{boundary.top} + boundary.height;
    const int64_t right = int64_t{rect.left} + rect.width;
    const int64_t bottom = int64_t{rect.top} + rect.height;
    const int64_t newLeft = std::min(std::max<int64_t>(rect.left, boundary.left), boundaryRight);
    const int64_t newRight = std::min(std::max<int64_t>(right, boundary.left), boundaryRight);
    const int64_t newTop = std::min(std::max<int64_t>(rect.top, boundary.top), boundaryBottom);
    const int64_t newBottom = std::min(std::max<int64_t>(bottom, boundary.top), boundaryBottom);
    rect = CHIRectangle{SaturateToInt32(newLeft), SaturateToInt32(newTop), SaturateToInt32(newRight - newLeft),
                        SaturateToInt32(newBottom - newTop)};
}

}  // namespace

TaviqFDManager::TaviqFDManager()
    : m_smoothFactor(kSmoothFactor), m_delayLimit(kDelayLimit), m_stabROIBoundary{0, 0, 0, 0}
{}

// All arithmetic is single precision, in the order written (the library is
// built without floating-point contraction).
void TaviqFDManager::UpdateReferenceFrameROI(float zoomRatio, const CHIDimension& refDim, const CHIDimension& streamDim,
                                             const CHIDimension& sourceDim, const CHIRectangle& cropRect,
                                             CHIRectangle& roi)
{
    const float refW = static_cast<float>(refDim.width);
    const float refH = static_cast<float>(refDim.height);
    const float streamW = static_cast<float>(streamDim.width);
    const float streamH = static_cast<float>(streamDim.height);
    const float sourceW = static_cast<float>(sourceDim.width);
    const float sourceH = static_cast<float>(sourceDim.height);
    const float cropW = static_cast<float>(cropRect.width);
    const float cropH = static_cast<float>(cropRect.height);

    // The crop's fit of the source, and the magnification that stretches the
    // centred window ref / scale to the whole reference frame. Zero or negative
    // sizes give no usable magnification: then nothing changes.
    const float fit = Min2(cropW / sourceW, cropH / sourceH);
    const float scale = Min2(refW / (fit * sourceW), refH / (fit * sourceH));
    if (!std::isfinite(scale) || !(scale > 0.0f)) {
        return;
    }
    const int32_t offsetX = SaturatingTrunc<int32_t>(refW - refW / scale) >> 1;
    const int32_t offsetY = SaturatingTrunc<int32_t>(refH - refH / scale) >> 1;
    roi = Magnify(roi.left, roi.top, roi.width, roi.height, scale, offsetX, offsetY);

    // The source fitted into the stream, and the part of it the zoom leaves
    // visible, centred in the stream.
    const float fitStream = Min2(streamW / sourceW, streamH / sourceH);
    const int32_t fittedW = SaturatingTrunc<int32_t>(sourceW * fitStream);
    const int32_t fittedH = SaturatingTrunc<int32_t>(sourceH * fitStream);
    if (!(zoomRatio > 0.0f) || fittedW <= 0 || fittedH <= 0) {
        return;
    }
    // A zoom below 1 would leave a window larger than the stream: the visible
    // window never exceeds the stream, so the boundary becomes the whole stream.
    // The quotients are positive, so their truncations are too.
    const uint32_t zoomW = std::min(
        static_cast<uint32_t>(SaturatingTrunc<int32_t>(static_cast<float>(fittedW) / zoomRatio)), streamDim.width);
    const uint32_t zoomH = std::min(
        static_cast<uint32_t>(SaturatingTrunc<int32_t>(static_cast<float>(fittedH) / zoomRatio)), streamDim.height);
    const uint32_t marginX = (streamDim.width - zoomW) >> 1;
    const uint32_t marginY = (streamDim.height - zoomH) >> 1;

    // The window carried into the crop rectangle's coordinates.
    const float kx = cropW / streamW;
    const float ky = cropH / streamH;
    if (!std::isfinite(kx) || !std::isfinite(ky)) {
        return;
    }
    const float shiftX = kx * static_cast<float>(marginX);
    const float shiftY = ky * static_cast<float>(marginY);
    const int32_t windowLeft = SaturatingTrunc<int32_t>(static_cast<float>(cropRect.left) + shiftX);
    const int32_t windowTop = SaturatingTrunc<int32_t>(static_cast<float>(cropRect.top) + shiftY);
    const int32_t windowW = SaturatingTrunc<int32_t>(kx * static_cast<float>(zoomW));
    const int32_t windowH = SaturatingTrunc<int32_t>(ky * static_cast<float>(zoomH));
    m_stabROIBoundary = Magnify(windowLeft, windowTop, windowW, windowH, scale, offsetX, offsetY);
}

void TaviqFDManager::UpdateStabilizationROIBoundary(CHIRectangle& rect)
{
    ClampIntoBoundary(m_stabROIBoundary, rect);
}

void TaviqFDManager::AdjustROIInBoundary(CHIRectangle* pRect)
{
    if (pRect != nullptr) {
        ClampIntoBoundary(m_stabROIBoundary, *pRect);
    }
}

const CHIRectangle& TaviqFDManager::GetStabROIBoundary() const
{
    return m_stabROIBoundary;
}

void TaviqFDManager::GetUnStabilizationFace(const qxFaceInfo* pInfo, FDResults& results)
{
    if (pInfo == nullptr) {
        return;
    }
    // The count written is the number of faces converted, so that a reader of
    // the record never looks past its ten slots.
    const int32_t count = ReadFaceCount(pInfo);
    results.numFaces = static_cast<uint8_t>(count);
    ClearAllFaceRace();
    ClearAllFacePitch();
    for (int32_t i = 0; i < count; ++i) {
        const QxFaceRecord face = ReadFace(pInfo, i);
        FDFaceSlot& slot = results.faces[i];
        slot.faceId = face.faceId;
        slot.present = kFacePresent;
        slot.faceBox = ToFaceBox(face.faceRect);
        slot.pairedSecond = face.pairedSecond;
        slot.pairedFirst = face.pairedFirst;
        slot.flag = face.flag == kFlagSet ? 1 : 0;
        slot.secondBox = ToFaceBox(face.secondRect);
        UpdateFaceRace(i, *pInfo);
        UpdateFacePitch(i, *pInfo);
    }
}

void TaviqFDManager::UpdateFaceRace(int index, const qxFaceInfo& info)
{
    if (IsListedFace(info, index)) {
        const QxFaceRecord face = ReadFace(&info, index);
        m_raceNodes.Assign(m_faceRace, face.faceId, face.race);
    }
}

void TaviqFDManager::UpdateFacePitch(int index, const qxFaceInfo& info)
{
    if (IsListedFace(info, index)) {
        const QxFaceRecord face = ReadFace(&info, index);
        m_pitchNodes.Assign(m_facePitch, face.faceId, face.pitch);
    }
}

void TaviqFDManager::ClearAllFaceRace()
{
    m_raceNodes.Clear(m_faceRace);
}

void TaviqFDManager::ClearAllFacePitch()
{
    m_pitchNodes.Clear(m_facePitch);
}

const std::map<int, QxFDFaceROI>& TaviqFDManager::GetFaceROIHistory() const
{
    return m_faceROIHistory;
}

const std::map<int, int>& TaviqFDManager::GetFaceRace() const
{
    return m_faceRace;
}

const std::map<int, int>& TaviqFDManager::GetFacePitch() const
{
    return m_facePitch;
}

}  // namespace QxNimb::Platform::Utils
