// Completes the EXIF data of JPEG captures from the request's vendor metadata
// (utility type code 1). The host runs one command per group of EXIF fields;
// each corrects the values its record points at or writes EXIF tags through the
// host's setEXIFTagInfo. Values come from the request metadata through the host's
// getDataList, vendor tag ids through the host table's LookupVendorTag.
//
// Until InitializeCmd has stored both callables and the host filled the table,
// every tag reads as absent and no tag is written.
#ifndef PLATFORM_ADAPTER_UTILS_JPEG_JPEGUTILS_H
#define PLATFORM_ADAPTER_UTILS_JPEG_JPEGUTILS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform_adapter/Export.h"
#include "platform_adapter/utils/JPEG/CamxDateTime.h"
#include "platform_adapter/utils/JPEG/ExifTagInfo.h"
#include "platform_adapter/utils/JPEG/JPEGMetadataRecords.h"
#include "platform_adapter/utils/JPEG/JPEGParams.h"
#include "platform_adapter/utils/UtilsBase.h"
#include "platform_adapter/utils/host/CamxCustomEntry.h"
#include "platform_adapter/utils/host/HostCallables.h"

namespace QxNimb::Platform::Utils {

class PA_EXPORT JPEGUtils : public UtilsBase {
public:
    // ExecuteCmd's command codes; any other code does nothing. params is a
    // JPEGCmdParams; what its value1 and value2 point to (in: read, out: written):
    enum Command : int {
        CMD_UPDATE_JPEG_EXIF_DATA = 0,       // neither used (AF mode, AI scene, shot mode: EXIF tags only)
        CMD_UPDATE_ISO = 1,                  // int32_t ISO in/out; int64_t JPEG ISO out
        CMD_UPDATE_DATE_TIME = 2,            // CamxDateTime out; value2 unused
        CMD_UPDATE_APERTURE = 3,             // float F-number in/out; value2 unused
        CMD_UPDATE_FOCAL_LENGTH = 4,         // float focal length in/out; value2 unused
        CMD_UPDATE_EV = 5,                   // int32_t[2] exposure bias numerator, denominator out; value2 unused
        CMD_UPDATE_WHITE_BALANCE = 6,        // HostExifParams (whiteBalanceMode out); value2 unused
        CMD_UPDATE_FLASH = 7,                // HostExifParams (flashState in, flashMode and aeMode in/out);
                                             // uint16_t EXIF Flash value out
        CMD_UPDATE_GPS_COORDINATES = 8,      // double[3] latitude, longitude, altitude out;
                                             // GpsCoordinateSetters in (each called with its coordinate)
        CMD_UPDATE_GPS_DATE_TIME_STAMP = 9,  // HostExifParams (gpsTimestamp out); value2 unused
        CMD_GET_GPS_ENABLE = 10,             // uint8_t GPS-disabled flag out; value2 unused
        CMD_UPDATE_EXPOSURE_TIME = 11,       // int32_t numerator in/out; int32_t denominator in/out
    };

    static std::shared_ptr<JPEGUtils> Create();

    JPEGUtils();
    ~JPEGUtils() override;

    void ExecuteCmd(void* params, int cmd) override;
    // params: a JPEGInitParams.
    void InitializeCmd(void* params) override;
    std::string& GetUtilsName() override;
    using UtilsBase::ExecuteCmd;

    // Clears mCustomEntry and lets the host fill it; false when the host has no filler.
    bool GetCamxCustomEntry();

    // The commands; each takes the command's JPEGCmdParams (command 0 and
    // GETEXIFBurst ignore theirs). A null record does nothing.
    void UpdateJpegExifData(void* params);
    void UpdateProfExifIso(void* params);
    void UpdateExifDataTime(void* params);
    void UpdateTaviqApertureVal(void* params);
    void UpdateFocalLength(void* params);
    void UpdateTaviqEV(void* params);
    void UpdateEXIFWhiteBalance(void* params);
    void UpdateEXIFFlashData(void* params);
    void UpdatetEXIFGPSCoordinates(void* params);
    void UpdatetEXIFGPSDateTimeStamp(void* params);
    void GetGPSEnable(void* params);
    void UpdateTaviqExpo(void* params);

