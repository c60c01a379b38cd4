// The host record of callables that FDUtils::InitializeCmd receives and keeps.
#ifndef PLATFORM_ADAPTER_UTILS_FACE_FDREGISTEREDFUNCS_H
#define PLATFORM_ADAPTER_UTILS_FACE_FDREGISTEREDFUNCS_H

#include <cstddef>
#include <functional>

#include "platform_adapter/utils/host/HostCallables.h"
#include "platform_adapter/utils/host/NaturalLayout.h"

namespace QxNimb::Platform::Utils {

// Four callables in this order (the host's layout). Empty members are never called.
struct FDRegisteredFuncs {
    GetDataListFunc getDataList;             // reads request metadata
    std::function<int()> getZoomSourceMode;  // asked only when hasZoomSourceMode answers true
    std::function<bool()> hasZoomSourceMode;
    WriteDataListFunc WriteDataList;  // writes request metadata
};
using FDRegisteredFuncsLayout =
    NaturalLayout<GetDataListFunc, std::function<int()>, std::function<bool()>, WriteDataListFunc>;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(FDRegisteredFuncs, getDataList) == FDRegisteredFuncsLayout::Offset(0), "host layout");
static_assert(offsetof(FDRegisteredFuncs, getZoomSourceMode) == FDRegisteredFuncsLayout::Offset(1), "host layout");
static_assert(offsetof(FDRegisteredFuncs, hasZoomSourceMode) == FDRegisteredFuncsLayout::Offset(2), "host layout");
static_assert(offsetof(FDRegisteredFuncs, WriteDataList) == FDRegisteredFuncsLayout::Offset(3), "host layout");
#pragma GCC diagnostic pop
static_assert(sizeof(FDRegisteredFuncs) == FDRegisteredFuncsLayout::Size(), "host layout");
static_assert(alignof(FDRegisteredFuncs) == FDRegisteredFuncsLayout::Alignment(), "host layout");

}  // namespace QxNimb::Platform::Utils

#endif
