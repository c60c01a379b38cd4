// TaviqFDManager: the reference-frame mapping and its boundary, the clamp into
// the boundary, and the conversion of the face list into FDResults.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform_adapter/detail/SaturatingCast.h"
#include "platform_adapter/utils/face/TaviqFDManager.h"
#include "tests/support/FaceUtilsFixture.h"

namespace {

using namespace QxNimb::Platform::Utils;
using QxNimb::Platform::detail::SaturatingTrunc;
using test_support::MakeFace;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// The four checks are non-fatal, so one failing rectangle reports each field that differs instead
// of stopping at the first.
void ExpectRect(const CHIRectangle& actual, const CHIRectangle& expected)
{
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
}

TEST(SaturatingTrunc, OutOfRangeAndNaNStayDefined)
{
    // The fraction is dropped toward zero: -2.9 gives -2, where rounding down would give -3.
    EXPECT_EQ(SaturatingTrunc<int32_t>(-2.9f), -2);
    EXPECT_EQ(SaturatingTrunc<int32_t>(kNaN), 0);
    EXPECT_EQ(SaturatingTrunc<int32_t>(kInf), kIntMax);
    EXPECT_EQ(SaturatingTrunc<int32_t>(-kInf), kIntMin);
    // A float cannot hold 2147483647; the nearest value is 2147483648, one past the int32 range. A
    // bound check written as "greater than float(max)" would let this value through to an
    // undefined cast, so the test uses exactly that number.
    EXPECT_EQ(SaturatingTrunc<int32_t>(2147483648.0f), kIntMax);
    // The lower limit is a power of two and exact in a float, so this value is in range and
    // converts to itself.
    EXPECT_EQ(SaturatingTrunc<int32_t>(-2147483648.0f), kIntMin);
    // For an unsigned target, -0.5 truncates to 0 and is still in range, whereas -7 in the next
    // check has to be clamped up to 0.
    EXPECT_EQ(SaturatingTrunc<uint32_t>(-0.5f), 0u);
    EXPECT_EQ(SaturatingTrunc<uint32_t>(-7.0f), 0u);
    // These two arguments are doubles because a float cannot hold 4294967295 exactly; it would
    // round up to 4294967296, and both checks would test the same value.
    EXPECT_EQ(SaturatingTrunc<uint32_t>(4294967295.0), 4294967295u);
    EXPECT_EQ(SaturatingTrunc<uint32_t>(4294967296.0), 4294967295u);
}

constexpr CHIDimension kFullHD = {1920, 1080};
constexpr CHIRectangle kFullHDCrop = {0, 0, 1920, 1080};
constexpr CHIRectangle kRoi = {100, 50, 200, 100};
// Marks a row whose boundary must stay as it was. It is compared as a whole rectangle and is not
// itself an expected boundary.
constexpr CHIRectangle kUntouched = {-1, -1, -1, -1};

// One call of UpdateReferenceFrameROI and its two results: the roi rewritten in place and the
// boundary kept in the manager. The input roi is kRoi in each row.
struct MappingCase {
    const char* name;
    float zoom;
    CHIDimension ref;
    CHIDimension stream;
    CHIDimension source;
    CHIRectangle crop;
    CHIRectangle roi;       // expected roi
    CHIRectangle boundary;  // expected boundary; kUntouched: as primed
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to live in the namespace
// of MappingCase. Without it a failing row is printed as raw bytes.
void PrintTo(const MappingCase& row, std::ostream* os)
{
    *os << row.name;
}

// Each case starts from a boundary set by an earlier mapping, so that "keeps its
// value" is visible.
class ReferenceFrameMapping : public testing::TestWithParam<MappingCase> {};

TEST_P(ReferenceFrameMapping, MapsRoiAndSetsBoundary)
{
    const MappingCase& row = GetParam();
    TaviqFDManager manager;
    CHIRectangle prime = kRoi;
    // Zoom 2 on a 100 x 100 frame leaves a centred window: 100 / 2 = 50 wide, starting at (100 -
    // 50) / 2 = 25. The roi argument is rewritten by the call, so a throwaway copy of kRoi is
    // passed.
    manager.UpdateReferenceFrameROI(2.0f, {100, 100}, {100, 100}, {100, 100}, {0, 0, 100, 100}, prime);
    const CHIRectangle primed = manager.GetStabROIBoundary();
    // Checked before the real call, because the rows that keep the boundary compare against this
    // value and would prove nothing if it were zero.
    ExpectRect(primed, {25, 25, 50, 50});

    CHIRectangle roi = kRoi;
    manager.UpdateReferenceFrameROI(row.zoom, row.ref, row.stream, row.source, row.crop, roi);
    ExpectRect(roi, row.roi);
    // The primed boundary differs from each boundary listed in the rows, so a wrongly kept or
    // wrongly replaced one fails.
    const bool keeps = std::memcmp(&row.boundary, &kUntouched, sizeof(CHIRectangle)) == 0;
    ExpectRect(manager.GetStabROIBoundary(), keeps ? primed : row.boundary);
}

// Zoom changes the boundary and not the roi: Zoom2 keeps kRoi but gets a window of 1920 / 2 = 960
// at (1920 - 960) / 2 = 480. In CropScale2 the crop is half the frame, so sizes double and the
// left edge becomes 2 x 100 - 960 = -760. At zoom 0.75 with a 1080 x 1080 source, 1080 / 0.75 =
// 1440 fits the stream's width and is centred at 240, but exceeds its height and is cut to 1080.
// An infinite zoom shrinks the window to nothing at the stream's centre.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceFrameMapping,
    testing::Values(
        MappingCase{"Identity", 1.0f, kFullHD, kFullHD, kFullHD, kFullHDCrop, kRoi, {0, 0, 1920, 1080}},
        MappingCase{"Zoom2", 2.0f, kFullHD, kFullHD, kFullHD, kFullHDCrop, kRoi, {480, 270, 960, 540}},
        MappingCase{"CropScale2",
                    1.0f,
                    kFullHD,
                    kFullHD,
                    kFullHD,
                    {0, 0, 960, 540},
                    {-760, -440, 400, 200},
                    {-960, -540, 1920, 1080}},
        MappingCase{"ZoomZeroMapsRoiOnly",
                    0.0f,
                    kFullHD,
                    kFullHD,
                    kFullHD,
                    {0, 0, 960, 540},
                    {-760, -440, 400, 200},
                    kUntouched},
        MappingCase{"ZoomNegative", -1.0f, kFullHD, kFullHD, kFullHD, kFullHDCrop, kRoi, kUntouched},
        MappingCase{"ZoomNaN", kNaN, kFullHD, kFullHD, kFullHD, kFullHDCrop, kRoi, kUntouched},
        MappingCase{"ZoomBelowOneTakesTheWholeStream",
                    0.5f,
                    kFullHD,
                    kFullHD,
                    kFullHD,
                    kFullHDCrop,
                    kRoi,
                    {0, 0, 1920, 1080}},
        MappingCase{"ZoomBelowOneClampsOnlyTheSideBeyondTheStream",
                    0.75f,
                    kFullHD,
                    kFullHD,
                    {1080, 1080},
                    kFullHDCrop,
                    kRoi,
                    {240, 0, 1440, 1080}},
        MappingCase{"ZoomTinyOverflows", 1e-30f, kFullHD, kFullHD, kFullHD, kFullHDCrop, kRoi, {0, 0, 1920, 1080}},
        MappingCase{"ZoomInfinite", kInf, kFullHD, kFullHD, kFullHD, kFullHDCrop, kRoi, {960, 540, 0, 0}},
        MappingCase{"ZeroSourceChangesNothing", 1.0f, kFullHD, kFullHD, {0, 0}, kFullHDCrop, kRoi, kUntouched},
        MappingCase{"ZeroCropChangesNothing", 1.0f, kFullHD, kFullHD, kFullHD, {0, 0, 0, 0}, kRoi, kUntouched},
        MappingCase{"ZeroRefChangesNothing", 1.0f, {0, 0}, kFullHD, kFullHD, kFullHDCrop, kRoi, kUntouched},
        MappingCase{"ZeroStreamKeepsBoundary", 1.0f, kFullHD, {0, 0}, kFullHD, kFullHDCrop, kRoi, kUntouched},
        MappingCase{"NegativeCropChangesNothing",
                    1.0f,
                    kFullHD,
                    kFullHD,
                    kFullHD,
                    {0, 0, -1920, -1080},
                    kRoi,
                    kUntouched}),
    [](const testing::TestParamInfo<MappingCase>& info) { return std::string(info.param.name); });

TEST(ReferenceFrameMappingExtremes, RoiAtTheIntegerLimitsSaturates)
{
    TaviqFDManager manager;
    // With the half-size crop the scale is 2, so left, top and width all leave the int32 range and
    // must stop at its limits. The height, 10 x 2 = 20, shows that the remaining field is still
    // scaled normally.
    CHIRectangle roi = {kIntMin, kIntMax, kIntMax, 10};
    manager.UpdateReferenceFrameROI(1.0f, kFullHD, kFullHD, kFullHD, {0, 0, 960, 540}, roi);
    ExpectRect(roi, {kIntMin, kIntMax, kIntMax, 20});
}

// A rectangle and its clamped form. The same expectation serves both clamping entry points, which
// must agree.
struct ClampCase {
    const char* name;
    CHIRectangle rect;
    CHIRectangle expected;
};

void PrintTo(const ClampCase& row, std::ostream* os)
{
    *os << row.name;
}

// Maps a frame of the crop's size at zoom 1, which makes the crop the boundary,
// then clamps the row's rectangle into it by reference and by pointer.
void ExpectClampIntoCrop(const CHIRectangle& crop, const ClampCase& row)
{
    TaviqFDManager manager;
    CHIRectangle roi = {};
    // The rectangle's sizes are signed and the dimension's are unsigned, so brace initialisation
    // needs the casts. The crops used here have positive sizes.
    const CHIDimension frame = {static_cast<uint32_t>(crop.width), static_cast<uint32_t>(crop.height)};
    // Using the crop's size for reference, stream and source makes the scale 1, so the crop's own
    // offset carries over to the boundary.
    manager.UpdateReferenceFrameROI(1.0f, frame, frame, frame, crop, roi);
    // Guards the setup: with a different boundary, the expectations below would be about the wrong
    // window.
    ExpectRect(manager.GetStabROIBoundary(), crop);

    // Both calls modify their argument, so each starts from a fresh copy of the row's rectangle.
    CHIRectangle byReference = row.rect;
    manager.UpdateStabilizationROIBoundary(byReference);
    ExpectRect(byReference, row.expected);
    CHIRectangle byPointer = row.rect;
    manager.AdjustROIInBoundary(&byPointer);
    ExpectRect(byPointer, row.expected);
}

// The boundary (0, 0, 100, 100).
class BoundaryClamp : public testing::TestWithParam<ClampCase> {};

TEST_P(BoundaryClamp, ClampsIntoTheBoundary)
{
    ExpectClampIntoCrop({0, 0, 100, 100}, GetParam());
}

// Edges are clamped, not sizes: OverTopLeft spans -10 to 40, becomes 0 to 40 and so shrinks to 40.
// A rectangle wholly outside collapses to zero size on the nearest edge: 150 to 180 gives left 100
// and width 0. One that already has a zero or negative size is left alone, even outside the
// boundary. For EdgesBeyondInt32 the right edge is 4294967294, so the sum needs more than 32 bits;
// a wrapped sum would be -2 and land on the wrong side.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundaryClamp,
    testing::Values(ClampCase{"Inside", {10, 20, 30, 40}, {10, 20, 30, 40}},
                    ClampCase{"OverTopLeft", {-10, -10, 50, 50}, {0, 0, 40, 40}},
                    ClampCase{"OverBottomRight", {80, 90, 50, 50}, {80, 90, 20, 10}},
                    ClampCase{"WhollyRight", {150, 20, 30, 30}, {100, 20, 0, 30}},
                    ClampCase{"WhollyAboveLeft", {-50, -60, 10, 10}, {0, 0, 0, 0}},
                    ClampCase{"Covering", {-10, -10, 200, 200}, {0, 0, 100, 100}},
                    ClampCase{"ZeroWidthUnchanged", {150, 20, 0, 30}, {150, 20, 0, 30}},
                    ClampCase{"NegativeHeightUnchanged", {150, 20, 10, -30}, {150, 20, 10, -30}},
                    ClampCase{"EdgesBeyondInt32", {kIntMax, kIntMax, kIntMax, kIntMax}, {100, 100, 0, 0}},
                    ClampCase{"FromMostNegative", {kIntMin, kIntMin, kIntMax, kIntMax}, {0, 0, 0, 0}}),
    [](const testing::TestParamInfo<ClampCase>& info) { return std::string(info.param.name); });

