// The registry: lookup-or-create, removal, forwarding, messages and tracing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <android/log.h>
#include <cutils/trace.h>

#include "host_standin/LogCapture.h"
#include "platform_adapter/PlatformAdapter.h"
#include "platform_adapter/utils/image_buffer/ImageBufferUtils.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/TraceCapture.h"

namespace {

using host_standin::LogCapture;
using QxNimb::Platform::PlatformAdapter;
using QxNimb::Platform::Utils::CommonUtils;
using QxNimb::Platform::Utils::ImageBufferSizeParams;
using QxNimb::Platform::Utils::SceneAlgoEIS;
using QxNimb::Platform::Utils::UTILS_TYPE_IMAGE_BUFFER;
using test_support::TraceCapture::BegunOnThisThread;
using test_support::TraceCapture::EndedOnThisThread;

// Drives the process-wide registry that turns a utility type, with or without an instance number,
// into a shared utility object, and checks what it returns, logs, traces and allocates. The
// registry is a singleton, so an entry stored by one test outlives that test; the tests stay
// independent by picking different instance numbers, such as 0x11 and 0x21. The fixture gives its
// tests a new log capture and switched-off tracing, and the trace test adds a table of rows to it.
// The allocation-failure tests work without the fixture, and one of them starts a fresh process to
// find the per-type slot empty.
constexpr int kInvalidType = 5;

// The "<line>" is literal text: expectations compare with masked log lines, so a moved log
// statement does not break them. For code 5 this gives "CreateUtils<line>: invalid utilsType = 5".
std::string FactoryMessage(int code)
{
    return "CreateUtils<line>: invalid utilsType = " + std::to_string(code);
}

// The instance is printed with %p here too, because the C library chooses how a pointer looks; a
// hand-written hexadecimal text could differ between platforms.
std::string InvalidTypeMessage(const char* operation, int type, unsigned long inst)
{
    // snprintf cuts a longer text instead of overflowing. The longest operation name used below
    // has 34 characters, which makes about 67 with type 5 and instance 0x62.
    char text[128];
    std::snprintf(text, sizeof(text), "%s<line>: invalid type %d, inst %p", operation, type,
                  reinterpret_cast<void*>(inst));
    return text;
}

class CommonUtilsTest : public testing::Test {
protected:
    // Tags and recorded sections are process-wide. Turning the tags off before clearing the record
    // keeps the settings and sections of an earlier trace test out of the next one.
    void SetUp() override
    {
        test_support::TraceCapture::SetEnabledTags(0);
        test_support::TraceCapture::Reset();
    }

    // Entries are not cleared between tests. A new test needs an instance number of its own, or
    // must call UnInitialize first, if it depends on the entry being absent.
    CommonUtils& registry = *CommonUtils::GetInstance();
    LogCapture log;
};

TEST_F(CommonUtilsTest, AdapterHandsOutTheRegistrySingleton)
{
    EXPECT_EQ(PlatformAdapter::GetInstance(), PlatformAdapter::GetInstance());
    EXPECT_EQ(PlatformAdapter::GetInstance()->GetCommonUtils(), CommonUtils::GetInstance());
}

TEST_F(CommonUtilsTest, ExecuteCreatesTheUtilityOnFirstUse)
{
    uint64_t size = 1000;
    uint32_t reduce = 100;
    uint32_t keep = 0;
    ImageBufferSizeParams params{&reduce, &size, &keep};
    // Nothing has asked for 0x11 before, so Execute itself has to create the utility. The result
    // comes back through the pointer in params: 1000 - 100 = 900.
    registry.Execute(&params, UTILS_TYPE_IMAGE_BUFFER, 0, 0x11);
    EXPECT_EQ(size, 900u);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(CommonUtilsTest, KeysAndPerTypeFormReachSeparateObjects)
{
    auto first = registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER, 0x21);
    auto second = registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER, 0x22);
    auto perType = registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(perType, nullptr);
    // The three references are held together, so no object can be freed and its address reused,
    // which would make these pointer comparisons meaningless.
    EXPECT_NE(first, second);
    EXPECT_NE(first, perType);
    EXPECT_NE(second, perType);
    EXPECT_EQ(registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER, 0x21), first);
    EXPECT_EQ(registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER), perType);
}

