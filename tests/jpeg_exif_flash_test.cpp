// The EXIF Flash value (command 7): the common cases, the special-flash and
// light-painting overrides, the vendor-flag replacements and the messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "host_standin/HostProxy.h"
#include "platform_adapter/utils/JPEG/HostExifParams.h"
#include "tests/support/JpegSession.h"

namespace {

using host_standin::AndroidTag::kControlAeMode;
using host_standin::AndroidTag::kFlashMode;
using QxNimb::Platform::Utils::HostExifParams;
using QxNimb::Platform::Utils::JPEGUtils;
using testing::ElementsAre;

// This lies outside the values used in the rows, so that 0 can still stand for a tag that is
// present and holds zero.
constexpr int32_t kAbsent = INT32_MIN;

// One row is one run of the command: the request, the caller's record and the expected outcome.
// The tables fill it by position, so a field added or moved here shifts the meaning of every row.
struct FlashRow {
    const char* name;
    // request metadata (kAbsent: not set)
    bool taviq;
    // This isn't a request tag. It goes through the host proxy and is set for each row, so it has
    // no absent form.
    int lensFacing;
    int32_t scene;
    int32_t frontFlashMode;
    int32_t backAEMode;
    int32_t specialFlashMode;
    int32_t lightPainting;
    int32_t requestFlashMode;
    int32_t requestAEMode;
    // the host record's bytes M, S, A
    uint8_t m;
    // There is no matching result field, because the command only reads this byte and Run expects
    // it back unchanged.
    uint8_t s;
    uint8_t a;
    // results: the Flash value and the M and A bytes afterwards
    uint16_t flash;
    // The command writes the values it used back to the record. These two differ from the inputs
    // when vendor values replace them.
    uint8_t mAfter;
    uint8_t aAfter;
};

// Without the vendor flag the caller's bytes decide (the common-case table).
constexpr FlashRow kCommonCases[] = {
    // clang-format off
    {"torch A0",              false, 0, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, 2, 0, 0, 31, 2, 0},
    {"torch A4 fired",        false, 0, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, 2, 3, 4, 31, 2, 4},
    {"A0 off",                false, 0, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, 0, 3, 0, 16, 0, 0},
    {"A1 off",                false, 0, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, 0, 0, 1, 16, 0, 1},
    {"A0 single fired",       false, 0, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, 1, 3, 0, 9, 1, 0},
    {"A1 single fired",       false, 0, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, 1, 3, 1, 9, 1, 1},
    {"A1 single not fired",   false, 0, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, 1, 2, 1, 8, 1, 1},
    {"A3 off",                false, 0, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, 0, 3, 3, 8, 0, 3},
    {"A3 single fired",       false, 0, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, 1, 3, 3, 9, 1, 3},
    {"A3 single not fired",   false, 0, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, 1, 0, 3, 8, 1, 3},
    {"A2 off",                false, 0, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, 0, 3, 2, 24, 0, 2},
    {"A5 off",                false, 0, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, 0, 0, 5, 24, 0, 5},
    {"A2 single fired",       false, 0, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, 1, 3, 2, 25, 1, 2},
    {"A4 single fired",       false, 0, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, 1, 3, 4, 25, 1, 4},
    {"A2 single not fired",   false, 0, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, 1, 1, 2, 24, 1, 2},
    // clang-format on
};

// With the vendor flag, the front flash mode (scene 15: the request's flash mode)
// replaces M, and with facing set the AE mode replaces A; then the overrides.
constexpr FlashRow kVendorAndOverrideCases[] = {
    // clang-format off
    {"front auto fired",                true,  1, 0,       1,       2,       kAbsent, kAbsent, kAbsent, kAbsent, 0, 3, 0, 25, 1, 2},
    {"front auto fired special 3",      true,  1, 0,       1,       2,       3,       kAbsent, kAbsent, kAbsent, 0, 3, 0, 9, 1, 2},
    {"front auto fired special 2",      true,  1, 0,       1,       2,       2,       kAbsent, kAbsent, kAbsent, 0, 3, 0, 25, 1, 2},
    {"compulsory special 2",            true,  1, 0,       1,       1,       2,       kAbsent, kAbsent, kAbsent, 0, 0, 0, 25, 1, 1},
    {"auto not fired keeps special",    true,  1, 0,       1,       2,       3,       kAbsent, kAbsent, kAbsent, 0, 0, 0, 24, 1, 2},
    {"facing clear keeps caller A",     true,  0, 0,       1,       1,       3,       kAbsent, kAbsent, kAbsent, 0, 3, 2, 25, 1, 2},
    {"front flash absent",              true,  1, 0,       kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, 2, 3, 2, 16, 0, 0},
    {"torch",                           true,  1, 0,       2,       2,       kAbsent, kAbsent, kAbsent, kAbsent, 0, 0, 0, 31, 2, 2},
    {"torch special 3",                 true,  1, 0,       2,       1,       3,       kAbsent, kAbsent, kAbsent, 0, 0, 0, 9, 2, 1},
    {"scene 15 request modes",          true,  1, 15,      0,       1,       kAbsent, kAbsent, 1,       4,       0, 3, 0, 25, 1, 4},
    {"scene 15 facing clear",           true,  0, 15,      0,       1,       kAbsent, kAbsent, 1,       4,       0, 3, 0, 9, 1, 0},
    {"scene 12 painting fired",         true,  1, 12,      2,       1,       3,       3,       kAbsent, kAbsent, 0, 0, 0, 9, 2, 1},
    {"scene 12 painting not fired",     true,  1, 12,      2,       2,       2,       1,       kAbsent, kAbsent, 0, 3, 0, 16, 2, 2},
    {"scene 12 painting absent",        true,  0, 12,      1,       2,       kAbsent, kAbsent, kAbsent, kAbsent, 1, 3, 2, 16, 1, 2},
    {"no flag: special still applies",  false, 1, 0,       5,       2,       3,       kAbsent, kAbsent, kAbsent, 1, 3, 1, 9, 1, 1},
    {"no flag: scene 12 still applies", false, 0, 12,      1,       2,       kAbsent, 3,       kAbsent, kAbsent, 2, 3, 0, 9, 2, 0},
    {"no flag: scene 12 not fired",     false, 0, 12,      1,       2,       kAbsent, kAbsent, kAbsent, kAbsent, 2, 3, 0, 16, 2, 0},
    // clang-format on
};

// Both tables go through Run, which builds the request and the host record from a row and checks
// the outcome. The last test sets its tags by hand, because it is about the messages and their
// order.
class JpegFlashTest : public test_support::JpegSession {
protected:
    void SetUp() override { Initialize(); }

