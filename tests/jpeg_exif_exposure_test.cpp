// The exposure commands: ISO speed (1), F-number (3), focal length (4), exposure
// bias (5), white balance and light source (6) and exposure time (11).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>

#include "host_standin/CamxLog.h"
#include "platform_adapter/utils/JPEG/HostExifParams.h"
#include "platform_adapter/utils/JPEG/JPEGMetadataRecords.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/JpegSession.h"

namespace {

using host_standin::AndroidTag::kControlAwbMode;
using host_standin::AndroidTag::kControlZoomRatio;
using host_standin::AndroidTag::kSensorReferenceIlluminant1;
using QxNimb::Platform::Utils::AECApertureInfo;
using QxNimb::Platform::Utils::EXIF_TYPE_SHORT;
using QxNimb::Platform::Utils::HostExifParams;
using QxNimb::Platform::Utils::JPEGUtils;
using testing::ElementsAre;
using testing::IsEmpty;

// Each test sets request tags, runs one command through Execute on the caller's own variables,
// then checks what the command wrote back there, in the log or in the tag records. Where a row may
// leave a tag out, its loop calls ResetRequest first, so that the tag can't carry over from the
// row before.
class JpegExposureTest : public test_support::JpegSession {
protected:
    void SetUp() override { Initialize(); }

    // Without this flag the ISO, exposure bias and exposure time commands leave their arguments as
    // they were. ResetRequest drops it with the other request tags, so it has to be set again
    // after each reset.
    void SetVendorFlag() { SetTag<uint8_t>("zrCamera2Flag", 1); }
};

// The command rewrites the sensor speed in place and writes the same speed to the second argument,
// so both are compared with one expected value.
TEST_F(JpegExposureTest, IsoSpeedsBecomeStandardSpeedsInBothOutputs)
{
    struct Row {
        int32_t sensor;
        int32_t expected;
    };
    // The speeds sit on both sides of a bound: 56 still gives 50, and 57 gives 64. The choice goes
    // by range and not by distance: 254801 gives 409600 although 204800 is nearer. Speeds past the
    // last bound, such as 500000, stay at 409600.
    const Row rows[] = {
        // clang-format off
        {43, 50},   {44, 50},     {56, 50},       {57, 64},       {112, 100},     {113, 125},
        {890, 800}, {891, 1000},  {254801, 409600}, {469600, 409600}, {500000, 409600},
        // clang-format on
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sensor);
        ResetRequest();
        SetVendorFlag();
        // The tag only has to be present, and 0 will do. Without it the command stops before it
        // converts the speed.
        SetTag<int32_t>("cameraSceneMode", 0);
        int32_t iso = row.sensor;
        // No row expects -1, so a command that doesn't write the second output fails here.
        int64_t jpegIso = -1;
        Execute(JPEGUtils::CMD_UPDATE_ISO, &iso, &jpegIso);
        EXPECT_EQ(iso, row.expected);
        EXPECT_EQ(jpegIso, row.expected);
        // The count of exactly one needs a log that is empty at the start of the row, because 43,
        // 44 and 56 all log the same text with 50.
        EXPECT_EQ(
            m_log.Count(ANDROID_LOG_DEBUG, test_support::kJpegTag,
                        "UpdateProfExifIso<line>: after GetOveridedISO  sensorISOSpeedRate is " +
                            std::to_string(row.expected) + ",sensorISOSpeedJPEG is " + std::to_string(row.expected)),
            1u);
    }
}

