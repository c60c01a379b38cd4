// EISUtils through the registry: the margin cache, the warp-matrix limiting, the
// dispatchers and initialisation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "host_standin/LogCapture.h"
#include "platform_adapter/PlatformAdapter.h"
#include "platform_adapter/utils/eis/EISUtils.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/GuardPage.h"
#include "tests/support/RowName.h"

namespace {

using host_standin::LogCapture;
using QxNimb::Platform::PlatformAdapter;
using QxNimb::Platform::Utils::CommonUtils;
using QxNimb::Platform::Utils::EISInitParams;
using QxNimb::Platform::Utils::EisMarginInfo;
using QxNimb::Platform::Utils::EISUtils;
using QxNimb::Platform::Utils::SatTransformWarpHead;
using QxNimb::Platform::Utils::UTILS_TYPE_EIS;

// Drives the EIS utility through the process-wide registry, with margins, warp records and
// commands all sent under one instance number. A margin goes into a first-in first-out cache, and
// a warp update takes the oldest margin out once the cache holds more than the lookahead, then
// cuts the matrix shifts to that margin's size. The tests therefore depend on the order of cache
// and update calls, one of each per frame. Results are read from the matrix, which is changed in
// place, and from captured log lines. The fixture uninitialises the instance after each test, so
// cached margins do not pass from one test to the next.
constexpr unsigned long kInstance = 0xE150;
constexpr char kTag[] = "ChiX";
// Larger than the margins cached in the lookahead and failure tests, so a shift still at 10 shows
// that no limiting took place.
constexpr float kShift = 10.0F;
constexpr size_t kMatrixSize = 9;

// A host SAT warp record whose matrix pointer sits at its unaligned offset, and
// the matrix it points to (every element kShift until a test sets it).
class WarpRecord {
public:
    // The record stores the address of this object's own matrix, so the object has to stay alive
    // and in place while the record is in use.
    WarpRecord()
    {
        for (float& element : matrix) {
            element = kShift;
        }
        SetMatrixPointer(matrix);
    }
    // A copied record would still point at the matrix of the object it was copied from, so copying
    // is ruled out.
    WarpRecord(const WarpRecord&) = delete;
    WarpRecord& operator=(const WarpRecord&) = delete;

    void SetMatrixPointer(float* pMatrix)
    {
        // The bytes are copied because the field is not aligned for a pointer, and a plain store
        // through a float** would be undefined behaviour. A null pointer is stored the same way
        // and stands for a record without a matrix.
        std::memcpy(m_record + offsetof(SatTransformWarpHead, pMatrix), &pMatrix, sizeof(pMatrix));
    }
    void* Record() { return m_record; }
    float ShiftX() const { return matrix[2]; }
    float ShiftY() const { return matrix[5]; }

    float matrix[kMatrixSize];

private:
    alignas(8) uint8_t m_record[sizeof(SatTransformWarpHead)] = {};
};

class EISMatrixTest : public testing::Test {
protected:
    // Initialising again keeps the cached margins, so only removing the instance gives the next
    // test an empty cache.
    void TearDown() override { Registry()->UnInitialize(UTILS_TYPE_EIS, kInstance); }

    static CommonUtils* Registry() { return PlatformAdapter::GetInstance()->GetCommonUtils(); }