    // A skipped tag is truly missing for the command, instead of being present with the marker
    // value.
    void SetIfPresent(const char* name, int32_t value)
    {
        if (value != kAbsent) {
            SetTag<int32_t>(name, value);
        }
    }

    // The order matters: the reset comes before the tags, and the tags come before Execute, which
    // reads them. SCOPED_TRACE names the row in a failure, as the callers loop over many rows.
    void Run(const FlashRow& row)
    {
        SCOPED_TRACE(row.name);
        ResetRequest();
        if (row.taviq) {
            SetTag<uint8_t>("zrCamera2Flag", 1);
        }
        host_standin::Proxy::SetLensFacing(row.lensFacing);
        SetIfPresent("cameraSceneMode", row.scene);
        SetIfPresent("frontFlashMode", row.frontFlashMode);
        SetIfPresent("backControlAEMode", row.backAEMode);
        SetIfPresent("specialFlashMode", row.specialFlashMode);
        SetIfPresent("lightPaintingFlashState", row.lightPainting);
        // The two Android tags are bytes addressed by constant, so they can't go through
        // SetIfPresent, which stores an int32_t by name. The marker has to be caught before the
        // value is narrowed to a byte.
        if (row.requestFlashMode != kAbsent) {
            SetAndroidTag<uint8_t>(kFlashMode, row.requestFlashMode);
        }
        if (row.requestAEMode != kAbsent) {
            SetAndroidTag<uint8_t>(kControlAeMode, row.requestAEMode);
        }
        HostExifParams exif{};
        exif.flashMode = row.m;
        exif.flashState = row.s;
        exif.aeMode = row.a;
        // No row expects this value, so a command that returns without writing the result fails.
        uint16_t flash = 0xBEEF;
        Execute(JPEGUtils::CMD_UPDATE_FLASH, &exif, &flash);
        EXPECT_EQ(flash, row.flash);
        EXPECT_EQ(exif.flashMode, row.mAfter);
        EXPECT_EQ(exif.flashState, row.s);
        EXPECT_EQ(exif.aeMode, row.aAfter);
        // The Flash value is handed back only through the pointer, and this command adds no tag
        // record itself.
        EXPECT_TRUE(Tags().empty());
    }
};

// Bit 0 of the result means fired, and bits 3 and 4 hold the mode. With M 1, S 3 and A 2 the
// result is 24 + 1 = 25, and with S 1 it stays 24. M 0 keeps bit 0 clear even when S is 3, and M 2
// gives 31 whatever S is.
TEST_F(JpegFlashTest, CommonCasesFollowTheCallersBytes)
{
    for (const FlashRow& row : kCommonCases) {
        Run(row);
    }
}

// The replacements come first, then the special flash, then scene 12. In the first row M becomes 1
// and A becomes 2, which with S 3 gives 25. Special mode 3 turns that into 9, but only with facing
// set. In scene 12 the painting state has the last word: 3 gives 9, and another state or none
// gives 16, even where special mode 2 is set.
TEST_F(JpegFlashTest, VendorValuesAndOverrides)
{
    for (const FlashRow& row : kVendorAndOverrideCases) {
        Run(row);
    }
}

TEST_F(JpegFlashTest, LogsTheInputsAndTheComposedMode)
{
    SetTag<uint8_t>("zrCamera2Flag", 1);
    SetTag<int32_t>("cameraSceneMode", 7);
    SetTag<int32_t>("backControlAEMode", 2);
    // The scene is 7 and not 15, so this mode appears in the log but doesn't replace M. The front
    // flash mode, which would, is absent, and M becomes 0.
    SetAndroidTag<uint8_t>(kFlashMode, 9);
    host_standin::Proxy::SetLensFacing(1);
    HostExifParams exif{};
    // The state says fired, yet the log reports flashedFired:0, because M is 0.
    exif.flashState = 3;
    uint16_t flash = 0;
    Execute(JPEGUtils::CMD_UPDATE_FLASH, &exif, &flash);
    // The list is exact and ordered, so an added, dropped or moved message fails the test.
    EXPECT_THAT(JpegLog(),
                ElementsAre("I GetTaviqCameraFlag<line>: TaviqCameraFlag 1", "I GetFlashMode<line>: GetFlashMode 11",
                            "I GetCameraSceneMode<line>: CameraSceneMode 7",
                            "I GetBackControlAEMode<line>: GetBackControlAEMode 0x2",
                            "D UpdateEXIFFlashData<line>: isTaviqCamera=1, sceneMode=7, flashMode=9, "
                            "controlAEmode=2",
                            "I UpdateEXIFFlashData<line>: EXIFflashMode=11",
                            "D UpdateEXIFFlashData<line>: flashedFired:0, flashEXIFMode=3"));
    // The logged flashEXIFMode of 3 sits in bits 3 and 4, which gives 3 * 8 = 24, and the fired
    // bit stays clear.
    EXPECT_EQ(flash, 24);
}

}  // namespace
