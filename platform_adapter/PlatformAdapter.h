// The library's front door: the process-wide adapter and its utility registry.
#ifndef PLATFORM_ADAPTER_PLATFORMADAPTER_H
#define PLATFORM_ADAPTER_PLATFORMADAPTER_H

#include "platform_adapter/CommonUtils.h"
#include "platform_adapter/Export.h"

namespace QxNimb::Platform {

class PA_EXPORT PlatformAdapter {
public:
    // The process-wide adapter, created on the first call and never destroyed.
    static PlatformAdapter* GetInstance();

    // The process-wide registry; the same object as CommonUtils::GetInstance().
    Utils::CommonUtils* GetCommonUtils();

    virtual ~PlatformAdapter();

    PlatformAdapter(const PlatformAdapter&) = delete;
    PlatformAdapter& operator=(const PlatformAdapter&) = delete;

private:
    PA_HIDDEN PlatformAdapter();
};

}  // namespace QxNimb::Platform

#endif
