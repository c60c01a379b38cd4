// FDUtils: the scene and capability queries over the request metadata, and the
// metadata reads and writes that the commands use.
#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <optional>

#include "bounds_checked/bounds_checked.h"
#include "platform_adapter/detail/HostBytes.h"
#include "platform_adapter/detail/HostValueBounds.h"
#include "platform_adapter/detail/Log.h"
#include "platform_adapter/detail/SaturatingCast.h"
#include "platform_adapter/utils/face/FDUtils.h"
#include "platform_adapter/utils/face/detail/FDVendorTags.h"

namespace QxNimb::Platform::Utils {

namespace {

using detail::FDCachedTag;
using Platform::detail::LoadHostField;
using Platform::detail::SaturatingTrunc;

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
    return Platform::detail::BoundedHostScalar<T>(value, kTag, operation, tagName);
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

// Copies into `list` the face list as far as the host's value holds it: the
// faces its count names (at most kMaxFaces), or those of them that the reported
// size holds, with the count set to the faces copied. A list holding fewer faces
// than its count keeps the faces that fit (WARN); a value too short for the
// count is absent (WARN). False when the list is absent.
bool CopyFittingFaceList(const HostTagValue& faceList, const char* pOperation, qxFaceInfo& list)
{
    constexpr uint64_t kCountBytes = offsetof(qxFaceInfo, faceCount) + sizeof(int32_t);
    constexpr uint64_t kHeadBytes = offsetof(qxFaceInfo, faces);
    const void* pData =
        Platform::detail::BoundedHostValue(faceList, kCountBytes, kTag, pOperation, detail::kFaceRectsTag.name);
    if (pData == nullptr) {
        return false;
    }
    const int32_t counted = LoadHostField<int32_t>(pData);
    const int32_t named = std::clamp(counted, 0, kMaxFaces);
    int32_t held = named;
    if (faceList.size != 0) {
        const uint64_t room = faceList.size > kHeadBytes ? (faceList.size - kHeadBytes) / sizeof(QxFaceRecord) : 0;
        held = static_cast<int32_t>(std::min<uint64_t>(room, static_cast<uint64_t>(named)));
    }
    if (held < named) {
        PA_LOGW(kTag, pOperation, "%s<%d>: %s holds %llu bytes, %llu needed: %d of its %d faces read",
                detail::kFaceRectsTag.name, static_cast<unsigned long long>(faceList.size),
                static_cast<unsigned long long>(kHeadBytes + static_cast<uint64_t>(named) * sizeof(QxFaceRecord)), held,
                counted);
    }
    list.faceCount = held;
    for (int32_t i = 0; i < held; ++i) {
        list.faces[i] = LoadHostField<QxFaceRecord>(pData, kHeadBytes + static_cast<size_t>(i) * sizeof(QxFaceRecord));
    }
    return true;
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
    if (sceneList.pData == nullptr) {
        return false;
    }
    // The entries the host's size holds: a shorter list is complete when -1 ends
    // it among them; one that ends without -1 is absent (WARN).
    int32_t scenes[kQxSEFaceSceneCount] = {};
    const size_t entries =
        sceneList.size == 0
            ? kQxSEFaceSceneCount
            : static_cast<size_t>(std::min<uint64_t>(sceneList.size / sizeof(int32_t), kQxSEFaceSceneCount));
    if (entries != 0 && memcpy_s(scenes, sizeof(scenes), sceneList.pData, entries * sizeof(int32_t)) != SEC_OK) {
        PA_LOGE(kTag, kOp, "%s<%d>: memcpy_s failed!");
    }
    const int32_t* const pBegin = scenes;
    const int32_t* const pEnd = pBegin + entries;
    const int32_t* const pListEnd = std::find(pBegin, pEnd, kSceneListEnd);
    if (pListEnd == pEnd && entries < kQxSEFaceSceneCount) {
        // The bounded readers' WARN for a value shorter than the whole list.
        (void)Platform::detail::BoundedHostValue(sceneList, sizeof(scenes), kTag, kOp, detail::kSEFaceScenesTag.name);
        return false;
    }
    return std::find(pBegin, pListEnd, sceneMode) != pListEnd;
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
    const void* pData =
        Platform::detail::BoundedHostValue(offsetValue, sizeof(EISOffsetValue), kTag, kOp, detail::kEISOffsetTag.name);
    if (pData == nullptr) {
        return kNotRead;
    }
    const auto offset = LoadHostField<EISOffsetValue>(pData);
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
    qxFaceInfo list;
    if (!CopyFittingFaceList(faceList, "GetQxFaceInfo", list)) {
        return kNotRead;
    }
    m_fdManager->GetUnStabilizationFace(&list, results);
    return readResult;
}

CamxCustomEntry* FDUtils::GetCamxCustomEntry()
{
    return detail::RefillCustomEntry();
}

}  // namespace QxNimb::Platform::Utils
