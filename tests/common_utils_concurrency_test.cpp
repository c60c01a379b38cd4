// The registry under concurrent use: lookups, commands and removals on
// overlapping keys from many threads. Run under ThreadSanitizer and
// AddressSanitizer, these show the one lock is enough and that a utility lives
// exactly as long as its last user.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "host_standin/HostProxy.h"
#include "platform_adapter/CommonUtils.h"
#include "platform_adapter/utils/image_buffer/ImageBufferUtils.h"

namespace {

using QxNimb::Platform::Utils::CommonUtils;
using QxNimb::Platform::Utils::ImageBufferSizeParams;
using QxNimb::Platform::Utils::UTILS_TYPE_IMAGE_BUFFER;
using QxNimb::Platform::Utils::UtilsBase;

// The total below relies on kIterations being a multiple of 4: each thread then runs each of the
// four operations exactly 500 times, whatever its start offset.
constexpr int kThreads = 16;
constexpr int kIterations = 2000;
constexpr unsigned long kKeys[] = {0x100, 0x101, 0x102, 0x103};

// Every utility object any thread obtained, watched without keeping it alive.
class SeenObjects {
public:
    // Stores a weak reference, so recording an object never prolongs its life. The same object may
    // be added many times.
    void Add(const std::shared_ptr<UtilsBase>& utils)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.push_back(utils);
    }
    // Counts entries rather than distinct objects, so one survivor seen twice counts as 2; only
    // zero has a clear meaning.
    size_t Alive() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        size_t alive = 0;
        for (const auto& watch : m_seen) {
            alive += watch.expired() ? 0 : 1;
        }
        return alive;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::weak_ptr<UtilsBase>> m_seen;
};

TEST(CommonUtilsConcurrency, MixedOperationsOnOverlappingKeys)
{
    CommonUtils& registry = *CommonUtils::GetInstance();
    SeenObjects seen;
    std::atomic<uint64_t> reduced{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kIterations; ++i) {
                const unsigned long key = kKeys[(t + i) % std::size(kKeys)];
                // Even threads run commands on 0x100 and remove 0x102, odd threads the reverse, so
                // commands meet removals made by other threads.
                switch ((t * 7 + i) % 4) {
                case 0: {
                    uint64_t size = 100;
                    uint32_t reduce = 1;
                    uint32_t keep = 0;
                    ImageBufferSizeParams params{&reduce, &size, &keep};
                    registry.Execute(&params, UTILS_TYPE_IMAGE_BUFFER, 0, key);
                    // size is local to the iteration, so 100 becomes 99 only through this thread's
                    // own command.
                    reduced += (size == 99) ? 1 : 0;
                    break;
                }
                case 1: {
                    auto utils = registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER, key);
                    // A failure here returns from this thread's lambda only; the other threads
                    // carry on.
                    ASSERT_NE(utils, nullptr);
                    seen.Add(utils);
                    EXPECT_EQ(utils->GetUtilsName(), "ImageBufferUtils");
                    break;
                }
                case 2:
                    registry.UnInitialize(UTILS_TYPE_IMAGE_BUFFER, key);
                    break;
                default:
                    registry.IsCurrSpecificSceneForROICropBound(UTILS_TYPE_IMAGE_BUFFER, key);
                    break;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Removes what the last iterations left registered. This has to follow the joins, or a running
    // thread could register a key again.
    for (unsigned long key : kKeys) {
        registry.UnInitialize(UTILS_TYPE_IMAGE_BUFFER, key);
    }
    EXPECT_EQ(seen.Alive(), 0u) << "a removed utility outlived its last user";
    // 16 threads times 500 commands gives 8000, so no command may be lost to a concurrent removal.
    EXPECT_EQ(reduced.load(), uint64_t{kThreads} * kIterations / 4);
}

// A utility removed while a thread is inside its command finishes that command
// and is destroyed when the command returns.
TEST(CommonUtilsConcurrency, RemovalDuringCommandWaitsForTheCommand)
{
    CommonUtils& registry = *CommonUtils::GetInstance();
    constexpr unsigned long kKey = 0x200;
    // The temporary shared pointer dies with this statement, leaving the test with no ownership of
    // the utility.
    std::weak_ptr<UtilsBase> watch = registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER, kKey);

    std::mutex mutex;
    std::condition_variable changed;
    bool inCommand = false;
    bool removed = false;
    // Parks the worker inside its command until removed is set. Waiting releases the mutex, so the
    // main thread can take it.
    host_standin::Capability::SetCameraFlagHook([&] {
        std::unique_lock<std::mutex> lock(mutex);
        inCommand = true;
        changed.notify_all();
        changed.wait(lock, [&] { return removed; });
    });

    uint64_t size = 1000;
    uint32_t reduce = 1;
    uint32_t keep = 0;
    ImageBufferSizeParams params{&reduce, &size, &keep};
    std::thread worker([&] { registry.Execute(&params, UTILS_TYPE_IMAGE_BUFFER, 0, kKey); });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return inCommand; });
    }
    // Must return while the command is still parked: removed is set only afterwards, so a removal
    // that blocked here would deadlock.
    registry.UnInitialize(UTILS_TYPE_IMAGE_BUFFER, kKey);
    EXPECT_FALSE(watch.expired()) << "destroyed while its command was running";
    {
        std::lock_guard<std::mutex> lock(mutex);
        removed = true;
        changed.notify_all();
    }
    worker.join();
    // The hook refers to this test's locals, so it is cleared before they go out of scope, and
    // after the join.
    host_standin::Capability::SetCameraFlagHook(nullptr);
    // 1000 less 1: the command finished its work although its utility had been removed.
    EXPECT_EQ(size, 999u);
    EXPECT_TRUE(watch.expired());
}

}  // namespace
