// The offset command of EISUtils and the metadata reads it needs.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform_adapter/detail/HostBytes.h"
#include "platform_adapter/detail/HostValueBounds.h"
#include "platform_adapter/detail/Log.h"
#include "platform_adapter/utils/eis/EISUtils.h"
#include "platform_adapter/utils/eis/detail/EISLog.h"
#include "platform_adapter/utils/host/EisConfigManager.h"
#include "platform_adapter/utils/host/VendorSections.h"

namespace QxNimb::Platform::Utils {

namespace {

constexpr char kSensorAttrInfoTag[] = "sensorAttrInfo";
constexpr char kSensorCapsTag[] = "sensorCaps";

// The sysfs files, relative to the working directory.
constexpr char kAccInfoPath[] = "sys/devices/platform/taviq_sensor/acc_info";
constexpr char kOisMainVendorPath[] = "sys/devices/platform/soc/ois-main/ois/ois_vendor";
constexpr char kOisTeleVendorPath[] = "sys/devices/platform/soc/ois-tele/ois/ois_vendor";

struct OisVendorPathRow {
    zra_physical_camera_id role;
    const char* path;
};

// The OIS module of each physical role; other roles have no vendor file.
constexpr OisVendorPathRow kOisVendorPaths[] = {
    {ZRA_PHYSICAL_CAMERA_MAIN, kOisMainVendorPath},
    {ZRA_PHYSICAL_CAMERA_MAIN_SECONDARY, kOisMainVendorPath},
    {ZRA_PHYSICAL_CAMERA_TELE, kOisTeleVendorPath},
};

constexpr int kUnknownOisVendorId = -1;
constexpr uint32_t kSingleLinkedCamera = 1;
// Longest sensor name read from the host's text.
constexpr size_t kMaxSensorNameLength = 255;
// A sysfs file is read with one read of at most this many bytes.
constexpr size_t kSysfsReadBytes = 30;

// The bytes of one sysfs read, always followed by a terminator.
struct SysfsText {
    char bytes[kSysfsReadBytes + 1];
};

// What became of a sysfs read.
enum class SysfsRead {
    kRead,     // opened and read once
    kMissing,  // no such file: an expected state of the device
    kRefused,  // the system refused the open (no descriptors or memory left, a permission, a
               // looping link) or the read; the text is empty
};

// Opens `path`, reads it once and closes it. A refused open or a failed read logs
// an ERROR naming the file and errno, so that the answer it leads to is not
// mistaken for a device without the file.
SysfsRead ReadSysfsText(const char* path, SysfsText& text)
{
    text = SysfsText{};
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            return SysfsRead::kMissing;
        }
        PA_LOGE(detail::kEISLogTag, "ReadSysfsText", "%s<%d>: cannot open %s, errno %d", path, error);
        return SysfsRead::kRefused;
    }
    (void)std::fread(text.bytes, 1, kSysfsReadBytes, file);
    SysfsRead outcome = SysfsRead::kRead;
    if (std::ferror(file) != 0) {
        PA_LOGE(detail::kEISLogTag, "ReadSysfsText", "%s<%d>: cannot read %s, errno %d", path, errno);
        text = SysfsText{};
        outcome = SysfsRead::kRefused;
    }
    (void)std::fclose(file);
    return outcome;
}

const char* OisVendorPath(zra_physical_camera_id role)
{
    for (const OisVendorPathRow& row : kOisVendorPaths) {
        if (row.role == role) {
            return row.path;
        }
    }
    return nullptr;
}

// A decimal text as atoi reads it (leading blanks, optional sign, digits; 0
// without digits), saturated to the range of int instead of overflowing.
int DecimalValue(const char* text)
{
    const long value = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// A copy of a sensor name: empty for a null pointer, at most kMaxSensorNameLength bytes.
std::string SensorName(const char* pSensorName)
{
    if (pSensorName == nullptr) {
        return std::string();
    }
    return std::string(pSensorName, strnlen(pSensorName, kMaxSensorNameLength));
}

}  // namespace

void* EISUtils::GetMetadataValue(const char* pSectionName, const char* pTagName)
{
    return const_cast<void*>(ReadMetadataValue(pSectionName, pTagName).pData);
}

HostTagValue EISUtils::ReadMetadataValue(const char* pSectionName, const char* pTagName)
{
    if (pSectionName == nullptr || pTagName == nullptr) {
        return HostTagValue{};
    }
    EISTagBaseQuery query{sizeof(EISTagBaseQuery), 0, pSectionName, pTagName};
    // A table without the callback answers like a host that does not know the tag.
    const int queryResult = m_nodeCallbacks.QueryTagBase != nullptr ? m_nodeCallbacks.QueryTagBase(&query) : -1;
    if (queryResult != 0) {
        PA_LOGE(detail::kEISLogTag, "GetMetadataValue", "%s<%d>: get %s.%s tagBase.tagid %d failed.", pSectionName,
                pTagName, static_cast<int>(query.tagBase));
        return HostTagValue{};
    }
    uint32_t tagId = query.tagBase;
    EISTagData tagData{};
    int32_t requestOffset = 0;
    EISMetadataRequest request{};
    request.size = sizeof(EISMetadataRequest);
    request.metadataHandle = m_metadataHandle;
    request.tagCount = 1;
    request.pTagList = &tagId;
    request.pTagData = &tagData;
    request.requestKind = kEISMetadataRequestKind;
    request.pRequestOffset = &requestOffset;
    if (m_nodeCallbacks.GetMetadata != nullptr) {
        (void)m_nodeCallbacks.GetMetadata(&request);
    }
    return HostTagValue{tagData.pData, tagData.size};
}

