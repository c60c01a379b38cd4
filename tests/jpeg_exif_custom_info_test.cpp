// The shot mode in ImageDescription (command 0's third step) and the autofocus
// burst MakerNote.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host_standin/CamxLog.h"
#include "platform_adapter/utils/JPEG/ExifTagInfo.h"
#include "platform_adapter/utils/JPEG/JPEGMetadataRecords.h"
#include "tests/support/JpegSession.h"

namespace {

using QxNimb::Platform::Utils::EXIF_TYPE_ASCII;
using QxNimb::Platform::Utils::EXIF_TYPE_UNDEFINED;
using QxNimb::Platform::Utils::LargoAfData;
using testing::ElementsAre;
using testing::IsEmpty;

// Lies outside the range of a byte, so it cannot be mistaken for a stored value. Zero is a real
// setting: an AIAutoCapture of 0 selects the manual text.
constexpr int kAbsent = -1;

// The tags of one request and the description they should give. Scenes 33 and 5 have texts of
// their own, the vivid moment replaces those, and in scenes 72 and 79 a present AIAutoCapture
// replaces both.
struct ShotModeRow {
    const char* name;
    int32_t scene;
    // This and the next flag must both be set and non-zero; otherwise the scene's own text stands.
    int vividMoment;       // kAbsent: not set
    int vividAutoCapture;  // kAbsent: not set
    // Appended directly to "vividmoment"; when it is not set the word stands alone.
    const char* recordId;  // null: not set
    // 1 gives "at_auto", while 0 and 2 give "at_manual". When absent, the two counters below are
    // ignored as well.
    int aiAutoCapture;     // kAbsent: not set
    int bestMoment;        // kAbsent: not set
    int wonderfulType;     // kAbsent: not set
    const char* text;
};

// The capture texts end in the best moment number, a fixed 0 and the wonderful type, with an
// absent counter read as 0. So 2 and 3 give "203", 12 and 0 give "1200", and 255 and 255 give
// "2550255". Neither counter is padded or cut.
constexpr ShotModeRow kShotModeRows[] = {
    // clang-format off
    {"smart",                      33, kAbsent, kAbsent, nullptr,   kAbsent, kAbsent, kAbsent, "smart"},
    {"hdr",                        5,  kAbsent, kAbsent, nullptr,   kAbsent, kAbsent, kAbsent, "hdr"},
    {"other scene",                0,  kAbsent, kAbsent, nullptr,   kAbsent, kAbsent, kAbsent, ""},
    {"vivid moment with id",       5,  1,       1,       "abc-123", kAbsent, kAbsent, kAbsent, "vividmomentabc-123"},
    {"vivid moment without id",    33, 1,       1,       nullptr,   kAbsent, kAbsent, kAbsent, "vividmoment"},
    {"vivid moment off",           5,  1,       0,       "abc-123", kAbsent, kAbsent, kAbsent, "hdr"},
    {"vivid moment half absent",   5,  kAbsent, 1,       "abc-123", kAbsent, kAbsent, kAbsent, "hdr"},
    {"auto capture",               79, kAbsent, kAbsent, nullptr,   1,       kAbsent, 3,       "at_auto003"},
    {"manual capture",             79, kAbsent, kAbsent, nullptr,   0,       2,       3,       "at_manual203"},
    {"manual best 12 type 0",      72, kAbsent, kAbsent, nullptr,   0,       12,      0,       "at_manual1200"},
    {"manual, counters absent",    79, kAbsent, kAbsent, nullptr,   0,       kAbsent, kAbsent, "at_manual000"},
    {"auto, counters absent",      72, kAbsent, kAbsent, nullptr,   1,       kAbsent, kAbsent, "at_auto000"},
    {"largest counters",           79, kAbsent, kAbsent, nullptr,   2,       255,     255,     "at_manual2550255"},
    {"auto capture beats vivid",   79, 1,       1,       "id",      1,       kAbsent, 7,       "at_auto007"},
    {"auto capture absent",        72, 1,       1,       "id",      kAbsent, 2,       3,       "vividmomentid"},
    {"auto capture absent, empty", 72, kAbsent, kAbsent, nullptr,   kAbsent, 2,       3,       ""},
    {"auto capture other scene",   5,  kAbsent, kAbsent, nullptr,   1,       2,       3,       "hdr"},
    // clang-format on
};

class JpegCustomInfoTest : public test_support::JpegSession {
protected:
    void SetUp() override { Initialize(); }