// The boundary (30, 10, 100, 60): its left and top differ and neither is 0, so
// an edge clamped against the other axis's edge shows (each row's rectangle has
// an edge between 10 and 30, or beyond the right or bottom edge).
class OffsetBoundaryClamp : public testing::TestWithParam<ClampCase> {};

TEST_P(OffsetBoundaryClamp, ClampsEachEdgeAgainstItsOwnSide)
{
    // In LeftBetweenTopAndLeft the rectangle spans 20 to 50 across, so its left moves to 30 and 20
    // remain. Clamped against the top edge, 10, it would have stayed at 20 with width 30.
    ExpectClampIntoCrop({30, 10, 100, 60}, GetParam());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, OffsetBoundaryClamp,
    testing::Values(ClampCase{"Inside", {40, 20, 50, 30}, {40, 20, 50, 30}},
                    ClampCase{"LeftBetweenTopAndLeft", {20, 20, 30, 30}, {30, 20, 20, 30}},
                    ClampCase{"TopBetweenTopAndLeft", {40, 0, 30, 20}, {40, 10, 30, 10}},
                    ClampCase{"TopBelowTheBoundaryLeft", {40, 15, 30, 20}, {40, 15, 30, 20}},
                    ClampCase{"RightBetweenTopAndLeft", {0, 20, 20, 10}, {30, 20, 0, 10}},
                    ClampCase{"BottomBetweenTopAndLeft", {40, 0, 10, 20}, {40, 10, 10, 10}},
                    ClampCase{"BeyondRightAndBottom", {120, 60, 30, 30}, {120, 60, 10, 10}},
                    ClampCase{"WhollyBelow", {40, 80, 10, 10}, {40, 70, 10, 0}},
                    ClampCase{"Covering", {0, 0, 200, 200}, {30, 10, 100, 60}}),
    [](const testing::TestParamInfo<ClampCase>& info) { return std::string(info.param.name); });
