// The face ROI manager owned by every FDUtils object: maps ROIs between the
// stabilised and the unstabilised frame, clamps them into the zoom-visible
// window, converts the host's face list, smooths face boxes over consecutive
// frames and fills per-face race and pitch. Logs with a null tag.
#ifndef PLATFORM_ADAPTER_UTILS_FACE_TAVIQFDMANAGER_H
#define PLATFORM_ADAPTER_UTILS_FACE_TAVIQFDMANAGER_H

#include <cstdint>
#include <map>

#include "platform_adapter/Export.h"
#include "platform_adapter/utils/face/FaceRecords.h"
#include "platform_adapter/utils/face/MapNodePool.h"
#include "platform_adapter/utils/host/ChiGeometry.h"

namespace QxNimb::Platform::Utils {

// Smoothing history of one face id; a new entry is all zero.
struct QxFDFaceROI {
    float cord[4];       // last smoothed rectangle: left, top, right, bottom
    int32_t frameId;     // low 32 bits of the frame number of the last update
    int32_t delay;       // consecutive stable updates
    float zoomRatio;     // zoom ratio of the last update
    uint32_t sceneMode;  // scene mode of the last update
};

class PA_EXPORT TaviqFDManager {
public:
    TaviqFDManager();

    // Maps roi into the magnified reference frame and, when the zoom window can be
    // formed, sets the stabilisation ROI boundary (command 1).
    void UpdateReferenceFrameROI(float zoomRatio, const CHIDimension& refDim, const CHIDimension& streamDim,
                                 const CHIDimension& sourceDim, const CHIRectangle& cropRect, CHIRectangle& roi);
    // Clamps the rectangle into the stabilisation ROI boundary (command 2).
    void UpdateStabilizationROIBoundary(CHIRectangle& rect);
    // The same clamp; a null pointer does nothing.
    void AdjustROIInBoundary(CHIRectangle* pRect);
    const CHIRectangle& GetStabROIBoundary() const;

    // Converts the face list into the result record and refills the race and
    // pitch caches (command 0). A null list does nothing.
    void GetUnStabilizationFace(const qxFaceInfo* pInfo, FDResults& results);
    // Cache entries for face number `index` of the list.
    void UpdateFaceRace(int index, const qxFaceInfo& info);
    void UpdateFacePitch(int index, const qxFaceInfo& info);
    void ClearAllFaceRace();
    void ClearAllFacePitch();

    // Smooths one face rectangle against its history (command 3): writes the
    // output's left, top, width and height only.
    void UpdateSmoothFaceROIInfo(QxFDRectangle* pIn, QxFDRectangle* pOut, float zoomRatio, unsigned int sceneMode);
    // Fills race and pitch of every listed face and, unless keepResult, clears
    // the record but its header word (command 4).
    void UpdateCameraFaceROIInfo(FaceROIInformation& info, bool seFaceAlgoSupported, bool keepResult);
    void FillAllFaceRace(FaceROIInformation* pInfo);
    void FillAllFacePitch(FaceROIInformation* pInfo);

    // Read access to the state, for diagnostics.
    const std::map<int, QxFDFaceROI>& GetFaceROIHistory() const;
    const std::map<int, int>& GetFaceRace() const;
    const std::map<int, int>& GetFacePitch() const;

private:
    using FaceAttributeMap = std::map<int, int>;

    float m_smoothFactor;
    int32_t m_delayLimit;
    std::map<int, QxFDFaceROI> m_faceROIHistory;
    CHIRectangle m_stabROIBoundary;
    FaceAttributeMap m_faceRace;
    FaceAttributeMap m_facePitch;
    detail::MapNodePool<FaceAttributeMap, kMaxFaces> m_raceNodes;
    detail::MapNodePool<FaceAttributeMap, kMaxFaces> m_pitchNodes;
};

}  // namespace QxNimb::Platform::Utils

#endif