// Every row of the ISO speed table, at both of its bounds, against the table as
// written out here.
TEST(JpegIsoTable, EveryRowGivesItsSpeedFromItsLowerToItsUpperBound)
{
    // The upper bound belongs to the row. The lower bound isn't stored, since it follows from the
    // row before.
    struct Row {
        int32_t upperBound;
        int32_t iso;
    };
    // The rows must stay in ascending order without gaps, because each lower bound is derived from
    // the previous upper bound.
    const Row rows[] = {
        // clang-format off
        {56, 50},       {71, 64},       {89, 80},       {112, 100},     {141, 125},      {178, 160},
        {224, 200},     {282, 250},     {356, 320},     {449, 400},     {565, 500},      {712, 640},
        {890, 800},     {1122, 1000},   {1414, 1250},   {1782, 1600},   {2245, 2000},    {2828, 2500},
        {3564, 3200},   {4490, 4000},   {5657, 5000},   {7127, 6400},   {8909, 8000},    {11220, 10000},
        {14140, 12800}, {17820, 16000}, {22450, 20000}, {28280, 25600}, {35640, 32000},  {44900, 40000},
        // clang-format on
        {56570, 51200},
        {156700, 102400},
        {254800, 204800},
        {469600, 409600},
    };
    // The loop alone wouldn't notice if the last row were left out, so the number of rows is fixed
    // here.
    ASSERT_EQ(std::size(rows), 34u);
    // GetOveridedISO is called directly, so this test needs no session, vendor flag or scene mode.
    const auto utils = JPEGUtils::Create();
    // The first range is checked from 44 to 56. The value just below it, 43, gives 50 as well and
    // is checked after the loop.
    int32_t lowerBound = 44;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << lowerBound << ".." << row.upperBound);
        EXPECT_EQ(utils->GetOveridedISO(lowerBound), row.iso);
        EXPECT_EQ(utils->GetOveridedISO(row.upperBound), row.iso);
        // Both bounds are inclusive, so the next range starts one higher: after 56 comes 57..71,
        // which gives 64 at either end.
        lowerBound = row.upperBound + 1;
    }
    // Speeds outside the checked ranges take the speed of the nearest end instead of failing or
    // passing through.
    EXPECT_EQ(utils->GetOveridedISO(43), 50);
    EXPECT_EQ(utils->GetOveridedISO(469601), 409600);
}

// The two conditions are tested in the order in which the command checks them. Without the flag it
// stops before it looks for the scene mode, and with the flag alone it stops at the missing scene
// mode.
TEST_F(JpegExposureTest, IsoNeedsTheVendorFlagAndASceneMode)
{
    // 57 would become 64 if it were converted, so finding 57 afterwards shows that the command
    // stopped early.
    int32_t iso = 57;
    int64_t jpegIso = -1;
    Execute(JPEGUtils::CMD_UPDATE_ISO, &iso, &jpegIso);
    EXPECT_THAT(JpegLog(), ElementsAre("D UpdateProfExifIso<line>: This is not TaviqCamera"));
    SetVendorFlag();
    // The next check lists the whole log, so the message of the first run has to go.
    m_log.Clear();
    Execute(JPEGUtils::CMD_UPDATE_ISO, &iso, &jpegIso);
    EXPECT_THAT(JpegLog(), ElementsAre("I GetTaviqCameraFlag<line>: TaviqCameraFlag 1",
                                       "D UpdateProfExifIso<line>: cannot get cameraSceneMode"));
    EXPECT_EQ(iso, 57);
    EXPECT_EQ(jpegIso, -1);
}

// The aperture command's request: every tag it needs, each removable.
struct ApertureRequest {
    // Scene 19 is the default because there the aperture index picks the table entry.
    int32_t scene = 19;
    // With facing 1 and portrait 1 the conditions of the portrait scenes 79 and 23 are met, so a
    // test has to change only the one it wants to break.
    int32_t facing = 1;
    int32_t portrait = 1;
    // This controls only whether the tag is present. Run stores 1 whenever it is.
    bool apertureMode = true;
    bool facingPresent = true;
    bool portraitPresent = true;
    bool haec = false;
    // Without an index the command uses entry 8, which is 4.0 in the seventeen-entry table and 3.2
    // in the twenty-three-entry one.
    bool apertureIndexPresent = false;
    int32_t apertureIndex = 0;
};

// Tests describe a request with ApertureRequest, usually through Index, and Run turns it into tags
// and returns the F-number after the command. The vendor flag isn't set, because these results
// don't depend on it being there.
class JpegApertureTest : public JpegExposureTest {
protected:
    // The capability selects the longer table. It lives in the static metadata and not in the
    // request, and the command keeps a highest index derived from it, so the tests that call this
    // do so inside RunInFreshProcess.
    void SetCapability(bool newApertureValues)
    {
        host_standin::MetadataStore::Instance().SetVendorValue<uint8_t>(
            host_standin::Scope::Static, test_support::kCapabilitySection, "newApertureValueSupported",
            newApertureValues ? 1 : 0);
    }

