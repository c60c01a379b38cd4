#include "platform_adapter/utils/face/detail/FDVendorTags.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform_adapter/detail/NeverDestroyed.h"
#include "platform_adapter/utils/host/NIMBProxy.h"

namespace QxNimb::Platform::Utils::detail {

namespace {

constexpr int kNotCalled = -1;

// One row per FDCachedTag, in its order.
constexpr FDVendorTag kCachedTags[] = {
    {kCaptureMetadataSection, "cameraSceneMode", kRequestMetadataFlag},
    {kCaptureMetadataSection, "zrCamera2Flag", kRequestMetadataFlag},
    {kCaptureMetadataSection, "zr-video-fps", kRequestMetadataFlag},
    {kCaptureMetadataSection, "deviceOrientation", 0},
};
constexpr size_t kCachedTagCount = sizeof(kCachedTags) / sizeof(kCachedTags[0]);

// A cached id is a 32-bit value; this marks one not resolved yet.
constexpr uint64_t kUnresolved = uint64_t{1} << 32;

std::atomic<uint64_t> g_cachedIds[kCachedTagCount] = {kUnresolved, kUnresolved, kUnresolved, kUnresolved};

// The process-wide table shared by every FDUtils object. Every refill starts
// from its current content (it is never cleared), runs the host's filler on a
// copy outside the lock, and writes back only what changed. The mutex is built
// on first use and never destroyed (the table is plain data with nothing to
// destroy), so a lookup still running at exit finds both intact.
CamxCustomEntry g_customEntry{};

std::mutex& CustomEntryMutex()
{
    static Platform::detail::NeverDestroyed<std::mutex> mutex;
    return mutex.Get();
}

LookupVendorTagFunc RefillAndGetLookup()
{
    const auto filler = NIMBProxy::GetInstance()->LoadCustomEntry;
    if (filler == nullptr) {
        return nullptr;
    }
    CamxCustomEntry fresh;
    {
        std::lock_guard<std::mutex> lock(CustomEntryMutex());
        fresh = g_customEntry;
    }
    filler(&fresh);
    {
        std::lock_guard<std::mutex> lock(CustomEntryMutex());
        if (std::memcmp(&fresh, &g_customEntry, sizeof(fresh)) != 0) {
            g_customEntry = fresh;
        }
    }
    return fresh.LookupVendorTag;
}

}  // namespace

CamxCustomEntry* RefillCustomEntry()
{
    RefillAndGetLookup();
    return &g_customEntry;
}

bool LookupTagId(const FDVendorTag& tag, uint32_t& tagId, int& lookupResult)
{
    const LookupVendorTagFunc lookup = RefillAndGetLookup();
    if (lookup == nullptr) {
        return false;
    }
    uint32_t id = 0;
    lookupResult = lookup(tag.section, tag.name, &id);
    tagId = id;
    return true;
}

bool CachedTagId(FDCachedTag tag, uint32_t& flaggedId)
{
    const size_t row = static_cast<size_t>(tag);
    uint64_t cached = g_cachedIds[row].load(std::memory_order_acquire);
    if (cached == kUnresolved) {
        // Concurrent first uses resolve the same id; whichever stores last wins.
        // A failed lookup is not kept: the tag counts as absent and the next use
        // looks it up again, rather than reading whatever tag the preset id names.
        uint32_t id = 0;
        int lookupResult = 0;
        if (!LookupTagId(kCachedTags[row], id, lookupResult) || lookupResult != 0) {
            return false;
        }
        cached = id | kCachedTags[row].readFlag;
        g_cachedIds[row].store(cached, std::memory_order_release);
    }
    flaggedId = static_cast<uint32_t>(cached);
    return true;
}

const char* CachedTagName(FDCachedTag tag)
{
    return kCachedTags[static_cast<size_t>(tag)].name;
}

HostTagValue ReadTagData(const FDRegisteredFuncs* pFuncs, uint32_t flaggedId, int& result)
{
    result = kNotCalled;
    if (pFuncs == nullptr || !pFuncs->getDataList) {
        return HostTagValue{};
    }
    uint32_t tagIds[] = {flaggedId};
    void* data[] = {nullptr};
    uint64_t sizes[] = {0};
    result = pFuncs->getDataList(tagIds, data, sizes, 1, 0, 0);
    return HostTagValue{data[0], sizes[0]};
}

}  // namespace QxNimb::Platform::Utils::detail