// clang-format on

// A zoom below 1 replaces the boundary of an earlier zoom with the whole stream,
// so a face inside the stream is not squeezed into the earlier zoom's window.
TEST(BoundaryClampAfterZoomBelowOne, KeepsAFaceInsideTheStream)
{
    TaviqFDManager manager;
    CHIRectangle roi = kRoi;
    manager.UpdateReferenceFrameROI(2.0f, kFullHD, kFullHD, kFullHD, kFullHDCrop, roi);
    ExpectRect(manager.GetStabROIBoundary(), {480, 270, 960, 540});
    manager.UpdateReferenceFrameROI(0.6f, kFullHD, kFullHD, kFullHD, kFullHDCrop, roi);
    // Against the zoom 2 window this face would end up as (480, 270, 0, 30), because its right
    // edge at 300 lies left of 480. Coming back unchanged therefore proves that the 0.6 zoom
    // widened the boundary.
    CHIRectangle face = {100, 100, 200, 200};
    manager.AdjustROIInBoundary(&face);
    ExpectRect(face, {100, 100, 200, 200});
}

TEST(BoundaryClampWithoutBoundary, ZeroBoundaryAndNullChangeNothing)
{
    // No mapping has run, so the boundary has zero size. Clamping into it would shrink any
    // rectangle to nothing; it has to count as "no boundary" instead.
    TaviqFDManager manager;
    CHIRectangle rect = {-10, -10, 50, 50};
    manager.UpdateStabilizationROIBoundary(rect);
    ExpectRect(rect, {-10, -10, 50, 50});
    manager.AdjustROIInBoundary(nullptr);
}

