#include "tag_relation/TagMapRelation.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <tuple>
#include <vector>

#include "platform_adapter/detail/Log.h"
#include "platform_adapter/utils/host/CamxCustomEntry.h"
#include "platform_adapter/utils/host/NIMBProxy.h"
#include "tag_relation/detail/InnerEnumTables.h"
#include "tag_relation/detail/SectionRelationRecords.h"

namespace ZrCamera {

namespace {

constexpr char kTag[] = "ChiX";

// The load-time objects, created in this order when the library is loaded and
// destroyed in reverse order when it is unloaded.
std::mutex gInstanceMutex;
std::shared_ptr<TagMapRelation> gInstanceHolder;
// (outBase, innerStart, count) per range, in record order; filled once.
std::vector<std::tuple<unsigned int, unsigned int, int>> gSectionRelation;

constexpr uint32_t kHighTableMask = 0xFFFFF000;

// The host's LookupVendorTag through its operations tables, or null when the
// proxy has no filler or a table lacks its entry.
LookupVendorTagFunc LoadTagLookup()
{
    ChiContextOps contextOps{};
    ChiTagOps tagOps{};
    NIMBProxy* proxy = NIMBProxy::GetInstance();
    if (proxy->LoadChiContextOps == nullptr) {
        return nullptr;
    }
    proxy->LoadChiContextOps(&contextOps);
    if (contextOps.GetTagOps == nullptr) {
        return nullptr;
    }
    contextOps.GetTagOps(&tagOps);
    return tagOps.LookupVendorTag;
}

}  // namespace

TagMapRelation::TagMapRelation(ConstructionKey)
{
    MakeQcomSectionRelation();
}

std::shared_ptr<TagMapRelation> TagMapRelation::Instance()
{
    std::lock_guard<std::mutex> lock(gInstanceMutex);
    if (!gInstanceHolder) {
        try {
            gInstanceHolder = std::make_shared<TagMapRelation>(ConstructionKey{});
        } catch (const std::bad_alloc&) {
            PA_LOGE(kTag, "Instance", "%s<%d>: out of memory creating the tag relation");
            return nullptr;
        }
    }
    return gInstanceHolder;
}

void TagMapRelation::MakeQcomSectionRelation()
{
    const LookupVendorTagFunc lookupVendorTag = LoadTagLookup();
    if (lookupVendorTag == nullptr) {
        PA_LOGE(kTag, "MakeQcomSectionRelation",
                "%s<%d>: tag operations unavailable, every section range maps from 0");
    }
    gSectionRelation.reserve(detail::kSectionRelationCount);
    for (const detail::SectionRelationRecord& record : detail::kSectionRelationRecords) {
        const uint32_t id = record.ss;
        uint32_t tagId = 0;
        PA_LOGD(kTag, "MakeQcomSectionRelation",
                "%s<%d>: sectionid:%#x,name:%s, ss:%#x, se:%#x, id:%#x, name:%s, ", record.sectionid, record.name,
                record.ss, record.se, id, record.tagName);
        if (lookupVendorTag != nullptr) {
            lookupVendorTag(record.name, record.tagName, &tagId);
        }
        gSectionRelation.emplace_back(tagId, record.ss, static_cast<int>(record.se - record.ss));
    }
}

unsigned int TagMapRelation::ConvertInnerEnum2OutEnum(unsigned int innerId) const
{
    if (innerId < detail::kInnerEnumLowBase + detail::kInnerEnumTableSize) {
        return detail::kInnerEnumToOutLow[innerId - detail::kInnerEnumLowBase];
    }
    if ((innerId & kHighTableMask) == detail::kInnerEnumHighBase) {
        return detail::kInnerEnumToOutHigh[innerId - detail::kInnerEnumHighBase];
    }
    for (const auto& [outBase, innerStart, count] : gSectionRelation) {
        // Unsigned distance from the range start: no overflow at the top of the id space.
        if (innerId >= innerStart && innerId - innerStart < static_cast<unsigned int>(count)) {
            return innerId - innerStart + outBase;
        }
    }
    return innerId;
}

}  // namespace ZrCamera
