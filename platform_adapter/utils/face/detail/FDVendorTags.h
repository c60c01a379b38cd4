// How FDUtils reaches request metadata: the vendor tags it reads, the
// process-wide entry table that yields the tag lookup, the process-wide cache of
// resolved tag ids, and the one-tag read through the host's getDataList.
#ifndef PLATFORM_ADAPTER_UTILS_FACE_DETAIL_FDVENDORTAGS_H
#define PLATFORM_ADAPTER_UTILS_FACE_DETAIL_FDVENDORTAGS_H

#include <cstdint>

#include "platform_adapter/utils/face/FDRegisteredFuncs.h"
#include "platform_adapter/utils/host/CamxCustomEntry.h"
#include "platform_adapter/utils/host/VendorSections.h"

namespace QxNimb::Platform::Utils::detail {

struct FDVendorTag {
    const char* section;
    const char* name;
    uint32_t readFlag;  // OR-ed into the id handed to getDataList
};

// Tags resolved on every use.
constexpr FDVendorTag kFaceRectsTag = {kCaptureMetadataSection, "taviqFaceRects", 0};
constexpr FDVendorTag kEISOffsetTag = {kCaptureMetadataSection, "preview_eis_offset", 0};
constexpr FDVendorTag kSEFaceScenesTag = {kDeviceCapabilitiesSection, "supportQxSEFaceAlgoSceneInfo",
                                          kStaticMetadataFlag};

// android.control.zoomRatio, a standard tag with a fixed id.
constexpr uint32_t kZoomRatioTagId = 0x0001002F | kRequestMetadataFlag;
constexpr char kZoomRatioTagName[] = "android.control.zoomRatio";

// Tags whose id is resolved once per process and then kept.
enum class FDCachedTag { CameraSceneMode, CameraFlag, VideoFps, DeviceOrientation };

// Refills the process-wide entry table through NIMBProxy::LoadCustomEntry and
// returns it. A refill that would write the same entries writes nothing, so
// that callers holding the table may read it while another thread refills.
CamxCustomEntry* RefillCustomEntry();

// Looks (section, name) up after a refill, with the id preset to 0. False when
// the host offers no lookup (no filler, or no LookupVendorTag entry); otherwise
// the id and the lookup's result are written.
bool LookupTagId(const FDVendorTag& tag, uint32_t& tagId, int& lookupResult);

// The id of a cached tag with its read flag, resolved on the first use whose
// lookup succeeds. False while no lookup has succeeded.
bool CachedTagId(FDCachedTag tag, uint32_t& flaggedId);

// A cached tag's name, for messages.
const char* CachedTagName(FDCachedTag tag);

// Reads one tag through getDataList, with the size the host reported for it. The
// data is null when the tag is absent or the host record or its callable is
// missing; `result` gets getDataList's result (-1 when it was not called).
HostTagValue ReadTagData(const FDRegisteredFuncs* pFuncs, uint32_t flaggedId, int& result);

}  // namespace QxNimb::Platform::Utils::detail

#endif
