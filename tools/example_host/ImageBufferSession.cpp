#include <cinttypes>
#include <cstdio>

#include "host_standin/HostProxy.h"
#include "platform_adapter/utils/image_buffer/ImageBufferUtils.h"
#include "tools/example_host/Sessions.h"

namespace example_host {

using QxNimb::Platform::Utils::ImageBufferSizeParams;
using QxNimb::Platform::Utils::UTILS_TYPE_IMAGE_BUFFER;

void RunImageBufferSession(QxNimb::Platform::Utils::CommonUtils& registry)
{
    constexpr unsigned long kCamera = 0xCA0;
    std::printf("\n== Image buffer sizes (type %d, camera instance %#lx)\n", UTILS_TYPE_IMAGE_BUFFER, kCamera);
    struct Request {
        uint64_t size;
        uint32_t reduce;
        uint32_t keep;
        bool cameraFlag;
    };
    // The second row has reduce equal to size. The third size is 2 to the power 32, one more than
    // uint32_t can hold, with reduce at that type's maximum. The last two rows repeat the first
    // with only keep or the camera flag changed.
    const Request requests[] = {
        // clang-format off
        {1000, 200, 0, false},
        {200, 200, 0, false},
        {4294967296ULL, 4294967295U, 0, false},
        {1000, 200, 1, false},
        {1000, 200, 0, true},
        // clang-format on
    };
    for (const Request& request : requests) {
        host_standin::Capability::SetTaviqCameraFlag(request.cameraFlag);
        uint64_t size = request.size;
        uint32_t reduce = request.reduce;
        uint32_t keep = request.keep;
        ImageBufferSizeParams params{&reduce, &size, &keep};
        registry.Execute(&params, UTILS_TYPE_IMAGE_BUFFER, 0, kCamera);
        std::printf("  Execute(size %" PRIu64 ", reduce %u, keep %u, camera flag %d) -> size %" PRIu64 "%s\n",
                    request.size, request.reduce, request.keep, request.cameraFlag, size,
                    size == request.size ? " (unchanged)" : "");
    }
    host_standin::Capability::SetTaviqCameraFlag(false);
    registry.UnInitialize(UTILS_TYPE_IMAGE_BUFFER, kCamera);
    std::printf("  UnInitialize(%d, %#lx)\n", UTILS_TYPE_IMAGE_BUFFER, kCamera);
}

}  // namespace example_host
