// FDUtils: the scene and capability queries over the request metadata, and the
// metadata reads and writes that the commands use.
#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <optional>

#include "bounds_checked/bounds_checked.h"
#include "platform_adapter/detail/HostValueBounds.h"
#include "platform_adapter/detail/Log.h"
#include "platform_adapter/detail/SaturatingCast.h"
#include "platform_adapter/utils/face/FDUtils.h"
#include "platform_adapter/utils/face/detail/FDVendorTags.h"

namespace QxNimb::Platform::Utils {

namespace {

using Platform::detail::SaturatingTrunc;
using detail::FDCachedTag;

constexpr char kTag[] = "FDUtils";

constexpr int kSceneModeAbsent = -1;
constexpr int kDefaultVideoFps = 30;
constexpr float kDefaultZoomRatio = 1.0f;
constexpr int kZoomSourceModeFixed = 1;  // zoom source mode in which the zoom counts as 1.0
constexpr int kNotRead = 1;              // result of the reads that found no value
constexpr int kNotWritten = -1;          // result of a write the host cannot take
constexpr int32_t kSceneListEnd = -1;

// Scenes in which face ROIs are mapped and clamped (commands 1 and 2) and EIS applies.
constexpr int kFaceROIScenes[] = {50, 60, 67};
// Scenes with their own ROI crop bound.
constexpr int kROICropBoundScenes[] = {9, 10, 11, 12};
// The scene that applies the EIS shift.
constexpr int kEISShiftScene = 67;
// In this scene the SE face algorithm is off at this video frame rate.
constexpr int kSEFaceExcludedScene = 28;
constexpr int kSEFaceExcludedFps = 60;

// A value of type T at the start of a tag's data; nothing when the tag is absent
// or the size the host reported is shorter than T (logged under `operation`).
template <typename T>
std::optional<T> TagValue(const HostTagValue& value, const char* operation, const char* tagName)
{
    const void* pData = Platform::detail::BoundedHostValue(value, sizeof(T), kTag, operation, tagName);
    if (pData == nullptr) {
        return std::nullopt;
    }
    return detail::ReadValue<T>(pData);
}

// A cached tag's value of type T; nothing when it is absent, not resolvable or
// too short.
template <typename T>
std::optional<T> CachedTagValue(const FDRegisteredFuncs* pFuncs, FDCachedTag tag, const char* operation)
{
    uint32_t flaggedId = 0;
    if (!detail::CachedTagId(tag, flaggedId)) {
        return std::nullopt;
    }
    int result = 0;
    return TagValue<T>(detail::ReadTagData(pFuncs, flaggedId, result), operation, detail::CachedTagName(tag));
}

// Reads a tag resolved on this use. A failed lookup reads nothing (the preset id
// would name an unrelated tag); `lookupResult` is left as it was when no lookup
// was possible. The data is null then, or when the tag is absent.
HostTagValue ReadLookedUpTag(const FDRegisteredFuncs* pFuncs, const detail::FDVendorTag& tag, int& lookupResult,
                             int& readResult)
{
    uint32_t tagId = 0;
    readResult = kNotRead;
    if (!detail::LookupTagId(tag, tagId, lookupResult) || lookupResult != 0) {
        return HostTagValue{};
    }
    return detail::ReadTagData(pFuncs, tagId | tag.readFlag, readResult);
}

// The bytes the face list needs: its head and the faces its count names (at most
// the kMaxFaces that are read); the count alone when the value is too short to
// hold it.
uint64_t FaceListBytes(const HostTagValue& faceList)
{
    constexpr uint64_t kCountBytes = offsetof(qxFaceInfo, faceCount) + sizeof(int32_t);
    if (faceList.size != 0 && faceList.size < kCountBytes) {
        return kCountBytes;
    }
    const int32_t count = std::clamp(detail::ReadValue<int32_t>(faceList.pData), 0, kMaxFaces);
    return offsetof(qxFaceInfo, faces) + static_cast<uint64_t>(count) * sizeof(QxFaceRecord);
}

}  // namespace

int FDUtils::GetCameraSceneMode() const
{
    constexpr char kOp[] = "GetCameraSceneMode";
    const std::optional<int32_t> sceneMode = CachedTagValue<int32_t>(m_registedFunc, FDCachedTag::CameraSceneMode, kOp);
    if (!sceneMode.has_value()) {
        return kSceneModeAbsent;
    }
    PA_LOGI(kTag, kOp, "%s<%d>: CameraSceneMode %d", *sceneMode);
    return *sceneMode;
}

bool FDUtils::IsSceneIn(const int* pScenes, size_t count) const
{
    const int sceneMode = GetCameraSceneMode();
    return std::find(pScenes, pScenes + count, sceneMode) != pScenes + count;
}

bool FDUtils::IsSceneNeedAdjustFaceROI() const
{
    return IsSceneIn(kFaceROIScenes, std::size(kFaceROIScenes));
}

bool FDUtils::IsSceneNeedApplyEISShift() const
{
    return GetCameraSceneMode() == kEISShiftScene;
}

bool FDUtils::IsSpecificSceneForROICropBound()
{
    return IsSceneIn(kROICropBoundScenes, std::size(kROICropBoundScenes));
}

bool FDUtils::ReadCameraFlag() const
{
    return CachedTagValue<uint8_t>(m_registedFunc, FDCachedTag::CameraFlag, "IsTaviqCamera").value_or(0) != 0;
}

bool FDUtils::IsSceneEnabledEIS() const
{
    return ReadCameraFlag() && IsSceneNeedAdjustFaceROI();
}

bool FDUtils::IsTaviqCamera() const
{
    return ReadCameraFlag();
}

int FDUtils::GetCameraVideoModeFps() const
{
    return CachedTagValue<int32_t>(m_registedFunc, FDCachedTag::VideoFps, "GetCameraVideoModeFps")
        .value_or(kDefaultVideoFps);
}

bool FDUtils::IsQxSEFaceAlgoSupport() const
{
    constexpr char kOp[] = "IsQxSEFaceAlgoSupport";
    if (!ReadCameraFlag()) {
        return false;
    }
    const int sceneMode = GetCameraSceneMode();
    if (sceneMode == kSEFaceExcludedScene) {
        if (CachedTagValue<int32_t>(m_registedFunc, FDCachedTag::VideoFps, kOp) == kSEFaceExcludedFps) {
            return false;
        }
    }
    int lookupResult = 0;
    int readResult = 0;
    const HostTagValue sceneList = ReadLookedUpTag(m_registedFunc, detail::kSEFaceScenesTag, lookupResult, readResult);
    if (lookupResult != 0) {
        PA_LOGE(kTag, kOp, "%s<%d>: Failed in getting QxSEFaceAlgoScene vendortag location");
        return false;
    }
    int32_t scenes[kQxSEFaceSceneCount] = {};
    const void* pData = Platform::detail::BoundedHostValue(sceneList, sizeof(scenes), kTag, kOp,
                                                           detail::kSEFaceScenesTag.name);
    if (pData == nullptr) {
        return false;
    }
    if (memcpy_s(scenes, sizeof(scenes), pData, sizeof(scenes)) != SEC_OK) {
        PA_LOGE(kTag, kOp, "%s<%d>: memcpy_s failed!");
    }
    for (const int32_t scene : scenes) {
        if (scene == kSceneListEnd) {
            return false;
        }
        if (scene == sceneMode) {
            return true;
        }
    }
    return false;
}

bool FDUtils::IsCurrSceneSpecificAlgorithm(QxSceneSpecificAlgo algo)
{
    switch (algo) {
    case SceneAlgoEIS:
        return IsSceneEnabledEIS();
    case SceneAlgoSEFace:
        return IsQxSEFaceAlgoSupport();
    }
    PA_LOGE(kTag, "IsCurrSceneSpecificAlgorithm", "%s<%d>: UnSupport eAlgoType now");
    return false;
}

float FDUtils::GetCurrentZoomRatio() const
{
    int result = 0;
    const HostTagValue zoomRatio = detail::ReadTagData(m_registedFunc, detail::kZoomRatioTagId, result);
    if (result != 0) {
        return kDefaultZoomRatio;
    }
    return TagValue<float>(zoomRatio, "GetCurrentZoomRatio", detail::kZoomRatioTagName).value_or(kDefaultZoomRatio);
}

void FDUtils::UpdateZoomRatio(float& zoomRatio)
{
    const FDRegisteredFuncs* pFuncs = m_registedFunc;
    if (pFuncs == nullptr || !pFuncs->hasZoomSourceMode || !pFuncs->getZoomSourceMode) {
        return;
    }
    if (pFuncs->hasZoomSourceMode() && pFuncs->getZoomSourceMode() == kZoomSourceModeFixed) {
        zoomRatio = kDefaultZoomRatio;
    }
}

int FDUtils::WriteDeviceOrientation(int* pOrientation) const
{
    uint32_t tagId = 0;
    if (pOrientation == nullptr || m_registedFunc == nullptr || !m_registedFunc->WriteDataList ||
        !detail::CachedTagId(FDCachedTag::DeviceOrientation, tagId)) {
        return kNotWritten;
    }
    uint32_t tagIds[] = {tagId};
    void* data[] = {pOrientation};
    uint32_t counts[] = {1};
    const int result = m_registedFunc->WriteDataList(tagIds, data, counts, 1, 0);
    if (result != 0) {
        PA_LOGE(kTag, "WriteDeviceOrientation", "%s<%d>: WriteDataList deviceOrientation failed result: %d", result);
    }
    return result;
}

int FDUtils::GetEISOffsetInfo(float* pOffsetX, float* pOffsetY, unsigned int* pWidth, unsigned int* pHeight)
{
    if (pOffsetX == nullptr || pOffsetY == nullptr || pWidth == nullptr || pHeight == nullptr) {
        return kNotRead;
    }
    constexpr char kOp[] = "GetEISOffsetInfo";
    int lookupResult = 0;
    int readResult = 0;
    const HostTagValue offsetValue = ReadLookedUpTag(m_registedFunc, detail::kEISOffsetTag, lookupResult, readResult);
    if (lookupResult != 0) {
        PA_LOGE(kTag, kOp, "%s<%d>: Failed in getting vendortag location");
        return kNotRead;
    }
    // Four doubles: offset x, offset y, width, height.
    using EISOffsetValue = std::array<double, 4>;
    const void* pData = Platform::detail::BoundedHostValue(offsetValue, sizeof(EISOffsetValue), kTag, kOp,
                                                           detail::kEISOffsetTag.name);
    if (pData == nullptr) {
        return kNotRead;
    }
    const auto offset = detail::ReadValue<EISOffsetValue>(pData);
    *pOffsetX = static_cast<float>(offset[0]);
    *pOffsetY = static_cast<float>(offset[1]);
    *pWidth = SaturatingTrunc<uint32_t>(offset[2]);
    *pHeight = SaturatingTrunc<uint32_t>(offset[3]);
    return readResult;
}

int FDUtils::GetQxFaceInfo(FDResults& results)
{
    int lookupResult = 0;
    int readResult = 0;
    const HostTagValue faceList = ReadLookedUpTag(m_registedFunc, detail::kFaceRectsTag, lookupResult, readResult);
    if (faceList.pData == nullptr) {
        return kNotRead;
    }
    const void* pData = Platform::detail::BoundedHostValue(faceList, FaceListBytes(faceList), kTag, "GetQxFaceInfo",
                                                           detail::kFaceRectsTag.name);
    if (pData == nullptr) {
        return kNotRead;
    }
    m_fdManager->GetUnStabilizationFace(static_cast<const qxFaceInfo*>(pData), results);
    return readResult;
}

CamxCustomEntry* FDUtils::GetCamxCustomEntry()
{
    return detail::RefillCustomEntry();
}

}  // namespace QxNimb::Platform::Utils
