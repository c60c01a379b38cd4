// ZrCamera::TagMapRelation: the constant tables, the ranges looked up from the
// host once per process, the fallbacks when the host cannot look ids up, and
// the thread-safe first creation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "host_standin/HostProxy.h"
#include "host_standin/LogCapture.h"
#include "host_standin/VendorTagRegistry.h"
#include "tag_relation/TagMapRelation.h"
#include "tag_relation/detail/InnerEnumTables.h"
#include "tests/support/AllocationCounter.h"

namespace {

using host_standin::LogCapture;
using host_standin::VendorTagRegistry;
using ZrCamera::TagMapRelation;

constexpr char kCaptureSection[] = "com.quorvia.capture.metadata";

uint32_t Convert(uint32_t innerId)
{
    return TagMapRelation::Instance()->ConvertInnerEnum2OutEnum(innerId);
}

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

// Every row maps as written, onto consecutive ids, and nothing outside the rows
// is filled.
template <size_t N>
void ExpectRowsExpanded(const ZrCamera::detail::InnerEnumRange (&rows)[N], uint32_t base)
{
    std::vector<bool> covered(ZrCamera::detail::kInnerEnumTableSize, false);
    for (const auto& row : rows) {
        for (uint32_t i = 0; i < row.count; ++i) {
            SCOPED_TRACE(testing::Message() << std::hex << "inner id 0x" << row.firstInner + i);
            EXPECT_EQ(Convert(row.firstInner + i), row.firstOut + i);
            covered[row.firstInner + i - base] = true;
        }
    }
    for (uint32_t index = 0; index < ZrCamera::detail::kInnerEnumTableSize; ++index) {
        if (!covered[index]) {
            SCOPED_TRACE(testing::Message() << std::hex << "unfilled inner id 0x" << base + index);
            EXPECT_EQ(Convert(base + index), 0u);
        }
    }
}

TEST(TagMapRelationTables, EveryRowMapsAsWrittenAndEveryOtherEntryIsZero)
{
    ExpectRowsExpanded(ZrCamera::detail::kInnerEnumLowRows, ZrCamera::detail::kInnerEnumLowBase);
    ExpectRowsExpanded(ZrCamera::detail::kInnerEnumHighRows, ZrCamera::detail::kInnerEnumHighBase);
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
    const RangeCase rows[] = {
        {"first private range start", 0x1000, "HAL_PRIVATE_CAPABILITIES", "HAL_PRIVATE_DEVICE_CAMERA_ID", 0},
        {"first private range end", 0x1055, "HAL_PRIVATE_CAPABILITIES", "HAL_PRIVATE_DEVICE_CAMERA_ID", 0x55},
        {"one past the first private range", 0x1056, nullptr, nullptr, 0},
        {"last private range end", 0x4E0D, "PP_REPROCESS_PRIVATE_METADATA",
         "PP_REPROCESS_PRIVATE_CAPTURE_REQUEST_INFO", 0xD},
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
        const uint32_t expected = row.section == nullptr ? row.innerId : HostId(row.section, row.tagName) + row.offset;
        EXPECT_EQ(Convert(row.innerId), expected);
    }
}

TEST(TagMapRelationRanges, LogsEveryRecordInOrderBeforeItsLookup)
{
    LogCapture log;
    TagMapRelation::Instance();
    const auto lines = log.MaskedLines();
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
    const std::vector<std::string> sectionOrder = {
        "0x8",    "0x9",    "0xa",    "0xb",    "0xc",    "0xd",    "0xe",    "0x20",   "0x21",
        "0x22",   "0x23",   "0x24",   "0x25",   "0x26",   "0x27",   "0xc006", "0xc007", "0xc008",
        "0xc009", "0xc00a", "0xc00b", "0xc000", "0xc001", "0xc002", "0xc003", "0xc004", "0xc005",
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_THAT(lines[i].text, testing::StartsWith("MakeQcomSectionRelation<line>: sectionid:" +
                                                       sectionOrder[i] + ",name:"));
    }
    EXPECT_EQ(VendorTagRegistry::Instance().LookupCount(), 27u);
}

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
    constexpr int kThreads = 16;
    std::vector<std::shared_ptr<TagMapRelation>> seen(kThreads);
    std::vector<uint32_t> converted(kThreads);
    std::vector<std::thread> threads;
    LogCapture log;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            seen[i] = TagMapRelation::Instance();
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
}

// Creating the relation may fail to allocate (the object, or its range list):
// the caller gets no instance, never an exception, and a later call builds it.
TEST(TagMapRelationInstance, FailedAllocationGivesNoInstanceAndALaterCallBuildsIt)
{
    for (size_t successes : {0u, 1u}) {
        SCOPED_TRACE(successes);
        std::shared_ptr<TagMapRelation> relation;
        size_t refused = 0;
        {
            test_support::AllocationFailure failure(successes);
            relation = TagMapRelation::Instance();
            refused = failure.Refused();
        }
        ASSERT_NE(refused, 0u);
        EXPECT_EQ(relation, nullptr);
    }
    EXPECT_EQ(VendorTagRegistry::Instance().LookupCount(), 0u);
    EXPECT_EQ(Convert(0xC002022A), HostId(kCaptureSection, "dualSensorMode") + 0x22A);
    EXPECT_EQ(VendorTagRegistry::Instance().LookupCount(), 27u);
}

// The host cannot look ids up: every range maps from 0, as a failed lookup does.
struct UnavailableCase {
    const char* name;
    bool filler;
    bool getTagOps;
    bool lookupVendorTag;
    bool allLookupsFail;
    size_t errorLines;
};

void PrintTo(const UnavailableCase& row, std::ostream* os)
{
    *os << row.name;
}

class TagMapRelationUnavailable : public testing::TestWithParam<UnavailableCase> {};

TEST_P(TagMapRelationUnavailable, RangesMapFromZero)
{
    const UnavailableCase& row = GetParam();
    host_standin::Proxy::SetChiContextOpsFiller(row.filler);
    host_standin::Proxy::SetTagOpsEntries(row.getTagOps, row.lookupVendorTag);
    VendorTagRegistry::Instance().SetAllLookupsFail(row.allLookupsFail);
    LogCapture log;
    EXPECT_EQ(Convert(0x1000), 0u);
    EXPECT_EQ(Convert(0x1055), 0x55u);
    EXPECT_EQ(Convert(0xC002022A), 0x22Au);
    EXPECT_EQ(Convert(0x2000), 0x2000u);
    EXPECT_EQ(Convert(0x89), 0x11000Au);
    EXPECT_EQ(log.Count(ANDROID_LOG_ERROR, "ChiX",
                        "MakeQcomSectionRelation<line>: tag operations unavailable, every section range maps from 0"),
              row.errorLines);
    EXPECT_EQ(log.Lines().size(), 27u + row.errorLines);
}

INSTANTIATE_TEST_SUITE_P(
    HostTables, TagMapRelationUnavailable,
    testing::Values(UnavailableCase{"NoFiller", false, true, true, false, 1},
                    UnavailableCase{"NoGetTagOps", true, false, true, false, 1},
                    UnavailableCase{"NoLookupVendorTag", true, true, false, false, 1},
                    UnavailableCase{"EveryLookupFails", true, true, true, true, 0}),
    [](const testing::TestParamInfo<UnavailableCase>& info) { return std::string(info.param.name); });

}  // namespace
