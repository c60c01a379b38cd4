// The host stand-in's vendor-tag registry: (section, tag name) -> run-time id.
//
// Every pair gets an id on first use that stays the same for the life of the
// process (the library caches ids in process-wide statics). Ids never carry the
// request or static metadata flags (bits 27..30). Lookups of chosen pairs, or of
// every pair, can be made to fail.
#ifndef HOST_STANDIN_VENDORTAGREGISTRY_H
#define HOST_STANDIN_VENDORTAGREGISTRY_H

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace host_standin {

class VendorTagRegistry {
public:
    static VendorTagRegistry& Instance();

    // The stable id of (section, name), assigned on first use.
    uint32_t Id(const std::string& section, const std::string& name);

    // Makes lookups of (section, name) fail (result -1, id untouched), or succeed again.
    void SetLookupFails(const std::string& section, const std::string& name, bool fails);
    // Makes every lookup fail, or restores normal behaviour.
    void SetAllLookupsFail(bool fails);

    // The host's LookupVendorTag: writes the id and returns 0, or returns -1.
    static int LookupVendorTag(const char* pSectionName, const char* pTagName, uint32_t* pTagId);

    // Number of LookupVendorTag calls so far.
    uint64_t LookupCount() const;

private:
    VendorTagRegistry() = default;

    mutable std::mutex m_mutex;
    std::map<std::pair<std::string, std::string>, uint32_t> m_ids;
    std::set<std::pair<std::string, std::string>> m_failing;
    bool m_allFail = false;
    uint64_t m_lookups = 0;
};

}  // namespace host_standin

#endif