    // Leaves the tag unset for kAbsent. That works only on a cleared request, or the value from an
    // earlier row would still be there.
    void SetByte(const char* name, int value)
    {
        if (value != kAbsent) {
            SetTag<uint8_t>(name, static_cast<uint8_t>(value));
        }
    }
};

TEST_F(JpegCustomInfoTest, ShotModeTexts)
{
    for (const ShotModeRow& row : kShotModeRows) {
        SCOPED_TRACE(row.name);
        // Must come before the tags are set: it drops what the previous row stored, so each row
        // starts with nothing.
        ResetRequest();
        // Without this flag UpdateEXIFCustomInfo stops early and writes no tag at all.
        SetTag<uint8_t>("zrCamera2Flag", 1);
        SetTag<int32_t>("cameraSceneMode", row.scene);
        SetByte("enableVividMoment", row.vividMoment);
        SetByte("vividMomentAutoCapture", row.vividAutoCapture);
        if (row.recordId != nullptr) {
            SetText("videoRecordUuid", row.recordId);
        }
        SetByte("AIAutoCapture", row.aiAutoCapture);
        SetByte("AICaptureBestMomentNumber", row.bestMoment);
        SetByte("AICaptureWonderfulType", row.wonderfulType);
        Utils()->UpdateEXIFCustomInfo(nullptr);
        const auto tags = Tags();
        // Holds for the empty texts too: a scene without a shot mode still gets a tag. It is an
        // ASSERT because the lines below index the first element.
        ASSERT_EQ(tags.size(), 1u);
        // The count includes the closing null, so "smart" has 6 and an empty text has 1.
        test_support::ExpectTagHeader(tags[0], 0x002C010Eu, EXIF_TYPE_ASCII, 1, std::string(row.text).size() + 1);
        EXPECT_EQ(tags[0].Text(), row.text);
        EXPECT_EQ(tags[0].bytes.back(), '\0');
    }
}

TEST_F(JpegCustomInfoTest, ShotModeMessages)
{
    SetTag<uint8_t>("zrCamera2Flag", 1);
    SetTag<int32_t>("cameraSceneMode", 79);
    SetTag<uint8_t>("enableVividMoment", 1);
    SetTag<uint8_t>("vividMomentAutoCapture", 1);
    SetTag<uint8_t>("AIAutoCapture", 0);
    SetTag<uint8_t>("AICaptureBestMomentNumber", 2);
    Utils()->UpdateEXIFCustomInfo(nullptr);
    // The list must match in full and in order. The vivid moment text is worked out and logged
    // first, then replaced by the capture text. The wonderful type is not set, so it shows as 0
    // and the result is "at_manual" with 2, 0 and 0.
    EXPECT_THAT(JpegLog(), ElementsAre("I GetTaviqCameraFlag<line>: TaviqCameraFlag 1",
                                       "I GetCameraSceneMode<line>: CameraSceneMode 79",
                                       "I UpdateEXIFCustomInfo<line>: shotMode = vividmoment",
                                       "I GetCustomExifBestMomentNumber<line>: GetCustomExifBestMomentNumber 2",
                                       "I UpdateEXIFCustomInfo<line>: bestMomentNumber = 2, wonderfulType = 0",
                                       "I UpdateEXIFCustomInfo<line>: shotMode = at_manual200"));
}

TEST_F(JpegCustomInfoTest, NoVendorFlagOrNoSceneWritesNothing)
{
    Utils()->UpdateEXIFCustomInfo(nullptr);
    EXPECT_THAT(JpegLog(), ElementsAre("D UpdateEXIFCustomInfo<line>: This is not TaviqCamera"));
    SetTag<uint8_t>("zrCamera2Flag", 1);
    // Drops the message of the first call, so the next expectation sees only the second one.
    m_log.Clear();
    // A missing scene is not the same as scene 0: it stops the call with no tag, while scene 0
    // writes an empty description.
    Utils()->UpdateEXIFCustomInfo(nullptr);
    EXPECT_THAT(JpegLog(), ElementsAre("I GetTaviqCameraFlag<line>: TaviqCameraFlag 1",
                                       "D UpdateEXIFCustomInfo<line>: cannot get cameraSceneMode"));
    EXPECT_THAT(Tags(), IsEmpty());
}

TEST_F(JpegCustomInfoTest, UnterminatedRecordIdIsReadUpToItsBound)
{
    SetTag<uint8_t>("zrCamera2Flag", 1);
    SetTag<int32_t>("cameraSceneMode", 0);
    SetTag<uint8_t>("enableVividMoment", 1);
    SetTag<uint8_t>("vividMomentAutoCapture", 1);
    // Stored by its size, which leaves out the closing null, so nothing in the 300 bytes ends the
    // text.
    const std::string longId(300, 'x');
    host_standin::MetadataStore::Instance().SetVendor(host_standin::Scope::Request, test_support::kCaptureSection,
                                                      "videoRecordUuid", longId.data(), longId.size());
    Utils()->UpdateEXIFCustomInfo(nullptr);
    const auto tags = Tags();
    ASSERT_EQ(tags.size(), 1u);
    // Exactly 128 characters of the id are kept; a read that went on to the end of the value would
    // give 300.
    EXPECT_EQ(tags[0].Text(), "vividmoment" + std::string(128, 'x'));
}

class JpegBurstTest : public test_support::JpegSession {
protected:
    void SetUp() override { Initialize(); }
};

TEST_F(JpegBurstTest, FourLabelledLinesEachEndedByANewline)
{
    struct Row {
        const char* name;
        LargoAfData data;
        const char* text;
    };
    // Each line is a label, a colon and the values parted by single spaces. The second row uses
    // the largest 64-bit and 16-bit values, which would show as negative or cut short if printed
    // through a signed or narrower type.
    const Row rows[] = {
        // clang-format off
        {"example record", {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10}, {11, 12}, {13, 14}},
         // clang-format on
         "afTime: 1 2 3 4 5 6\nlargoMoveStep: 7 8 9 10\nlenPos: 11 12\npdData: 13 14\n"},
        {"largest values",
         {{18446744073709551615ULL, 0, 0, 0, 0, 18446744073709551615ULL},
          {65535, 0, 0, 65535},
          {65535, 65535},
          {0, 65535}},
         "afTime: 18446744073709551615 0 0 0 0 18446744073709551615\nlargoMoveStep: 65535 0 0 65535\n"
         "lenPos: 65535 65535\npdData: 0 65535\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetRequest();
        SetTag<LargoAfData>("largoAfTag", row.data);
        Utils()->GETEXIFBurst(nullptr);
        const auto tags = Tags();
        ASSERT_EQ(tags.size(), 1u);
        // No closing null is counted here, unlike the ImageDescription text: the size is that of
        // the characters alone.
        test_support::ExpectTagHeader(tags[0], 0x00CF927Cu, EXIF_TYPE_UNDEFINED, 1, std::string(row.text).size());
        // Built from the whole byte range, so a null inside or after the text would show up as a
        // difference.
        EXPECT_EQ(std::string(tags[0].bytes.begin(), tags[0].bytes.end()), row.text);
    }
    // Checks the expected text itself: its four lines are 20, 24, 14 and 14 characters long with
    // their newlines, 72 in all.
    EXPECT_EQ(std::string(rows[0].text).size(), 72u);
}

TEST_F(JpegBurstTest, AbsentRecordLogsThroughCamxAndWritesNothing)
{
    Utils()->GETEXIFBurst(nullptr);
    EXPECT_THAT(Tags(), IsEmpty());
    // This message goes to the CamX log, which is captured apart from the log that the other tests
    // read through JpegLog.
    const auto camx = host_standin::CamxLog::Lines();
    ASSERT_EQ(camx.size(), 1u);
    EXPECT_EQ(camx[0].group, 0x100u);
    EXPECT_EQ(camx[0].level, "E");
    EXPECT_EQ(camx[0].text, "[ERROR]JPEG JPEGUtils GETEXIFBurst() get largoAfTag failed");
}

}  // namespace
