// Callgrind driver: `registry_callgrind GROUP direct|registry CALLS` runs one
// registry case CALLS times (bench/CallgrindDriver.h): `direct` is a virtual
// call on a utility the caller holds, `registry` the same command through
// CommonUtils::Execute on an existing entry.
#include <memory>

#include "bench/CallgrindDriver.h"
#include "platform_adapter/CommonUtils.h"
#include "platform_adapter/utils/image_buffer/ImageBufferUtils.h"

namespace {

using QxNimb::Platform::Utils::CommonUtils;
using QxNimb::Platform::Utils::ImageBufferSizeParams;
using QxNimb::Platform::Utils::UTILS_TYPE_IMAGE_BUFFER;
using QxNimb::Platform::Utils::UtilsBase;

constexpr unsigned long kKey = 0xB000;
constexpr int kSizeCommand = 0;

// The size command on a record whose keep flag is set, as in registry_bench.
struct Request {
    uint64_t size = 1000;
    uint32_t reduce = 1;
    uint32_t keep = 1;
    ImageBufferSizeParams params{&reduce, &size, &keep};
};

using Call = void (*)(CommonUtils& registry, UtilsBase& utils, Request& request);

struct RegistryCase {
    const char* group;
    Call direct;
    Call registry;
};

// One row per registry form; `direct` is what the form forwards to.
constexpr RegistryCase kRegistryCases[] = {
    {"Execute_key",
     [](CommonUtils&, UtilsBase& utils, Request& request) { utils.ExecuteCmd(&request.params, kSizeCommand); },
     [](CommonUtils& registry, UtilsBase&, Request& request) {
         registry.Execute(&request.params, UTILS_TYPE_IMAGE_BUFFER, kSizeCommand, kKey);
     }},
    {"Execute_type",
     [](CommonUtils&, UtilsBase& utils, Request& request) { utils.ExecuteCmd(&request.params, kSizeCommand); },
     [](CommonUtils& registry, UtilsBase&, Request& request) {
         registry.Execute(&request.params, UTILS_TYPE_IMAGE_BUFFER, kSizeCommand);
     }},
};

__attribute__((noinline)) uint64_t MeasuredCalls(Call call, CommonUtils& registry, UtilsBase& utils, long calls)
{
    Request request;
    uint64_t total = 0;
    for (long i = 0; i < calls; ++i) {
        call(registry, utils, request);
        total += request.size;
    }
    return total;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench_driver::RunCallgrindDriver(
        argc, argv, kRegistryCases, "direct", "registry", [](const RegistryCase& row, bool direct, long calls) {
            CommonUtils& registry = *CommonUtils::GetInstance();
            // Both entries exist before the measured calls, as on a camera in use.
            std::shared_ptr<UtilsBase> utils = registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER, kKey);
            registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER);
            return MeasuredCalls(direct ? row.direct : row.registry, registry, *utils, calls);
        });
}