    // The result tells which source decided: 1.7 is the caller's value left alone, 1.8 comes from
    // AECApertureInfo, and other values come from a table. Run doesn't reset the request, so a tag
    // set by an earlier call stays even if the new request leaves it out.
    float Run(const ApertureRequest& request, float fNumber = 1.7f)
    {
        SetTag<int32_t>("cameraSceneMode", request.scene);
        // This is set on every run but shows in the result only when aecHAECEnable is set as well.
        SetTag<AECApertureInfo>("AECApertureInfo", AECApertureInfo{0, 1.8f, 0});
        if (request.apertureMode) {
            SetTag<int32_t>("apertureMode", 1);
        }
        if (request.facingPresent) {
            SetTag<int32_t>("cameraFaingMode", request.facing);
        }
        if (request.portraitPresent) {
            SetTag<int32_t>("portraitMode", request.portrait);
        }
        if (request.haec) {
            SetTag<uint8_t>("aecHAECEnable", 1);
        }
        if (request.apertureIndexPresent) {
            SetTag<int32_t>("apertureValue", request.apertureIndex);
        }
        Execute(JPEGUtils::CMD_UPDATE_APERTURE, &fNumber);
        return fNumber;
    }

    // Each index of a table in scene 19 gives the table's entry.
    template <size_t N>
    void ExpectEveryEntryByIndex(const float (&table)[N], size_t expectedEntries)
    {
        // The loop is bounded by the array's own size, so an entry missing at its end would go
        // unnoticed without this check.
        ASSERT_EQ(N, expectedEntries);
        for (size_t index = 0; index < N; ++index) {
            SCOPED_TRACE(index);
            // The comparison is exact, because the command has to return the very float of the
            // table and does no arithmetic on it.
            EXPECT_EQ(Run(Index(true, static_cast<int32_t>(index))), table[index]);
        }
    }

    static ApertureRequest Index(bool present, int32_t index)
    {
        ApertureRequest request;
        request.apertureIndexPresent = present;
        request.apertureIndex = index;
        return request;
    }
};

TEST_F(JpegApertureTest, IndexesTheSeventeenEntryTable)
{
    // The call without an index has to come first, since Run would leave an index tag from an
    // earlier call in place. The calls after it show the clamping: -3 becomes index 0 and 40
    // becomes index 16.
    EXPECT_FLOAT_EQ(Run(Index(false, 0)), 4.0f);
    EXPECT_FLOAT_EQ(Run(Index(true, -3)), 0.95f);
    EXPECT_FLOAT_EQ(Run(Index(true, 5)), 2.8f);
    EXPECT_FLOAT_EQ(Run(Index(true, 40)), 16.0f);
    EXPECT_FLOAT_EQ(Run(Index(true, 16)), 16.0f);
    EXPECT_FLOAT_EQ(Run(Index(true, 15)), 13.0f);
}

TEST_F(JpegApertureTest, IndexesTheTwentyThreeEntryTable)
{
    // The highest index has to be worked out with the capability already set, so no earlier
    // aperture command may have run in the process.
    test_support::RunInFreshProcess([&] {
        SetCapability(true);
        EXPECT_FLOAT_EQ(Run(Index(false, 0)), 3.2f);
        EXPECT_FLOAT_EQ(Run(Index(true, -3)), 1.2f);
        EXPECT_FLOAT_EQ(Run(Index(true, 21)), 14.0f);
        EXPECT_FLOAT_EQ(Run(Index(true, 40)), 16.0f);
    });
}

