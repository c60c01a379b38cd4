// ZrCamera::TagMapRelation: the constant tables, the ranges looked up from the
// host once per process, the fallbacks when the host cannot look ids up, and
// the thread-safe first creation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host_standin/HostProxy.h"
#include "host_standin/LogCapture.h"
#include "host_standin/VendorTagRegistry.h"
#include "tag_relation/TagMapRelation.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FreshProcess.h"

namespace {

using host_standin::LogCapture;
using host_standin::VendorTagRegistry;
using ZrCamera::TagMapRelation;

constexpr char kCaptureSection[] = "com.quorvia.capture.metadata";

// Goes through Instance() on each call, so the first Convert in a process also builds the
// relation, lookups and log lines included.
uint32_t Convert(uint32_t innerId)
{
    return TagMapRelation::Instance()->ConvertInnerEnum2OutEnum(innerId);
}

// Takes the expected id from the registry itself, so no row has to write down a host id. The
// counts below rely on Id() not raising LookupCount(): one test calls this just before it expects
// exactly 27 lookups.
uint32_t HostId(const char* section, const char* tagName)
{
    return VendorTagRegistry::Instance().Id(section, tagName);
}

struct FixedCase {
    const char* name;
    uint32_t innerId;
    uint32_t expected;
};

TEST(TagMapRelationTables, FixedIdsConvertThroughTheConstantTables)
{
    // Inside a span the distance from its start carries over: 0x5 lies 4 past 0x1, which maps to
    // 0x10012, so it gives 0x10016; 0x3060 lies 9 past 0x3057 and gives 0x110009. The id 0x3000
    // gives 0 as its real value, which an unfilled entry gives too, so that row alone cannot tell
    // the two apart.
    const FixedCase rows[] = {
        {"first low entry", 0x0, 0x4},
        {"last low entry", 0x89, 0x11000A},
        {"inside a low row", 0x5, 0x10016},
        {"first unfilled low entry", 0x8A, 0},
        {"last low index", 0xFFF, 0},
        {"first high entry", 0x3000, 0x0},
        {"last high entry", 0x3077, 0x1B0000},
        {"inside a high row", 0x3060, 0x110009},
        {"first unfilled high entry", 0x3078, 0},
        {"last high index", 0x3FFF, 0},
    };
    for (const FixedCase& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Convert(row.innerId), row.expected);
    }
}

// The conversion tables as the platform's metadata numbering gives them, written
// here independently of the library's rows: inner ids first..last map in order
// onto out ids first..last; every other inner id of a table converts to 0.
struct ExpectedSpan {
    // Both ends are inclusive. lastOut follows from the other three; writing it out lets
    // ExpectSpansConverted catch a mistyped row.
    uint32_t firstInner;
    uint32_t lastInner;
    uint32_t firstOut;
    uint32_t lastOut;
};

// The spans join without a gap from 0x0 to 0x89, so 138 entries are filled. Out ids do not rise
// along with inner ids: 0x1E starts at 0x90000, while 0x26 goes back to 0x80006.
constexpr ExpectedSpan kExpectedLowSpans[] = {
    {0x0, 0x0, 0x4, 0x4},
    {0x1, 0xC, 0x10012, 0x1001D},
    {0xD, 0x11, 0x10023, 0x10027},
    {0x12, 0x12, 0x30002, 0x30002},
    {0x13, 0x14, 0x40003, 0x40004},
    {0x15, 0x16, 0x50000, 0x50001},
    {0x17, 0x17, 0x60001, 0x60001},
    {0x18, 0x18, 0x70003, 0x70003},
    {0x19, 0x1A, 0x70007, 0x70008},
    {0x1B, 0x1B, 0x80000, 0x80000},
    {0x1C, 0x1C, 0x80005, 0x80005},
    {0x1D, 0x1D, 0x8000C, 0x8000C},
    {0x1E, 0x25, 0x90000, 0x90007},
    {0x26, 0x27, 0x80006, 0x80007},
    {0x28, 0x29, 0x8000A, 0x8000B},
    {0x2A, 0x2A, 0x8000D, 0x8000D},
    {0x2B, 0x2B, 0xA0002, 0xA0002},
    {0x2C, 0x2F, 0xB0000, 0xB0003},
    {0x30, 0x32, 0xC0006, 0xC0008},
    {0x33, 0x3B, 0xC000A, 0xC0012},
    {0x3C, 0x4A, 0xD0001, 0xD000F},
    {0x4B, 0x57, 0xE0003, 0xE000F},
    {0x58, 0x58, 0xE0019, 0xE0019},
    {0x59, 0x59, 0xE001B, 0xE001B},
    {0x5A, 0x5A, 0xE001E, 0xE001E},
    {0x5B, 0x65, 0xF0000, 0xF000A},
    {0x66, 0x66, 0x100002, 0x100002},
    {0x67, 0x6F, 0x120000, 0x120008},
    {0x70, 0x71, 0x130004, 0x130005},
    {0x72, 0x72, 0x140001, 0x140001},
    {0x73, 0x75, 0x150000, 0x150002},
    {0x76, 0x76, 0x170001, 0x170001},
    {0x77, 0x77, 0x180001, 0x180001},
    {0x78, 0x80, 0x190000, 0x190008},
    {0x81, 0x82, 0x1A0000, 0x1A0001},
    {0x83, 0x83, 0x1B0001, 0x1B0001},
    {0x84, 0x86, 0x1C0000, 0x1C0002},
    {0x87, 0x88, 0x1D0000, 0x1D0001},
    {0x89, 0x89, 0x11000A, 0x11000A},
};

