// CamX's own log, used for a few JPEG errors (defined by the host process).
#ifndef PLATFORM_ADAPTER_UTILS_HOST_CAMXLOG_H
#define PLATFORM_ADAPTER_UTILS_HOST_CAMXLOG_H

#include <cstdint>

#include "platform_adapter/Export.h"

namespace CamX {

class PA_HOST_API Log {
public:
    static void LogSystem(uint32_t group, const char* pLevel, int value, const char* pFormat, ...)
        __attribute__((format(printf, 4, 5)));
    static const char* GetFileName(const char* pFilePath);
    static const char* GroupToString(uint32_t group);
};

}  // namespace CamX

#endif