// Every entry of both F-number tables by aperture index, against the tables as
// written out here.
constexpr float kSeventeenFNumbers[] = {
    0.95f, 1.2f, 1.4f, 2.0f, 2.4f, 2.8f, 3.2f, 3.5f, 4.0f, 4.5f, 5.6f, 6.3f, 7.1f, 8.0f, 11.0f, 13.0f, 16.0f,
};
// The longer table isn't the shorter one with entries added: 0.95 and 2.4 are absent, and one
// index means different values. Index 5 is 2.2 here and 2.8 in the shorter table.
constexpr float kTwentyThreeFNumbers[] = {
    1.2f, 1.4f, 1.6f, 1.8f, 2.0f, 2.2f, 2.5f,  2.8f,  3.2f,  3.5f,  4.0f,  4.5f,
    5.0f, 5.6f, 6.3f, 7.1f, 8.0f, 9.0f, 10.0f, 11.0f, 13.0f, 14.0f, 16.0f,
};

// No capability is set here, which selects the shorter table.
TEST_F(JpegApertureTest, EverySeventeenEntryTableEntryByIndex)
{
    ExpectEveryEntryByIndex(kSeventeenFNumbers, 17);
}

TEST_F(JpegApertureTest, EveryTwentyThreeEntryTableEntryByIndex)
{
    test_support::RunInFreshProcess([&] {
        SetCapability(true);
        ExpectEveryEntryByIndex(kTwentyThreeFNumbers, 23);
    });
}

// The first run leaves the highest index at 22. Switching the capability off then changes the
// table but not that limit, so the index has to be clamped to the shorter table's size too.
TEST_F(JpegApertureTest, AnIndexBeyondTheTableInUseIsClampedToItsLastEntry)
{
    test_support::RunInFreshProcess([&] {
        SetCapability(true);
        EXPECT_FLOAT_EQ(Run(Index(true, 22)), 16.0f);  // fixes the highest index at 22
        SetCapability(false);
        // Index 20 passes the limit of 22 but lies beyond the shorter table's last index, 16. The
        // longer table would give 13.0 here.
        EXPECT_FLOAT_EQ(Run(Index(true, 20)), 16.0f);
        // Index 14 proves which table is in use, as the longer one holds 6.3 there.
        EXPECT_FLOAT_EQ(Run(Index(true, 14)), 11.0f);
    });
}

// The AEC value is written first and a scene that selects a step overwrites it. Scene 5 selects
// none, so 1.8 stays, while scene 19 with index 3 gives 2.0.
TEST_F(JpegApertureTest, HaecTakesTheAecApertureUnlessTheSceneSelectsAStep)
{
    ApertureRequest request = Index(true, 3);
    request.haec = true;
    request.scene = 5;
    EXPECT_FLOAT_EQ(Run(request), 1.8f);
    EXPECT_THAT(JpegLog(), testing::Contains("D UpdateTaviqApertureVal<line>: aecHAECEnable:1"));
    request.scene = 19;
    EXPECT_FLOAT_EQ(Run(request), 2.0f);
}

TEST_F(JpegApertureTest, PortraitScenesNeedTheFacingCameraInPortraitMode)
{
    struct Row {
        int32_t scene;
        int32_t facing;
        int32_t portrait;
        float expected;
    };
    // Index 5 gives 2.8 when the conditions hold, and otherwise the caller's 1.7 stays. The row
    // with facing 2 shows that facing must be 1 and not merely nonzero. Each row overwrites the
    // same tags, so no reset is needed.
    const Row rows[] = {
        {79, 0, 1, 1.7f}, {79, 1, 1, 2.8f}, {23, 1, 1, 2.8f}, {23, 1, 0, 1.7f}, {79, 2, 1, 1.7f}, {5, 1, 1, 1.7f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "scene " << row.scene << " facing " << row.facing << " portrait "
                                        << row.portrait);
        ApertureRequest request = Index(true, 5);
        request.scene = row.scene;
        request.facing = row.facing;
        request.portrait = row.portrait;
        EXPECT_FLOAT_EQ(Run(request), row.expected);
    }
}

