#include "tag_relation/TagMapRelation.h"

#include <cstdint>
#include <mutex>
#include <new>

#include "platform_adapter/detail/Log.h"
#include "platform_adapter/detail/NeverDestroyed.h"
#include "platform_adapter/utils/host/CamxCustomEntry.h"
#include "platform_adapter/utils/host/NIMBProxy.h"
#include "tag_relation/detail/InnerEnumTables.h"
#include "tag_relation/detail/SectionRelationRecords.h"

namespace ZrCamera {

namespace {

constexpr char kTag[] = "ChiX";

// The instance holder and the mutex that guards it, built on first use and
// never destroyed, so a host thread still converting ids while the process
// exits finds them intact. The holder keeps only a complete relation.
struct InstanceState {
    std::mutex mutex;
    std::shared_ptr<TagMapRelation> holder;
};

InstanceState& State()
{
    static QxNimb::Platform::detail::NeverDestroyed<InstanceState> state;
    return state.Get();
}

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
    m_complete = MakeQcomSectionRelation();
}

std::shared_ptr<TagMapRelation> TagMapRelation::Instance()
{
    InstanceState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.holder) {
        return state.holder;
    }
    std::shared_ptr<TagMapRelation> created;
    try {
        created = std::make_shared<TagMapRelation>(ConstructionKey{});
    } catch (const std::bad_alloc&) {
        PA_LOGE(kTag, "Instance", "%s<%d>: out of memory creating the tag relation");
        return nullptr;
    }
    // A relation with a failed lookup is not kept: one transient host failure
    // would otherwise misdirect every later conversion of its range.
    if (created->m_complete) {
        state.holder = created;
    }
    return created;
}

bool TagMapRelation::MakeQcomSectionRelation()
{
    const LookupVendorTagFunc lookupVendorTag = LoadTagLookup();
    if (lookupVendorTag == nullptr) {
        PA_LOGE(kTag, "MakeQcomSectionRelation", "%s<%d>: tag operations unavailable, every section range maps from 0");
    }
    bool complete = lookupVendorTag != nullptr;
    m_sectionRelation.reserve(detail::kSectionRelationCount);
    for (const detail::SectionRelationRecord& record : detail::kSectionRelationRecords) {
        const uint32_t id = record.ss;
        uint32_t tagId = 0;
        PA_LOGD(kTag, "MakeQcomSectionRelation", "%s<%d>: sectionid:%#x,name:%s, ss:%#x, se:%#x, id:%#x, name:%s, ",
                record.sectionid, record.name, record.ss, record.se, id, record.tagName);
        if (lookupVendorTag != nullptr && lookupVendorTag(record.name, record.tagName, &tagId) != 0) {
            complete = false;
        }
        m_sectionRelation.emplace_back(tagId, record.ss, static_cast<int>(record.se - record.ss));
    }
    return complete;
}

unsigned int TagMapRelation::ConvertInnerEnum2OutEnum(unsigned int innerId) const
{
    if (innerId < detail::kInnerEnumLowBase + detail::kInnerEnumTableSize) {
        return detail::kInnerEnumToOutLow[innerId - detail::kInnerEnumLowBase];
    }
    if ((innerId & kHighTableMask) == detail::kInnerEnumHighBase) {
        return detail::kInnerEnumToOutHigh[innerId - detail::kInnerEnumHighBase];
    }
    for (const auto& [outBase, innerStart, count] : m_sectionRelation) {
        // Unsigned distance from the range start: no overflow at the top of the id space.
        if (innerId >= innerStart && innerId - innerStart < static_cast<unsigned int>(count)) {
            return innerId - innerStart + outBase;
        }
    }
    return innerId;
}

}  // namespace ZrCamera