TEST_F(CommonUtilsTest, UnInitializeDropsTheEntryButNotAHeldReference)
{
    registry.UnInitialize(UTILS_TYPE_IMAGE_BUFFER, 0x31);  // never used: nothing happens
    registry.UnInitialize(kInvalidType, 0x31);
    auto held = registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER, 0x31);
    // A weak reference watches the object without prolonging its life, so it can show below when
    // the last owner has let go.
    std::weak_ptr<QxNimb::Platform::Utils::UtilsBase> watch = held;
    registry.UnInitialize(UTILS_TYPE_IMAGE_BUFFER, 0x31);
    auto fresh = registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER, 0x31);
    // The old object is still held here, so the new one cannot land at the same address and the
    // inequality proves a new creation.
    EXPECT_NE(fresh, held);
    EXPECT_EQ(held->GetUtilsName(), "ImageBufferUtils");
    held.reset();
    // Had the registry kept another reference after UnInitialize, the object would survive this
    // reset.
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(CommonUtilsTest, LookupThatFindsItsUtilityAllocatesNothing)
{
    uint64_t size = 1000;
    uint32_t reduce = 1;
    uint32_t keep = 1;
    ImageBufferSizeParams params{&reduce, &size, &keep};
    // These two calls create the per-key and the per-type entry before counting starts; their
    // allocations are expected and must stay outside the counter.
    registry.Execute(&params, UTILS_TYPE_IMAGE_BUFFER, 0, 0x35);
    registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER);
    test_support::AllocationCounter allocations;
    registry.Execute(&params, UTILS_TYPE_IMAGE_BUFFER, 0, 0x35);
    registry.Execute(&params, UTILS_TYPE_IMAGE_BUFFER, 0);
    registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER, 0x35);
    EXPECT_EQ(allocations.Count(), 0u);
}

TEST_F(CommonUtilsTest, CreateIUtilsStoresNothing)
{
    auto first = registry.CreateIUtils(UTILS_TYPE_IMAGE_BUFFER);
    auto second = registry.CreateIUtils(UTILS_TYPE_IMAGE_BUFFER);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    auto stored = registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER);
    EXPECT_NE(stored, first);
    EXPECT_NE(stored, second);
    // Checked after GetIUtils has had its chance to store something: a count of 1 means that the
    // test is the sole owner.
    EXPECT_EQ(first.use_count(), 1);
}

TEST_F(CommonUtilsTest, InvalidTypeWithInstanceLogsBothMessagesOnEveryCall)
{
    constexpr unsigned long inst = 0x41;
    registry.Execute(nullptr, kInvalidType, 0, inst);
    registry.Execute(nullptr, kInvalidType, 0, inst);
    const auto factory = testing::AllOf(testing::Field(&host_standin::LogLine::tag, "ISPHVX"),
                                        testing::Field(&host_standin::LogLine::text, FactoryMessage(kInvalidType)));
    const auto invalid =
        testing::AllOf(testing::Field(&host_standin::LogLine::priority, ANDROID_LOG_ERROR),
                       testing::Field(&host_standin::LogLine::tag, "platform_comm"),
                       testing::Field(&host_standin::LogLine::text, InvalidTypeMessage("Execute", kInvalidType, inst)));
    // The order matters: the factory reports the code first, then Execute reports that it has no
    // utility. The pair appears twice because the rejection is not remembered.
    EXPECT_THAT(log.MaskedLines(), testing::ElementsAre(factory, invalid, factory, invalid));
}

// A rejected code is stored nowhere, so the per-type form asks the factory, and
// logs its message, on every call, as the per-key form does.
TEST_F(CommonUtilsTest, InvalidTypePerTypeFormLogsTheFactoryOnEveryCall)
{
    registry.Execute(nullptr, 0, 0);
    registry.Execute(nullptr, 0, 0);
    registry.Initialize(nullptr, 0);
    EXPECT_EQ(registry.GetIUtils(0), nullptr);
    // Two Execute calls, one Initialize and one GetIUtils give four lines. As the total equals the
    // count of factory messages, the per-type form adds no "invalid type" line of its own.
    EXPECT_EQ(log.MaskedLines().size(), 4u);
    EXPECT_EQ(log.Count(ANDROID_LOG_ERROR, "ISPHVX", FactoryMessage(0)), 4u);
}

