// The AF-mode and AI-scene MakerNote entries (the first two steps of command 0).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "host_standin/VendorTagRegistry.h"
#include "platform_adapter/utils/JPEG/ExifTagInfo.h"
#include "tests/support/JpegSession.h"

namespace {

using host_standin::AndroidTag::kControlAfMode;
using QxNimb::Platform::Utils::EXIF_TYPE_UNDEFINED;
using testing::ElementsAre;
using testing::IsEmpty;

// The tests call the two steps directly on Utils() instead of running command 0, so the tag list
// and the log hold only what that one step wrote.
class JpegFocusSceneTest : public test_support::JpegSession {
protected:
    void SetUp() override { Initialize(); }
};

TEST_F(JpegFocusSceneTest, AfModeTextsAndCounts)
{
    struct Row {
        uint8_t afMode;
        const char* text;
        uint32_t count;
    };
    // Mode 0 and mode 4 have texts of their own, and the other modes here share AF_S. The count
    // includes the terminating zero: AF_MF has five characters and a count of 6.
    const Row rows[] = {
        {0, "AF_MF", 6}, {4, "AF_C", 5}, {1, "AF_S", 5}, {2, "AF_S", 5}, {3, "AF_S", 5}, {5, "AF_S", 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.afMode));
        ResetRequest();
        SetAndroidTag<uint8_t>(kControlAfMode, row.afMode);
        Utils()->UpdateEXIFAFMode(nullptr);
        const auto tags = Tags();
        // The assertion stops the test before tags[0] is read from an empty list.
        ASSERT_EQ(tags.size(), 1u);
        test_support::ExpectTagHeader(tags[0], 0x00CF927Cu, EXIF_TYPE_UNDEFINED, 0, row.count);
        EXPECT_EQ(tags[0].Text(), row.text);
        // Copy 0: the text outlives the call.
        EXPECT_EQ(tags[0].BytesNow(), tags[0].bytes);
        EXPECT_THAT(JpegLog(), ElementsAre("I UpdateEXIFAFMode<line>: AF Mode " + std::to_string(row.afMode)));
    }
}

TEST_F(JpegFocusSceneTest, AbsentAfModeWarnsAndWritesNothing)
{
    Utils()->UpdateEXIFAFMode(nullptr);
    EXPECT_THAT(Tags(), IsEmpty());
    EXPECT_THAT(JpegLog(),
                ElementsAre("W UpdateEXIFAFMode<line>: AF Mode: nullptr. So not updating this data in Exif"));
}

TEST_F(JpegFocusSceneTest, AiSceneResultPointsIntoTheRequestMetadata)
{
    // Five bytes are stored but the size tag says 4, so the entry must end at 0xD4. This shows
    // that the length comes from the size tag and not from the stored data.
    const uint8_t result[] = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5};
    auto& store = host_standin::MetadataStore::Instance();
    // The array goes in through the store itself, as SetTag is used here for single values.
    store.SetVendor(host_standin::Scope::Request, test_support::kCaptureSection, "exifAiSceneResult", result,
                    sizeof(result));
    SetTag<uint32_t>("exifAiSceneResultSize", 4);
    Utils()->UpdateEXIFAISceneResult(nullptr);
    const auto tags = Tags();
    ASSERT_EQ(tags.size(), 1u);
    test_support::ExpectTagHeader(tags[0], 0x00AA927Cu, EXIF_TYPE_UNDEFINED, 0, 4u);
    EXPECT_THAT(tags[0].bytes, ElementsAre(0xA1, 0xB2, 0xC3, 0xD4));
    const uint32_t id =
        host_standin::VendorTagRegistry::Instance().Id(test_support::kCaptureSection, "exifAiSceneResult");
    // The entry holds the address of the bytes in the metadata store and no copy, so it is usable
    // only as long as that stored value stays in place.
    EXPECT_EQ(tags[0].value, reinterpret_cast<uintptr_t>(store.Find(id)));
    EXPECT_THAT(JpegLog(), ElementsAre("I UpdateEXIFAISceneResult<line>: get exifAiSceneResultSize:4"));
}

TEST_F(JpegFocusSceneTest, AbsentAiSceneTagsAreLoggedAndWriteNothing)
{
    struct Row {
        const char* name;
        bool result;
        bool size;
        const char* message;
    };
    // Each row leaves out one of the two tags. Either gap stops the step with its own message, and
    // no partial entry is written.
    const Row rows[] = {
        {"no result", false, true, "E UpdateEXIFAISceneResult<line>: get exifAiSceneResult failed"},
        {"no size", true, false, "E UpdateEXIFAISceneResult<line>: get exifAiSceneResultSize failed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetRequest();
        if (row.result) {
            SetTag<uint8_t>("exifAiSceneResult", 1);
        }
        if (row.size) {
            SetTag<uint32_t>("exifAiSceneResultSize", 1);
        }
        Utils()->UpdateEXIFAISceneResult(nullptr);
        EXPECT_THAT(Tags(), IsEmpty());
        EXPECT_THAT(JpegLog(), ElementsAre(row.message));
    }
}

}  // namespace