// 1.8 shows two things at once: the AEC value was already written when the missing tag was found,
// and the table step, which would have given 2.8 for index 5, wasn't reached.
TEST_F(JpegApertureTest, MissingTagsStopTheCommandAfterTheHaecValue)
{
    struct Row {
        const char* name;
        ApertureRequest request;
        // Each row sets one of the two messages and leaves the other null, which tells the loop
        // which log to check.
        const char* androidError;
        const char* camxError;
    };
    ApertureRequest noMode = Index(true, 5);
    noMode.apertureMode = false;
    ApertureRequest noFacing = Index(true, 5);
    noFacing.facingPresent = false;
    ApertureRequest noPortrait = Index(true, 5);
    noPortrait.portraitPresent = false;
    const Row rows[] = {
        {"apertureMode", noMode, "E UpdateTaviqApertureVal<line>: get apertureMode failed", nullptr},
        {"cameraFaingMode", noFacing, nullptr,
         "[ERROR]JPEG JPEGUtils:620 UpdateTaviqApertureVal() get facingData failed"},
        {"portraitMode", noPortrait, nullptr,
         "[ERROR]JPEG JPEGUtils:632 UpdateTaviqApertureVal() get portraitData failed"},
    };
    // The row is copied because the loop switches haec on in its request.
    for (Row row : rows) {
        SCOPED_TRACE(row.name);
        ResetRequest();
        row.request.haec = true;
        EXPECT_FLOAT_EQ(Run(row.request), 1.8f);
        const auto camx = host_standin::CamxLog::Lines();
        if (row.androidError != nullptr) {
            EXPECT_THAT(JpegLog(), testing::Contains(row.androidError));
            EXPECT_THAT(camx, IsEmpty());
        } else {
            ASSERT_EQ(camx.size(), 1u);
            EXPECT_EQ(camx[0].group, 0x100u);
            EXPECT_EQ(camx[0].level, "E");
            EXPECT_EQ(camx[0].value, 1);
            // The whole text is compared, including the number after the file name, so a change to
            // that number in the message breaks this test.
            EXPECT_EQ(camx[0].text, row.camxError);
        }
    }
}

