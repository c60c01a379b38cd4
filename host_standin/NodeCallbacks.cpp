/*
 * Builds a callback table whose two functions answer from VendorTagRegistry and MetadataStore, and
 * records how they were called. Each callback checks its request record strictly and returns -1
 * for one it does not accept. The records are process-wide and guarded by one mutex, so a test
 * calls Reset before the calls it wants to examine.
 */
#include "host_standin/NodeCallbacks.h"

#include <mutex>
#include <new>

#include "host_standin/MetadataStore.h"
#include "host_standin/VendorTagRegistry.h"

namespace host_standin::NodeCallbacks {

namespace {

using QxNimb::Platform::Utils::EISMetadataRequest;
using QxNimb::Platform::Utils::EISNodeCallbacks;
using QxNimb::Platform::Utils::EISTagBaseQuery;
using QxNimb::Platform::Utils::kEISMetadataRequestKind;

constexpr int kFailure = -1;

std::mutex g_mutex;
std::vector<std::pair<std::string, std::string>> g_queriedTags;
size_t g_getMetadataCalls = 0;

// The host's callbacks are C functions: nothing escapes them, not even a failed
// allocation of the stand-in's bookkeeping (the call then fails).
int QueryTagBase(EISTagBaseQuery* pQuery)
{
    if (pQuery == nullptr || pQuery->size != sizeof(EISTagBaseQuery) || pQuery->pSectionName == nullptr ||
        pQuery->pTagName == nullptr) {
        return kFailure;
    }
    try {
        {
            // The lock ends before the lookup, because the lookup may run a test's hook, and one
            // that called QueriedTags or Reset would deadlock on this mutex.
            std::lock_guard<std::mutex> lock(g_mutex);
            // Recorded before the lookup, so failed lookups are listed too, while malformed
            // queries rejected above are not.
            g_queriedTags.emplace_back(pQuery->pSectionName, pQuery->pTagName);
        }
        return VendorTagRegistry::LookupVendorTag(pQuery->pSectionName, pQuery->pTagName, &pQuery->tagBase);
    } catch (const std::bad_alloc&) {
        return kFailure;
    }
}

bool WellFormed(const EISMetadataRequest& request)
{
    // Accepts exactly one tag per request, and the caller must have zeroed the offset and the
    // output record beforehand.
    return request.size == sizeof(EISMetadataRequest) && request.metadataHandle == kMetadataHandle &&
           request.tagCount == 1 && request.pTagList != nullptr && request.pTagData != nullptr &&
           request.requestKind == kEISMetadataRequestKind && request.pRequestOffset != nullptr &&
           *request.pRequestOffset == 0 && request.pTagData->pData == nullptr && request.pTagData->size == 0;
}

int GetMetadata(EISMetadataRequest* pRequest)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Counted before validation, so rejected requests are included.
        ++g_getMetadataCalls;
    }
    if (pRequest == nullptr || !WellFormed(*pRequest)) {
        return kFailure;
    }
    // An absent tag is still a success: the caller tells it by the null data pointer.
    const HostTagValue value = MetadataStore::Instance().FindReported(*pRequest->pTagList);
    pRequest->pTagData->pData = const_cast<void*>(value.pData);
    pRequest->pTagData->size = value.size;
    return 0;
}

}  // namespace

EISNodeCallbacks Table()
{
    EISNodeCallbacks table{};
    table.GetMetadata = &GetMetadata;
    table.QueryTagBase = &QueryTagBase;
    return table;
}

std::vector<std::pair<std::string, std::string>> QueriedTags()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_queriedTags;
}

size_t GetMetadataCalls()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_getMetadataCalls;
}

void Reset()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_queriedTags.clear();
    g_getMetadataCalls = 0;
}

}  // namespace host_standin::NodeCallbacks