// The fault pinned: an empty entry left in the registry's maps by every distinct
// rejected code, so a host sending bad codes grows the registry without bound.
TEST_F(CommonUtilsTest, RejectedTypeCodesAreStoredNowhere)
{
    // Only the registry's allocations are counted, not those of captured log lines.
    __android_log_set_minimum_priority(ANDROID_LOG_SILENT);
    // Lives outside the inner block so that the figure outlasts the counter and is checked after
    // normal logging is back.
    size_t allocations = 0;
    {
        test_support::AllocationCounter counter;
        for (int code = 1000; code < 1100; ++code) {
            // Gives each code its own instance as well, for example 1000 with 0x73E8, so a stored
            // entry could not be shared between rounds and would show as an allocation.
            const unsigned long inst = 0x7000 + static_cast<unsigned long>(code);
            registry.Execute(nullptr, code, 0, inst);
            registry.Execute(nullptr, code, 0);
            EXPECT_EQ(registry.GetIUtils(code, inst), nullptr);
            EXPECT_EQ(registry.GetIUtils(code), nullptr);
        }
        allocations = counter.Count();
    }
    // The minimum priority is process-wide; left at silent, it would hide the lines that later
    // tests expect.
    __android_log_set_minimum_priority(ANDROID_LOG_VERBOSE);
    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(CommonUtilsTest, InvalidTypeOutFormLeavesOutAndLogsOnlyTheFactory)
{
    int marker = 0;
    // Starting from a known address rather than null tells an untouched out from one that was set
    // to null.
    void* out = &marker;
    registry.Execute(nullptr, out, kInvalidType, 0, 0x51);
    EXPECT_EQ(out, &marker);
    // Exactly one line: unlike the form without out, this one adds no message after the factory's.
    EXPECT_THAT(log.MaskedLines(),
                testing::ElementsAre(testing::Field(&host_standin::LogLine::text, FactoryMessage(kInvalidType))));
}

TEST_F(CommonUtilsTest, SceneQueriesAnswerFalseWithoutUtilityOrOverride)
{
    EXPECT_FALSE(registry.IsCurrSceneSpecificAlgorithm(SceneAlgoEIS, UTILS_TYPE_IMAGE_BUFFER, 0x61));
    EXPECT_FALSE(registry.IsCurrSpecificSceneForROICropBound(UTILS_TYPE_IMAGE_BUFFER, 0x61));
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_FALSE(registry.IsCurrSceneSpecificAlgorithm(SceneAlgoEIS, kInvalidType, 0x62));
    EXPECT_THAT(log.MaskedLines(),
                testing::ElementsAre(testing::Field(&host_standin::LogLine::text, FactoryMessage(kInvalidType))));
    // Without this the line from the first query would still be in the list compared below. The
    // two queries differ for a rejected type: the second logs its own message after the factory's.
    log.Clear();
    EXPECT_FALSE(registry.IsCurrSpecificSceneForROICropBound(kInvalidType, 0x62));
    EXPECT_THAT(log.MaskedLines(),
                testing::ElementsAre(
                    testing::Field(&host_standin::LogLine::text, FactoryMessage(kInvalidType)),
                    testing::Field(&host_standin::LogLine::text,
                                   InvalidTypeMessage("IsCurrSpecificSceneForROICropBound", kInvalidType, 0x62))));
}

TEST_F(CommonUtilsTest, UpdateMetadataAndInitializeCreateTheEntry)
{
    registry.UpdateMetadata(nullptr, UTILS_TYPE_IMAGE_BUFFER, 0x71);
    auto afterUpdate = registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER, 0x71);
    registry.Initialize(nullptr, UTILS_TYPE_IMAGE_BUFFER, 0x71);
    // Initialize has to reuse the entry that is already there; a replacement would discard
    // whatever state the utility had gathered.
    EXPECT_EQ(registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER, 0x71), afterUpdate);
    EXPECT_TRUE(log.Lines().empty());
}

// One row of the trace table. expectedSections is compared with both the begun and the ended
// sections, and sectionName plays no part when it is 0.
struct TraceCase {
    const char* name;
    uint64_t enabledTags;
    int type;
    bool outForm;
    size_t expectedSections;
    const char* sectionName;
};

class CommonUtilsTraceTest : public CommonUtilsTest, public testing::WithParamInterface<TraceCase> {};

TEST_P(CommonUtilsTraceTest, TracedExecuteLeavesNoSectionOpen)
{
    const TraceCase& row = GetParam();
    // Set after the fixture's SetUp, which switches tracing off for the test.
    test_support::TraceCapture::SetEnabledTags(row.enabledTags);
    uint64_t size = 10;
    uint32_t reduce = 1;
    uint32_t keep = 0;
    ImageBufferSizeParams params{&reduce, &size, &keep};
    void* out = nullptr;
    if (row.outForm) {
        registry.Execute(&params, out, row.type, 0, 0x81);
    } else {
        registry.Execute(&params, row.type, 0, 0x81);
    }
    const auto begun = BegunOnThisThread();
    EXPECT_EQ(begun.size(), row.expectedSections);
    // Equal counts of begun and ended sections show that the section is closed on the path without
    // a utility too.
    EXPECT_EQ(static_cast<size_t>(EndedOnThisThread()), row.expectedSections);
    for (const std::string& name : begun) {
        EXPECT_EQ(name, row.sectionName);
    }
}

