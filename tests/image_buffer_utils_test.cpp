// ImageBufferUtils through the registry: the size adjustment and its guards.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "host_standin/HostProxy.h"
#include "host_standin/LogCapture.h"
#include "platform_adapter/PlatformAdapter.h"
#include "platform_adapter/utils/image_buffer/ImageBufferUtils.h"

namespace {

using QxNimb::Platform::PlatformAdapter;
using QxNimb::Platform::Utils::ImageBufferSizeParams;
using QxNimb::Platform::Utils::UTILS_TYPE_IMAGE_BUFFER;

// Passed with each Execute call here; no expectation depends on its value.
constexpr unsigned long kInstance = 0x1000;

// One Execute call: the three values the parameter record points to, the host flag, the command
// and the size afterwards.
struct SizeCase {
    const char* name;
    uint64_t size;
    // Taken off the size only when it is smaller than the size: 1000 and 200 give 800, while 200
    // and 200 stay at 200 and do not become 0.
    uint32_t reduce;
    uint32_t keep;
    bool cameraFlag;
    // 0 is the command that adjusts the size; 1 leaves it alone.
    int cmd;
    uint64_t expected;
};

class ImageBufferUtilsTest : public testing::TestWithParam<SizeCase> {
protected:
    // The camera flag is set through a static call and would otherwise carry over into later
    // tests.
    void TearDown() override { host_standin::Capability::SetTaviqCameraFlag(false); }
};

TEST_P(ImageBufferUtilsTest, AdjustsSizeThroughRegistry)
{
    const SizeCase& row = GetParam();
    host_standin::Capability::SetTaviqCameraFlag(row.cameraFlag);
    // The parameter record holds pointers and the result comes back through one of them, so the
    // values are copied out of the const row first.
    uint64_t size = row.size;
    uint32_t reduce = row.reduce;
    uint32_t keep = row.keep;
    ImageBufferSizeParams params{&reduce, &size, &keep};
    host_standin::LogCapture log;
    PlatformAdapter::GetInstance()->GetCommonUtils()->Execute(&params, UTILS_TYPE_IMAGE_BUFFER, row.cmd, kInstance);
    EXPECT_EQ(size, row.expected);
    // The other two values are inputs only and must come back unchanged.
    EXPECT_EQ(reduce, row.reduce);
    EXPECT_EQ(keep, row.keep);
    EXPECT_TRUE(log.Lines().empty());
}

// Widened before the 1 is added; in 32 bits the sum would wrap to 0. The value is 4294967296, so
// taking off 0xFFFFFFFF leaves 1. A sign-extended reduction would be larger than the size and
// leave it unchanged.
constexpr uint64_t kAboveUint32 = uint64_t{std::numeric_limits<uint32_t>::max()} + 1;

INSTANTIATE_TEST_SUITE_P(Sizes, ImageBufferUtilsTest,
                         testing::Values(SizeCase{"Reduces", 1000, 200, 0, false, 0, 800},
                                         SizeCase{"EqualReductionKeepsSize", 200, 200, 0, false, 0, 200},
                                         SizeCase{"LargerReductionKeepsSize", 100, 200, 0, false, 0, 100},
                                         SizeCase{"ZeroSizeZeroReduction", 0, 0, 0, false, 0, 0},
                                         SizeCase{"ReductionWidenedWithoutSign", kAboveUint32, 0xFFFFFFFF, 0, false, 0,
                                                  1},
                                         SizeCase{"KeepFlagKeepsSize", 1000, 200, 1, false, 0, 1000},
                                         SizeCase{"CameraFlagKeepsSize", 1000, 200, 0, true, 0, 1000},
                                         SizeCase{"OtherCommandDoesNothing", 1000, 200, 0, false, 1, 1000}),
                         [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST(ImageBufferUtilsNullInput, NullParamsLogsBeforeLookingAtCommand)
{
    // Command 1 does nothing with a valid record, so getting the error for it too proves that the
    // null check comes before the command is read.
    for (int cmd : {0, 1}) {
        // A new capture for each command, so the count of 1 holds for that call alone.
        host_standin::LogCapture log;
        PlatformAdapter::GetInstance()->GetCommonUtils()->Execute(nullptr, UTILS_TYPE_IMAGE_BUFFER, cmd, kInstance);
        EXPECT_EQ(log.Count(ANDROID_LOG_ERROR, "ImageBufferUtils", "ExecuteCmd<line>: params = (nil)"), 1u);
    }
}

TEST(ImageBufferUtilsNullInput, NullFieldsChangeNothingAndDoNotAskTheHost)
{
    int flagQueries = 0;
    // The hook refers to a local variable, so it must be removed before this test returns.
    host_standin::Capability::SetCameraFlagHook([&] { ++flagQueries; });
    // These values would give 800 if a null field were ignored, so an unchanged 1000 shows that
    // the call stopped.
    uint64_t size = 1000;
    uint32_t reduce = 200;
    uint32_t keep = 0;
    const ImageBufferSizeParams records[] = {
        {nullptr, &size, &keep},
        {&reduce, nullptr, &keep},
        {&reduce, &size, nullptr},
    };
    // Called directly, not through the registry, to reach the checks inside UpdateSize.
    auto utils = QxNimb::Platform::Utils::ImageBufferUtils::Create();
    host_standin::LogCapture log;
    for (ImageBufferSizeParams record : records) {
        utils->UpdateSize(&record);
        EXPECT_EQ(size, 1000u);
    }
    // A null record is silent here, whereas the registry route above logs an error for it.
    utils->UpdateSize(nullptr);
    EXPECT_EQ(flagQueries, 0);
    EXPECT_TRUE(log.Lines().empty());
    host_standin::Capability::SetCameraFlagHook(nullptr);
}

TEST(ImageBufferUtilsName, IsItsClassName)
{
    EXPECT_EQ(QxNimb::Platform::Utils::ImageBufferUtils::Create()->GetUtilsName(), "ImageBufferUtils");
}

}  // namespace