// Holds one manager across several conversions in a test, so that what its race and pitch caches
// keep or drop between lists can be observed.
class FaceConversion : public testing::Test {
protected:
    void SetUp() override
    {
        // Recognisable content in every slot, so that untouched bytes show.
        std::memset(&m_results, 0x5A, sizeof(m_results));
    }

    // The count is passed apart from the faces so that the two can disagree. The list may hold at
    // most kMaxFaces entries, since the copy loop does not check.
    void Convert(std::initializer_list<QxFaceRecord> faces, int32_t count)
    {
        // Clears faces left from an earlier call, so a read past the new list finds zeroed records
        // and not plausible old ones.
        m_faces = {};
        int i = 0;
        for (const QxFaceRecord& face : faces) {
            m_faces.faces[i++] = face;
        }
        m_faces.faceCount = count;
        m_manager.GetUnStabilizationFace(&m_faces, m_results);
    }

    TaviqFDManager m_manager;
    qxFaceInfo m_faces{};
    FDResults m_results;
};

TEST_F(FaceConversion, SlotFieldsFromTheFaceRecord)
{
    QxFaceRecord odd = MakeFace(4, 10, 10, 21, 31);
    // The right edge 7 lies left of 10 and the bottom 30 above 40, which gives the negative sizes
    // -3 and -10. They are passed on as they are, not clamped to 0.
    QxFaceRecord negative = MakeFace(9, 10, 40, 7, 30);
    // Flag 2 must arrive as 0 in the slot, so the value is translated and not copied.
    negative.flag = 2;
    Convert({odd, negative}, 2);
    EXPECT_EQ(m_results.numFaces, 2);

    struct Row {
        const char* name;
        const FDFaceSlot& slot;
        int32_t faceId;
        FDFaceBox box;
        FDFaceBox secondBox;
        int32_t flag;
    };
    // The centre is left plus half the width, halved toward zero: 10 + 11 / 2 = 15, and 10 + (-3)
    // / 2 = 9. Averaging the edges, (10 + 7) / 2, would give 8 for the second face, so the
    // negative row tells the two formulas apart.
    const Row rows[] = {
        {"OddSizes", m_results.faces[0], 4, {15, 20, 11, 21}, {17, 23, 13, 25}, 1},
        {"NegativeSizes", m_results.faces[1], 9, {9, 35, -3, -10}, {11, 38, -1, -6}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.slot.faceId, row.faceId);
        EXPECT_EQ(row.slot.present, 1);
        EXPECT_EQ(row.slot.faceBox.centerX, row.box.centerX);
        EXPECT_EQ(row.slot.faceBox.centerY, row.box.centerY);
        EXPECT_EQ(row.slot.faceBox.width, row.box.width);
        EXPECT_EQ(row.slot.faceBox.height, row.box.height);
        EXPECT_EQ(row.slot.secondBox.centerX, row.secondBox.centerX);
        EXPECT_EQ(row.slot.secondBox.centerY, row.secondBox.centerY);
        EXPECT_EQ(row.slot.secondBox.width, row.secondBox.width);
        EXPECT_EQ(row.slot.secondBox.height, row.secondBox.height);
        // The paired values cross over.
        EXPECT_EQ(row.slot.pairedSecond, 400 + row.faceId);
        EXPECT_EQ(row.slot.pairedFirst, 300 + row.faceId);
        EXPECT_EQ(row.slot.flag, row.flag);
        // The reserved bytes still hold the pattern from SetUp: the conversion writes single
        // fields and does not clear the slot first.
        EXPECT_EQ(row.slot.reserved8[0], 0x5A);
        EXPECT_EQ(row.slot.reserved36[75], 0x5A);
        EXPECT_EQ(row.slot.reserved136[3723], 0x5A);
    }
    // With two faces, the third slot stays untouched; numFaces alone tells a reader which slots
    // are valid.
    EXPECT_EQ(m_results.faces[2].faceId, 0x5A5A5A5A);
    EXPECT_EQ(m_manager.GetFaceRace(), (std::map<int, int>{{4, 104}, {9, 109}}));
    EXPECT_EQ(m_manager.GetFacePitch(), (std::map<int, int>{{4, 204}, {9, 209}}));
}

