// The stand-in's definitions of the host singletons NIMBProxy and NIMBCapability.
#include "host_standin/HostProxy.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <utility>

#include "host_standin/VendorTagRegistry.h"
#include "platform_adapter/utils/host/NIMBCapability.h"
#include "platform_adapter/utils/host/NIMBProxy.h"

namespace host_standin {

namespace {

std::atomic<bool> g_getTagOpsPresent{true};
std::atomic<bool> g_lookupVendorTagPresent{true};
std::atomic<int> g_lensFacing{0};
std::atomic<bool> g_cameraFlag{false};
std::atomic<int> g_sceneMode{0};
// A test's hook, called at the start of a host member; empty for none.
class MemberHook {
public:
    // The flag and the hook change under one lock, while Run first reads the flag without it.
    void Set(std::function<void()> hook)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_set = static_cast<bool>(hook);
        m_hook = std::move(hook);
    }
    // Calls a copy of the hook, so that it may replace itself.
    void Run()
    {
        // Without a hook the call costs one atomic load, with no lock and no copy. A hook set just
        // after this load is first seen by the next call.
        if (!m_set.load()) {
            return;
        }
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            hook = m_hook;
        }
        // Set may have emptied the hook between the flag check and the copy, and calling an empty
        // std::function throws.
        if (hook) {
            hook();
        }
    }

private:
    std::mutex m_mutex;
    std::function<void()> m_hook;
    std::atomic<bool> m_set{false};
};

MemberHook g_cameraFlagHook;
MemberHook g_sceneModeHook;

void FillCustomEntry(CamxCustomEntry* pTable)
{
    if (pTable != nullptr) {
        pTable->LookupVendorTag = &VendorTagRegistry::LookupVendorTag;
    }
}

void FillTagOps(ChiTagOps* pTagOps)
{
    // With the switch off the field is left as it was rather than nulled, so the entry reads as
    // null only if the caller zeroed the table beforehand.
    if (pTagOps != nullptr && g_lookupVendorTagPresent.load()) {
        pTagOps->LookupVendorTag = &VendorTagRegistry::LookupVendorTag;
    }
}

void FillChiContextOps(ChiContextOps* pOps)
{
    if (pOps != nullptr && g_getTagOpsPresent.load()) {
        pOps->GetTagOps = &FillTagOps;
    }
}

// Built on first use and shared by GetInstance and the filler setters, so a pointer obtained
// earlier sees later changes.
NIMBProxy& ProxyObject()
{
    static NIMBProxy proxy{&FillCustomEntry, &FillChiContextOps};
    return proxy;
}

}  // namespace

void Proxy::SetCustomEntryFiller(bool present)
{
    ProxyObject().LoadCustomEntry = present ? &FillCustomEntry : nullptr;
}

void Proxy::SetChiContextOpsFiller(bool present)
{
    ProxyObject().LoadChiContextOps = present ? &FillChiContextOps : nullptr;
}

void Proxy::SetTagOpsEntries(bool getTagOpsPresent, bool lookupVendorTagPresent)
{
    // Both switches are read when the fillers run, so a table filled earlier keeps its entries.
    // Withholding GetTagOps also hides the LookupVendorTag entry from callers that reach it
    // through ChiContextOps.
    g_getTagOpsPresent = getTagOpsPresent;
    g_lookupVendorTagPresent = lookupVendorTagPresent;
}

void Proxy::SetLensFacing(int lensFacing)
{
    g_lensFacing = lensFacing;
}

void Capability::SetTaviqCameraFlag(bool flag)
{
    g_cameraFlag = flag;
}

void Capability::SetSceneMode(int sceneMode)
{
    g_sceneMode = sceneMode;
}

void Capability::SetCameraFlagHook(std::function<void()> hook)
{
    g_cameraFlagHook.Set(std::move(hook));
}

void Capability::SetSceneModeHook(std::function<void()> hook)
{
    g_sceneModeHook.Set(std::move(hook));
}

}  // namespace host_standin

NIMBProxy* NIMBProxy::GetInstance()
{
    return &host_standin::ProxyObject();
}

int NIMBProxy::GetLensFacing()
{
    return host_standin::g_lensFacing.load();
}

NIMBCapability* NIMBCapability::GetInstance()
{
    static NIMBCapability capability;
    return &capability;
}

bool NIMBCapability::GetTaviqCameraFlag() const
{
    // The hook runs before the load, so a flag it sets is what this same call returns, and an
    // exception it throws leaves through here.
    host_standin::g_cameraFlagHook.Run();
    return host_standin::g_cameraFlag.load();
}

int NIMBCapability::GetSceneMode() const
{
    host_standin::g_sceneModeHook.Run();
    return host_standin::g_sceneMode.load();
}
