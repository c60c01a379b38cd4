/*
 * Answers metadata callbacks from the shared MetadataStore and zoom-source callbacks from this
 * object's own members. The setters for scene, zoom and face data write into that store, so they
 * need no instance and their values are seen through every FaceHost. Values must be set before the
 * code under test reads them.
 */
#include "host_standin/FaceHost.h"

#include <algorithm>
#include <cstring>

#include "host_standin/MetadataStore.h"

namespace host_standin {

namespace {

constexpr int32_t kSceneListEnd = -1;
constexpr int32_t kNoOrientation = -1;

void SetCaptureValue(const char* name, const void* data, size_t size)
{
    // Only bytes and a size reach the store, so each setter's parameter type fixes the stored
    // width: 1 byte for the camera flag, 4 for the fps.
    MetadataStore::Instance().SetVendor(Scope::Request, FaceTags::kCaptureSection, name, data, size);
}

}  // namespace

FaceHost::FaceHost(int getResult, int writeResult)
{
    m_funcs.getDataList = MakeGetDataList(getResult);
    // The lambda holds this, so the record must not be used after the object is gone. Only this
    // callback counts; hasZoomSourceMode leaves the counter alone.
    m_funcs.getZoomSourceMode = [this] {
        ++m_zoomSourceModeCalls;
        return m_zoomSourceMode;
    };
    m_funcs.hasZoomSourceMode = [this] { return m_hasZoomSourceMode; };
    m_funcs.WriteDataList = MakeWriteDataList(writeResult);
}

QxNimb::Platform::Utils::FDRegisteredFuncs* FaceHost::Funcs()
{
    return &m_funcs;
}

void FaceHost::SetZoomSource(bool hasMode, int mode)
{
    m_hasZoomSourceMode = hasMode;
    m_zoomSourceMode = mode;
}

int FaceHost::ZoomSourceModeCalls() const
{
    return m_zoomSourceModeCalls;
}

void FaceHost::SetSceneMode(int32_t sceneMode)
{
    SetCaptureValue(FaceTags::kSceneMode, &sceneMode, sizeof(sceneMode));
}

void FaceHost::SetCameraFlag(uint8_t flag)
{
    SetCaptureValue(FaceTags::kCameraFlag, &flag, sizeof(flag));
}

void FaceHost::SetVideoFps(int32_t fps)
{
    SetCaptureValue(FaceTags::kVideoFps, &fps, sizeof(fps));
}

void FaceHost::SetZoomRatio(float zoomRatio)
{
    MetadataStore::Instance().SetValue(Scope::Request, AndroidTag::kControlZoomRatio, zoomRatio);
}

void FaceHost::SetFaceList(const QxNimb::Platform::Utils::qxFaceInfo& faces)
{
    SetCaptureValue(FaceTags::kFaceRects, &faces, sizeof(faces));
}

void FaceHost::SetEISOffset(double offsetX, double offsetY, double width, double height)
{
    // Stored as one value of four doubles, 32 bytes, in this order.
    const double values[] = {offsetX, offsetY, width, height};
    SetCaptureValue(FaceTags::kEISOffset, values, sizeof(values));
}

int32_t FaceHost::DeviceOrientation()
{
    const std::vector<uint8_t> bytes =
        MetadataStore::Instance().VendorBytes(Scope::Request, FaceTags::kCaptureSection, FaceTags::kDeviceOrientation);
    int32_t orientation = kNoOrientation;
    // A missing or too short value leaves the result at -1.
    if (bytes.size() >= sizeof(orientation)) {
        std::memcpy(&orientation, bytes.data(), sizeof(orientation));
    }
    return orientation;
}

void FaceHost::SetSEFaceScenes(const SEFaceSceneList& scenes)
{
    MetadataStore::Instance().SetVendor(Scope::Static, FaceTags::kCapabilitySection, FaceTags::kSEFaceScenes,
                                        scenes.data(), sizeof(scenes));
}

SEFaceSceneList FaceHost::SEFaceScenes(const std::vector<int32_t>& scenes)
{
    SEFaceSceneList list;
    // Filling first puts -1 after the last scene: {3, 5} becomes 3, 5, -1, -1 and so on. With 109
    // or more scenes the fill leaves no marker, and those past 109 are dropped.
    list.fill(kSceneListEnd);
    std::copy_n(scenes.begin(), std::min(scenes.size(), list.size()), list.begin());
    return list;
}

}  // namespace host_standin