// These join without a gap from 0x3000 to 0x3077, 120 entries. Some out ids are reached from both
// tables, for example 0x80006 from 0x26 and 0x3039, so the conversion cannot be inverted.
constexpr ExpectedSpan kExpectedHighSpans[] = {
    // clang-format off
    {0x3000, 0x3003, 0x0, 0x3},
    {0x3004, 0x3015, 0x10000, 0x10011},
    {0x3016, 0x301A, 0x1001E, 0x10022},
    {0x301B, 0x301D, 0x10028, 0x1002A},
    {0x301E, 0x301E, 0x1002F, 0x1002F},
    {0x301F, 0x301F, 0x20000, 0x20000},
    {0x3020, 0x3021, 0x30000, 0x30001},
    {0x3022, 0x3024, 0x40000, 0x40002},
    {0x3025, 0x3025, 0x40005, 0x40005},
    {0x3026, 0x3026, 0x60000, 0x60000},
    {0x3027, 0x302D, 0x70000, 0x70006},
    {0x302E, 0x302E, 0x70009, 0x70009},
    {0x302F, 0x3033, 0x80000, 0x80004},
    {0x3034, 0x3037, 0x80008, 0x8000B},
    {0x3038, 0x3038, 0x8000D, 0x8000D},
    {0x3039, 0x303A, 0x80006, 0x80007},
    {0x303B, 0x303C, 0xA0000, 0xA0001},
    {0x303D, 0x303D, 0xB0004, 0xB0004},
    {0x303E, 0x3043, 0xC0000, 0xC0005},
    {0x3044, 0x3044, 0xC0009, 0xC0009},
    {0x3045, 0x3045, 0xD0000, 0xD0000},
    {0x3046, 0x3048, 0xE0000, 0xE0002},
    {0x3049, 0x3051, 0xE0010, 0xE0018},
    {0x3052, 0x3052, 0xE001A, 0xE001A},
    {0x3053, 0x3054, 0xE001C, 0xE001D},
    {0x3055, 0x3056, 0x100000, 0x100001},
    {0x3057, 0x306B, 0x110000, 0x110014},
    {0x306C, 0x306F, 0x130000, 0x130003},
    {0x3070, 0x3071, 0x130006, 0x130007},
    {0x3072, 0x3072, 0x140000, 0x140000},
    {0x3073, 0x3073, 0x160000, 0x160000},
    {0x3074, 0x3074, 0x170000, 0x170000},
    {0x3075, 0x3075, 0x180000, 0x180000},
    {0x3076, 0x3076, 0x1A0002, 0x1A0002},
    {0x3077, 0x3077, 0x1B0000, 0x1B0000},
    // clang-format on
};

constexpr uint32_t kLowTableFirst = 0x0;
constexpr uint32_t kHighTableFirst = 0x3000;
constexpr uint32_t kTableEntries = 4096;

