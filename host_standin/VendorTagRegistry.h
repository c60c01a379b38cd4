// The host stand-in's vendor-tag registry: (section, tag name) -> run-time id.
//
// Every pair gets an id on first use that stays the same for the life of the
// process (the library caches ids in process-wide statics). Ids never carry the
// request or static metadata flags (bits 27..30). Lookups of chosen pairs, or of
// every pair, can be made to fail.
#ifndef HOST_STANDIN_VENDORTAGREGISTRY_H
#define HOST_STANDIN_VENDORTAGREGISTRY_H

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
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
    // Called with the section and tag name at the start of every lookup, after it
    // is counted (lets a test make the host throw). Empty to remove.
    using LookupHook = std::function<void(std::string_view section, std::string_view name)>;
    void SetLookupHook(LookupHook hook);

    // The host's LookupVendorTag: writes the id and returns 0, or returns -1.
    static int LookupVendorTag(const char* pSectionName, const char* pTagName, uint32_t* pTagId);

    // Number of LookupVendorTag calls so far.
    uint64_t LookupCount() const;

private:
    VendorTagRegistry() = default;

    using Key = std::pair<std::string, std::string>;
    using KeyView = std::pair<std::string_view, std::string_view>;
    // Orders keys and views of keys alike, so that a lookup by the host's C
    // strings builds no strings (and allocates nothing once the pair is known).
    struct KeyLess {
        using is_transparent = void;
        static KeyView View(const Key& key) { return KeyView(key.first, key.second); }
        static KeyView View(const KeyView& key) { return key; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const
        {
            return View(a) < View(b);
        }
    };

    uint32_t IdOf(const KeyView& key);

    mutable std::mutex m_mutex;
    std::map<Key, uint32_t, KeyLess> m_ids;
    std::set<Key, KeyLess> m_failing;
    bool m_allFail = false;
    LookupHook m_lookupHook;
    uint64_t m_lookups = 0;
};

}  // namespace host_standin

#endif
