// The registry's lifetime at its edges: a utility removed while its destruction
// calls the registry, and host threads still calling while the process exits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "host_standin/MetadataStore.h"
#include "platform_adapter/PlatformAdapter.h"
#include "platform_adapter/utils/JPEG/JPEGParams.h"
#include "tests/support/FreshProcess.h"

namespace {

using QxNimb::Platform::Utils::CommonUtils;
using QxNimb::Platform::Utils::JPEGInitParams;
using QxNimb::Platform::Utils::UTILS_TYPE_IMAGE_BUFFER;
using QxNimb::Platform::Utils::UTILS_TYPE_JPEG;

// Long enough for any of these calls; a deadlock ends the child with SIGALRM.
constexpr unsigned kDeadlockSeconds = 10;
constexpr unsigned long kJpegKey = 0xB001;
constexpr unsigned long kOtherKey = 0xB002;

// Captured by a host callable; when the last copy goes, it calls the registry,
// as a host object holding a camera session may.
struct RegistryCallerOnDestruction {
    explicit RegistryCallerOnDestruction(bool* pReached) : reached(pReached) {}
    RegistryCallerOnDestruction(const RegistryCallerOnDestruction&) = delete;
    RegistryCallerOnDestruction& operator=(const RegistryCallerOnDestruction&) = delete;
    ~RegistryCallerOnDestruction()
    {
        *reached = CommonUtils::GetInstance()->GetIUtils(UTILS_TYPE_IMAGE_BUFFER, kOtherKey) != nullptr;
    }

    bool* reached;
};

TEST(CommonUtilsLifetime, RemovalDestroysTheUtilityAfterReleasingTheLock)
{
    test_support::RunInFreshProcess([] {
        alarm(kDeadlockSeconds);
        CommonUtils& registry = *CommonUtils::GetInstance();
        bool reached = false;
        {
            auto caller = std::make_shared<RegistryCallerOnDestruction>(&reached);
            JPEGInitParams params{[caller](QxNimb::Platform::Utils::EXIFTagInfo) { return 0; },
                                  host_standin::MakeGetDataList()};
            registry.Initialize(&params, UTILS_TYPE_JPEG, kJpegKey);
        }
        ASSERT_FALSE(reached) << "the utility still holds its copy of the callable";
        registry.UnInitialize(UTILS_TYPE_JPEG, kJpegKey);
        EXPECT_TRUE(reached) << "the destroyed callable's call into the registry found no utility";
        alarm(0);
    });
}

// The registry is never destroyed: threads that still look utilities up, create
// and remove them while the main thread returns from main find it intact.
TEST(CommonUtilsLifetime, HostThreadsStillCallingAtExitFindTheRegistryIntact)
{
    EXPECT_EXIT(
        {
            CommonUtils& registry = *CommonUtils::GetInstance();
            std::atomic<int> running{0};
            for (unsigned long t = 0; t < 4; ++t) {
                std::thread([&registry, &running, t] {
                    ++running;
                    for (unsigned long i = 0;; ++i) {
                        const unsigned long key = 0xC000 + t * 0x100 + i % 8;
                        registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER, key);
                        registry.UnInitialize(UTILS_TYPE_IMAGE_BUFFER, key);
                    }
                }).detach();
            }
            while (running.load() < 4) {
                std::this_thread::yield();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