// Checks a table in two passes: the spans mark the entries they cover, then every unmarked entry
// must convert to 0. tableFirst must be the id of the table's first entry and every span must lie
// within the table, since inner - tableFirst indexes covered unchecked.
template <size_t N>
void ExpectSpansConverted(const ExpectedSpan (&spans)[N], uint32_t tableFirst)
{
    std::vector<bool> covered(kTableEntries, false);
    for (const ExpectedSpan& span : spans) {
        // A row whose two lengths differ would produce misleading mismatches below. ASSERT leaves
        // only this function, so the other table is still checked.
        ASSERT_EQ(span.lastOut - span.firstOut, span.lastInner - span.firstInner)
            << std::hex << "span from 0x" << span.firstInner << " is mistyped in the test";
        for (uint32_t inner = span.firstInner; inner <= span.lastInner; ++inner) {
            SCOPED_TRACE(testing::Message() << std::hex << "inner id 0x" << inner);
            EXPECT_EQ(Convert(inner), span.firstOut + (inner - span.firstInner));
            covered[inner - tableFirst] = true;
        }
    }
    for (uint32_t index = 0; index < kTableEntries; ++index) {
        if (!covered[index]) {
            SCOPED_TRACE(testing::Message() << std::hex << "unfilled inner id 0x" << tableFirst + index);
            EXPECT_EQ(Convert(tableFirst + index), 0u);
        }
    }
}

TEST(TagMapRelationTables, EveryTableEntryConvertsAsExpectedAndEveryOtherIsZero)
{
    ExpectSpansConverted(kExpectedLowSpans, kLowTableFirst);
    ExpectSpansConverted(kExpectedHighSpans, kHighTableFirst);
}

struct RangeCase {
    const char* name;
    uint32_t innerId;
    const char* section;  // null: the id lies in no range and converts to itself
    const char* tagName;
    uint32_t offset;
};

TEST(TagMapRelationRanges, RangeIdsConvertFromTheLookedUpIds)
{
    // A range's end is exclusive: the first one runs from 0x1000 up to 0x1056, so 0x1055 is
    // converted with offset 0x55 and 0x1056 is already outside. The one-entry range holds
    // 0xC0050000 alone. The rows just past a range would catch an end treated as inclusive.
    const RangeCase rows[] = {
        {"first private range start", 0x1000, "HAL_PRIVATE_CAPABILITIES", "HAL_PRIVATE_DEVICE_CAMERA_ID", 0},
        {"first private range end", 0x1055, "HAL_PRIVATE_CAPABILITIES", "HAL_PRIVATE_DEVICE_CAMERA_ID", 0x55},
        {"one past the first private range", 0x1056, nullptr, nullptr, 0},
        {"last private range end", 0x4E0D, "PP_REPROCESS_PRIVATE_METADATA", "PP_REPROCESS_PRIVATE_CAPTURE_REQUEST_INFO",
         0xD},
        {"graph metadata anchored at a HAL tag", 0x4A12, "GRAPH_PRIVATE_METADATA", "HAL_PRIVATE_IMAGE_PROCESS_MODE",
         0x12},
        {"between the tables and the ranges", 0x2000, nullptr, nullptr, 0},
        {"above the private ranges", 0x5000, nullptr, nullptr, 0},
        {"scene mode range start", 0xC0000000, kCaptureSection, "cameraSessionSceneMode", 0},
        {"second scene mode id", 0xC0000001, kCaptureSection, "cameraSessionSceneMode", 1},
        {"dual sensor range end", 0xC002022A, kCaptureSection, "dualSensorMode", 0x22A},
        {"one past the dual sensor range", 0xC002022B, nullptr, nullptr, 0},
        {"one-entry range", 0xC0050000, kCaptureSection, "PP_CUSTOM_METADATA_START", 0},
        {"one past the one-entry range", 0xC0050001, nullptr, nullptr, 0},
        {"device capabilities range end", 0xC0080199, "com.quorvia.device.capabilities", "device_sensor_position",
         0x199},
        {"top of the id space", 0xFFFFFFFF, nullptr, nullptr, 0},
    };
    for (const RangeCase& row : rows) {
        SCOPED_TRACE(row.name);
        // An id outside the tables and ranges comes back unchanged, unlike an unfilled table
        // entry, which gives 0.
        const uint32_t expected = row.section == nullptr ? row.innerId : HostId(row.section, row.tagName) + row.offset;
        EXPECT_EQ(Convert(row.innerId), expected);
    }
}

