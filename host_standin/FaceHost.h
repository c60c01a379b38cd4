// The host side of the face ROI utility: an FDRegisteredFuncs record bound to
// the MetadataStore, with settable zoom-source answers, and setters for the
// request and capability metadata that FDUtils reads.
#ifndef HOST_STANDIN_FACEHOST_H
#define HOST_STANDIN_FACEHOST_H

#include <array>
#include <cstdint>
#include <vector>

#include "platform_adapter/utils/face/FDRegisteredFuncs.h"
#include "platform_adapter/utils/face/FDUtils.h"
#include "platform_adapter/utils/face/FaceRecords.h"

namespace host_standin {

namespace FaceTags {
constexpr char kCaptureSection[] = "com.quorvia.capture.metadata";
constexpr char kCapabilitySection[] = "com.quorvia.device.capabilities";
constexpr char kSceneMode[] = "cameraSceneMode";
constexpr char kCameraFlag[] = "zrCamera2Flag";
constexpr char kVideoFps[] = "zr-video-fps";
constexpr char kDeviceOrientation[] = "deviceOrientation";
constexpr char kFaceRects[] = "taviqFaceRects";
constexpr char kEISOffset[] = "preview_eis_offset";
constexpr char kSEFaceScenes[] = "supportQxSEFaceAlgoSceneInfo";
}  // namespace FaceTags

using SEFaceSceneList = std::array<int32_t, QxNimb::Platform::Utils::kQxSEFaceSceneCount>;

class FaceHost {
public:
    // getDataList and WriteDataList return these results on every call.
    explicit FaceHost(int getResult = 0, int writeResult = 0);
    FaceHost(const FaceHost&) = delete;
    FaceHost& operator=(const FaceHost&) = delete;

    // The record to hand to FDUtils::InitializeCmd; it lives as long as this object.
    QxNimb::Platform::Utils::FDRegisteredFuncs* Funcs();

    // What hasZoomSourceMode and getZoomSourceMode answer (false and 0 by default).
    void SetZoomSource(bool hasMode, int mode);
    // Calls of getZoomSourceMode so far.
    int ZoomSourceModeCalls() const;

    // Request metadata.
    static void SetSceneMode(int32_t sceneMode);
    static void SetCameraFlag(uint8_t flag);
    static void SetVideoFps(int32_t fps);
    static void SetZoomRatio(float zoomRatio);
    static void SetFaceList(const QxNimb::Platform::Utils::qxFaceInfo& faces);
    static void SetEISOffset(double offsetX, double offsetY, double width, double height);
    // The orientation last written, or -1 when none was.
    static int32_t DeviceOrientation();
    // Capability metadata: the scene list, all 109 entries.
    static void SetSEFaceScenes(const SEFaceSceneList& scenes);
    // A scene list holding `scenes` followed by the end marker -1.
    static SEFaceSceneList SEFaceScenes(const std::vector<int32_t>& scenes);

private:
    QxNimb::Platform::Utils::FDRegisteredFuncs m_funcs;
    bool m_hasZoomSourceMode = false;
    int m_zoomSourceMode = 0;
    int m_zoomSourceModeCalls = 0;
};

}  // namespace host_standin

#endif
