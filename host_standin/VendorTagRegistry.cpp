#include "host_standin/VendorTagRegistry.h"

namespace host_standin {

namespace {
// Vendor tag ids start in the vendor range; bits 27..30 stay clear so that the
// metadata flags can be OR-ed in and stripped again.
constexpr uint32_t kFirstVendorTagId = 0x80010000;
}  // namespace

VendorTagRegistry& VendorTagRegistry::Instance()
{
    // Never destroyed, as a host's services outlive the threads that call them.
    static VendorTagRegistry& registry = *new VendorTagRegistry();
    return registry;
}

uint32_t VendorTagRegistry::Id(const std::string& section, const std::string& name)
{
    return IdOf(KeyView(section, name));
}

uint32_t VendorTagRegistry::IdOf(const KeyView& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_ids.find(key);
    if (found != m_ids.end()) {
        return found->second;
    }
    const uint32_t id = kFirstVendorTagId + static_cast<uint32_t>(m_ids.size());
    m_ids.emplace(Key(key.first, key.second), id);
    return id;
}

void VendorTagRegistry::SetLookupFails(const std::string& section, const std::string& name, bool fails)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (fails) {
        m_failing.emplace(section, name);
    } else {
        m_failing.erase(std::make_pair(section, name));
    }
}

void VendorTagRegistry::SetAllLookupsFail(bool fails)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_allFail = fails;
}

void VendorTagRegistry::SetLookupHook(LookupHook hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lookupHook = std::move(hook);
}

int VendorTagRegistry::LookupVendorTag(const char* pSectionName, const char* pTagName, uint32_t* pTagId)
{
    VendorTagRegistry& registry = Instance();
    if (pSectionName == nullptr || pTagName == nullptr || pTagId == nullptr) {
        return -1;
    }
    const KeyView key(pSectionName, pTagName);
    LookupHook hook;
    bool fails = false;
    {
        std::lock_guard<std::mutex> lock(registry.m_mutex);
        ++registry.m_lookups;
        hook = registry.m_lookupHook;
        fails = registry.m_allFail || registry.m_failing.count(key) != 0;
    }
    // Run outside the lock: the hook may throw or look tags up itself.
    if (hook) {
        hook(key.first, key.second);
    }
    if (fails) {
        return -1;
    }
    *pTagId = registry.IdOf(key);
    return 0;
}

uint64_t VendorTagRegistry::LookupCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lookups;
}

}  // namespace host_standin