TEST(TagMapRelationRanges, LogsEveryRecordInOrderBeforeItsLookup)
{
    // The ranges are built once per process, so in a process where another test had already called
    // Instance() there would be no lines and no lookups to see.
    test_support::RunInFreshProcess([&] {
        LogCapture log;
        TagMapRelation::Instance();
        const auto lines = log.MaskedLines();
        // Stops here on a wrong count, because front(), back() and sectionOrder[i] below need all
        // 27 lines.
        ASSERT_EQ(lines.size(), 27u);
        for (const auto& line : lines) {
            EXPECT_EQ(line.priority, ANDROID_LOG_DEBUG);
            EXPECT_EQ(line.tag, "ChiX");
        }
        EXPECT_EQ(lines.front().text,
                  "MakeQcomSectionRelation<line>: sectionid:0x8,name:HAL_PRIVATE_CAPABILITIES, ss:0x1000, se:0x1056, "
                  "id:0x1000, name:HAL_PRIVATE_DEVICE_CAMERA_ID, ");
        EXPECT_EQ(lines.back().text,
                  "MakeQcomSectionRelation<line>: sectionid:0xc005,name:com.quorvia.capture.metadata, ss:0xc0050000, "
                  "se:0xc0050001, id:0xc0050000, name:PP_CUSTOM_METADATA_START, ");
        // The build order is not numeric: 0xc006 to 0xc00b come before 0xc000 to 0xc005. The list
        // holds 15 + 6 + 6 = 27 ids, one for each line.
        const std::vector<std::string> sectionOrder = {
            "0x8",    "0x9",    "0xa",    "0xb",    "0xc",    "0xd",    "0xe",    "0x20",   "0x21",
            "0x22",   "0x23",   "0x24",   "0x25",   "0x26",   "0x27",   "0xc006", "0xc007", "0xc008",
            "0xc009", "0xc00a", "0xc00b", "0xc000", "0xc001", "0xc002", "0xc003", "0xc004", "0xc005",
        };
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_THAT(lines[i].text,
                        testing::StartsWith("MakeQcomSectionRelation<line>: sectionid:" + sectionOrder[i] + ",name:"));
        }
        EXPECT_EQ(VendorTagRegistry::Instance().LookupCount(), 27u);
    });
}