void EISUtils::CacheCameraId()
{
    if (!m_cameraIdMap.empty()) {
        return;
    }
    constexpr uint64_t kSensorAttrInfoBytes = kEISSensorAttrInfoCount * sizeof(EISSensorAttrInfo);
    const void* pValue = Platform::detail::BoundedHostValue(
        ReadMetadataValue(kDeviceCapabilitiesSection, kSensorAttrInfoTag), kSensorAttrInfoBytes, detail::kEISLogTag,
        "CacheCameraId", kSensorAttrInfoTag);
    if (pValue == nullptr) {
        return;
    }
    try {
        for (size_t i = 0; i < kEISSensorAttrInfoCount; ++i) {
            const auto record =
                Platform::detail::LoadHostField<EISSensorAttrInfo>(pValue, i * sizeof(EISSensorAttrInfo));
            if (record.valid == kEISSensorAttrValid) {
                m_cameraIdMap[static_cast<int>(record.cameraId)] =
                    static_cast<zra_physical_camera_id>(record.physicalRole);
            }
        }
    } catch (const std::bad_alloc&) {
        // A partial map would hide the missing cameras for good; the next call retries.
        m_cameraIdMap.clear();
        LogOutOfMemory("CacheCameraId", "caching the camera ids of sensorAttrInfo");
    }
}

void EISUtils::GetOffset(void* params, void*& out)
{
    CacheCameraId();
    if (params == nullptr) {
        PA_LOGE(detail::kEISLogTag, "GetOffset", "%s<%d>: nullptr handle for pExInParamPack");
        return;
    }
    const auto* pPack = static_cast<const EISOffsetCommandPack*>(params);
    m_cameraIndex = pPack->payload;
    m_paramType = pPack->m_paramType;
    if (m_paramType != kParamTypeInput) {
        PA_LOGE(detail::kEISLogTag, "GetOffset", "%s<%d>: invalid m_paramType");
        return;
    }
    if (m_cameraIndex >= kEISMaxCameras) {
        PA_LOGE(detail::kEISLogTag, "GetOffset", "%s<%d>: invalid camera index %u", m_cameraIndex);
        return;
    }
    // With one linked camera the primary sensor's name comes from this request's
    // sensor metadata. Its text belongs to the request, so it is copied during
    // this command and never kept: a request without the tag names the sensor
    // as the initialisation record does.
    const char* pSensorName = m_cameraInfo[m_cameraIndex].pSensorName;
    if (m_numOfLinkedCameras == kSingleLinkedCamera) {
        if (m_primarySensorIdx >= kEISMaxCameras) {
            PA_LOGE(detail::kEISLogTag, "GetOffset", "%s<%d>: invalid m_primarySensorIdx %u", m_primarySensorIdx);
        } else if (const void* pSensorCaps = Platform::detail::BoundedHostValue(
                       ReadMetadataValue(kSensorMetaDataSection, kSensorCapsTag), sizeof(EISSensorCapsHead),
                       detail::kEISLogTag, "GetOffset", kSensorCapsTag)) {
            if (m_cameraIndex == m_primarySensorIdx) {
                pSensorName =
                    Platform::detail::LoadHostField<const char*>(pSensorCaps, offsetof(EISSensorCapsHead, pSensorName));
            }
        }
    }

    const auto readOisVendorId = [this]() -> int {
        const auto found = m_cameraIdMap.find(static_cast<int>(m_cameraIndex));
        if (found == m_cameraIdMap.end()) {
            return kUnknownOisVendorId;
        }
        const char* path = OisVendorPath(found->second);
        if (path == nullptr) {
            return kUnknownOisVendorId;
        }
        SysfsText text;
        switch (ReadSysfsText(path, text)) {
        case SysfsRead::kRead:
            return DecimalValue(text.bytes);
        case SysfsRead::kMissing:
            PA_LOGE(detail::kEISLogTag, "operator()", "%s<%d>: oisSensorPath is not exist");
            break;
        case SysfsRead::kRefused:
            break;
        }
        return kUnknownOisVendorId;
    };

    try {
        std::string sensorName = SensorName(pSensorName);
        SysfsText accText;
        std::string accInfo =
            ReadSysfsText(kAccInfoPath, accText) == SysfsRead::kRead ? std::string(accText.bytes) : std::string();
        EisConfigManager* pConfig = EisConfigManager::GetInstance();
        m_offsetResult.s3dOffsetValid =
            !sensorName.empty() && pConfig->GetS3dOffset(sensorName, accInfo, m_offsetResult.s3dOffset);
        const int oisVendorId = readOisVendorId();
        m_offsetResult.oisOffsetValid =
            !sensorName.empty() && pConfig->GetOISOffset(sensorName, accInfo, oisVendorId, m_offsetResult.oisOffset);
    } catch (const std::bad_alloc&) {
        LogOutOfMemory("GetOffset", "copying the sensor name and accelerometer text");
        return;
    }
    m_paramType = kParamTypeAnswer;
    m_offsetPack.payload = m_offsetResult;
    m_offsetPack.m_paramType = kParamTypeAnswer;
    out = &m_offsetPack;
}

}  // namespace QxNimb::Platform::Utils
