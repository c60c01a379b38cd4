// Reaches the registry and one bounds-checked routine through the installed headers.
#include "bounds_checked/bounds_checked.h"
#include "platform_adapter/PlatformAdapter.h"

extern "C" int CameraModuleOpen(char* text, size_t size)
{
    QxNimb::Platform::PlatformAdapter* adapter = QxNimb::Platform::PlatformAdapter::GetInstance();
    if (adapter == nullptr || adapter->GetCommonUtils() == nullptr) {
        return -1;
    }
    return snprintf_s(text, size, size - 1, "%s", "opened");
}
