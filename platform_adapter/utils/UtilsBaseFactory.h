// Turns a utility type code into a new utility object.
#ifndef PLATFORM_ADAPTER_UTILS_UTILSBASEFACTORY_H
#define PLATFORM_ADAPTER_UTILS_UTILSBASEFACTORY_H

#include <memory>

#include "platform_adapter/Export.h"
#include "platform_adapter/utils/UtilsBase.h"

namespace QxNimb::Platform::Utils {

class PA_EXPORT UtilsBaseFactory {
public:
    // A new object for a valid code; an empty pointer (and an ERROR line) otherwise.
    // Keeps no state: every call creates a new object.
    static std::shared_ptr<UtilsBase> CreateUtils(int utilsType);
};

}  // namespace QxNimb::Platform::Utils

#endif
