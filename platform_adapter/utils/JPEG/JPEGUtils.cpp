/*
 * Connects the host to the EXIF commands: it takes in the host's callables and function table,
 * maps command codes to member functions and sends finished tag records back. InitializeCmd has to
 * come first, because it stores the two callables and has GetCamxCustomEntry fill the table that
 * the metadata readers use for tag ids. ExecuteCmd then picks one handler by code and passes the
 * host's record through untouched. Handlers share the record checks in the detail namespace, and
 * tag output passes through WriteExifTag.
 */
#include "platform_adapter/utils/JPEG/JPEGUtils.h"

#include <cstring>
#include <new>

#include "bounds_checked/bounds_checked.h"
#include "platform_adapter/detail/Log.h"
#include "platform_adapter/utils/JPEG/detail/JPEGCommon.h"
#include "platform_adapter/utils/detail/MakeUtility.h"
#include "platform_adapter/utils/host/CamxLog.h"
#include "platform_adapter/utils/host/NIMBProxy.h"

namespace QxNimb::Platform::Utils {

using detail::kJpegTag;

namespace {

using CommandFunc = void (JPEGUtils::*)(void*);

struct CommandRow {
    int cmd;
    CommandFunc run;
};

// Rows are matched by their cmd field, not by position, so their order is free. A command code
// without a row here is ignored by ExecuteCmd.
constexpr CommandRow kCommandTable[] = {
    // clang-format off
    {JPEGUtils::CMD_UPDATE_JPEG_EXIF_DATA,      &JPEGUtils::UpdateJpegExifData},
    {JPEGUtils::CMD_UPDATE_ISO,                 &JPEGUtils::UpdateProfExifIso},
    {JPEGUtils::CMD_UPDATE_DATE_TIME,           &JPEGUtils::UpdateExifDataTime},
    {JPEGUtils::CMD_UPDATE_APERTURE,            &JPEGUtils::UpdateTaviqApertureVal},
    {JPEGUtils::CMD_UPDATE_FOCAL_LENGTH,        &JPEGUtils::UpdateFocalLength},
    {JPEGUtils::CMD_UPDATE_EV,                  &JPEGUtils::UpdateTaviqEV},
    {JPEGUtils::CMD_UPDATE_WHITE_BALANCE,       &JPEGUtils::UpdateEXIFWhiteBalance},
    {JPEGUtils::CMD_UPDATE_FLASH,               &JPEGUtils::UpdateEXIFFlashData},
    {JPEGUtils::CMD_UPDATE_GPS_COORDINATES,     &JPEGUtils::UpdatetEXIFGPSCoordinates},
    {JPEGUtils::CMD_UPDATE_GPS_DATE_TIME_STAMP, &JPEGUtils::UpdatetEXIFGPSDateTimeStamp},
    {JPEGUtils::CMD_GET_GPS_ENABLE,             &JPEGUtils::GetGPSEnable},
    {JPEGUtils::CMD_UPDATE_EXPOSURE_TIME,       &JPEGUtils::UpdateTaviqExpo},
    // clang-format on
};

// CamX's log group of this utility and the source file its errors name.
constexpr uint32_t kCamxLogGroup = 0x100;
constexpr char kCamxErrorLevel[] = "E";
constexpr int kCamxLogValue = 1;
constexpr char kCamxSourceFile[] = "chipset/qcom/base/system/camera/camera_x/platform_adapter/utils/JPEG/JPEGUtils";

}  // namespace

namespace detail {

// A null record gives null silently, while a null value1 is also logged. A non-null result vouches
// for value1 only; value2 may still be null.
const JPEGCmdParams* RecordWithValue1(const void* params, const char* operation)
{
    const auto* record = static_cast<const JPEGCmdParams*>(params);
    if (record == nullptr) {
        return nullptr;
    }
    if (record->value1 == nullptr) {
        PA_LOGE(kJpegTag, operation, "%s<%d>: value1 is nullptr");
        return nullptr;
    }
    return record;
}

const JPEGCmdParams* RecordWithBothValues(const void* params, const char* operation)
{
    const auto* record = static_cast<const JPEGCmdParams*>(params);
    if (record == nullptr) {
        return nullptr;
    }
    if (record->value1 == nullptr || record->value2 == nullptr) {
        PA_LOGE(kJpegTag, operation, "%s<%d>: value1 or value2 is nullptr");
        return nullptr;
    }
    return record;
}

// The format receives three arguments in this order: group name, file name, operation. Its
// conversions must match them.
void LogCamxError(const char* format, const char* operation)
{
    CamX::Log::LogSystem(kCamxLogGroup, kCamxErrorLevel, kCamxLogValue, format, CamX::Log::GroupToString(kCamxLogGroup),
                         CamX::Log::GetFileName(kCamxSourceFile), operation);
}

}  // namespace detail

std::shared_ptr<JPEGUtils> JPEGUtils::Create()
{
    return detail::MakeUtility<JPEGUtils>(UTILS_TYPE_JPEG);
}

JPEGUtils::JPEGUtils() : mCustomEntry{}, mAECApertureInfo{}, mInitialized(false), m_utilsName("JPEGUtils") {}

JPEGUtils::~JPEGUtils()
{
    mInitialized = false;
    setEXIFTagInfo = nullptr;
    getDataList = nullptr;
    memset_s(&mCustomEntry, sizeof(mCustomEntry), 0, sizeof(mCustomEntry));
}

std::string& JPEGUtils::GetUtilsName()
{
    return m_utilsName;
}

void JPEGUtils::InitializeCmd(void* params)
{
    const auto* record = static_cast<const JPEGInitParams*>(params);
    if (record == nullptr) {
        PA_LOGE(kJpegTag, "InitializeCmd", "%s<%d>: params is nullptr");
        return;
    }
    // An empty std::function tests false, so one missing callable rejects the pair. Callables
    // stored by an earlier call stay in place; only the ready flag drops.
    if (!record->setEXIFTagInfo || !record->getDataList) {
        PA_LOGW(kJpegTag, "InitializeCmd", "%s<%d>: setEXIFTagInfo or getDataList is nullptr");
        mInitialized = false;
        return;
    }
    // Both callables are copied before either is stored, so a copy that fails to
    // allocate leaves the utility not ready rather than holding half a host.
    try {
        SetEXIFTagInfoFunc exifWriter = record->setEXIFTagInfo;
        GetDataListFunc dataReader = record->getDataList;
        // Swapping std::function objects cannot throw, so both members change together. The
        // previous callables end up in the locals and are destroyed with them.
        setEXIFTagInfo.swap(exifWriter);
        getDataList.swap(dataReader);
    } catch (const std::bad_alloc&) {
        PA_LOGE(kJpegTag, "InitializeCmd", "%s<%d>: out of memory copying setEXIFTagInfo and getDataList");
        mInitialized = false;
        return;
    }
    if (GetCamxCustomEntry()) {
        mInitialized = true;
    }
}

bool JPEGUtils::GetCamxCustomEntry()
{
    // Clearing first means that without a filler LookupVendorTag is null, which LookupTagId and
    // ReadTags test before use.
    memset_s(&mCustomEntry, sizeof(mCustomEntry), 0, sizeof(mCustomEntry));
    NIMBProxy* proxy = NIMBProxy::GetInstance();
    if (proxy->LoadCustomEntry == nullptr) {
        PA_LOGE(kJpegTag, "GetCamxCustomEntry", "%s<%d>: can not load mCustomEntry");
        return false;
    }
    // The filler's outcome is not examined: true means it was called, not that it set any entry.
    proxy->LoadCustomEntry(&mCustomEntry);
    return true;
}

void JPEGUtils::ExecuteCmd(void* params, int cmd)
{
    // The flag decides only whether this line is logged; the command is dispatched either way.
    // With an empty getDataList or a null LookupVendorTag, tags read as absent, and WriteExifTag
    // returns early without setEXIFTagInfo.
    if (!mInitialized) {
        PA_LOGE(kJpegTag, "ExecuteCmd", "%s<%d>: mInitialized is false");
    }
    // Code 10, for example, reaches GetGPSEnable, while 12 matches no row and returns without a
    // log line.
    for (const CommandRow& row : kCommandTable) {
        if (row.cmd == cmd) {
            (this->*row.run)(params);
            return;
        }
    }
}

// The steps get nullptr instead of the host's record, so command 0 may be run with null params.
void JPEGUtils::UpdateJpegExifData(void*)
{
    UpdateEXIFAFMode(nullptr);
    UpdateEXIFAISceneResult(nullptr);
    UpdateEXIFCustomInfo(nullptr);
}

void JPEGUtils::WriteExifTag(uint32_t tagId, ExifType type, uint8_t copy, uint32_t count, uint64_t value) const
{
    if (!setEXIFTagInfo) {
        return;
    }
    EXIFTagInfo info;
    // Zeroing the whole record keeps stack leftovers in padding or unassigned fields from reaching
    // the host.
    memset_s(&info, sizeof(info), 0, sizeof(info));
    info.type = type;
    info.copy = copy;
    info.count = count;
    info.value = value;
    info.tagId = tagId;
    setEXIFTagInfo(info);
}

// The address travels in the same 64-bit value field as a plain number, so pData must stay valid
// at least until setEXIFTagInfo returns.
void JPEGUtils::WriteExifTag(uint32_t tagId, ExifType type, uint8_t copy, uint32_t count, const void* pData) const
{
    WriteExifTag(tagId, type, copy, count, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pData)));
}

}  // namespace QxNimb::Platform::Utils
