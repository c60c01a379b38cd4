// HWLIFEUtils commands 0..5 through the registry and as members: the layouts of
// their records, the dispatch, each command, and records that lack what a
// command needs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "host_standin/CamxIspRecords.h"
#include "host_standin/CropRecord.h"
#include "host_standin/LogCapture.h"
#include "host_standin/MetadataStore.h"
#include "host_standin/VendorTagRegistry.h"
#include "platform_adapter/PlatformAdapter.h"
#include "platform_adapter/utils/ife/HWLIFEUtils.h"
#include "tag_relation/TagMapRelation.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/IfeLogTag.h"

namespace {

using host_standin::LogCapture;
using host_standin::MetadataStore;
using host_standin::Scope;
using QxNimb::Platform::PlatformAdapter;
using test_support::ife::kTag;
using namespace QxNimb::Platform::Utils;

// Runs the six commands by filling a record with pointers to local variables, passing it in, and
// then checking those variables and the captured log lines. Records travel either through the
// platform adapter's Execute or straight to a member of a created utils object; the null-record
// and incomplete-record tests at member level take the second way. Metadata values sit in a
// process-wide store and the data-list reads in a running counter, so tests that use them clear
// the store or compare counter differences. Locals start at marker values such as 77, 99 or -1,
// which makes an unwanted write visible.
constexpr unsigned long kInstance = 0x6000;

// The record is passed as void*, so the compiler cannot check that its type fits cmd. The caller
// must pair them, for example FilterPatternParams with command 0.
void RunThroughRegistry(void* params, int cmd)
{
    PlatformAdapter::GetInstance()->GetCommonUtils()->Execute(params, UTILS_TYPE_HWL_IFE, cmd, kInstance);
}

// ---- record layouts -------------------------------------------------------

template <typename Record, typename Field>
size_t OffsetIn(const Record& record, const Field& field)
{
    // Subtracts two addresses, so field must be a member of this very record object. offsetof is
    // only guaranteed for standard-layout types, which a record holding a callable need not be.
    return static_cast<size_t>(reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&record));
}

// Expected offsets are built from the sizes of a pointer and a callable, not written as fixed
// numbers, so they hold under either standard library. With 8-byte pointers and a 32-byte
// callable, pSensorModeIndex sits at 32 + 3 * 8 = 56.
TEST(HWLIFEParamsLayout, FieldsFollowTheirCallablesInHostOrder)
{
    constexpr size_t kPtr = sizeof(void*);
    constexpr size_t kCallable = sizeof(GetDataListFunc);
    // kCallable is taken from one callable type but used for the offsets of four records. If
    // another callable type had a different size, the expected offsets would be meaningless, so
    // the build stops here.
    static_assert(sizeof(GetSensorModesFunc) == kCallable && sizeof(CalcCamnocBWFunc) == kCallable &&
                      sizeof(GetPipelineDataListFunc) == kCallable,
                  "every host callable has the same size");
    // Value-initialised records are enough, because only the addresses of their fields are used
    // and no callable is run.
    SensorModeParams sensor{};
    CamnocBWParams camnoc{};
    SFEOverrideParams sfe{};
    AWBGainParams awb{};
    struct Row {
        const char* name;
        size_t actual;
        size_t expected;
    };
    // Where a run of pointers is not listed in full, the listed neighbours fix the room between
    // them: pCalcArg1 at slot 0 and pCalcArg4 at slot 3 leave space for exactly two pointers. The
    // four values at the end of SFEOverrideParams are 4 bytes apart, directly after pIspData.
    const Row rows[] = {
        {"SensorModeParams.pResult", OffsetIn(sensor, sensor.pResult), kCallable},
        {"SensorModeParams.pSensorMode", OffsetIn(sensor, sensor.pSensorMode), kCallable + kPtr},
        {"SensorModeParams.ppSensorModeList", OffsetIn(sensor, sensor.ppSensorModeList), kCallable + 2 * kPtr},
        {"SensorModeParams.pSensorModeIndex", OffsetIn(sensor, sensor.pSensorModeIndex), kCallable + 3 * kPtr},
        {"SensorModeParams.pModeCheck1", OffsetIn(sensor, sensor.pModeCheck1), kCallable + 4 * kPtr},
        {"SensorModeParams.pModeCheck2", OffsetIn(sensor, sensor.pModeCheck2), kCallable + 5 * kPtr},
        {"CamnocBWParams.pCalcArg1", OffsetIn(camnoc, camnoc.pCalcArg1), kCallable},
        {"CamnocBWParams.pCalcArg4", OffsetIn(camnoc, camnoc.pCalcArg4), kCallable + 3 * kPtr},
        {"CamnocBWParams.pReserved", OffsetIn(camnoc, camnoc.pReserved), kCallable + 4 * kPtr},
        {"CamnocBWParams.pFirstArg6", OffsetIn(camnoc, camnoc.pFirstArg6), kCallable + 5 * kPtr},
        {"CamnocBWParams.pSecondArg7", OffsetIn(camnoc, camnoc.pSecondArg7), kCallable + 8 * kPtr},
        {"CamnocBWParams.pFirstBW", OffsetIn(camnoc, camnoc.pFirstBW), kCallable + 9 * kPtr},
        {"CamnocBWParams.pSecondBW", OffsetIn(camnoc, camnoc.pSecondBW), kCallable + 10 * kPtr},
        {"CamnocBWParams.pFirstBWBytes", OffsetIn(camnoc, camnoc.pFirstBWBytes), kCallable + 11 * kPtr},
        {"CamnocBWParams.pSecondBWBytes", OffsetIn(camnoc, camnoc.pSecondBWBytes), kCallable + 12 * kPtr},
        {"CamnocBWParams.pFirstBWBytesScaled", OffsetIn(camnoc, camnoc.pFirstBWBytesScaled), kCallable + 13 * kPtr},
        {"CamnocBWParams.pSecondBWBytesScaled", OffsetIn(camnoc, camnoc.pSecondBWBytesScaled), kCallable + 14 * kPtr},
        {"SFEOverrideParams.getPipelineDataList", OffsetIn(sfe, sfe.getPipelineDataList), kCallable},
        {"SFEOverrideParams.pIspData", OffsetIn(sfe, sfe.pIspData), 2 * kCallable},
        {"SFEOverrideParams.readArg7Value", OffsetIn(sfe, sfe.readArg7Value), 2 * kCallable + kPtr},
        {"SFEOverrideParams.muxCountValue", OffsetIn(sfe, sfe.muxCountValue), 2 * kCallable + kPtr + 4},
        {"SFEOverrideParams.readArg6Value", OffsetIn(sfe, sfe.readArg6Value), 2 * kCallable + kPtr + 8},
        {"SFEOverrideParams.stageTagId", OffsetIn(sfe, sfe.stageTagId), 2 * kCallable + kPtr + 12},
        {"AWBGainParams.pGain0", OffsetIn(awb, awb.pGain0), kCallable},
        {"AWBGainParams.pGain1", OffsetIn(awb, awb.pGain1), kCallable + kPtr},
        {"AWBGainParams.pGain2", OffsetIn(awb, awb.pGain2), kCallable + 2 * kPtr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.actual, row.expected);
    }
}

