// The host record of callables that FDUtils::InitializeCmd receives and keeps.
#ifndef PLATFORM_ADAPTER_UTILS_FACE_FDREGISTEREDFUNCS_H
#define PLATFORM_ADAPTER_UTILS_FACE_FDREGISTEREDFUNCS_H

#include <functional>

#include "platform_adapter/utils/host/HostCallables.h"

namespace QxNimb::Platform::Utils {

// Four callables in this order (the host's layout; the member offsets are pinned
// by tests, std::function not being a standard-layout type). Empty members are
// never called.
struct FDRegisteredFuncs {
    GetDataListFunc getDataList;             // reads request metadata
    std::function<int()> getZoomSourceMode;  // asked only when hasZoomSourceMode answers true
    std::function<bool()> hasZoomSourceMode;
    WriteDataListFunc WriteDataList;         // writes request metadata
};

}  // namespace QxNimb::Platform::Utils

#endif
