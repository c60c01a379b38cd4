// HWLIFEUtils static queries: IsNeedDualIFE, IspIQstatus and GetIspIQData over
// CamX records laid out by the host stand-in, and records they lack.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "host_standin/CamxIspRecords.h"
#include "host_standin/HostProxy.h"
#include "host_standin/LogCapture.h"
#include "platform_adapter/utils/ife/HWLIFEUtils.h"
#include "tests/support/IfeLogTag.h"

namespace {

using host_standin::LogCapture;
using test_support::ife::kTag;
using namespace QxNimb::Platform::Utils;

// Lets the tables hold a path as a plain number, so they can ask for path 1 without naming an
// enumerator.
CamX::IFEPipelinePath Path(uint32_t path)
{
    return static_cast<CamX::IFEPipelinePath>(path);
}

// Serves the tests here that take no parameter. The scene mode is set through a static call and
// outlasts a test, so it is put back to 0 after each one.
class HWLIFEUtilsStaticQueries : public testing::Test {
protected:
    void TearDown() override { host_standin::Capability::SetSceneMode(0); }
};

TEST_F(HWLIFEUtilsStaticQueries, DualIfeOnlyForSceneMode60)
{
    // 59 and 61 sit on either side of 60, so a test for "at least" or "at most" would fail here.
    // -60 does the same for a comparison that drops the sign, and 0 is the mode the fixtures
    // restore.
    const std::pair<int, bool> rows[] = {{60, true}, {59, false}, {61, false}, {0, false}, {-60, false}};
    for (const auto& [sceneMode, expected] : rows) {
        SCOPED_TRACE(sceneMode);
        host_standin::Capability::SetSceneMode(sceneMode);
        EXPECT_EQ(HWLIFEUtils::IsNeedDualIFE(), expected);
    }
}

// One call of IspIQstatus. The row "Passes" is the base; the others change one input or a few, so
// a wrong result points at the step that read it.
struct IspStatusCase {
    // Becomes the end of the generated test name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    int sceneMode;
    uint32_t path;
    uint32_t moduleType;
    // True makes the window of path 0 equal to the input crop window; false makes it one line
    // shorter, the smallest difference in height.
    bool equalWindows;
    // With 1, equal windows no longer stop the call; with 0 they do.
    int32_t cropCheck;
    // Both enable checks must be non-zero for a pass; the table clears each in turn.
    uint32_t enableCheck1;
    uint32_t enableCheck2;
    bool expected;
    size_t debugLines;  // 0: failed before the window line; 1: after it; 2: passed
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type. Without it a failure would print the row as raw bytes.
void PrintTo(const IspStatusCase& row, std::ostream* os)
{
    *os << row.name;
}

class HWLIFEUtilsIspStatus : public testing::TestWithParam<IspStatusCase> {
protected:
    void TearDown() override { host_standin::Capability::SetSceneMode(0); }
};

// The number of log lines tells where a failing call stopped, which the false result alone cannot.
// Three refusals with the same return value are thus told apart as before or after the window
// line.
TEST_P(HWLIFEUtilsIspStatus, FirstFailingStepGivesFalse)
{
    const IspStatusCase& row = GetParam();
    host_standin::Capability::SetSceneMode(row.sceneMode);
    host_standin::IspInputRecords records = host_standin::MakeIspInputRecords();
    records.cropState->pInputCropWindow = {10, 20, 3000, 2000};
    records.cropState->paths[0].cropWindow = row.equalWindows ? host_standin::IspCropWindow{10, 20, 3000, 2000}
                                                              : host_standin::IspCropWindow{10, 20, 3000, 1999};
    // Path 1 matches the input window in each row. Code that read path 1 in place of path 0 would
    // see equal windows and fail the row "Passes".
    records.cropState->paths[1].cropWindow = {10, 20, 3000, 2000};
    records.cropState->enableCheck1 = row.enableCheck1;
    records.cropState->enableCheck2 = row.enableCheck2;
    records.input->cropCheck = row.cropCheck;
    CamX::ISPIQModule module{};
    module.type = row.moduleType;
    LogCapture log;
    EXPECT_EQ(HWLIFEUtils::IspIQstatus(records.input.get(), &module, Path(row.path)), row.expected);
    // The total is checked as well as the texts below, so an extra message of another level or tag
    // would also fail the row.
    EXPECT_EQ(log.Lines().size(), row.debugLines);
    // A passing row has written the window line too, hence "at least 1" here and exactly 2 further
    // down.
    if (row.debugLines >= 1) {
        const std::string pathHeight = row.equalWindows ? "2000" : "1999";
        EXPECT_EQ(log.Count(ANDROID_LOG_DEBUG, kTag,
                            "IspIQstatus<line>: ife cropWindow:{left:10 top:20 w:3000 h:" + pathHeight +
                                "}, pInputCropWindow:{left:10 top:20 w:3000 h:2000}, ifePath:0"),
                  1u);
    }
    // The spelling in the expected text must match the logged message letter for letter, so it can
    // only change together with that message.
    if (row.debugLines == 2) {
        EXPECT_EQ(log.Count(ANDROID_LOG_DEBUG, kTag, "IspIQstatus<line>: enabel get IFE isp data"), 1u);
    }
}

// Scene mode, path and module type are refused before the window line, so those rows expect 0
// lines. Equal windows and the enable checks come after it and expect 1.
// EqualWindowsForcedFirstCheckZero shows that cropCheck lifts only the window comparison: the
// windows match, cropCheck is 1, yet enableCheck1 at 0 still gives false.
INSTANTIATE_TEST_SUITE_P(
    Steps, HWLIFEUtilsIspStatus,
    testing::Values(IspStatusCase{"Passes", 0, 0, 36, false, 0, 1, 1, true, 2},
                    IspStatusCase{"SceneMode1", 1, 0, 36, false, 0, 1, 1, true, 2},
                    IspStatusCase{"SceneMode72", 72, 0, 36, false, 0, 1, 1, true, 2},
                    IspStatusCase{"SceneMode2", 2, 0, 36, false, 0, 1, 1, false, 0},
                    IspStatusCase{"NegativeSceneMode", -1, 0, 36, false, 0, 1, 1, false, 0},
                    IspStatusCase{"Path1", 0, 1, 36, false, 0, 1, 1, false, 0},
                    IspStatusCase{"MndsModule", 0, 0, 33, false, 0, 1, 1, true, 2},
                    IspStatusCase{"OtherModule", 0, 0, 35, false, 0, 1, 1, false, 0},
                    IspStatusCase{"EqualWindows", 0, 0, 36, true, 0, 1, 1, false, 1},
                    IspStatusCase{"EqualWindowsForced", 0, 0, 36, true, 1, 1, 1, true, 2},
                    IspStatusCase{"EqualWindowsForcedFirstCheckZero", 0, 0, 36, true, 1, 0, 1, false, 1},
                    IspStatusCase{"FirstCheckZero", 0, 0, 36, false, 0, 0, 1, false, 1},
                    IspStatusCase{"SecondCheckZero", 0, 0, 36, false, 0, 1, 0, false, 1}),
    [](const testing::TestParamInfo<IspStatusCase>& info) { return std::string(info.param.name); });

TEST_F(HWLIFEUtilsStaticQueries, IspStatusWithMissingRecordsIsFalse)
{
    // Everything the call looks at is set to pass, with cropCheck at 1 so that the windows do not
    // matter. Each false below can then come only from the record taken away.
    host_standin::IspInputRecords records = host_standin::MakeIspInputRecords();
    records.cropState->enableCheck1 = 1;
    records.cropState->enableCheck2 = 1;
    records.input->cropCheck = 1;
    CamX::ISPIQModule module{};
    module.type = 36;
    LogCapture log;
    EXPECT_FALSE(HWLIFEUtils::IspIQstatus(nullptr, &module, Path(0)));
    EXPECT_FALSE(HWLIFEUtils::IspIQstatus(records.input.get(), nullptr, Path(0)));
    // Cleared last, because the call with the null module needs a complete input to show that the
    // module alone is refused.
    records.input->pCropState = nullptr;
    EXPECT_FALSE(HWLIFEUtils::IspIQstatus(records.input.get(), &module, Path(0)));
    EXPECT_TRUE(log.Lines().empty());
}

// One call of GetIspIQData with the whole structure it should leave behind, fields it must not
// write included.
struct IspDataCase {
    const char* name;
    uint32_t moduleType;
    uint32_t path;
    bool enable;
    uint32_t firstPixel;
    uint32_t firstLine;
    uint32_t lastPixel;
    uint32_t lastLine;
    IFEIspIQInfo expected;
    const char* line;  // the DEBUG text, or null
};

void PrintTo(const IspDataCase& row, std::ostream* os)
{
    *os << row.name;
}

// A filler that no row expects as a result. Zero would not do, since the row "Crop" expects a real
// cropLeft of 0.
constexpr uint32_t kUntouched = 0xEEEEEEEE;
constexpr IFEIspIQInfo kUntouchedInfo{kUntouched, kUntouched, kUntouched, kUntouched,
                                      kUntouched, kUntouched, kUntouched, kUntouched};

class HWLIFEUtilsIspData : public testing::TestWithParam<IspDataCase> {};

TEST_P(HWLIFEUtilsIspData, FillsTheModulesFields)
{
    const IspDataCase& row = GetParam();
    host_standin::IspInputRecords records = host_standin::MakeIspInputRecords();
    // Set in each row, so the crop rows also show that these sizes are not copied for a crop
    // module.
    records.cropOutput->mndsOutputWidth = 1920;
    records.cropOutput->mndsOutputHeight = 1440;
    records.cropOutput->cropFirstPixel = row.firstPixel;
    records.cropOutput->cropFirstLine = row.firstLine;
    records.cropOutput->cropLastPixel = row.lastPixel;
    records.cropOutput->cropLastLine = row.lastLine;
    CamX::ISPIQModule module{};
    module.type = row.moduleType;
    IFEIspIQInfo info = kUntouchedInfo;
    LogCapture log;
    HWLIFEUtils::GetIspIQData(records.input.get(), &module, Path(row.path), row.enable, &info);
    // All eight fields are compared, the reserved ones too, so a stray write anywhere in the
    // structure fails the row. As arrays, a mismatch is reported by its index.
    const uint32_t actual[] = {info.reserved0, info.reserved1, info.mndsWidth, info.mndsHeight,
                               info.cropLeft,  info.cropTop,   info.cropWidth, info.cropHeight};
    const IFEIspIQInfo& e = row.expected;
    const uint32_t expected[] = {e.reserved0, e.reserved1, e.mndsWidth, e.mndsHeight,
                                 e.cropLeft,  e.cropTop,   e.cropWidth, e.cropHeight};
    EXPECT_THAT(actual, testing::ElementsAreArray(expected));
    if (row.line == nullptr) {
        EXPECT_TRUE(log.Lines().empty());
    } else {
        EXPECT_EQ(log.Count(ANDROID_LOG_DEBUG, kTag, std::string("GetIspIQData<line>: ") + row.line), 1u);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

constexpr uint32_t U = kUntouched;

// The two crops that end early have a size of 99 - 100 + 1 = 0 on one axis and 11 on the other;
// the good axis is not written either. OtherModule, Disabled and Path1 carry a valid 4000 by 3000
// crop, so only the module type, the flag or the path can be what stops them.
INSTANTIATE_TEST_SUITE_P(
    Modules, HWLIFEUtilsIspData,
    testing::Values(
        IspDataCase{"Crop",
                    36,
                    0,
                    true,
                    0,
                    10,
                    3999,
                    2009,
                    {U, U, U, U, 0, 10, 4000, 2000},
                    "ife Crop region: [w:4000, h:2000, left:0, top:10]"},
        IspDataCase{"OnePixelCrop",
                    36,
                    0,
                    true,
                    7,
                    8,
                    7,
                    8,
                    {U, U, U, U, 7, 8, 1, 1},
                    "ife Crop region: [w:1, h:1, left:7, top:8]"},
        IspDataCase{"CropEndingBeforeItsFirstPixel", 36, 0, true, 100, 0, 99, 10, kUntouchedInfo, nullptr},
        IspDataCase{"CropEndingBeforeItsFirstLine", 36, 0, true, 0, 100, 10, 99, kUntouchedInfo, nullptr},
        IspDataCase{"Mnds", 33, 0, true, 0, 0, 0, 0, {U, U, 1920, 1440, U, U, U, U}, "ife mnds data {w:1920, h:1440}"},
        IspDataCase{"OtherModule", 35, 0, true, 0, 0, 3999, 2999, kUntouchedInfo, nullptr},
        IspDataCase{"Disabled", 36, 0, false, 0, 0, 3999, 2999, kUntouchedInfo, nullptr},
        IspDataCase{"Path1", 36, 1, true, 0, 0, 3999, 2999, kUntouchedInfo, nullptr}),
    [](const testing::TestParamInfo<IspDataCase>& info) { return std::string(info.param.name); });

TEST(HWLIFEUtilsIspDataMissing, MissingRecordsWriteNothing)
{
    host_standin::IspInputRecords records = host_standin::MakeIspInputRecords();
    records.cropOutput->cropLastPixel = 10;
    CamX::ISPIQModule module{};
    module.type = 36;
    IFEIspIQInfo info = kUntouchedInfo;
    LogCapture log;
    HWLIFEUtils::GetIspIQData(nullptr, &module, Path(0), true, &info);
    HWLIFEUtils::GetIspIQData(records.input.get(), nullptr, Path(0), true, &info);
    // A null output leaves nothing to compare, so this call is covered by returning at all and by
    // the empty log.
    HWLIFEUtils::GetIspIQData(records.input.get(), &module, Path(0), true, nullptr);
    // Comes after the other calls, since the record stays without its crop output from here on.
    records.input->pCropOutput = nullptr;
    HWLIFEUtils::GetIspIQData(records.input.get(), &module, Path(0), true, &info);
    EXPECT_EQ(info.cropWidth, kUntouched);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