// The callable's alignment (16 under libc++, 8 under libstdc++) rounds each
// record's size up: a record whose fields end off that boundary has tail padding.
TEST(HWLIFEParamsLayout, SizesRoundUpToTheCallablesAlignment)
{
    constexpr size_t kPtr = sizeof(void*);
    constexpr size_t kCallable = sizeof(GetDataListFunc);
    constexpr size_t kAlign = alignof(GetDataListFunc);
    // Integer division drops the remainder after kAlign - 1 has been added. For 72 bytes and an
    // alignment of 16, (72 + 15) / 16 * 16 gives 80; for 56 bytes and an alignment of 8 it stays
    // 56.
    const auto roundUp = [](size_t bytes) { return (bytes + kAlign - 1) / kAlign * kAlign; };
    struct Row {
        const char* name;
        size_t actual;
        size_t alignment;
        size_t expected;
    };
    // Each expected size is the sum of the fields before rounding. The 16 in the SFEOverrideParams
    // row is its four 4-byte values.
    const Row rows[] = {
        {"SensorModeParams", sizeof(SensorModeParams), alignof(SensorModeParams), roundUp(kCallable + 6 * kPtr)},
        {"CamnocBWParams", sizeof(CamnocBWParams), alignof(CamnocBWParams), roundUp(kCallable + 15 * kPtr)},
        {"SFEOverrideParams", sizeof(SFEOverrideParams), alignof(SFEOverrideParams),
         roundUp(2 * kCallable + kPtr + 16)},
        {"AWBGainParams", sizeof(AWBGainParams), alignof(AWBGainParams), roundUp(kCallable + 3 * kPtr)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.actual, row.expected);
        // A record takes the alignment of its strictest member, which here is the callable.
        EXPECT_EQ(row.alignment, kAlign);
    }
}

// ---- dispatch ---------------------------------------------------------------