// The zoom is applied first, and a positive custom value then replaces the product instead of
// being scaled: zoom 2 with custom 6.5 gives 6.5, not 13.
TEST_F(JpegExposureTest, FocalLengthScalesAboveZoomPointEightAndTakesTheCustomValue)
{
    struct Row {
        const char* name;
        float zoom;         // 0: absent
        float customFocal;  // 0: absent
        float expected;
    };
    // The bound is exclusive, so 0.8 leaves 5.0 alone. The expected product for 0.81 is computed
    // in float, because the comparison is exact.
    const Row rows[] = {
        {"no zoom", 0.0f, 0.0f, 5.0f},
        {"zoom 0.8 exactly", 0.8f, 0.0f, 5.0f},
        {"zoom just above 0.8", 0.81f, 0.0f, 0.81f * 5.0f},
        {"zoom 2", 2.0f, 0.0f, 10.0f},
        {"custom replaces", 2.0f, 6.5f, 6.5f},
        {"custom without zoom", 0.0f, 3.25f, 3.25f},
        {"negative custom ignored", 2.0f, -1.0f, 10.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetRequest();
        if (row.zoom != 0.0f) {
            SetAndroidTag<float>(kControlZoomRatio, row.zoom);
        }
        if (row.customFocal != 0.0f) {
            SetTag<float>("exifFocusLength", row.customFocal);
        }
        float focal = 5.0f;
        Execute(JPEGUtils::CMD_UPDATE_FOCAL_LENGTH, &focal);
        EXPECT_EQ(focal, row.expected);
    }
}

TEST_F(JpegExposureTest, ExposureBiasIsRoundedToTenths)
{
    struct Row {
        const char* name;
        bool present;
        float stored;
        int32_t numerator;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The stored bias is multiplied by ten and rounded, with halves going away from zero: 0.67
    // gives 7, 0.05 gives 1 and -0.05 gives -1. Values beyond the int32_t range stop at its
    // limits, and NaN gives 0.
    const Row rows[] = {
        // clang-format off
        {"0.67", true, 0.67f, 7},        {"-1.33", true, -1.33f, -13}, {"absent", false, 0.0f, 0},
        {"0.05", true, 0.05f, 1},        {"-0.05", true, -0.05f, -1},  {"0.04", true, 0.04f, 0},
        {"-0.04", true, -0.04f, 0},      {"0.15", true, 0.15f, 2},     {"2.0", true, 2.0f, 20},
        // clang-format on
        {"huge", true, 1e30f, std::numeric_limits<int32_t>::max()},
        {"-huge", true, -1e30f, std::numeric_limits<int32_t>::min()},
        {"nan", true, nan, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetRequest();
        SetVendorFlag();
        if (row.present) {
            SetTag<float>("exposureCompValue", row.stored);
        }
        int32_t bias[2] = {99, 99};
        Execute(JPEGUtils::CMD_UPDATE_EV, bias);
        EXPECT_EQ(bias[0], row.numerator);
        EXPECT_EQ(bias[1], 10);
    }
    // Without the vendor flag neither element is written. That differs from a missing bias tag
    // with the flag set, which gives 0/10.
    ResetRequest();
    int32_t bias[2] = {99, 99};
    Execute(JPEGUtils::CMD_UPDATE_EV, bias);
    EXPECT_THAT(bias, ElementsAre(99, 99));
}

TEST_F(JpegExposureTest, WhiteBalanceAndLightSource)
{
    struct Row {
        const char* name;
        bool vendorFlag;
        uint8_t awbMode;
        int requestIlluminant;  // -1: absent
        int staticIlluminant;   // -1: absent
        uint16_t whiteBalance;
        uint16_t lightSource;
        const char* sourceMessage;
    };
    // Mode 1 gives white balance 0, and modes 0 and 5 give 1. With the vendor flag, mode 1 also
    // turns the light source into 255, although the log still names the illuminant that was read.
    // The daylight row has both illuminants and shows that the request's 1 wins over the static 3.
    const Row rows[] = {
        {"auto with flag", true, 1, 2, -1, 0, 255, "D UpdateEXIFWhiteBalance<line>: Source light 2"},
        {"auto without flag", false, 1, 2, -1, 0, 2, "D UpdateEXIFWhiteBalance<line>: Source light 2"},
        {"off with flag", true, 0, 21, -1, 1, 21, "D UpdateEXIFWhiteBalance<line>: Source light 21"},
        {"daylight", false, 5, 1, 3, 1, 1, "D UpdateEXIFWhiteBalance<line>: Source light 1"},
        {"static illuminant", false, 0, -1, 3, 1, 3, "D UpdateEXIFWhiteBalance<line>: use static Source light 3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetRequest();
        if (row.vendorFlag) {
            SetVendorFlag();
        }
        SetAndroidTag<uint8_t>(kControlAwbMode, row.awbMode);
        if (row.requestIlluminant >= 0) {
            SetAndroidTag<uint8_t>(kSensorReferenceIlluminant1, static_cast<uint8_t>(row.requestIlluminant));
        }
        if (row.staticIlluminant >= 0) {
            host_standin::MetadataStore::Instance().SetValue<uint8_t>(
                host_standin::Scope::Static, kSensorReferenceIlluminant1, static_cast<uint8_t>(row.staticIlluminant));
        }
        HostExifParams exif{};
        Execute(JPEGUtils::CMD_UPDATE_WHITE_BALANCE, &exif);
        // The host record receives the mode as it was read, not the 0 or 1 that goes into the tag.
        EXPECT_EQ(exif.whiteBalanceMode, row.awbMode);
        const auto tags = Tags();
        ASSERT_EQ(tags.size(), 2u);
        EXPECT_EQ(tags[0].tagId, 0x00C2A403u);
        EXPECT_EQ(tags[0].Short(), row.whiteBalance);
        EXPECT_EQ(tags[1].tagId, 0x00A69208u);
        EXPECT_EQ(tags[1].Short(), row.lightSource);
        for (const auto& tag : tags) {
            EXPECT_EQ(tag.type, EXIF_TYPE_SHORT);
            EXPECT_EQ(tag.copy, 0);
            EXPECT_EQ(tag.count, 1u);
            // The number is held in the value field itself, so the bits above the short must be
            // zero.
            EXPECT_EQ(tag.value >> 16, 0u);
        }
        EXPECT_EQ(
            m_log.Count(ANDROID_LOG_DEBUG, test_support::kJpegTag,
                        "UpdateEXIFWhiteBalance<line>: White balance mode received " + std::to_string(row.awbMode)),
            1u);
        EXPECT_THAT(JpegLog(), testing::Contains(row.sourceMessage));
    }
}

TEST_F(JpegExposureTest, WhiteBalanceWithoutModeOrIlluminantWritesNoTag)
{
    HostExifParams exif{};
    // 9 differs from the mode set later, so it shows whether the record was touched.
    exif.whiteBalanceMode = 9;
    const uint64_t reads = host_standin::DataListCallStats().getCalls;
    Execute(JPEGUtils::CMD_UPDATE_WHITE_BALANCE, &exif);
    EXPECT_EQ(host_standin::DataListCallStats().getCalls, reads + 1);  // the three tags in one call
    EXPECT_EQ(exif.whiteBalanceMode, 9);
    EXPECT_THAT(JpegLog(), ElementsAre("W UpdateEXIFWhiteBalance<line>: White balance mode: nullptr. So not "
                                       "updating this data in Exif"));

    // With a mode but no illuminant, the mode reaches the host record before the command gives up.
    // The tags still aren't written, since white balance and light source are added together or
    // not at all.
    m_log.Clear();
    SetAndroidTag<uint8_t>(kControlAwbMode, 1);
    Execute(JPEGUtils::CMD_UPDATE_WHITE_BALANCE, &exif);
    EXPECT_EQ(exif.whiteBalanceMode, 1);
    EXPECT_THAT(
        JpegLog(),
        ElementsAre("D UpdateEXIFWhiteBalance<line>: White balance mode received 1",
                    "W UpdateEXIFWhiteBalance<line>: Source light: nullptr. So not updating this data in Exif"));
    EXPECT_THAT(Tags(), IsEmpty());
}

TEST_F(JpegExposureTest, ExposureTimesBecomeShutterSpeeds)
{
    struct Row {
        int32_t numerator;
        int32_t denominator;
        int32_t newNumerator;
        int32_t newDenominator;
    };
    // Some denominators are rounded to two digits, such as 333 to 330 and 9999 to 10000. Others,
    // such as 125, 1250 and 12800, stay although two digits would change them. 2/1000 becomes
    // 1/500, but 10/30 isn't reduced. A zero in either place leaves the pair alone.
    const Row rows[] = {
        // clang-format off
        {1, 30, 1, 30},         {1, 333, 1, 330},       {1, 125, 1, 125},       {1, 126, 1, 130},
        {1, 1000, 1, 1000},     {1, 1234, 1, 1200},     {1, 1250, 1, 1250},     {1, 9999, 1, 10000},
        {1, 10000, 1, 10000},   {1, 12345, 1, 12000},   {1, 12800, 1, 12800},   {1, 25600, 1, 25600},
        {1, 123456, 1, 123456}, {10, 30, 10, 30},       {2, 1000, 1, 500},      {1, 4, 1, 4},
        {3, 10, 3, 10},         {0, 30, 0, 30},         {1, 0, 1, 0},
        // clang-format on
        // Only a positive time is converted.
        {-1, 0, -1, 0},
        {-1, 30, -1, 30},
        {1, -30, 1, -30},
        {-1, -30, -1, -30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.numerator << "/" << row.denominator);
        ResetRequest();
        SetVendorFlag();
        int32_t numerator = row.numerator;
        int32_t denominator = row.denominator;
        Execute(JPEGUtils::CMD_UPDATE_EXPOSURE_TIME, &numerator, &denominator);
        EXPECT_EQ(numerator, row.newNumerator);
        EXPECT_EQ(denominator, row.newDenominator);
    }
    // The same 1/333 that becomes 1/330 above stays as it is without the vendor flag.
    ResetRequest();
    int32_t numerator = 1;
    int32_t denominator = 333;
    Execute(JPEGUtils::CMD_UPDATE_EXPOSURE_TIME, &numerator, &denominator);
    EXPECT_EQ(denominator, 333);
}

}  // namespace