TEST_F(FaceConversion, ExtremeEdgesSaturate)
{
    QxFaceRecord face = MakeFace(1, 0, 0, 0, 0);
    // The true width is 4294967295 and saturates to kIntMax in the slot. The centre uses the
    // unsaturated width: -2147483648 + 4294967295 / 2 = -1. Halving the saturated width would give
    // -1073741825.
    face.faceRect = {kIntMin, 0, kIntMax, 0};
    Convert({face}, 1);
    EXPECT_EQ(m_results.faces[0].faceBox.width, kIntMax);
    EXPECT_EQ(m_results.faces[0].faceBox.centerX, -1);
}

TEST_F(FaceConversion, EmptyListEmptiesTheCachesAndLeavesTheSlots)
{
    Convert({MakeFace(1, 0, 0, 10, 10)}, 1);
    // A second pattern replaces what the first conversion wrote, so any write by the empty list
    // shows, even one repeating the old values.
    std::memset(&m_results.faces[0], 0x33, sizeof(FDFaceSlot));
    Convert({}, 0);
    EXPECT_EQ(m_results.numFaces, 0);
    EXPECT_EQ(m_results.faces[0].faceId, 0x33333333);
    EXPECT_TRUE(m_manager.GetFaceRace().empty());
    EXPECT_TRUE(m_manager.GetFacePitch().empty());
}

