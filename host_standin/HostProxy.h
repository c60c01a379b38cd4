// Control of the stand-in's NIMBProxy and NIMBCapability singletons.
#ifndef HOST_STANDIN_HOSTPROXY_H
#define HOST_STANDIN_HOSTPROXY_H

#include <functional>

namespace host_standin {

namespace Proxy {
// Makes NIMBProxy::LoadCustomEntry present (the default) or null.
void SetCustomEntryFiller(bool present);
// Makes NIMBProxy::LoadChiContextOps present (the default) or null.
void SetChiContextOpsFiller(bool present);
// Makes the filled ChiContextOps carry no GetTagOps entry, or the filled
// ChiTagOps no LookupVendorTag entry.
void SetTagOpsEntries(bool getTagOpsPresent, bool lookupVendorTagPresent);
// The value NIMBProxy::GetLensFacing() answers (0 by default).
void SetLensFacing(int lensFacing);
}  // namespace Proxy

namespace Capability {
// What NIMBCapability answers (false and 0 by default).
void SetTaviqCameraFlag(bool flag);
void SetSceneMode(int sceneMode);
// Called at the start of every GetTaviqCameraFlag() (lets a test hold a utility
// inside a command). Empty to remove.
void SetCameraFlagHook(std::function<void()> hook);
// Called at the start of every GetSceneMode() (lets a test make the host throw).
// Empty to remove.
void SetSceneModeHook(std::function<void()> hook);
}  // namespace Capability

}  // namespace host_standin

#endif
