// The EIS utility (type code 3): limits the shift of the SAT warp matrix of a
// frame to the EIS margin cached m_lookahead frames earlier, and computes a
// camera's S3D and OIS offsets through the host's EisConfigManager.
#ifndef PLATFORM_ADAPTER_UTILS_EIS_EISUTILS_H
#define PLATFORM_ADAPTER_UTILS_EIS_EISUTILS_H

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform_adapter/Export.h"
#include "platform_adapter/utils/UtilsBase.h"
#include "platform_adapter/utils/eis/EISRecords.h"
#include "platform_adapter/utils/host/HostCallables.h"
#include "platform_adapter/utils/host/ZraPhysicalCameraId.h"

namespace QxNimb::Platform::Utils {

class PA_EXPORT EISUtils : public UtilsBase {
public:
    // Commands of ExecuteCmd(params, cmd).
    enum Command : int {
        CMD_UPDATE_MATRIX = 1,
        CMD_CACHE_EIS_MARGIN = 2,
        CMD_CLEAR_CACHE = 3,
    };
    // Command of ExecuteCmd(params, out, cmd).
    enum OutCommand : int {
        CMD_GET_OFFSET = 0,
    };

    static std::shared_ptr<EISUtils> Create();

    EISUtils();
    ~EISUtils() override;

    void ExecuteCmd(void* params, int cmd) override;
    void InitializeCmd(void* params) override;
    std::string& GetUtilsName() override;
    void ExecuteCmd(void* params, void*& out, int cmd) override;

    // Command 1: limits the shifts of the warp matrix (params: the SAT warp record)
    // by the oldest cached margin, once more than m_lookahead margins are cached.
    void UpdateMatrix(void* params);
    // Command 2: appends a copy of an EisMarginInfo to the cache.
    void CacheEISMargin(void* params);
    // Command 3: empties the margin cache.
    void ClearCache();

    // Out-command 0: computes the offsets of the camera an EISOffsetCommandPack
    // names and points `out` at m_offsetPack.
    void GetOffset(void* params, void*& out);
    // Fills m_cameraIdMap from "sensorAttrInfo", until it holds an entry.
    void CacheCameraId();
    // The address of the value of (section, tag name), or null when absent.
    void* GetMetadataValue(const char* pSectionName, const char* pTagName);

private:
    // The value of (section, tag name) with the size the host reported for it.
    PA_HIDDEN HostTagValue ReadMetadataValue(const char* pSectionName, const char* pTagName);
    // ERROR "out of memory <what failed>" under the operation's name.
    PA_HIDDEN static void LogOutOfMemory(const char* pOperation, const char* pWhat);

    std::string m_utilsName;
    std::unordered_map<int, zra_physical_camera_id> m_cameraIdMap;
    EISNodeCallbacks m_nodeCallbacks;
    uint64_t m_metadataHandle;
    EISOffsetResult m_offsetResult;
    uint32_t m_lookahead;
    uint32_t m_numOfLinkedCameras;
    uint32_t m_primarySensorIdx;
    uint32_t m_cameraIndex;
    EISPerCameraInfo m_cameraInfo[kEISMaxCameras];
    int32_t m_paramType;
    EISOffsetPack m_offsetPack;
    std::list<EisMarginInfo> m_marginCache;
};

}  // namespace QxNimb::Platform::Utils

#endif