// Both traced forms run with and without a utility. Shifting the camera tag by one bit enables a
// different tag, which must not open a section.
INSTANTIATE_TEST_SUITE_P(
    Sections, CommonUtilsTraceTest,
    testing::Values(
        TraceCase{"Execute1Utility", ATRACE_TAG_CAMERA, UTILS_TYPE_IMAGE_BUFFER, false, 1, "CommonUtils::Execute1"},
        TraceCase{"Execute1NoUtility", ATRACE_TAG_CAMERA, kInvalidType, false, 1, "CommonUtils::Execute1"},
        TraceCase{"Execute2Utility", ATRACE_TAG_CAMERA, UTILS_TYPE_IMAGE_BUFFER, true, 1, "CommonUtils::Execute2"},
        TraceCase{"Execute2NoUtility", ATRACE_TAG_CAMERA, kInvalidType, true, 1, "CommonUtils::Execute2"},
        TraceCase{"OtherTagOnly", ATRACE_TAG_CAMERA << 1, UTILS_TYPE_IMAGE_BUFFER, false, 0, ""},
        TraceCase{"TracingOff", 0, UTILS_TYPE_IMAGE_BUFFER, true, 0, ""}),
    [](const testing::TestParamInfo<TraceCase>& info) { return std::string(info.param.name); });

TEST_F(CommonUtilsTest, PerTypeExecuteIsNotTraced)
{
    // Tracing is on, so the empty record below comes from the per-type form itself.
    test_support::TraceCapture::SetEnabledTags(ATRACE_TAG_CAMERA);
    registry.Execute(nullptr, UTILS_TYPE_IMAGE_BUFFER, 1);
    EXPECT_TRUE(BegunOnThisThread().empty());
    EXPECT_EQ(EndedOnThisThread(), 0);
}

}  // namespace

namespace {

// The registry's own allocations (map nodes, the utility object) may fail; the
// host then gets no utility, never an exception, and no entry is left behind:
// the next call for the key creates the utility and stores it. Refusing only
// the Nth allocation lets the ones after it succeed, as they may under memory
// pressure, so a failed creation followed by a successful map insertion shows.
TEST(CommonUtilsAllocationFailure, RefusedCreationLeavesNoEntryForTheKey)
{
    CommonUtils& registry = *CommonUtils::GetInstance();
    for (size_t refusals : {size_t{1}, test_support::AllocationFailure::kEveryCall}) {
        for (size_t successes : {0u, 1u, 2u}) {
            SCOPED_TRACE(testing::Message() << "successes " << successes << ", refusals " << refusals);
            // Gives the six combinations separate keys: successes 1 with one refusal is 0x901,
            // successes 2 with endless refusals is 0x912. An entry made in one round therefore
            // cannot satisfy another.
            const unsigned long key = 0x900 + successes + (refusals == 1 ? 0 : 0x10);
            // A repeated run finds the key free again, so the creation is tried again.
            registry.UnInitialize(UTILS_TYPE_IMAGE_BUFFER, key);
            std::shared_ptr<QxNimb::Platform::Utils::UtilsBase> utils;
            size_t refused = 0;
            {
                // The scope covers the lookup alone, so the checks that follow allocate normally.
                test_support::AllocationFailure failure(successes, refusals);
                utils = registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER, key);
                refused = failure.Refused();
            }
            // The creation needed no more allocations than were let through, so nothing failed and
            // there is no failure to check.
            if (refused == 0) {
                continue;
            }
            EXPECT_EQ(utils, nullptr);
            auto created = registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER, key);
            ASSERT_NE(created, nullptr);
            // created is still held, so an equal pointer can only mean that the registry returned
            // its stored entry.
            EXPECT_EQ(registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER, key), created) << "the new utility was not stored";
        }
    }
}

// The per-type form likewise; per-type entries live for the process, so this
// runs where no per-type utility exists yet.
TEST(CommonUtilsAllocationFailure, RefusedCreationLeavesNoEntryForTheType)
{
    test_support::RunInFreshProcess([] {
        CommonUtils& registry = *CommonUtils::GetInstance();
        std::shared_ptr<QxNimb::Platform::Utils::UtilsBase> utils;
        {
            test_support::AllocationFailure failure(0, 1);
            utils = registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER);
            // Confirms that the lookup did allocate; an existing per-type entry would have been
            // returned without a refusal, and the test would prove nothing.
            EXPECT_EQ(failure.Refused(), 1u);
        }
        EXPECT_EQ(utils, nullptr);
        auto created = registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER);
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(registry.GetIUtils(UTILS_TYPE_IMAGE_BUFFER), created) << "the new utility was not stored";
    });
}

}  // namespace
