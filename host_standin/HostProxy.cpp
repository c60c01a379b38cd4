// The stand-in's definitions of the host singletons NIMBProxy and NIMBCapability.
#include "host_standin/HostProxy.h"

#include <atomic>
#include <cstring>
#include <mutex>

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
std::mutex g_hookMutex;
std::function<void()> g_cameraFlagHook;
std::atomic<bool> g_hasCameraFlagHook{false};

void FillCustomEntry(CamxCustomEntry* pTable)
{
    if (pTable != nullptr) {
        pTable->LookupVendorTag = &VendorTagRegistry::LookupVendorTag;
    }
}

void FillTagOps(ChiTagOps* pTagOps)
{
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
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hasCameraFlagHook = static_cast<bool>(hook);
    g_cameraFlagHook = std::move(hook);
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
    if (host_standin::g_hasCameraFlagHook.load()) {
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> lock(host_standin::g_hookMutex);
            hook = host_standin::g_cameraFlagHook;
        }
        if (hook) {
            hook();
        }
    }
    return host_standin::g_cameraFlag.load();
}

int NIMBCapability::GetSceneMode() const
{
    return host_standin::g_sceneMode.load();
}
