// The example host: plays the host camera framework with the host stand-in and
// drives the library through PlatformAdapter and CommonUtils, printing each call.
#include <cstdio>

#include "platform_adapter/PlatformAdapter.h"
#include "tools/example_host/Sessions.h"

int main()
{
    QxNimb::Platform::PlatformAdapter* adapter = QxNimb::Platform::PlatformAdapter::GetInstance();
    QxNimb::Platform::Utils::CommonUtils* registry = adapter->GetCommonUtils();
    std::printf("PlatformAdapter %p, CommonUtils %p\n", static_cast<void*>(adapter), static_cast<void*>(registry));
    example_host::RunImageBufferSession(*registry);
    example_host::RunFaceSession(*registry);
    example_host::RunJpegSession(*registry);
    example_host::RunIfeSession(*registry);
    example_host::RunEisSession(*registry);
    return 0;
}
