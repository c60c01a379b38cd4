#include "platform_adapter/PlatformAdapter.h"

#include <new>

namespace QxNimb::Platform {

PlatformAdapter::PlatformAdapter() = default;

PlatformAdapter::~PlatformAdapter() = default;

PlatformAdapter* PlatformAdapter::GetInstance()
{
    // Built in static storage, so the first call allocates nothing and cannot
    // fail, and never destroyed: host threads may still call it while the
    // process exits.
    alignas(PlatformAdapter) static unsigned char storage[sizeof(PlatformAdapter)];
    static PlatformAdapter* const instance = new (storage) PlatformAdapter();
    return instance;
}

Utils::CommonUtils* PlatformAdapter::GetCommonUtils()
{
    return Utils::CommonUtils::GetInstance();
}

}  // namespace QxNimb::Platform
