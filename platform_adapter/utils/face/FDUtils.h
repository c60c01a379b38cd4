// The face ROI utility (type code 2): maps, clamps and smooths face rectangles
// and ROIs with its TaviqFDManager, answers scene questions, and hands results
// back by address in packs it owns.
#ifndef PLATFORM_ADAPTER_UTILS_FACE_FDUTILS_H
#define PLATFORM_ADAPTER_UTILS_FACE_FDUTILS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform_adapter/Export.h"
#include "platform_adapter/utils/UtilsBase.h"
#include "platform_adapter/utils/face/FDParamPacks.h"
#include "platform_adapter/utils/face/FDRegisteredFuncs.h"
#include "platform_adapter/utils/face/FaceRecords.h"
#include "platform_adapter/utils/face/TaviqFDManager.h"
#include "platform_adapter/utils/host/CamxCustomEntry.h"

namespace QxNimb::Platform::Utils {

// Entries of the capability list "supportQxSEFaceAlgoSceneInfo" (int32 each).
constexpr size_t kQxSEFaceSceneCount = 109;

class PA_EXPORT FDUtils : public UtilsBase {
public:
    enum Command : int {
        CMD_UPDATE_UNSTABILIZATION_ROI = 0,  // FDUnStabilizationPack -> FDUnStabilizationPack
        CMD_UPDATE_REFERENCE_FRAME_ROI = 1,  // FDReferenceFramePack -> FDRectanglePack
        CMD_UPDATE_STABILIZATION_ROI = 2,    // FDRectanglePack -> FDRectanglePack
        CMD_UPDATE_SMOOTH_FACE_ROI = 3,      // FDSmoothFacePack -> FDSmoothFacePack
        CMD_UPDATE_CAMERA_FACE_ROI = 4,      // FDCameraFaceROIPack -> FDFaceROIInformationPack
        CMD_UPDATE_DEVICE_ORIENTATION = 5,   // FDDeviceOrientationPack, no answer
    };

    static std::shared_ptr<FDUtils> Create();

    FDUtils();
    ~FDUtils() override;

    // Keeps the host's FDRegisteredFuncs record (not owned; may be replaced).
    void InitializeCmd(void* params) override;
    std::string& GetUtilsName() override;
    // Runs command `cmd` on the pack `params`; `out` is pointed at the answer pack.
    void ExecuteCmd(void* params, void*& out, int cmd) override;
    using UtilsBase::ExecuteCmd;
    bool IsSpecificSceneForROICropBound() override;
    bool IsCurrSceneSpecificAlgorithm(QxSceneSpecificAlgo algo) override;

    // The command handlers, also callable directly.
    void UpdateUnStabilizationROI(void* params, void*& out);
    void UpdateReferenceFrameROI(void* params, void*& out);
    void UpdateStabilizationROI(void* params, void*& out);
    void UpdateSmoothFaceROIInfo(void* params, void*& out);
    void UpdateCameraFaceROIInfo(void* params, void*& out);
    void UpdateDeviceOrientationInfo(void* params);

    // Scene and capability queries over the request metadata.
    int GetCameraSceneMode() const;
    bool IsSceneNeedAdjustFaceROI() const;
    bool IsSceneNeedApplyEISShift() const;
    bool IsSceneEnabledEIS() const;
    bool IsTaviqCamera() const;
    int GetCameraVideoModeFps() const;
    bool IsQxSEFaceAlgoSupport() const;
    float GetCurrentZoomRatio() const;
    // Forces the zoom ratio to 1.0 while the host's zoom source mode is 1.
    void UpdateZoomRatio(float& zoomRatio);
    int WriteDeviceOrientation(int* pOrientation) const;
    int GetEISOffsetInfo(float* pOffsetX, float* pOffsetY, unsigned int* pWidth, unsigned int* pHeight);
    int GetQxFaceInfo(FDResults& results);
    // The process-wide entry table, refilled first.
    CamxCustomEntry* GetCamxCustomEntry();

    // The manager, for diagnostics.
    const TaviqFDManager& GetFDManager() const;

private:
    PA_HIDDEN bool ReadCameraFlag() const;
    PA_HIDDEN bool IsSceneIn(const int* pScenes, size_t count) const;

    std::shared_ptr<TaviqFDManager> m_fdManager;
    FDRegisteredFuncs* m_registedFunc;
    int32_t m_paramType;
    FDResults m_unStabROIInput;
    FDUnStabilizationPack m_unStabROIAnswer;
    FDReferenceFrameInput m_refFrameInput;
    FDRectanglePack m_refFrameAnswer;
    CHIRectangle m_stabROIInput;
    FDRectanglePack m_stabROIAnswer;
    QxFDRectangle m_smoothFaceInput;
    FDSmoothFacePack m_smoothFaceAnswer;
    FDCameraFaceROIInput m_cameraFaceInput;
    FDFaceROIInformationPack m_cameraFaceAnswer;
    int32_t m_orientationInput;
    std::string m_utilsName;
};

}  // namespace QxNimb::Platform::Utils

#endif