TEST(HWLIFEUtilsExecute, NullRecordLogsBeforeLookingAtTheCommand)
{
    // Mixes valid commands with 6 and -1, which have no handler. The same single line for both
    // kinds shows that the null check comes before the command is chosen.
    for (int cmd : {0, 3, 5, 6, -1}) {
        SCOPED_TRACE(cmd);
        LogCapture log;
        RunThroughRegistry(nullptr, cmd);
        EXPECT_EQ(log.Count(ANDROID_LOG_ERROR, kTag, "ExecuteCmd<line>: params = (nil)"), 1u);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

// The record is a valid one for command 0, whose input 1 would turn the pattern into 7 and log a
// line. An unknown command that fell through to that handler would therefore show up in both
// checks.
TEST(HWLIFEUtilsExecute, UnknownCommandDoesNothing)
{
    uint32_t input = 1;
    uint32_t pattern = 2;
    FilterPatternParams params{&input, &pattern};
    // 6 is the first value past the last command, and -1 lies below the first.
    for (int cmd : {6, 7, -1}) {
        SCOPED_TRACE(cmd);
        LogCapture log;
        RunThroughRegistry(&params, cmd);
        EXPECT_EQ(pattern, 2u);
        EXPECT_TRUE(log.Lines().empty());
    }
}

// The error line for a null record comes from the dispatch. The members have their own null check,
// which returns without logging, so a direct caller gets no message.
TEST(HWLIFEUtilsExecute, NullRecordToAMemberReturnsSilently)
{
    auto utils = HWLIFEUtils::Create();
    EXPECT_EQ(utils->GetUtilsName(), "HWLIFEUtils");
    LogCapture log;
    utils->UpdatefilterPattern(nullptr);
    utils->UpdateSensorModes(nullptr);
    utils->UpdatereadcamnocBWbytes(nullptr);
    utils->OverrideSFEData(nullptr);
    utils->UpdateAWBGains(nullptr);
    utils->UpdatepCrop(nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

// ---- command 0: filter pattern ----------------------------------------------

TEST(HWLIFEUtilsFilterPattern, MapsPatternCodesAndLogsTheResult)
{
    struct Row {
        uint32_t input;
        uint32_t expected;
    };
    // Codes 0 to 3 map to 8 down to 5, and a larger code ends as 2. The rows with 4 and 0xFFFFFFFF
    // are the two ends of that remaining range.
    const Row rows[] = {{0, 8}, {1, 7}, {2, 6}, {3, 5}, {4, 2}, {0xFFFFFFFF, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        uint32_t input = row.input;
        // Starts at 2, which is also the expected result for codes above 3. For those rows the log
        // line is what shows that the command ran.
        uint32_t pattern = 2;
        FilterPatternParams params{&input, &pattern};
        LogCapture log;
        RunThroughRegistry(&params, HWLIFEUtils::CMD_UPDATE_FILTER_PATTERN);
        EXPECT_EQ(pattern, row.expected);
        // The command may only read the input, since the pointer refers to the caller's own
        // variable.
        EXPECT_EQ(input, row.input);
        // The result is logged at error priority even though nothing failed, so a count at another
        // priority would find nothing.
        EXPECT_EQ(log.Count(ANDROID_LOG_ERROR, kTag,
                            "UpdatefilterPattern<line>: filterPattern = " + std::to_string(row.expected)),
                  1u);
    }
}

// ---- command 1: sensor modes ------------------------------------------------

struct SensorModeCase {
    const char* name;
    // Gives the record a non-null pSensorMode before the command runs, which must stop it from
    // querying the host again.
    bool alreadySelected;
    // What the host query returns: 0 is success, and the nonzero value used here, 5, must lead to
    // status 3 and not be passed on as it is.
    int queryResult;
    // When false, the list slot that the index points to is null although the query itself
    // succeeds.
    bool entryPresent;
    // The two checks are read through pointers in the record, and a zero in either one turns the
    // status into 3.
    uint32_t check1;
    uint32_t check2;
    int expectedQueries;
    // 77 means that the command must leave the status untouched, because that is its starting
    // value.
    uint32_t expectedResult;
    // Whether pSensorMode must end up at the indexed entry. It is not consulted when
    // alreadySelected is set, since the earlier pointer is then expected.
    bool expectSelected;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to print the parameter;
// without it a failure would show the raw bytes of the struct. It must stay in the same namespace
// as the struct.
void PrintTo(const SensorModeCase& row, std::ostream* os)
{
    *os << row.name;
}

// Has no state of its own and only ties the parameter type to the suite, so every case starts from
// the locals in the test body.
class HWLIFEUtilsSensorModes : public testing::TestWithParam<SensorModeCase> {};

TEST_P(HWLIFEUtilsSensorModes, SelectsTheModeOnce)
{
    const SensorModeCase& row = GetParam();
    int modeA = 0;
    int modeB = 0;
    int earlier = 0;
    // The index is 1 and the slot before it holds a different address, so a command that simply
    // took the first entry would fail the pointer comparison.
    void* modes[] = {&modeA, row.entryPresent ? &modeB : nullptr};
    uint32_t index = 1;
    uint32_t result = 77;
    uint32_t check1 = row.check1;
    uint32_t check2 = row.check2;
    int queries = 0;
    // The callable must receive the record's own list and index pointers, not copies, because a
    // host query reports its answer through them. The counter shows whether the query was made at
    // all.
    SensorModeParams params{[&](void** modeList, uint32_t* modeIndex) {
                                ++queries;
                                EXPECT_EQ(modeList, modes);
                                EXPECT_EQ(modeIndex, &index);
                                return row.queryResult;
                            },
                            &result,
                            row.alreadySelected ? &earlier : nullptr,
                            modes,
                            &index,
                            &check1,
                            &check2};
    RunThroughRegistry(&params, HWLIFEUtils::CMD_UPDATE_SENSOR_MODES);
    EXPECT_EQ(queries, row.expectedQueries);
    EXPECT_EQ(result, row.expectedResult);
    // The pointer is checked apart from the status because the two can disagree: with a zero check
    // the status is 3, yet the entry has already been stored in the record.
    void* expectedMode = row.alreadySelected ? &earlier : (row.expectSelected ? &modeB : nullptr);
    EXPECT_EQ(params.pSensorMode, expectedMode);
}

// The name of each case becomes part of the test name, so it must be unique and may hold only
// letters and digits. In the last two cases a mode is selected and the status is still 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, HWLIFEUtilsSensorModes,
    testing::Values(SensorModeCase{"AlreadySelectedIsLeftAlone", true, 0, true, 1, 1, 0, 77, false},
                    SensorModeCase{"QueryFailureGivesStatus3", false, 5, true, 1, 1, 1, 3, false},
                    SensorModeCase{"SuccessSelectsTheEntry", false, 0, true, 1, 1, 1, 0, true},
                    SensorModeCase{"NullEntryGivesStatus3", false, 0, false, 1, 1, 1, 3, false},
                    SensorModeCase{"FirstCheckZeroGivesStatus3", false, 0, true, 0, 1, 1, 3, true},
                    SensorModeCase{"SecondCheckZeroGivesStatus3", false, 0, true, 1, 0, 1, 3, true}),
    [](const testing::TestParamInfo<SensorModeCase>& info) { return std::string(info.param.name); });

// ---- command 2: CAMNOC bandwidth --------------------------------------------

struct CamnocRecord {
    // The inputs differ from one another, so a swapped argument is noticed. The fractions are
    // exact in binary, so widening them from float to double keeps equality comparisons exact.
    uint32_t arg1 = 11;
    uint32_t arg2 = 22;
    float arg3 = 3.5f;
    float arg4 = 4.5f;
    float firstArg6 = 6.25f;
    float firstArg7 = 7.25f;
    float secondArg6 = 16.5f;
    float secondArg7 = 17.5f;
    // No calculation in these tests returns -1 and none of the expected byte counts is 99, so an
    // output that still holds its marker was not written.
    double firstBW = -1;
    double secondBW = -1;
    uint64_t firstBytes = 99;
    uint64_t secondBytes = 99;
    uint64_t firstScaled = 99;
    uint64_t secondScaled = 99;

    // Builds a record that points into this object, so the object must outlive the record and stay
    // where it is. The initialisers are positional and must follow the field order of
    // CamnocBWParams; the null among them is pReserved, which the command does not need.
    CamnocBWParams Params(CalcCamnocBWFunc calc)
    {
        return CamnocBWParams{std::move(calc), &arg1,        &arg2,        &arg3,        &arg4,    nullptr,
                              &firstArg6,      &firstArg7,   &secondArg6,  &secondArg7,  &firstBW, &secondBW,
                              &firstBytes,     &secondBytes, &firstScaled, &secondScaled};
    }
};

// Both calls share the first four arguments and differ only in the last two. The fifth, 1.0, has
// no field in the record and is supplied by the command itself.
TEST(HWLIFEUtilsCamnoc, CallsTheHostTwiceWithTheRecordsArguments)
{
    CamnocRecord values;
    std::vector<std::vector<double>> calls;
    CamnocBWParams params =
        values.Params([&](uint32_t a1, uint32_t a2, float a3, float a4, float a5, float a6, float a7) {
            calls.push_back({double(a1), double(a2), a3, a4, a5, a6, a7});
            // Two different results, given out by call order, show that the first call feeds
            // firstBW and the second feeds secondBW.
            return calls.size() == 1 ? 1000.0 : 2000.0;
        });
    RunThroughRegistry(&params, HWLIFEUtils::CMD_UPDATE_READ_CAMNOC_BW_BYTES);
    EXPECT_THAT(calls, testing::ElementsAre(testing::ElementsAre(11, 22, 3.5, 4.5, 1.0, 6.25, 7.25),
                                            testing::ElementsAre(11, 22, 3.5, 4.5, 1.0, 16.5, 17.5)));
    EXPECT_EQ(values.firstBW, 1000.0);
    EXPECT_EQ(values.secondBW, 2000.0);
}

// The scaled count is 1.25 times the result, cut to a whole number only after scaling: 1000.9 *
// 1.25 = 1251.125 gives 1251, whereas scaling the already cut 1000 would give 1250.
TEST(HWLIFEUtilsCamnoc, TruncatesResultsToWholeBytes)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    struct Row {
        const char* name;
        double result;
        uint64_t bytes;
        uint64_t scaled;
    };
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so the negative,
    // NaN and very large rows pin down the limits that the command applies. In the 1.6e19 row the
    // plain count still fits in 64 bits, but 1.25 times it is 2e19, which does not.
    const Row rows[] = {
        {"whole", 1000.0, 1000, 1250},
        {"fraction truncated", 1000.9, 1000, 1251},
        {"below one", 0.5, 0, 0},
        {"zero", 0.0, 0, 0},
        {"negative saturates to zero", -5.0, 0, 0},
        {"NaN gives zero", kNaN, 0, 0},
        {"scaled beyond the range saturates", 1.6e19, 16000000000000000000ULL, kMax},
        {"beyond the range saturates", 1e30, kMax, kMax},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CamnocRecord values;
        CamnocBWParams params =
            values.Params([&](uint32_t, uint32_t, float, float, float, float, float) { return row.result; });
        RunThroughRegistry(&params, HWLIFEUtils::CMD_UPDATE_READ_CAMNOC_BW_BYTES);
        EXPECT_EQ(values.firstBytes, row.bytes);
        EXPECT_EQ(values.secondBytes, row.bytes);
        EXPECT_EQ(values.firstScaled, row.scaled);
        EXPECT_EQ(values.secondScaled, row.scaled);
    }
}

// ---- command 3: SFE override ------------------------------------------------

constexpr uint32_t kStageTag = 0x00ABC123;
// The starting selections 9 and 8 differ from each other and from 1 and 3, the values a stage can
// select. An untouched field and a mix-up of the two fields are therefore both visible.
constexpr uint32_t kPreviewBefore = 9;
constexpr uint32_t kSnapshotBefore = 8;

class HWLIFEUtilsSfe : public testing::Test {
protected:
    // Table tests call this again for each row to get a fresh request record. That frees the
    // previous one, so a parameter record built earlier must not be used afterwards. The stage,
    // the collected tags and the metadata store are not reset here.
    void SetUp() override
    {
        // Created up front so that its one-time lines stay out of the command's log.
        ZrCamera::TagMapRelation::Instance();
        m_ispData = host_standin::MakeIspRequestData();
        // The request id, the IR selection 5 and the exposure number 3 also appear as fixed text
        // in HdrLine, so they must be changed together.
        m_ispData->reqId = 4242;
        m_ispData->previewMUXSelect = kPreviewBefore;
        m_ispData->snapshotMUXSelect = kSnapshotBefore;
        m_ispData->IROutputMUXSelect = 5;
        m_ispData->numberOfExposures = 3;
        m_ispData->exposureCount2 = 2;
    }
    // The store is shared by the whole process, and a second value left in it would change the
    // preview selection in a later test.
    void TearDown() override { MetadataStore::Instance().Clear(); }

    // The second tag: one above the run-time id of "cameraSessionSceneMode".
    static void SetSecondValue(uint32_t value)
    {
        const uint32_t id =
            host_standin::VendorTagRegistry::Instance().Id("com.quorvia.capture.metadata", "cameraSessionSceneMode") +
            1;
        // The value stays in the store until it is cleared, which SetUp does not do.
        MetadataStore::Instance().SetValue(Scope::Request, id, value);
    }

    // Without this call the pipeline reader reports success but hands out a null pointer, which is
    // how a request with no stage record looks. Once set, the stage stays for the rest of the
    // test.
    void SetStage(uint64_t cap, uint32_t frameType)
    {
        m_stage.cap = cap;
        m_stage.frameType = frameType;
        m_hasStage = true;
    }

    // The record keeps a raw pointer to the request data and a callable that captures this
    // fixture, so build it after SetUp and after any reset. In the initialiser 7 comes before -6,
    // because the record stores the value for argument 7 ahead of the one for argument 6.
    SFEOverrideParams Params(uint32_t muxCount, uint32_t stageTagId = kStageTag)
    {
        return SFEOverrideParams{host_standin::MakeGetDataList(),
                                 [this](uint32_t* pTagIds, void** ppData, uint64_t* pCounts, uint32_t tagCount,
                                        uint32_t reserved1, int32_t arg6, int32_t arg7, uint32_t reserved2) {
                                     // Keeps the tag id that really reached the reader, so a test
                                     // can compare it with the one put in the record.
                                     m_pipelineTags.push_back(pTagIds[0]);
                                     // The output slots must arrive cleared; otherwise a reader
                                     // that fills nothing would leave the command with a stray
                                     // pointer.
                                     EXPECT_EQ(ppData[0], nullptr);
                                     EXPECT_EQ(pCounts[0], 0u);
                                     EXPECT_EQ(tagCount, 1u);
                                     EXPECT_EQ(reserved1, 0u);
                                     // Different signs and values for these two arguments reveal a
                                     // swap between them.
                                     EXPECT_EQ(arg6, -6);
                                     EXPECT_EQ(arg7, 7);
                                     EXPECT_EQ(reserved2, 0u);
                                     ppData[0] = m_hasStage ? &m_stage : nullptr;
                                     return 0;
                                 },
                                 m_ispData.get(),
                                 7,
                                 muxCount,
                                 -6,
                                 stageTagId};
    }

    void Run(SFEOverrideParams& params) { RunThroughRegistry(&params, HWLIFEUtils::CMD_OVERRIDE_SFE_DATA); }

    // Reads the selections when it is called, so it must be called after the command to describe
    // the values that the command logs. After a multi-exposure stage, for example, both numbers in
    // the text are 3.
    std::string HdrLine() const
    {
        return "OverrideSFEData<line>: TaviqHDR reqId = 4242, previewMUXSelect " +
               std::to_string(m_ispData->previewMUXSelect) + " snapshotMUXSelect " +
               std::to_string(m_ispData->snapshotMUXSelect) + " IROutputMUXSelect 5 numberOfExposures 3";
    }

    std::unique_ptr<host_standin::IspRequestData> m_ispData;
    host_standin::SfeStageRecord m_stage{};
    // Decides between the stage record and a null pointer inside the callable, at the time of the
    // read and not when the record is built.
    bool m_hasStage = false;
    std::vector<uint32_t> m_pipelineTags;
};

struct StageCase {
    const char* name;
    // The two bits that matter here are 0x100, which is looked at first, and 0x40, which lets the
    // frame type choose the stage.
    uint64_t cap;
    uint32_t frameType;
    const char* stageLine;  // the DEBUG text after "OverrideSFEData<line>: "
    uint32_t preview;
    uint32_t snapshot;
};

// With bit 0x100 the stage is 1, or 6 for frame type 6. With only bit 0x40 the frame type decides,
// and types 2 and 3 cross over to stages 3 and 2. Other combinations give stage 0. Stages 2, 3, 5
// and 7 set both selections, stage 1 sets the snapshot one, and 0, 4, 6 and 8 leave both alone.
TEST_F(HWLIFEUtilsSfe, StageDecidesTheMuxSelection)
{
    // Both exposure counts 2: a multi-exposure stage selects 3.
    const StageCase rows[] = {
        {"fixed bit wins over frame-type bit", 0x140, 6, "get stage 6 frameType 6 cap 00000140", kPreviewBefore,
         kSnapshotBefore},
        {"fixed bit", 0x100, 2, "get stage 1 frameType 2 cap 00000100", kPreviewBefore, 1},
        {"fixed bit, frame type 6", 0x100, 6, "get stage 6 frameType 6 cap 00000100", kPreviewBefore, kSnapshotBefore},
        {"frame type 2", 0x40, 2, "get stage 3 frameType 2 cap 00000040", 3, 3},
        {"frame type 3", 0x40, 3, "get stage 2 frameType 3 cap 00000040", 3, 3},
        {"frame type 4", 0x40, 4, "get stage 4 frameType 4 cap 00000040", kPreviewBefore, kSnapshotBefore},
        {"frame type 5", 0x40, 5, "get stage 5 frameType 5 cap 00000040", 3, 3},
        {"frame type 6", 0x40, 6, "get stage 6 frameType 6 cap 00000040", kPreviewBefore, kSnapshotBefore},
        {"frame type 7", 0x40, 7, "get stage 7 frameType 7 cap 00000040", 3, 3},
        {"frame type 8", 0x40, 8, "get stage 8 frameType 8 cap 00000040", kPreviewBefore, kSnapshotBefore},
        {"frame type 9", 0x40, 9, "get stage 0 frameType 9 cap 00000040", kPreviewBefore, kSnapshotBefore},
        {"neither bit", 0x3, 2, "get stage 0 frameType 2 cap 00000003", kPreviewBefore, kSnapshotBefore},
        {"cap above 32 bits logs its low half", 0x100000040ULL, 3, "get stage 2 frameType 3 cap 00000040", 3, 3},
    };
    for (const StageCase& row : rows) {
        SCOPED_TRACE(row.name);
        // Restores 9 and 8 after the row before, which may have written 1 or 3. Without it, a row
        // that expects no change would see the earlier result.
        SetUp();
        SetStage(row.cap, row.frameType);
        SFEOverrideParams params = Params(2);
        LogCapture log;
        Run(params);
        EXPECT_EQ(m_ispData->previewMUXSelect, row.preview);
        EXPECT_EQ(m_ispData->snapshotMUXSelect, row.snapshot);
        // Demands exactly these two lines in this order: the stage at debug priority, then the
        // selections at info priority. HdrLine runs after the command, so the second line must
        // carry the final selections.
        EXPECT_THAT(
            log.MaskedLines(),
            testing::ElementsAre(testing::AllOf(testing::Field(&host_standin::LogLine::priority, ANDROID_LOG_DEBUG),
                                                testing::Field(&host_standin::LogLine::tag, kTag),
                                                testing::Field(&host_standin::LogLine::text,
                                                               std::string("OverrideSFEData<line>: ") + row.stageLine)),
                                 testing::AllOf(testing::Field(&host_standin::LogLine::priority, ANDROID_LOG_INFO),
                                                testing::Field(&host_standin::LogLine::tag, kTag),
                                                testing::Field(&host_standin::LogLine::text, HdrLine()))));
    }
}

TEST_F(HWLIFEUtilsSfe, NoStageRecordChangesNothingAndLogsOnlyTheHdrLine)
{
    // 28 would switch the preview selection under stage 1. Here there is no stage, so the value on
    // its own must have no effect.
    SetSecondValue(28);
    SFEOverrideParams params = Params(2);
    // The counter runs on across tests, so only the difference from this starting point means
    // anything.
    const uint64_t readsBefore = host_standin::DataListCallStats().getCalls;
    LogCapture log;
    Run(params);
    EXPECT_EQ(m_ispData->previewMUXSelect, kPreviewBefore);
    EXPECT_EQ(m_ispData->snapshotMUXSelect, kSnapshotBefore);
    EXPECT_EQ(host_standin::DataListCallStats().getCalls, readsBefore + 1) << "the second tag is read anyway";
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(ANDROID_LOG_INFO, kTag, HdrLine()), 1u);
}

TEST_F(HWLIFEUtilsSfe, MultiExposureStagesNeedBothCounts)
{
    struct Row {
        uint32_t muxCount;
        uint32_t exposureCount2;
        uint32_t expected;
    };
    // Both counts must be at least 2 to select 3; otherwise the result is 1. The pairs 2/1 and 1/2
    // show that one count alone is not enough, and 3/5 shows that neither an exact 2 nor equal
    // counts are required.
    const Row rows[] = {{2, 1, 1}, {1, 2, 1}, {2, 2, 3}, {3, 5, 3}, {0, 0, 1}};
    // With bit 0x40 these four frame types lead to stages 3, 2, 5 and 7, the ones that depend on
    // the counts.
    for (uint32_t frameType : {2u, 3u, 5u, 7u}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message()
                         << "frame type " << frameType << ", counts " << row.muxCount << "/" << row.exposureCount2);
            SetUp();
            // Has to follow SetUp, which puts the count back to 2.
            m_ispData->exposureCount2 = row.exposureCount2;
            SetStage(0x40, frameType);
            SFEOverrideParams params = Params(row.muxCount);
            Run(params);
            EXPECT_EQ(m_ispData->previewMUXSelect, row.expected);
            EXPECT_EQ(m_ispData->snapshotMUXSelect, row.expected);
        }
    }
}

TEST_F(HWLIFEUtilsSfe, StageOneSwitchesPreviewOnlyForSecondValues31And28)
{
    struct Row {
        const char* name;
        std::optional<uint32_t> secondValue;
        uint32_t preview;
    };
    // 30 lies between the two accepted values and shows that they are not a range. The last two
    // rows show that a stored 0 and no value at all both leave the preview selection at 9.
    const Row rows[] = {
        {"28", 28u, 1},
        {"31", 31u, 1},
        {"30", 30u, kPreviewBefore},
        {"0", 0u, kPreviewBefore},
        {"absent", std::nullopt, kPreviewBefore},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        // Removes the value of the row before. SetUp does not do this, and the absent row would
        // otherwise still find the 0 stored just ahead of it.
        MetadataStore::Instance().Clear();
        if (row.secondValue) {
            SetSecondValue(*row.secondValue);
        }
        // Bit 0x100 with frame type 2 gives stage 1, the stage in which the second value matters.
        SetStage(0x100, 2);
        SFEOverrideParams params = Params(2);
        Run(params);
        EXPECT_EQ(m_ispData->snapshotMUXSelect, 1u);
        EXPECT_EQ(m_ispData->previewMUXSelect, row.preview);
    }
}

// A plain test without the fixture, because the fixture's SetUp creates the relation whose absence
// is needed here.
TEST(HWLIFEUtilsSfeWithoutRelation, NoRelationSkipsTheSecondReadAndStillSelects)
{
    // The relation is a process-wide instance and may already exist from an earlier test, so only
    // a new process can still observe its first creation.
    test_support::RunInFreshProcess([&] {
        auto utils = HWLIFEUtils::Create();
        auto ispData = host_standin::MakeIspRequestData();
        ispData->exposureCount2 = 2;
        host_standin::SfeStageRecord stage{};
        stage.cap = 0x40;
        stage.frameType = 2;
        SFEOverrideParams params{host_standin::MakeGetDataList(),
                                 host_standin::MakeStageRecordReader(&stage),
                                 ispData.get(),
                                 0,
                                 2,
                                 0,
                                 kStageTag};
        // Whatever allocates has to be ready by now, because allocations are refused inside the
        // block below. The utils object is also called directly, which keeps other work out of
        // that block.
        const uint64_t readsBefore = host_standin::DataListCallStats().getCalls;
        size_t refused = 0;
        {
            // The relation's first creation is the command's only allocation.
            test_support::AllocationFailure failure;
            utils->OverrideSFEData(&params);
            // Copied out so that the checks can run after allocations work again, since a failing
            // expectation builds its message on the heap.
            refused = failure.Refused();
        }
        // Without a refused allocation the relation would have been created, and the checks below
        // would say nothing about its absence.
        EXPECT_NE(refused, 0u);
        EXPECT_EQ(host_standin::DataListCallStats().getCalls, readsBefore);
        EXPECT_EQ(ispData->previewMUXSelect, 3u);
        EXPECT_EQ(ispData->snapshotMUXSelect, 3u);
    });
}

// The tag of the first record is kept and the different one in the second record is ignored.
// Earlier tests in the same process may already have fixed it, but they pass kStageTag too, so the
// expected value is the same: 0x00ABC123 with 0x08000000 added, which is 0x08ABC123.
TEST_F(HWLIFEUtilsSfe, FirstCallFixesTheStageTag)
{
    SetStage(0x40, 2);
    SFEOverrideParams first = Params(2, kStageTag);
    SFEOverrideParams second = Params(2, 0x00DEF456);
    Run(first);
    Run(second);
    EXPECT_THAT(m_pipelineTags, testing::ElementsAre(kStageTag | 0x08000000, kStageTag | 0x08000000));
}

// ---- command 4: AWB gains ---------------------------------------------------

TEST(HWLIFEUtilsAwbGains, BlackTestPatternClearsTheGains)
{
    struct Row {
        const char* name;
        std::optional<uint32_t> testPattern;
        bool cleared;
        size_t errorLines;
    };
    // Only pattern 5 clears the gains; its neighbour 4 and the value 0 do not. A missing tag also
    // keeps the gains, but it is the one case that logs an error.
    const Row rows[] = {
        {"black", 5u, true, 0},
        {"off", 0u, false, 0},
        {"other pattern", 4u, false, 0},
        {"absent", std::nullopt, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Needed before each row, above all for the absent one, which must not find the pattern
        // stored by the row before it.
        MetadataStore::Instance().Clear();
        if (row.testPattern) {
            MetadataStore::Instance().SetValue(Scope::Request, host_standin::AndroidTag::kSensorTestPatternMode,
                                               *row.testPattern);
        }
        // Three different nonzero values, so a gain that was missed, or written with another one's
        // value, stands out.
        float gains[] = {1.5f, 1.0f, 2.25f};
        AWBGainParams params{host_standin::MakeGetDataList(), &gains[0], &gains[1], &gains[2]};
        LogCapture log;
        RunThroughRegistry(&params, HWLIFEUtils::CMD_UPDATE_AWB_GAINS);
        const float expected[] = {row.cleared ? 0.0f : 1.5f, row.cleared ? 0.0f : 1.0f, row.cleared ? 0.0f : 2.25f};
        EXPECT_THAT(gains, testing::ElementsAreArray(expected));
        EXPECT_EQ(log.Count(ANDROID_LOG_ERROR, kTag, "UpdateAWBGains<line>: TestPattern mode failed"), row.errorLines);
        EXPECT_EQ(log.Lines().size(), row.errorLines);
    }
    // There is no fixture to clean up here, so the shared store is emptied by hand for the tests
    // that follow.
    MetadataStore::Instance().Clear();
}

// ---- command 5: crop --------------------------------------------------------

TEST(HWLIFEUtilsCrop, ExceededLimitFallsBackToTheSourceSize)
{
    struct Row {
        const char* name;
        uint32_t testWidth;
        uint32_t testHeight;
        bool remade;
    };
    // Limits 4000x3000, source 4096x3072, crop 1920x1080.
    const Row rows[] = {
        {"equal to the limits", 4000, 3000, false},   {"below the limits", 10, 10, false},
        {"width one above", 4001, 3000, true},        {"height one above", 4000, 3001, true},
        {"both above", 0xFFFFFFFF, 0xFFFFFFFF, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Widths and heights alternate: tested width and its limit, tested height and its limit,
        // crop width and source width, crop height and source height.
        host_standin::CropRecord crop{row.testWidth, 4000, row.testHeight, 3000, 1920, 4096, 1080, 3072};
        CropParams params = crop.Params();
        LogCapture log;
        RunThroughRegistry(&params, HWLIFEUtils::CMD_UPDATE_CROP);
        EXPECT_EQ(crop.cropWidth, row.remade ? 4096u : 1920u);
        EXPECT_EQ(crop.cropHeight, row.remade ? 3072u : 1080u);
        EXPECT_EQ(log.Count(ANDROID_LOG_ERROR, kTag, "UpdatepCrop<line>: Remake crop : 4096x3072"),
                  row.remade ? 1u : 0u);
        EXPECT_EQ(log.Lines().size(), row.remade ? 1u : 0u);
    }
}

// ---- records that lack what a command needs ---------------------------------

TEST(HWLIFEUtilsIncompleteRecords, EmptyCallablesAreNotCalledAndNothingChanges)
{
    // The members are called directly and share one log capture, so the check at the end covers
    // every command in this test.
    auto utils = HWLIFEUtils::Create();
    LogCapture log;

    uint32_t result = 77;
    uint32_t index = 0;
    uint32_t check = 1;
    void* modes[] = {&check};
    // A null pointer in the callable's place makes it empty, and calling an empty std::function
    // would throw. The other fields the command needs are filled in, so the missing callable is
    // the only reason to stop.
    SensorModeParams sensor{nullptr, &result, nullptr, modes, &index, &check, &check};
    utils->UpdateSensorModes(&sensor);
    EXPECT_EQ(result, 77u);
    EXPECT_EQ(sensor.pSensorMode, nullptr);

    CamnocRecord camnoc;
    // With no calculation to call, neither the bandwidth nor the byte counts may be written, so
    // the markers -1 and 99 must survive.
    CamnocBWParams camnocParams = camnoc.Params(nullptr);
    utils->UpdatereadcamnocBWbytes(&camnocParams);
    EXPECT_EQ(camnoc.firstBW, -1);
    EXPECT_EQ(camnoc.firstBytes, 99u);

    auto ispData = host_standin::MakeIspRequestData();
    ispData->snapshotMUXSelect = kSnapshotBefore;
    int pipelineCalls = 0;
    auto pipeline = [&](uint32_t*, void**, uint64_t*, uint32_t, uint32_t, int32_t, int32_t, uint32_t) {
        ++pipelineCalls;
        return 0;
    };
    // The two callables are left out one at a time. The count of pipeline calls must stay 0 even
    // when only the data-list reader is missing, so the command checks for both before it uses
    // either.
    SFEOverrideParams noReader{nullptr, pipeline, ispData.get(), 0, 2, 0, kStageTag};
    utils->OverrideSFEData(&noReader);
    SFEOverrideParams noPipeline{host_standin::MakeGetDataList(), nullptr, ispData.get(), 0, 2, 0, kStageTag};
    utils->OverrideSFEData(&noPipeline);
    EXPECT_EQ(pipelineCalls, 0);
    EXPECT_EQ(ispData->snapshotMUXSelect, kSnapshotBefore);

    float gain = 1.5f;
    // One variable serves as all three gains, so a write through any of the pointers would be
    // seen.
    AWBGainParams awb{nullptr, &gain, &gain, &gain};
    utils->UpdateAWBGains(&awb);
    EXPECT_EQ(gain, 1.5f);

    EXPECT_TRUE(log.Lines().empty());
}

TEST(HWLIFEUtilsIncompleteRecords, NullFieldsMakeTheCommandChangeNothing)
{
    auto utils = HWLIFEUtils::Create();
    const uint64_t readsBefore = host_standin::DataListCallStats().getCalls;
    LogCapture log;

    uint32_t input = 1;
    // With no place for the result there is nothing to compare, so what counts is that the call
    // returns and adds no line to the log.
    FilterPatternParams filter{&input, nullptr};
    utils->UpdatefilterPattern(&filter);

    int queries = 0;
    uint32_t result = 77;
    uint32_t index = 0;
    uint32_t check = 1;
    void* modes[] = {&check};
    // Only the second check pointer is null. The query would succeed, but it must not be made, so
    // the pointers have to be tested before the host is called and not when they are first needed.
    SensorModeParams sensor{
        [&](void**, uint32_t*) { return ++queries, 0; }, &result, nullptr, modes, &index, &check, nullptr};
    utils->UpdateSensorModes(&sensor);
    EXPECT_EQ(queries, 0);
    EXPECT_EQ(result, 77u);

    int calculations = 0;
    CamnocRecord camnoc;
    CamnocBWParams camnocParams =
        camnoc.Params([&](uint32_t, uint32_t, float, float, float, float, float) { return ++calculations, 1.0; });
    // The last pointer of the record is the missing one. Neither a calculation nor a write to
    // firstBW may happen, so the command tests its pointers up front and never leaves a
    // half-filled record.
    camnocParams.pSecondBWBytesScaled = nullptr;
    utils->UpdatereadcamnocBWbytes(&camnocParams);
    EXPECT_EQ(calculations, 0);
    EXPECT_EQ(camnoc.firstBW, -1);

    // The callable shares its counter with the sensor-mode query above, which works because that
    // count must still be 0 at this point.
    SFEOverrideParams sfe{
        host_standin::MakeGetDataList(),
        [&](uint32_t*, void**, uint64_t*, uint32_t, uint32_t, int32_t, int32_t, uint32_t) { return ++queries; },
        nullptr,
        0,
        2,
        0,
        kStageTag};
    utils->OverrideSFEData(&sfe);
    EXPECT_EQ(queries, 0);

    float gain = 1.5f;
    // Only the middle gain is null. The other two must keep 1.5, so the command does not clear
    // those it can reach.
    AWBGainParams awb{host_standin::MakeGetDataList(), &gain, nullptr, &gain};
    utils->UpdateAWBGains(&awb);
    EXPECT_EQ(gain, 1.5f);

    uint32_t big = 5000;
    uint32_t small = 10;
    uint32_t cropWidth = 1920;
    // 5000 is above the limit of 10 in both dimensions, so a complete record would have its crop
    // replaced. The missing source height must also stop the width from being written, which keeps
    // the crop from mixing old and new sizes.
    CropParams crop{&big, &small, &big, &small, &cropWidth, &big, &cropWidth, nullptr};
    utils->UpdatepCrop(&crop);
    EXPECT_EQ(cropWidth, 1920u);

    // Both the SFE and the AWB record carry a working reader, so an unchanged count shows that
    // they were turned away before any metadata was read.
    EXPECT_EQ(host_standin::DataListCallStats().getCalls, readsBefore);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
