// The registry's forwarding cost: CommonUtils::Execute against a direct virtual
// call on a held utility, single-threaded and with threads on separate keys.
#include <benchmark/benchmark.h>

#include "platform_adapter/CommonUtils.h"
#include "platform_adapter/utils/image_buffer/ImageBufferUtils.h"

namespace {

using QxNimb::Platform::Utils::CommonUtils;
using QxNimb::Platform::Utils::ImageBufferSizeParams;
using QxNimb::Platform::Utils::UTILS_TYPE_IMAGE_BUFFER;

// The size command on a record whose keep flag is set: the utility runs its
// checks and asks the host for the camera flag, then keeps the size.
struct Request {
    uint64_t size = 1000;
    uint32_t reduce = 1;
    uint32_t keep = 1;
    ImageBufferSizeParams params{&reduce, &size, &keep};
};

unsigned long KeyOf(const benchmark::State& state)
{
    return 0xB000 + static_cast<unsigned long>(state.thread_index());
}

void DirectCall(benchmark::State& state)
{
    auto utils = CommonUtils::GetInstance()->GetIUtils(UTILS_TYPE_IMAGE_BUFFER, KeyOf(state));
    Request request;
    for (auto _ : state) {
        utils->ExecuteCmd(&request.params, 0);
        benchmark::DoNotOptimize(request.size);
    }
}

void RegistryExecute(benchmark::State& state)
{
    CommonUtils& registry = *CommonUtils::GetInstance();
    const unsigned long key = KeyOf(state);
    Request request;
    for (auto _ : state) {
        registry.Execute(&request.params, UTILS_TYPE_IMAGE_BUFFER, 0, key);
        benchmark::DoNotOptimize(request.size);
    }
}

BENCHMARK(DirectCall)->Name("registry:direct")->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(RegistryExecute)->Name("registry:Execute")->ThreadRange(1, 8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
