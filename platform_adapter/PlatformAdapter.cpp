#include "platform_adapter/PlatformAdapter.h"

namespace QxNimb::Platform {

PlatformAdapter::PlatformAdapter() = default;

PlatformAdapter::~PlatformAdapter() = default;

PlatformAdapter* PlatformAdapter::GetInstance()
{
    // Never destroyed: the host may still hold the adapter while the process exits.
    static PlatformAdapter* const instance = new PlatformAdapter();
    return instance;
}

Utils::CommonUtils* PlatformAdapter::GetCommonUtils()
{
    return Utils::CommonUtils::GetInstance();
}

}  // namespace QxNimb::Platform
