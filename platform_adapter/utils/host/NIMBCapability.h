// The host's capability singleton (defined by the host process).
#ifndef PLATFORM_ADAPTER_UTILS_HOST_NIMBCAPABILITY_H
#define PLATFORM_ADAPTER_UTILS_HOST_NIMBCAPABILITY_H

#include "platform_adapter/Export.h"

class PA_HOST_API NIMBCapability {
public:
    // The process-wide capability object; never null.
    static NIMBCapability* GetInstance();

    bool GetTaviqCameraFlag() const;
    int GetSceneMode() const;
};

#endif
