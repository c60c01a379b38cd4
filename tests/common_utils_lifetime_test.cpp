// The library's lifetime at its edges: a utility removed while its destruction
// calls the registry, and host threads still calling every utility while the
// process exits.
#include <android/log.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "host_standin/CamxIspRecords.h"
#include "host_standin/MetadataStore.h"
#include "platform_adapter/PlatformAdapter.h"
#include "platform_adapter/utils/JPEG/JPEGParams.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"
#include "platform_adapter/utils/eis/EISUtils.h"
#include "platform_adapter/utils/ife/HWLIFEParams.h"
#include "platform_adapter/utils/ife/HWLIFEUtils.h"
#include "tests/support/FreshProcess.h"

namespace {

using namespace QxNimb::Platform::Utils;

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
            JPEGInitParams params{[caller](EXIFTagInfo) { return 0; }, host_standin::MakeGetDataList()};
            registry.Initialize(&params, UTILS_TYPE_JPEG, kJpegKey);
        }
        ASSERT_FALSE(reached) << "the utility still holds its copy of the callable";
        registry.UnInitialize(UTILS_TYPE_JPEG, kJpegKey);
        EXPECT_TRUE(reached) << "the destroyed callable's call into the registry found no utility";
        alarm(0);
    });
}

// One host thread's work on one utility type, repeated until the process ends.
struct ExitRaceWork {
    const char* name;
    std::function<void(CommonUtils&, unsigned long key)> run;
};

// Every utility type through the registry, each touching the process-wide state
// it keeps: the JPEG readers' and the aperture's tag ids, the face utility's
// entry table, the EIS cache, IFE command 3's stage tag and its conversion
// through the tag relation.
std::vector<ExitRaceWork> ExitRaceWorks()
{
    return {
        {"JPEG",
         [](CommonUtils& registry, unsigned long key) {
             JPEGInitParams init{[](EXIFTagInfo) { return 0; }, host_standin::MakeGetDataList()};
             registry.Initialize(&init, UTILS_TYPE_JPEG, key);
             float fNumber = 1.8f;
             JPEGCmdParams aperture{&fNumber, nullptr};
             registry.Execute(&aperture, UTILS_TYPE_JPEG, JPEGUtils::CMD_UPDATE_APERTURE, key);
             registry.Execute(nullptr, UTILS_TYPE_JPEG, JPEGUtils::CMD_UPDATE_JPEG_EXIF_DATA, key);
             registry.UnInitialize(UTILS_TYPE_JPEG, key);
         }},
        {"face",
         [](CommonUtils& registry, unsigned long key) {
             registry.IsCurrSceneSpecificAlgorithm(SceneAlgoSEFace, UTILS_TYPE_FD, key);
             registry.UnInitialize(UTILS_TYPE_FD, key);
         }},
        {"EIS",
         [](CommonUtils& registry, unsigned long key) {
             registry.Execute(nullptr, UTILS_TYPE_EIS, EISUtils::CMD_CLEAR_CACHE, key);
             registry.UnInitialize(UTILS_TYPE_EIS, key);
         }},
        {"image buffer",
         [](CommonUtils& registry, unsigned long key) {
             registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER, key);
             registry.UnInitialize(UTILS_TYPE_IMAGE_BUFFER, key);
         }},
        {"IFE stage command",
         [](CommonUtils& registry, unsigned long key) {
             static host_standin::SfeStageRecord stage{};
             const auto isp = host_standin::MakeIspRequestData();
             SFEOverrideParams params{};
             params.getDataList = host_standin::MakeGetDataList();
             params.getPipelineDataList = host_standin::MakeStageRecordReader(&stage);
             params.pIspData = isp.get();
             registry.Execute(&params, UTILS_TYPE_HWL_IFE, HWLIFEUtils::CMD_OVERRIDE_SFE_DATA, key);
             registry.UnInitialize(UTILS_TYPE_HWL_IFE, key);
         }},
    };
}

// Nothing of the library is destroyed at exit: threads that still call every
// utility type while the main thread returns from main find the registry, the
// tag relation and every cache intact. The fault pinned: the tag relation's
// objects destroyed at exit under a thread converting ids (a use after free).
TEST(CommonUtilsLifetime, HostThreadsStillCallingAtExitFindTheLibraryIntact)
{
    // Several exits, so a thread is caught inside each kind of work.
    constexpr int kExits = 10;
    constexpr int kThreadsPerWork = 2;
    for (int exitRound = 0; exitRound < kExits; ++exitRound) {
        SCOPED_TRACE(exitRound);
        EXPECT_EXIT(
            {
                // The lines the threads write are not what is checked.
                __android_log_set_minimum_priority(ANDROID_LOG_SILENT);
                CommonUtils& registry = *CommonUtils::GetInstance();
                const std::vector<ExitRaceWork> works = ExitRaceWorks();
                std::atomic<int> running{0};
                int started = 0;
                for (size_t w = 0; w < works.size(); ++w) {
                    for (int t = 0; t < kThreadsPerWork; ++t, ++started) {
                        const unsigned long firstKey = 0xC000 + static_cast<unsigned long>(started) * 0x100;
                        std::thread([&registry, &running, run = works[w].run, firstKey] {
                            ++running;
                            for (unsigned long i = 0;; ++i) {
                                run(registry, firstKey + i % 8);
                            }
                        }).detach();
                    }
                }
                while (running.load() < started) {
                    std::this_thread::yield();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                std::exit(0);
            },
            testing::ExitedWithCode(0), "");
    }
}

}  // namespace