    // The three steps of command 0.
    void UpdateEXIFAFMode(void* params);
    void UpdateEXIFAISceneResult(void* params);
    void UpdateEXIFCustomInfo(void* params);

    // Writes the autofocus burst counters as a MakerNote text (called by the host directly).
    void GETEXIFBurst(void* params);

    // The standard ISO speed for a sensor ISO speed.
    int GetOveridedISO(int iso);
    // Local calendar time of `ms` (milliseconds since the epoch) into *pDateTime.
    void MillisecondConversionDateTime(CamxDateTime* pDateTime, long long ms);

    // Metadata readers: the tag's value, or the reader's default when it is absent.
    bool GetTaviqCameraFlag();
    int32_t GetCameraSceneMode();
    int32_t GetGPSEnableData();
    uint8_t GetCustomExifBestMomentNumber();
    uint8_t GetCustomExifWonderfulType();
    float GetCustomExifFocalLength();
    // The exposure compensation moved 0.05 away from zero.
    float GetTaviqEV();
    int32_t GetBackControlAEMode();
    int32_t GetLightPaitingFlashState();
    int32_t GetFrontFlashMode();
    int32_t GetSpecialFlashMode();
    // Copies "AECApertureInfo" into mAECApertureInfo and returns its aperture value.
    float GetVaryApertureVal();
    float GetZoomRatio();
    int32_t GetFlashMode();
    int32_t GetControlAEMode();

    // The record GetVaryApertureVal copied last.
    const AECApertureInfo& GetAECApertureInfo() const { return mAECApertureInfo; }

private:
    // The looked-up id of a vendor tag; nothing when the host table has no lookup
    // or the lookup fails.
    PA_HIDDEN std::optional<uint32_t> LookupTagId(const char* pSectionName, const char* pTagName) const;
    // One getDataList call for `count` tags (at most kMaxTagsPerRead); every slot
    // stays null when the callable or the host table is missing. `pSizes`, when
    // given, receives the size the host reported for each value (0: unknown).
    PA_HIDDEN void ReadTags(const uint32_t* pTagIds, void** ppSlots, uint32_t count, uint64_t* pSizes = nullptr) const;
    PA_HIDDEN HostTagValue ReadTag(uint32_t tagId) const;
    // A tag of the capture section with the id its first successful lookup fixed
    // (detail::CachedTag).
    PA_HIDDEN HostTagValue ReadCachedTag(size_t cachedTag) const;
    // A tag of the capture section, looked up afresh.
    PA_HIDDEN HostTagValue ReadFreshTag(const char* pTagName) const;
    // The value of type T of a tag looked up afresh (defined in
    // detail/HostValue.h): nothing when the tag is absent or its reported size
    // is shorter than T (logged under `operation`).
    template <typename T>
    std::optional<T> ReadFreshValue(const char* pTagName, const char* operation) const;
    // Copies "AECApertureInfo" into mAECApertureInfo (cleared when the tag is
    // absent or too short); true when the tag's value was copied.
    PA_HIDDEN bool CopyAECApertureInfo();
    // The value of reader `Row` (a cached vendor tag or a fixed Android id),
    // logged at INFO when present.
    template <typename T, size_t Row>
    std::optional<T> ReadReader() const;
    // Clears a record, fills it and hands it to setEXIFTagInfo (when present).
    PA_HIDDEN void WriteExifTag(uint32_t tagId, ExifType type, uint8_t copy, uint32_t count, uint64_t value) const;
    PA_HIDDEN void WriteExifTag(uint32_t tagId, ExifType type, uint8_t copy, uint32_t count, const void* pData) const;

    SetEXIFTagInfoFunc setEXIFTagInfo;
    GetDataListFunc getDataList;
    CamxCustomEntry mCustomEntry;
    AECApertureInfo mAECApertureInfo;
    bool mInitialized;
    std::string m_utilsName;
};

}  // namespace QxNimb::Platform::Utils

#endif