    static void Initialize(uint32_t lookahead)
    {
        // The record is freed when this function returns, so the utility has to take the values
        // during the call.
        auto init = std::make_unique<EISInitParams>();
        init->m_lookahead = lookahead;
        init->m_numOfLinkedCameras = 2;
        init->m_primarySensorIdx = 1;
        Registry()->Initialize(init.get(), UTILS_TYPE_EIS, kInstance);
    }
    static void Execute(void* params, int cmd) { Registry()->Execute(params, UTILS_TYPE_EIS, cmd, kInstance); }
    static void CacheMargin(float x, float y)
    {
        // The margin is a local that ends with this call; a later update can only work from values
        // taken while the command ran.
        EisMarginInfo margin{x, y};
        Execute(&margin, EISUtils::CMD_CACHE_EIS_MARGIN);
    }
    static void Update(WarpRecord& warp) { Execute(warp.Record(), EISUtils::CMD_UPDATE_MATRIX); }
};

TEST_F(EISMatrixTest, WarpIsLimitedByTheMarginLookaheadFramesEarlier)
{
    Initialize(2);
    CacheMargin(1.0F, 1.5F);
    CacheMargin(2.0F, 2.5F);
    WarpRecord early;
    // Limiting needs more than two cached margins, so this update also leaves both of them in
    // place.
    Update(early);
    EXPECT_EQ(early.ShiftX(), kShift) << "two margins, lookahead 2: nothing to limit by yet";

    CacheMargin(3.0F, 3.5F);
    WarpRecord third;
    Update(third);
    // The cache held 1, 2 and 3, one more than the lookahead, so the oldest margin (1.0, 1.5) was
    // taken and both shifts of 10 were cut to it.
    EXPECT_EQ(third.ShiftX(), 1.0F);
    EXPECT_EQ(third.ShiftY(), 1.5F);

    WarpRecord withoutMargin;
    Update(withoutMargin);
    EXPECT_EQ(withoutMargin.ShiftX(), kShift) << "the cache is back to two margins";

    CacheMargin(4.0F, 4.5F);
    WarpRecord fourth;
    Update(fourth);
    // Had the update without a margin consumed one, only two would be cached here and the shift
    // would have stayed 10. Instead 2, 3 and 4 were cached and the oldest was used.
    EXPECT_EQ(fourth.ShiftX(), 2.0F);
    EXPECT_EQ(fourth.ShiftY(), 2.5F);
}

// The expected value keeps the sign of the shift and takes the magnitude of the margin when the
// shift is larger in magnitude; otherwise it is the shift itself.
struct LimitCase {
    const char* name;
    float shift;
    float margin;
    float expected;
    bool limited;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to print the parameter,
// which it would otherwise show as raw bytes.
void PrintTo(const LimitCase& row, std::ostream* os)
{
    *os << row.name;
}

class EISLimitTest : public EISMatrixTest, public testing::WithParamInterface<LimitCase> {};

// Each row is applied to the horizontal shift (element 2) and to the vertical
// shift (element 5); the other axis and the other elements stay as they were.
TEST_P(EISLimitTest, ShiftIsLimitedToTheMarginMagnitudeOnItsOwnSide)
{
    const LimitCase& row = GetParam();
    // With lookahead 0 a single cached margin is enough, so each update uses the margin cached
    // just before it.
    Initialize(0);
    struct Axis {
        const char* name;
        size_t element;
        bool horizontal;
    };
    for (const Axis axis : {Axis{"x", 2, true}, Axis{"y", 5, false}}) {
        SCOPED_TRACE(axis.name);
        // Wider than every shift in the table and than kShift, so the axis not under test is never
        // limited and adds no log line.
        constexpr float kWideMargin = 100.0F;
        CacheMargin(axis.horizontal ? row.margin : kWideMargin, axis.horizontal ? kWideMargin : row.margin);
        WarpRecord warp;
        warp.matrix[axis.element] = row.shift;
        // Capture starts after the margin is cached, so the line counts below cover the update
        // alone.
        LogCapture log;
        Update(warp);
        for (size_t i = 0; i < kMatrixSize; ++i) {
            if (i != axis.element) {
                EXPECT_EQ(warp.matrix[i], kShift) << "element " << i;
            }
        }
        EXPECT_EQ(warp.matrix[axis.element], row.expected);
        // Comparing floats treats 0.0 and -0.0 as equal, so the sign needs a check of its own. A
        // shift of -0.5 with margin 0 has to give -0.0.
        EXPECT_EQ(std::signbit(warp.matrix[axis.element]), std::signbit(row.expected));
        if (row.limited) {
            char text[128];
            // The log shows the shift before limiting and the margin with its own sign, so a shift
            // of 30 against a margin of -20 is reported as 30.000000 and -20.000000.
            std::snprintf(text, sizeof(text),
                          "UpdateMatrix<line>: SAT shif %s(%f) is larger than eis margin left %s(%f)", axis.name,
                          static_cast<double>(row.shift), axis.name, static_cast<double>(row.margin));
            EXPECT_EQ(log.Count(ANDROID_LOG_DEBUG, kTag, text), 1u) << text;
        }
        EXPECT_EQ(log.Lines().size(), row.limited ? 1u : 0u);
    }
}

// EqualToMargin fixes the comparison as strict: a shift of -20 against 20 is left alone and not
// logged. The negative margins show that only their magnitude counts, as 30 against -20 gives 20.
INSTANTIATE_TEST_SUITE_P(Shifts, EISLimitTest,
                         testing::Values(LimitCase{"PositiveBeyond", 30.0F, 20.0F, 20.0F, true},
                                         LimitCase{"NegativeBeyond", -30.0F, 20.0F, -20.0F, true},
                                         LimitCase{"Within", 15.0F, 20.0F, 15.0F, false},
                                         LimitCase{"EqualToMargin", -20.0F, 20.0F, -20.0F, false},
                                         LimitCase{"NegativeMarginPositiveShift", 30.0F, -20.0F, 20.0F, true},
                                         LimitCase{"NegativeMarginNegativeShift", -30.0F, -20.0F, -20.0F, true},
                                         LimitCase{"ZeroShiftZeroMargin", 0.0F, 0.0F, 0.0F, false},
                                         LimitCase{"NegativeShiftZeroMarginGivesNegativeZero", -0.5F, 0.0F, -0.0F,
                                                   true}),
                         test_support::RowName());

TEST_F(EISMatrixTest, NullWarpRecordLogsAndLeavesTheCache)
{
    Initialize(0);
    CacheMargin(5.0F, 5.0F);
    {
        LogCapture log;
        // The null check has to come before a margin is taken, or the frame after it would find
        // the cache empty.
        Execute(nullptr, EISUtils::CMD_UPDATE_MATRIX);
        EXPECT_EQ(log.Count(ANDROID_LOG_ERROR, kTag, "UpdateMatrix<line>: nullptr handle for satTransformWarp"), 1u);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    WarpRecord warp;
    Update(warp);
    EXPECT_EQ(warp.ShiftX(), 5.0F) << "the margin is still cached";
}

TEST_F(EISMatrixTest, NullMarginRecordLogsAndCachesNothing)
{
    Initialize(0);
    {
        LogCapture log;
        Execute(nullptr, EISUtils::CMD_CACHE_EIS_MARGIN);
        EXPECT_EQ(log.Count(ANDROID_LOG_ERROR, kTag, "CacheEISMargin<line>: nullptr handle for pEisMarginInfo"), 1u);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    WarpRecord warp;
    Update(warp);
    // Had an all-zero margin been cached in place of the null one, this shift would have been cut
    // to 0.
    EXPECT_EQ(warp.ShiftX(), kShift);
}

// A warp record without a matrix cannot be limited, but its frame still takes its
// margin, so the following frames stay paired with their own margins.
TEST_F(EISMatrixTest, WarpRecordWithoutMatrixConsumesItsMargin)
{
    Initialize(0);
    CacheMargin(1.0F, 1.0F);
    CacheMargin(2.0F, 2.0F);
    WarpRecord withoutMatrix;
    withoutMatrix.SetMatrixPointer(nullptr);
    {
        LogCapture log;
        Update(withoutMatrix);
        EXPECT_EQ(log.Count(ANDROID_LOG_ERROR, kTag, "UpdateMatrix<line>: nullptr matrix in satTransformWarp"), 1u);
    }
    WarpRecord next;
    Update(next);
    // A result of 1.0 here would mean that the record without a matrix had left its margin behind.
    EXPECT_EQ(next.ShiftX(), 2.0F);
}

TEST_F(EISMatrixTest, ClearCacheLeavesNothingToLimitBy)
{
    Initialize(0);
    CacheMargin(1.0F, 1.0F);
    CacheMargin(2.0F, 2.0F);
    Execute(nullptr, EISUtils::CMD_CLEAR_CACHE);
    LogCapture log;
    WarpRecord warp;
    Update(warp);
    EXPECT_EQ(warp.ShiftX(), kShift);
    EXPECT_EQ(warp.ShiftY(), kShift);
    // An update that finds an empty cache is a normal case and logs nothing.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EISMatrixTest, UnsupportedCommandsLogAndChangeNothing)
{
    Initialize(0);
    CacheMargin(1.0F, 1.0F);
    for (int cmd : {0, 4, -1}) {
        SCOPED_TRACE(cmd);
        LogCapture log;
        WarpRecord warp;
        Execute(warp.Record(), cmd);
        EXPECT_EQ(warp.ShiftX(), kShift);
        EXPECT_EQ(log.Count(ANDROID_LOG_ERROR, kTag, "ExecuteCmd<line>: UnSupport Command now"), 1u);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    for (int cmd : {1, 2, 3}) {
        SCOPED_TRACE(cmd);
        LogCapture log;
        int marker = 0;
        void* out = &marker;
        // The overload with an out parameter rejects these three codes too and leaves the caller's
        // pointer as it was.
        Registry()->Execute(nullptr, out, UTILS_TYPE_EIS, cmd, kInstance);
        EXPECT_EQ(out, &marker);
        EXPECT_EQ(log.Count(ANDROID_LOG_ERROR, kTag, "ExecuteCmd<line>: UnSupport Command now"), 1u);
    }
    WarpRecord warp;
    Update(warp);
    EXPECT_EQ(warp.ShiftX(), 1.0F) << "the cached margin survived";
}

TEST_F(EISMatrixTest, PerFrameCommandsAllocateOnlyTheCacheNodes)
{
    constexpr uint32_t kLookahead = 2;
    constexpr size_t kFrames = 64;
    Initialize(kLookahead);
    // Filling the cache to the lookahead first means that each measured frame adds one margin and
    // removes one.
    for (uint32_t i = 0; i < kLookahead; ++i) {
        CacheMargin(1.0F, 1.0F);
    }
    WarpRecord warp;
    size_t allocations = 0;
    {
        test_support::AllocationCounter counter;
        for (size_t frame = 0; frame < kFrames; ++frame) {
            CacheMargin(1.0F, 1.0F);
            // The first update cuts the shift from 10 to 1; later ones find it equal to the margin
            // and change nothing.
            Update(warp);
        }
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, kFrames);
    WarpRecord afterwards;
    // Two margins were cached beforehand and 64 were added and taken, so two remain, which is not
    // more than the lookahead.
    Update(afterwards);
    EXPECT_EQ(afterwards.ShiftX(), kShift) << "the steady state holds m_lookahead margins";
}

TEST_F(EISMatrixTest, InitializeLogsItsValuesAndKeepsTheCache)
{
    Initialize(0);
    CacheMargin(3.0F, 3.0F);
    {
        LogCapture log;
        Initialize(0);
        // A null record is ignored without a log line, so the two calls together give the single
        // line matched below.
        Registry()->Initialize(nullptr, UTILS_TYPE_EIS, kInstance);
        EXPECT_THAT(log.MaskedLines(),
                    testing::ElementsAre(
                        testing::AllOf(testing::Field(&host_standin::LogLine::priority, ANDROID_LOG_DEBUG),
                                       testing::Field(&host_standin::LogLine::tag, kTag),
                                       testing::Field(&host_standin::LogLine::text,
                                                      "InitializeCmd<line>: check initialize param, m_lookahead: 0, "
                                                      "m_numOfLinkedCameras: 2, m_primarySensorIdx: 1"))));
    }
    WarpRecord warp;
    Update(warp);
    EXPECT_EQ(warp.ShiftX(), 3.0F);
}

// Each host record sits at the end of a guarded buffer: a read past its last
// byte faults.
TEST_F(EISMatrixTest, HostRecordsAreReadWithinTheirSize)
{
    test_support::GuardPaged<EISInitParams> init;
    init->m_lookahead = 0;
    Registry()->Initialize(init.get(), UTILS_TYPE_EIS, kInstance);
    test_support::GuardPaged<EisMarginInfo> margin(EisMarginInfo{4.0F, 4.0F});
    Execute(margin.get(), EISUtils::CMD_CACHE_EIS_MARGIN);
    float matrix[kMatrixSize] = {0.0F, 0.0F, kShift, 0.0F, 0.0F, kShift, 0.0F, 0.0F, 0.0F};
    // The buffer has exactly the size of the record, which places the record's last byte against
    // the guard.
    test_support::GuardPageBuffer warp(sizeof(SatTransformWarpHead));
    float* pMatrix = matrix;
    std::memcpy(static_cast<uint8_t*>(warp.data()) + offsetof(SatTransformWarpHead, pMatrix), &pMatrix,
                sizeof(pMatrix));
    Execute(warp.data(), EISUtils::CMD_UPDATE_MATRIX);
    EXPECT_EQ(matrix[2], 4.0F);
    EXPECT_EQ(matrix[5], 4.0F);
}

TEST_F(EISMatrixTest, FailedMarginAllocationCachesNothingAndDoesNotThrow)
{
    Initialize(0);
    EisMarginInfo margin{1.0F, 1.0F};
    size_t refused = 0;
    {
        test_support::AllocationFailure failure;
        EXPECT_NO_THROW(Execute(&margin, EISUtils::CMD_CACHE_EIS_MARGIN));
        // The count is read inside the scope, while the refusing object exists; the checks that
        // may allocate come after it.
        refused = failure.Refused();
    }
    EXPECT_EQ(refused, 1u);
    WarpRecord warp;
    Update(warp);
    EXPECT_EQ(warp.ShiftX(), kShift);
}

// A margin lost to a refused allocation would pair every later frame with the
// margin of the frame after its own. The cache is emptied instead (with an
// ERROR): frames go unlimited until it holds more than m_lookahead margins
// again, and from then on frame n is limited by the margin of frame
// n - m_lookahead.
TEST_F(EISMatrixTest, RefusedMarginKeepsLaterFramesWithTheirOwnMargins)
{
    constexpr uint32_t kLookahead = 2;
    constexpr int kRefusedFrame = 4;
    constexpr int kFrames = 12;
    // Steps of a quarter are exact in float, differ for each frame and reach only 3.0 at frame 12,
    // below kShift, so a wrong pairing shows as a wrong shift.
    const auto marginOf = [](int frame) { return 0.25F * static_cast<float>(frame); };
    Initialize(kLookahead);
    LogCapture log;
    for (int frame = 1; frame <= kFrames; ++frame) {
        SCOPED_TRACE(frame);
        if (frame == kRefusedFrame) {
            test_support::AllocationFailure failure(0, 1);
            CacheMargin(marginOf(frame), marginOf(frame));
            EXPECT_EQ(failure.Refused(), 1u);
        } else {
            CacheMargin(marginOf(frame), marginOf(frame));
        }
        WarpRecord warp;
        Update(warp);
        // The margins cached before the refusal go with it.
        const int limitingFrame = frame - static_cast<int>(kLookahead);
        // Frame 3 is limited by frame 1, to 0.25. The refusal at frame 4 empties the cache, so
        // frames 4 to 6 keep 10. At frame 7 the cache holds 5, 6 and 7, and the shift becomes
        // 1.25, the margin of frame 5.
        const bool limited = limitingFrame >= 1 && (frame < kRefusedFrame || limitingFrame > kRefusedFrame);
        EXPECT_EQ(warp.ShiftX(), limited ? marginOf(limitingFrame) : kShift);
        EXPECT_EQ(warp.ShiftY(), limited ? marginOf(limitingFrame) : kShift);
    }
    constexpr char kCleared[] = "CacheEISMargin<line>: out of memory caching a margin, margin cache cleared";
    EXPECT_EQ(log.Count(ANDROID_LOG_ERROR, kTag, kCleared), 1u);
}

TEST(EISUtilsName, IsItsClassName)
{
    EXPECT_EQ(EISUtils::Create()->GetUtilsName(), "EISUtils");
}

}  // namespace
