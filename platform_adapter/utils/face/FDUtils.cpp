/*
 * Runs six face commands on packs passed by the host. ExecuteCmd picks a handler, which copies the
 * pack's payload into a member, works on that copy with the scene and zoom queries and the
 * TaviqFDManager, then copies the result into an answer member and points `out` at it. The host's
 * pack is read but not written. InitializeCmd supplies the callables behind the metadata queries,
 * so it comes before the commands. Handlers share m_paramType and reuse their members without
 * locking, so calls on one object must not overlap.
 */
#include "platform_adapter/utils/face/FDUtils.h"

#include <cstddef>

#include "platform_adapter/detail/HostBytes.h"
#include "platform_adapter/detail/Log.h"
#include "platform_adapter/utils/detail/MakeUtility.h"

namespace QxNimb::Platform::Utils {

namespace {

constexpr char kTag[] = "FDUtils";

// Copies a host pack's payload into `copy` and its m_paramType into `paramType`;
// true when the pack is a valid input pack. A null pack changes nothing.
template <typename Payload>
bool AcceptPack(const char* pOperation, const void* params, Payload& copy, int32_t& paramType,
                bool checkParamType = true)
{
    if (params == nullptr) {
        PA_LOGE(kTag, pOperation, "%s<%d>: nullptr handle pExInParamPack");
        return false;
    }
    // Both fields are stored before the type check, so a pack of the wrong type still replaces the
    // kept input and m_paramType, while `out` stays as it was. The offset of m_paramType depends
    // on the payload: 16 for a CHIRectangle, 56 for FDReferenceFrameInput.
    copy = Platform::detail::LoadHostField<Payload>(params, offsetof(ExInParamPack<Payload>, payload));
    paramType = Platform::detail::LoadHostField<int32_t>(params, offsetof(ExInParamPack<Payload>, m_paramType));
    if (checkParamType && paramType != kParamTypeInput) {
        PA_LOGE(kTag, pOperation, "%s<%d>: invalid m_paramType");
        return false;
    }
    return true;
}

// Ends a command: the result goes into the answer pack that `out` is pointed at.
template <typename Payload>
void Answer(const Payload& result, ExInParamPack<Payload>& answer, int32_t& paramType, void*& out)
{
    paramType = kParamTypeAnswer;
    // Command 3 builds its result directly in the answer's payload, so there is nothing to copy
    // then.
    if (&answer.payload != &result) {
        answer.payload = result;
    }
    answer.m_paramType = kParamTypeAnswer;
    // The answer belongs to this object: the caller must not free it, and the next run of the same
    // command overwrites it.
    out = &answer;
}

}  // namespace

std::shared_ptr<FDUtils> FDUtils::Create()
{
    return detail::MakeUtility<FDUtils>(UTILS_TYPE_FD);
}

FDUtils::FDUtils()
    : m_fdManager(std::make_shared<TaviqFDManager>()),
      m_registedFunc(nullptr),
      m_paramType(0),
      m_unStabROIInput{},
      m_unStabROIAnswer{},
      m_refFrameInput{},
      m_refFrameAnswer{},
      m_stabROIInput{},
      m_stabROIAnswer{},
      m_smoothFaceInput{},
      m_smoothFaceAnswer{},
      m_cameraFaceInput{},
      m_cameraFaceAnswer{},
      m_orientationInput(0),
      m_utilsName("FDUtils")
{
    PA_LOGI(kTag, "FDUtils", "%s<%d>: Check handle TaviqFDManager FDUtils : %p", static_cast<void*>(m_fdManager.get()));
}

FDUtils::~FDUtils()
{
    PA_LOGI(kTag, "~FDUtils", "%s<%d>: Check handle TaviqFDManager ~FDUtils : %p",
            static_cast<void*>(m_fdManager.get()));
}

void FDUtils::InitializeCmd(void* params)
{
    // Only the pointer is kept, so the record must outlive its use here. A null is stored too,
    // replacing an earlier record.
    m_registedFunc = static_cast<FDRegisteredFuncs*>(params);
    if (m_registedFunc == nullptr) {
        PA_LOGE(kTag, "InitializeCmd", "%s<%d>: nullptr handle m_registedFunc");
    }
}

std::string& FDUtils::GetUtilsName()
{
    return m_utilsName;
}

const TaviqFDManager& FDUtils::GetFDManager() const
{
    return *m_fdManager;
}

void FDUtils::ExecuteCmd(void* params, void*& out, int cmd)
{
    if (!m_fdManager) {
        return;
    }
    // As unsigned, a negative command such as -1 becomes 4294967295 and ends in the default
    // branch, which leaves `out` untouched.
    switch (static_cast<unsigned int>(cmd)) {
    case CMD_UPDATE_UNSTABILIZATION_ROI:
        UpdateUnStabilizationROI(params, out);
        break;
    case CMD_UPDATE_REFERENCE_FRAME_ROI:
        UpdateReferenceFrameROI(params, out);
        break;
    case CMD_UPDATE_STABILIZATION_ROI:
        UpdateStabilizationROI(params, out);
        break;
    case CMD_UPDATE_SMOOTH_FACE_ROI:
        UpdateSmoothFaceROIInfo(params, out);
        break;
    case CMD_UPDATE_CAMERA_FACE_ROI:
        UpdateCameraFaceROIInfo(params, out);
        break;
    case CMD_UPDATE_DEVICE_ORIENTATION:
        UpdateDeviceOrientationInfo(params);
        break;
    default:
        PA_LOGE(kTag, "ExecuteCmd", "%s<%d>: UnSupport Command now");
        break;
    }
}

void FDUtils::UpdateUnStabilizationROI(void* params, void*& out)
{
    if (!AcceptPack("UpdateUnStabilizationROI", params, m_unStabROIInput, m_paramType)) {
        return;
    }
    // The result can be ignored: when no face list is found, the manager is not called and the
    // input goes back unchanged as the answer.
    GetQxFaceInfo(m_unStabROIInput);
    Answer(m_unStabROIInput, m_unStabROIAnswer, m_paramType, out);
}

void FDUtils::UpdateReferenceFrameROI(void* params, void*& out)
{
    if (!AcceptPack("UpdateReferenceFrameROI", params, m_refFrameInput, m_paramType)) {
        return;
    }
    // Outside scenes 50, 60 and 67 the ROI is answered exactly as received.
    if (IsSceneNeedAdjustFaceROI()) {
        float zoomRatio = GetCurrentZoomRatio();
        // Must run before the manager uses the ratio: a metadata zoom of 2.5 becomes 1.0 here
        // while the zoom source mode is 1.
        UpdateZoomRatio(zoomRatio);
        m_fdManager->UpdateReferenceFrameROI(zoomRatio, m_refFrameInput.refDim, m_refFrameInput.streamDim,
                                             m_refFrameInput.sourceDim, m_refFrameInput.cropRect, m_refFrameInput.roi);
    }
    Answer(m_refFrameInput.roi, m_refFrameAnswer, m_paramType, out);
}

void FDUtils::UpdateStabilizationROI(void* params, void*& out)
{
    if (!AcceptPack("UpdateStabilizationROI", params, m_stabROIInput, m_paramType)) {
        return;
    }
    if (IsSceneNeedAdjustFaceROI()) {
        m_fdManager->UpdateStabilizationROIBoundary(m_stabROIInput);
    }
    Answer(m_stabROIInput, m_stabROIAnswer, m_paramType, out);
}

void FDUtils::UpdateSmoothFaceROIInfo(void* params, void*& out)
{
    // This command processes a pack whatever its m_paramType.
    if (!AcceptPack("UpdateSmoothFaceROIInfo", params, m_smoothFaceInput, m_paramType, false)) {
        return;
    }
    const float zoomRatio = GetCurrentZoomRatio();
    // An absent scene mode, -1, reaches the manager as 4294967295.
    const auto sceneMode = static_cast<unsigned int>(GetCameraSceneMode());
    // The manager writes the answer's geometry only; its other fields keep their value.
    m_fdManager->UpdateSmoothFaceROIInfo(&m_smoothFaceInput, &m_smoothFaceAnswer.payload, zoomRatio, sceneMode);
    Answer(m_smoothFaceAnswer.payload, m_smoothFaceAnswer, m_paramType, out);
}

void FDUtils::UpdateCameraFaceROIInfo(void* params, void*& out)
{
    if (!AcceptPack("UpdateCameraFaceROIInfo", params, m_cameraFaceInput, m_paramType)) {
        return;
    }
    m_fdManager->UpdateCameraFaceROIInfo(m_cameraFaceInput.info, IsQxSEFaceAlgoSupport(),
                                         m_cameraFaceInput.keepResult != 0);
    // The answer is taken from the same `info` the manager was given; keepResult is not part of
    // it.
    Answer(m_cameraFaceInput.info, m_cameraFaceAnswer, m_paramType, out);
}

void FDUtils::UpdateDeviceOrientationInfo(void* params)
{
    if (!AcceptPack("UpdateDeviceOrientationInfo", params, m_orientationInput, m_paramType)) {
        return;
    }
    // A failed host write is logged inside the call and not reported to the caller, as this
    // command has no answer pack.
    WriteDeviceOrientation(&m_orientationInput);
    m_paramType = kParamTypeAnswer;
}

}  // namespace QxNimb::Platform::Utils
