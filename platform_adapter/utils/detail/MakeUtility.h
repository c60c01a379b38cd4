// The one way a utility object is made, shared by every class's Create() and so
// by the factory: an empty pointer and an ERROR line when memory runs out,
// never an exception, whichever of the two entries the host calls.
#ifndef PLATFORM_ADAPTER_UTILS_DETAIL_MAKEUTILITY_H
#define PLATFORM_ADAPTER_UTILS_DETAIL_MAKEUTILITY_H

#include <memory>
#include <new>

#include "platform_adapter/detail/Log.h"

namespace QxNimb::Platform::Utils::detail {

// The factory's log tag; its messages about creating utilities use it.
constexpr char kFactoryLogTag[] = "ISPHVX";

template <typename Utility>
std::shared_ptr<Utility> MakeUtility(int utilsType) noexcept
{
    try {
        return std::make_shared<Utility>();
    } catch (const std::bad_alloc&) {
        PA_LOGE(kFactoryLogTag, "CreateUtils", "%s<%d>: out of memory creating utilsType = %d", utilsType);
        return nullptr;
    }
}

}  // namespace QxNimb::Platform::Utils::detail

#endif
