// The host's EIS configuration component (defined by the host process).
#ifndef PLATFORM_ADAPTER_UTILS_HOST_EISCONFIGMANAGER_H
#define PLATFORM_ADAPTER_UTILS_HOST_EISCONFIGMANAGER_H

#include <string>

#include "platform_adapter/Export.h"

class PA_HOST_API EisConfigManager {
public:
    // The process-wide object; never null.
    static EisConfigManager* GetInstance();

    // True when an offset was found for the keys; it is written into `offset`.
    bool GetS3dOffset(std::string sensorName, std::string accInfo, int& offset);
    bool GetOISOffset(std::string& sensorName, std::string& accInfo, int oisVendorId, int& offset);
};

#endif