// Does not start a fresh process, so the relation may already exist. The lookup count is therefore
// compared with the one taken after the first call, and the log capture starts only then.
TEST(TagMapRelationInstance, SecondCallReturnsTheSameObjectAndLooksNothingUp)
{
    auto first = TagMapRelation::Instance();
    const uint64_t lookups = VendorTagRegistry::Instance().LookupCount();
    LogCapture log;
    auto second = TagMapRelation::Instance();
    EXPECT_EQ(first, second);
    EXPECT_EQ(VendorTagRegistry::Instance().LookupCount(), lookups);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(TagMapRelationInstance, ConcurrentFirstCallsRunTheRelationOnce)
{
    test_support::RunInFreshProcess([&] {
        constexpr int kThreads = 16;
        // Sized before any thread starts: each thread writes only its own element, so no lock is
        // needed and no reallocation can move the elements under another thread.
        std::vector<std::shared_ptr<TagMapRelation>> seen(kThreads);
        std::vector<uint32_t> converted(kThreads);
        std::vector<std::thread> threads;
        LogCapture log;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                seen[i] = TagMapRelation::Instance();
                // Converting at once checks that no thread gets the object before its ranges are
                // in place: without the dualSensorMode range the id would come back unchanged.
                converted[i] = seen[i]->ConvertInnerEnum2OutEnum(0xC002022A);
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        EXPECT_EQ(VendorTagRegistry::Instance().LookupCount(), 27u);
        EXPECT_EQ(log.Lines().size(), 27u);
        const uint32_t expected = HostId(kCaptureSection, "dualSensorMode") + 0x22A;
        for (int i = 0; i < kThreads; ++i) {
            EXPECT_EQ(seen[i], seen[0]);
            EXPECT_EQ(converted[i], expected);
        }
    });
}

// Creating the relation may fail to allocate (the object, or its range list):
// the caller gets no instance, never an exception, and a later call builds it.
TEST(TagMapRelationInstance, FailedAllocationGivesNoInstanceAndALaterCallBuildsIt)
{
    test_support::RunInFreshProcess([&] {
        // With 0 the first allocation is refused, with 1 the second, so each of the two steps
        // fails once.
        for (size_t successes : {0u, 1u}) {
            SCOPED_TRACE(successes);
            std::shared_ptr<TagMapRelation> relation;
            size_t refused = 0;
            {
                // The block ends the refusal before the assertions below, which may allocate
                // themselves; Refused() has to be read while the object is alive.
                test_support::AllocationFailure failure(successes);
                relation = TagMapRelation::Instance();
                refused = failure.Refused();
            }
            ASSERT_NE(refused, 0u);
            EXPECT_EQ(relation, nullptr);
        }
        // Neither failed attempt got as far as asking the host, so the 27 lookups counted after
        // the next call belong to one complete build.
        EXPECT_EQ(VendorTagRegistry::Instance().LookupCount(), 0u);
        EXPECT_EQ(Convert(0xC002022A), HostId(kCaptureSection, "dualSensorMode") + 0x22A);
        EXPECT_EQ(VendorTagRegistry::Instance().LookupCount(), 27u);
    });
}

// A host lookup that throws partway through building the relation leaves nothing
// behind: the next call builds every range anew from the host's answers (the
// fault pinned: ranges of the abandoned build, kept or appended to, would be
// found first and convert from their stale ids).
TEST(TagMapRelationInstance, LookupThrowingPartwayLeavesNoPartialRelation)
{
    test_support::RunInFreshProcess([&] {
        VendorTagRegistry& registry = VendorTagRegistry::Instance();
        // The first range's lookup fails, so a leftover of this build maps it from 0.
        registry.SetLookupFails("HAL_PRIVATE_CAPABILITIES", "HAL_PRIVATE_DEVICE_CAMERA_ID", true);
        registry.SetLookupHook([](std::string_view section, std::string_view) {
            if (section == "HAL_PRIVATE_LEGACY_CAPABILITIES") {
                throw std::runtime_error("lookup interrupted");
            }
        });
        // The exception may reach the caller or not; the test accepts both and checks only the
        // state left behind.
        try {
            TagMapRelation::Instance();
        } catch (const std::runtime_error&) {
        }
        // The lookup that threw is counted too: two came before it, and it is the third.
        EXPECT_EQ(registry.LookupCount(), 3u);

        registry.SetLookupHook(nullptr);
        registry.SetLookupFails("HAL_PRIVATE_CAPABILITIES", "HAL_PRIVATE_DEVICE_CAMERA_ID", false);
        const std::shared_ptr<TagMapRelation> relation = TagMapRelation::Instance();
        ASSERT_NE(relation, nullptr);
        // A build that carried on from the leftovers would need fewer than 27 new lookups; 3 + 27
        // = 30 shows a complete second pass.
        EXPECT_EQ(registry.LookupCount(), 3u + 27u);
        // 0x1000 starts the range whose lookup failed in the abandoned build, so a leftover would
        // give 0 here instead of the host's id.
        EXPECT_EQ(relation->ConvertInnerEnum2OutEnum(0x1000),
                  HostId("HAL_PRIVATE_CAPABILITIES", "HAL_PRIVATE_DEVICE_CAMERA_ID"));
        EXPECT_EQ(relation->ConvertInnerEnum2OutEnum(0x1401),
                  HostId("HAL_PRIVATE_LEGACY_CAPABILITIES", "HAL_PRIVATE_AVAILABLE_SENSOR_SEAMLESS_CROP_SIZES") + 1);
        EXPECT_EQ(TagMapRelation::Instance(), relation);
    });
}

// The host cannot look ids up: every range of that relation maps from 0, as a
// failed lookup does. Such a relation is not kept (the fault pinned: keeping it
// lets one transient host failure misdirect every later conversion in the
// process): the next call asks the host again, and once the host answers, that
// relation is kept.
struct UnavailableCase {
    const char* name;
    // This flag and the next two each stand for one host entry needed to reach the lookup; with
    // allLookupsFail the entries are there but no id is found.
    bool filler;
    bool getTagOps;
    bool lookupVendorTag;
    bool allLookupsFail;
    // 1 when the tag operations cannot be reached, which is reported once per build and not once
    // per range; 0 when only the lookups themselves fail.
    size_t errorLines;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in place
// of its raw bytes.
void PrintTo(const UnavailableCase& row, std::ostream* os)
{
    *os << row.name;
}

class TagMapRelationUnavailable : public testing::TestWithParam<UnavailableCase> {};

// Sets all four switches on every call, so a row with everything working undoes what a failing row
// set.
void SetHostTables(const UnavailableCase& row)
{
    host_standin::Proxy::SetChiContextOpsFiller(row.filler);
    host_standin::Proxy::SetTagOpsEntries(row.getTagOps, row.lookupVendorTag);
    VendorTagRegistry::Instance().SetAllLookupsFail(row.allLookupsFail);
}

TEST_P(TagMapRelationUnavailable, RangesMapFromZeroUntilTheHostAnswers)
{
    test_support::RunInFreshProcess([&] {
        const UnavailableCase& row = GetParam();
        SetHostTables(row);
        LogCapture log;
        const std::shared_ptr<TagMapRelation> failed = TagMapRelation::Instance();
        ASSERT_NE(failed, nullptr);
        // With a base of 0 only the offset is left: 0x1055 - 0x1000 = 0x55 and 0xC002022A -
        // 0xC0020000 = 0x22A. The last two ids need no host: 0x2000 lies in no range and 0x89
        // comes from the constant table.
        EXPECT_EQ(failed->ConvertInnerEnum2OutEnum(0x1000), 0u);
        EXPECT_EQ(failed->ConvertInnerEnum2OutEnum(0x1055), 0x55u);
        EXPECT_EQ(failed->ConvertInnerEnum2OutEnum(0xC002022A), 0x22Au);
        EXPECT_EQ(failed->ConvertInnerEnum2OutEnum(0x2000), 0x2000u);
        EXPECT_EQ(failed->ConvertInnerEnum2OutEnum(0x89), 0x11000Au);
        const std::string unavailable =
            "MakeQcomSectionRelation<line>: tag operations unavailable, every section range maps from 0";
        EXPECT_EQ(log.Count(ANDROID_LOG_ERROR, "ChiX", unavailable), row.errorLines);
        EXPECT_EQ(log.Lines().size(), 27u + row.errorLines);

        // Still failing: the next call builds another relation.
        log.Clear();
        const std::shared_ptr<TagMapRelation> again = TagMapRelation::Instance();
        // failed is still held, so its address cannot be reused and unequal pointers do mean a
        // second object.
        EXPECT_NE(again, failed);
        EXPECT_EQ(again->ConvertInnerEnum2OutEnum(0x1000), 0u);
        EXPECT_EQ(log.Lines().size(), 27u + row.errorLines);

        // The host answers: that relation converts from the looked-up ids and is kept.
        SetHostTables(UnavailableCase{"answering", true, true, true, false, 0});
        const std::shared_ptr<TagMapRelation> answered = TagMapRelation::Instance();
        EXPECT_EQ(answered->ConvertInnerEnum2OutEnum(0xC002022A), HostId(kCaptureSection, "dualSensorMode") + 0x22A);
        // Taken after the successful build, so an unchanged count shows that the next call used
        // the kept relation and did not ask the host again.
        const uint64_t lookups = VendorTagRegistry::Instance().LookupCount();
        EXPECT_EQ(TagMapRelation::Instance(), answered);
        EXPECT_EQ(VendorTagRegistry::Instance().LookupCount(), lookups);
        // A relation handed out while the host failed keeps its own ranges.
        EXPECT_EQ(failed->ConvertInnerEnum2OutEnum(0x1000), 0u);
    });
}

// The first three rows each remove one host entry and expect the error line; the last keeps them
// all and fails each lookup, which gives the same ranges without that line.
INSTANTIATE_TEST_SUITE_P(HostTables, TagMapRelationUnavailable,
                         testing::Values(UnavailableCase{"NoFiller", false, true, true, false, 1},
                                         UnavailableCase{"NoGetTagOps", true, false, true, false, 1},
                                         UnavailableCase{"NoLookupVendorTag", true, true, false, false, 1},
                                         UnavailableCase{"EveryLookupFails", true, true, true, true, 0}),
                         [](const testing::TestParamInfo<UnavailableCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