TEST_F(FaceConversion, CachesHoldTheLastListOnly)
{
    Convert({MakeFace(1, 0, 0, 10, 10), MakeFace(2, 0, 0, 10, 10)}, 2);
    // The caches are rebuilt for each list and not merged, so ids 1 and 2 must be gone afterwards.
    Convert({MakeFace(3, 0, 0, 10, 10)}, 1);
    EXPECT_EQ(m_manager.GetFaceRace(), (std::map<int, int>{{3, 103}}));
    EXPECT_EQ(m_manager.GetFacePitch(), (std::map<int, int>{{3, 203}}));
}

TEST_F(FaceConversion, DuplicateIdsKeepTheLaterFace)
{
    QxFaceRecord later = MakeFace(5, 0, 0, 10, 10);
    later.race = 7;
    later.pitch = -8;
    // The later entry has to overwrite the earlier one; a map insert that skips existing keys
    // would keep race 105.
    Convert({MakeFace(5, 0, 0, 10, 10), later}, 2);
    EXPECT_EQ(m_manager.GetFaceRace(), (std::map<int, int>{{5, 7}}));
    EXPECT_EQ(m_manager.GetFacePitch(), (std::map<int, int>{{5, -8}}));
}

TEST_F(FaceConversion, CountsBeyondTheSlotsAreBounded)
{
    struct Row {
        const char* name;
        int32_t count;
        int expected;
    };
    // The rows share one manager. The negative count comes after a full list, so its expected size
    // of 0 also shows that the ten cached faces were dropped.
    const Row rows[] = {{"Eleven", 11, 10}, {"Huge", kIntMax, 10}, {"Negative", -1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The face list is a heap block of exactly qxFaceInfo's ten faces, so an
        // eleventh read shows under the address sanitizer.
        auto faces = std::make_unique<qxFaceInfo>();
        // The ids 0 to 9 are distinct, so the size of the race cache equals the number of faces
        // read.
        for (int i = 0; i < kMaxFaces; ++i) {
            faces->faces[i] = MakeFace(i, 0, 0, 2, 2);
        }
        faces->faceCount = row.count;
        auto results = std::make_unique<FDResults>();
        m_manager.GetUnStabilizationFace(faces.get(), *results);
        EXPECT_EQ(results->numFaces, row.expected);
        EXPECT_EQ(m_manager.GetFaceRace().size(), static_cast<size_t>(row.expected));
    }
}

TEST_F(FaceConversion, NullListAndOutOfRangeIndexesDoNothing)
{
    Convert({MakeFace(1, 0, 0, 10, 10)}, 1);
    // A null list differs from an empty one: it leaves the caches as they are, where an empty list
    // clears them.
    m_manager.GetUnStabilizationFace(nullptr, m_results);
    m_manager.UpdateFaceRace(-1, m_faces);
    // The argument is a position in the list, not a face id. Position 1 is inside the array but
    // past faceCount; its zeroed record would otherwise add an entry for id 0.
    m_manager.UpdateFaceRace(1, m_faces);
    m_manager.UpdateFacePitch(kMaxFaces, m_faces);
    EXPECT_EQ(m_manager.GetFaceRace(), (std::map<int, int>{{1, 101}}));
    EXPECT_EQ(m_manager.GetFacePitch(), (std::map<int, int>{{1, 201}}));
}

}  // namespace
