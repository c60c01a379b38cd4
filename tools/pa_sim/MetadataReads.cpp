/*
 * Notes each tag id passed to the wrapped getter in one process-wide list, then turns those notes
 * into named rows for the report. RecordingReads appends under the mutex and TakeMetadataReads
 * empties the list under the same one, so reads belong to a run only if the list is drained
 * between runs. A MetadataReadNames maps ids without flags back to section and name; Describe
 * takes values from the scenario's entries, not from the bytes the host returned. Unread works the
 * other way round, from entries to the ids that were read.
 */
#include "tools/pa_sim/MetadataReads.h"

#include <algorithm>
#include <mutex>

#include "host_standin/MetadataStore.h"
#include "host_standin/VendorTagRegistry.h"
#include "tools/pa_sim/MetadataTags.h"
#include "tools/pa_sim/ScenarioLoader.h"
#include "tools/pa_sim/TextFormat.h"

namespace pa_sim {

namespace {

using host_standin::MetadataStore;
using host_standin::Scope;

struct ReadLog {
    std::mutex mutex;
    std::vector<MetadataRead> reads;
};

ReadLog& Log()
{
    // Built on the first call, which C++ makes thread-safe, so a wrapper may record from several
    // threads at once.
    static ReadLog log;
    return log;
}

// Tags the host itself publishes during a command, by name, with what the report shows for them.
struct HostTag {
    const char* section;
    const char* name;
    const char* shown;
};
constexpr HostTag kHostTags[] = {
    {kCaptureSection, "taviqFaceRects", "(the face list the host published)"},
};

}  // namespace

GetDataListFunc RecordingReads(GetDataListFunc inner)
{
    return [inner](uint32_t* pTagIds, void** ppData, uint64_t* pCounts, uint32_t tagCount, uint32_t a, uint32_t b) {
        // The inner call comes first because it fills `ppData`; whether a tag was found is judged
        // from its pointer afterwards, not from `result`.
        const int result = inner(pTagIds, ppData, pCounts, tagCount, a, b);
        if (pTagIds != nullptr && ppData != nullptr) {
            std::lock_guard<std::mutex> lock(Log().mutex);
            for (uint32_t i = 0; i < tagCount; ++i) {
                Log().reads.push_back(MetadataRead{pTagIds[i], ppData[i] != nullptr});
            }
        }
        return result;
    };
}

std::vector<MetadataRead> TakeMetadataReads()
{
    std::lock_guard<std::mutex> lock(Log().mutex);
    std::vector<MetadataRead> reads;
    // Swapping under the lock empties the shared list in the same step, so a read noted meanwhile
    // lands in the next batch instead of being lost.
    reads.swap(Log().reads);
    return reads;
}

MetadataReadNames::MetadataReadNames()
{
    for (const std::string& section : KnownSections()) {
        for (const std::string& name : TagNames(section)) {
            // The dereference relies on `name` coming from TagNames, which walks the same table
            // that FindAndroidTag searches. Vendor ids are assigned at run time, so they are asked
            // of the registry.
            const uint32_t id = section == kAndroidSection
                                    ? FindAndroidTag(name)->id
                                    : host_standin::VendorTagRegistry::Instance().Id(section, name);
            m_known.push_back(Known{id, section, name, ""});
        }
    }
    // Added last: find_if in Describe stops at the first match, so a scenario tag with the same id
    // would win over a host tag.
    for (const HostTag& tag : kHostTags) {
        m_known.push_back(Known{host_standin::VendorTagRegistry::Instance().Id(tag.section, tag.name), tag.section,
                                tag.name, tag.shown});
    }
}

std::vector<ReadValue> MetadataReadNames::Describe(const std::vector<MetadataRead>& reads,
                                                   const std::vector<MetadataEntry>& request,
                                                   const std::vector<MetadataEntry>& device) const
{
    std::vector<ReadValue> described;
    for (const MetadataRead& read : reads) {
        // The id as passed carries flags that tell the scope; they are split off here because
        // `m_known` holds ids without them.
        const uint32_t id = MetadataStore::BaseId(read.tagId);
        const bool fromStatic = MetadataStore::ScopeOf(read.tagId) == Scope::Static;
        const auto known = std::find_if(m_known.begin(), m_known.end(), [id](const Known& k) { return k.id == id; });
        ReadValue value;
        value.scope = fromStatic ? "static" : "request";
        value.tag = known == m_known.end()              ? HexText(id, 8)
                    : known->section == kAndroidSection ? known->name
                                                        : known->section + "/" + known->name;
        // Scope is part of the key: a tag read twice from the request gives one row, but read from
        // the request and from static metadata it gives two. The first read settles the row's
        // value.
        const bool seen = std::any_of(described.begin(), described.end(), [&value](const ReadValue& earlier) {
            return earlier.tag == value.tag && earlier.scope == value.scope;
        });
        if (seen) {
            continue;
        }
        // A tag that was not found skips this block and keeps the default JSON null.
        if (read.found) {
            const MetadataEntry* entry =
                known == m_known.end() ? nullptr
                                       : FindMetadataEntry(fromStatic ? device : request, known->section, known->name);
            // A value the host or the library wrote during the request has no scenario form.
            value.value = entry != nullptr ? entry->shown
                          : known != m_known.end() && !known->shown.empty()
                              ? nlohmann::json(known->shown)
                              : nlohmann::json("(written by the library)");
        }
        described.push_back(std::move(value));
    }
    return described;
}

std::vector<std::string> MetadataReadNames::Unread(const std::set<uint32_t>& readIds,
                                                   const std::vector<MetadataEntry>& entries)
{
    std::vector<std::string> unread;
    for (const MetadataEntry& entry : entries) {
        const bool android = entry.section == kAndroidSection;
        const uint32_t id =
            android ? entry.androidId : host_standin::VendorTagRegistry::Instance().Id(entry.section, entry.name);
        if (readIds.count(id) == 0) {
            unread.push_back(android ? entry.name : entry.section + "/" + entry.name);
        }
    }
    return unread;
}

}  // namespace pa_sim
