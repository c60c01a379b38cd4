// Readers that need more than one scalar of a host value bound what they read by
// the size the host reports for it: a value shorter than needed counts as absent
// and is logged, a size of 0 (withheld) bounds nothing. Every value lies
// against a guard page, so a read one byte past it faults.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host_standin/CamxIspRecords.h"
#include "host_standin/EisConfig.h"
#include "host_standin/FaceHost.h"
#include "host_standin/LogCapture.h"
#include "host_standin/MetadataStore.h"
#include "host_standin/NodeCallbacks.h"
#include "host_standin/VendorTagRegistry.h"
#include "platform_adapter/utils/JPEG/CamxDateTime.h"
#include "platform_adapter/utils/JPEG/HostExifParams.h"
#include "platform_adapter/utils/JPEG/JPEGMetadataRecords.h"
#include "platform_adapter/utils/eis/EISRecords.h"
#include "platform_adapter/utils/eis/EISUtils.h"
#include "platform_adapter/utils/face/FaceRecords.h"
#include "platform_adapter/utils/ife/HWLIFEParams.h"
#include "platform_adapter/utils/ife/HWLIFEUtils.h"
#include "tests/support/FaceUtilsFixture.h"
#include "tests/support/GuardPage.h"
#include "tests/support/JpegSession.h"

namespace {

using host_standin::LogCapture;
using host_standin::MetadataStore;
using host_standin::Scope;
using test_support::GuardPageBuffer;
using namespace QxNimb::Platform::Utils;

using Bytes = std::vector<uint8_t>;

// Copies the object representation, padding included, so T must be trivially copyable. The length
// of the result is the size a reader is expected to need.
template <typename T>
Bytes BytesOf(const T& value)
{
    Bytes bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

// How a value is offered to the reader.
enum class Offer {
    Exact,          // the bytes the reader needs, their size reported
    SizeWithheld,   // the same bytes, no size reported
    OneByteShort,   // one byte fewer, their true size reported
    ReportedShort,  // the bytes the reader needs, a size one byte smaller reported
};

// One way of offering a value, with the answer expected of any reader run against it.
struct OfferCase {
    const char* name;
    Offer offer;
    bool read;  // whether the reader takes the value
};

// For a 4-byte value the pairs of bytes held and size reported are 4 and 4, 4 and 0, 4 less 1 with
// 3 reported, and 4 with 3 reported. The first two are read, the last two refused.
constexpr OfferCase kOffers[] = {
    {"exact", Offer::Exact, true},
    {"size withheld", Offer::SizeWithheld, true},
    {"one byte short", Offer::OneByteShort, false},
    {"reported one byte short", Offer::ReportedShort, false},
};

// `bytes` (or one byte fewer) at a guard page, lent to the store under (section,
// name), or under `androidTagId` when `section` is null.
std::unique_ptr<GuardPageBuffer> LendValue(Scope scope, const char* section, const char* name, const Bytes& bytes,
                                           Offer offer, uint32_t androidTagId = 0)
{
    // Taking a byte off needs a value that is not empty, since 0 - 1 would wrap round to a huge
    // size.
    const size_t size = offer == Offer::OneByteShort ? bytes.size() - 1 : bytes.size();
    // The buffer is made exactly as long as the bytes held, so the guard page begins right after
    // the last of them.
    auto buffer = std::make_unique<GuardPageBuffer>(size);
    std::memcpy(buffer->data(), bytes.data(), size);
    MetadataStore& store = MetadataStore::Instance();
    // With a null section the name plays no part in the store. The value is found by its id, and
    // callers use the name only as the label in the expected message.
    if (section != nullptr) {
        store.SetVendorBorrowed(scope, section, name, buffer->data(), size);
    } else {
        store.SetBorrowed(scope, androidTagId, buffer->data(), size);
    }
    // This switch acts on the whole store, so tags set later in the same run have no reported size
    // either. Callers clear the store before the next offer, which has to report sizes again.
    if (offer == Offer::SizeWithheld) {
        store.SetSizesReported(false);
    }
    // All the bytes stay readable here, so a reader that ignores the size would succeed without
    // faulting. Only the expected refusal gives it away.
    if (offer == Offer::ReportedShort) {
        if (section != nullptr) {
            store.ReportVendorSize(scope, section, name, size - 1);
        } else {
            store.ReportSize(scope, androidTagId, size - 1);
        }
    }
    // The store only borrows the bytes. The caller has to keep this buffer alive until the last
    // read, and clear the store before anything reads the tag after that.
    return buffer;
}

// The WARN text of a refused value, masked.
std::string RefusedLine(const std::string& operation, const std::string& tagName, uint64_t held, uint64_t needed)
{
    // For a 4-byte value one byte short, the text after the operation is "cameraSceneMode holds 3
    // bytes, 4 needed: read as absent".
    return operation + "<line>: " + tagName + " holds " + std::to_string(held) + " bytes, " + std::to_string(needed) +
           " needed: read as absent";
}

// One reader of a value larger than a scalar: the tag, the bytes it needs, and a
// run that answers whether the reader took the value.
struct ReaderCase {
    // The function name the refusal line begins with. It can differ from the member that run
    // calls, as a command may reach the reader indirectly.
    const char* operation;
    Scope scope;
    const char* section;  // null for a standard Android tag
    const char* tagName;  // the name the refusal message gives
    // A complete value whose length equals the reader's need. It should decode to something the
    // reader cannot return by default, so that run can tell a value taken from one ignored.
    Bytes bytes;
    // Runs after the reset and after the value is lent, so it has to set any other tags the reader
    // depends on itself, and must not overwrite the one under test.
    std::function<bool()> run;
    // Placed last with a default so that the rows for vendor tags can leave it out.
    uint32_t androidTagId = 0;  // the tag's id (without flags) when `section` is null
};

// Runs every reader against every offer; `reset` empties the request between runs.
void ExpectReadersBoundedBySize(const std::vector<ReaderCase>& readers, const char* logTag, LogCapture& log,
                                const std::function<void()>& reset)
{
    for (const ReaderCase& reader : readers) {
        for (const OfferCase& offer : kOffers) {
            SCOPED_TRACE(testing::Message() << reader.tagName << ", " << offer.name);
            // Comes before the new value is lent: it drops the pointer to the previous buffer,
            // already freed at the end of the last round, and undoes a withheld size.
            reset();
            // Held in a local so that the borrowed bytes live through run and are released only at
            // the end of this round.
            const auto value =
                LendValue(reader.scope, reader.section, reader.tagName, reader.bytes, offer.offer, reader.androidTagId);
            // Anything logged by the reset or by setting up the value is dropped, so the count
            // below covers run alone.
            log.Clear();
            EXPECT_EQ(reader.run(), offer.read);
            // Both refused offers report one byte less than needed, so one expected text serves
            // them. For the 24 bytes of three doubles it names 23 held and 24 needed. The accepted
            // offers must not log that line at all.
            const uint64_t held = reader.bytes.size() - 1;
            EXPECT_EQ(log.Count(ANDROID_LOG_WARN, logTag,
                                RefusedLine(reader.operation, reader.tagName, held, reader.bytes.size())),
                      offer.read ? 0u : 1u);
        }
    }
    // The store still points at the buffer freed by the last round, so it is emptied once more
    // before the caller goes on.
    reset();
}

// ---- JPEG ----------------------------------------------------------------------

class JpegHostSizesTest : public test_support::JpegSession {
protected:
    // The utility is initialised once for the test. The rows then empty only the request between
    // runs.
    void SetUp() override { Initialize(); }

    // A request whose shot mode is vividmoment followed by the recording id.
    void SetVividMoment()
    {
        SetTag<uint8_t>("zrCamera2Flag", 1);
        SetTag<int32_t>("cameraSceneMode", 0);
        SetTag<uint8_t>("enableVividMoment", 1);
        SetTag<uint8_t>("vividMomentAutoCapture", 1);
    }
};

TEST_F(JpegHostSizesTest, RecordReadersTakeOnlyValuesThatHoldTheirRecord)
{
    CaptureTimeInfo captureTime{};
    // The part below a whole second is 123 ms, which the reader must turn into 123000
    // microseconds.
    captureTime.captureTimeMs = 1700000000123;
    LargoAfData largo{};
    largo.afTime[0] = 17;
    // Three doubles make 24 bytes. The reader case checks the first and the last, so a value taken
    // only in part would not pass.
    const double coordinates[3] = {48.1, 11.5, 520.0};
    Bytes coordinateBytes(sizeof(coordinates));
    std::memcpy(coordinateBytes.data(), coordinates, sizeof(coordinates));

    const std::vector<ReaderCase> readers = {
        {"GetVaryApertureVal", Scope::Request, test_support::kCaptureSection, "AECApertureInfo",
         BytesOf(AECApertureInfo{0, 1.8f, 0}), [this] { return Utils()->GetVaryApertureVal() == 1.8f; }},
        {"UpdateExifDataTime", Scope::Request, test_support::kCaptureSection, "capture_time_info", BytesOf(captureTime),
         [this] {
             // Zeroed first, so a refused value cannot leave 123000 behind from an earlier offer.
             CamxDateTime dateTime{};
             Execute(JPEGUtils::CMD_UPDATE_DATE_TIME, &dateTime);
             return dateTime.microseconds == 123000;
         }},
        {"GETEXIFBurst", Scope::Request, test_support::kCaptureSection, "largoAfTag", BytesOf(largo),
         [this] {
             Utils()->GETEXIFBurst(nullptr);
             return !Tags().empty();
         }},
        {"UpdatetEXIFGPSCoordinates", Scope::Request, test_support::kCaptureSection, "jpegGpsCoordinates",
         coordinateBytes,
         [this] {
             // Set inside run because the reset has just emptied the request. Setting it once
             // outside would leave the later offers without a scene mode.
             SetTag<int32_t>("cameraSceneMode", 79);
             // Starts at zero, so coordinates left unwritten compare unequal to 48.1 and 520.0.
             double values[3] = {};
             GpsCoordinateSetters setters{};
             Execute(JPEGUtils::CMD_UPDATE_GPS_COORDINATES, values, &setters);
             return values[0] == 48.1 && values[2] == 520.0;
         }},
    };
    ExpectReadersBoundedBySize(readers, test_support::kJpegTag, m_log, [this] { ResetRequest(); });
}

// The fault pinned: a scalar reader reading its whole type whatever size the
// host reported (the scene mode taking 4 bytes from a 1-byte value, the GPS
// timestamp 8 from 4).
TEST_F(JpegHostSizesTest, ScalarReadersTakeOnlyValuesThatHoldTheirType)
{
    using host_standin::AndroidTag::kControlZoomRatio;
    constexpr Scope kRequest = Scope::Request;
    constexpr const char* kCapture = test_support::kCaptureSection;
    JPEGUtils& utils = *Utils();
    // The F-number command on a request selecting aperture step 3 (F2.0) in
    // scene 19, less the tag under test.
    const auto stepFNumber = [this](const char* without) {
        // Together these tags lead to F2.0. The caller leaves out the one it lends, so the result
        // turns on that tag alone.
        const std::pair<const char*, int32_t> stepTags[] = {{"cameraSceneMode", 19},
                                                            {"apertureMode", 1},
                                                            {"cameraFaingMode", 1},
                                                            {"portraitMode", 1},
                                                            {"apertureValue", 3}};
        for (const auto& [name, value] : stepTags) {
            // Setting the tag under test here would replace the lent value with a well-formed one,
            // and each offer would then look accepted.
            if (std::strcmp(name, without) != 0) {
                SetTag<int32_t>(name, value);
            }
        }
        // The starting value differs from 2.0, so a command that leaves it alone is told apart
        // from one that applied the step.
        float fNumber = 1.7f;
        Execute(JPEGUtils::CMD_UPDATE_APERTURE, &fNumber);
        return fNumber;
    };

    // One-byte values are left out: no reported size but 0, which means
    // unknown, is shorter than a byte.
    const std::vector<ReaderCase> readers = {
        {"GetCameraSceneMode", kRequest, kCapture, "cameraSceneMode", BytesOf<int32_t>(19),
         [&] { return utils.GetCameraSceneMode() == 19; }},
        {"GetGPSEnableData", kRequest, kCapture, "zrGpsDisabled", BytesOf<int32_t>(1),
         [&] { return utils.GetGPSEnableData() == 1; }},
        {"GetCustomExifFocalLength", kRequest, kCapture, "exifFocusLength", BytesOf<float>(5.5f),
         [&] { return utils.GetCustomExifFocalLength() == 5.5f; }},
        {"GetTaviqEV", kRequest, kCapture, "exposureCompValue", BytesOf<float>(1.0f),
         [&] { return utils.GetTaviqEV() != 0.0f; }},
        {"GetBackControlAEMode", kRequest, kCapture, "backControlAEMode", BytesOf<int32_t>(3),
         [&] { return utils.GetBackControlAEMode() == 3; }},
        {"GetLightPaitingFlashState", kRequest, kCapture, "lightPaintingFlashState", BytesOf<int32_t>(3),
         [&] { return utils.GetLightPaitingFlashState() == 3; }},
        {"GetFrontFlashMode", kRequest, kCapture, "frontFlashMode", BytesOf<int32_t>(3),
         [&] { return utils.GetFrontFlashMode() == 3; }},
        {"GetSpecialFlashMode", kRequest, kCapture, "specialFlashMode", BytesOf<int32_t>(3),
         [&] { return utils.GetSpecialFlashMode() == 3; }},
        {"GetZoomRatio", kRequest, nullptr, "android.control.zoomRatio", BytesOf<float>(2.0f),
         [&] { return utils.GetZoomRatio() == 2.0f; }, kControlZoomRatio},
        {"UpdateTaviqApertureVal", kRequest, kCapture, "apertureValue", BytesOf<int32_t>(3),
         [&] { return stepFNumber("apertureValue") == 2.0f; }},
        {"UpdateTaviqApertureVal", kRequest, kCapture, "cameraFaingMode", BytesOf<int32_t>(1),
         [&] { return stepFNumber("cameraFaingMode") == 2.0f; }},
        {"UpdateTaviqApertureVal", kRequest, kCapture, "portraitMode", BytesOf<int32_t>(1),
         [&] { return stepFNumber("portraitMode") == 2.0f; }},
        {"UpdateEXIFAISceneResult", kRequest, kCapture, "exifAiSceneResultSize", BytesOf<uint32_t>(2),
         [&] {
             // Supplies the two bytes that the size tag under test counts. With the size read as 2
             // a tag is written; with the size absent none is expected.
             SetTag<uint16_t>("exifAiSceneResult", 0xA1B2);
             utils.UpdateEXIFAISceneResult(nullptr);
             return !Tags().empty();
         }},
        {"UpdatetEXIFGPSDateTimeStamp", kRequest, kCapture, "jpegGpsTimestamp", BytesOf<int64_t>(1700000000),
         [&] {
             SetTag<int32_t>("cameraSceneMode", 79);
             // Zeroed so that a timestamp of 1700000000 can only come from the lent 8-byte value.
             HostExifParams exif{};
             Execute(JPEGUtils::CMD_UPDATE_GPS_DATE_TIME_STAMP, &exif);
             return exif.gpsTimestamp == 1700000000;
         }},
    };
    ExpectReadersBoundedBySize(readers, test_support::kJpegTag, m_log, [this] { ResetRequest(); });
}

TEST_F(JpegHostSizesTest, AiSceneSizeBeyondTheResultIsRefused)
{
    struct Row {
        const char* name;
        uint32_t sizeTag;
        bool sizesReported;
        bool written;
    };
    // The result is 5 bytes long. Size tags of 5 and 3 fit within it and 6 does not. When the
    // store withholds its sizes there is nothing to compare with, so the 5 is taken as given.
    const Row rows[] = {
        {"size within the value", 5, true, true},
        {"size of a shorter part", 3, true, true},
        {"size beyond the value", 6, true, false},
        {"size unknown", 5, false, true},
    };
    const Bytes result = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetRequest();
        // In the row of unknown size this also withholds the size of the size tag set next, which
        // must still be read.
        const auto value = LendValue(Scope::Request, test_support::kCaptureSection, "exifAiSceneResult", result,
                                     row.sizesReported ? Offer::Exact : Offer::SizeWithheld);
        SetTag<uint32_t>("exifAiSceneResultSize", row.sizeTag);
        Utils()->UpdateEXIFAISceneResult(nullptr);
        const auto tags = Tags();
        // An assertion rather than an expectation, because the checks below index tags[0] and must
        // not run on an empty list.
        ASSERT_EQ(tags.size(), row.written ? 1u : 0u);
        if (row.written) {
            EXPECT_EQ(tags[0].count, row.sizeTag);
            // The tag must hold the leading part of the result: a size of 3 gives A1 B2 C3 and
            // leaves the last two bytes out.
            EXPECT_EQ(tags[0].bytes, Bytes(result.begin(), result.begin() + row.sizeTag));
        } else {
            // Here the bytes needed come from the size tag, not from a type, so the line names 5
            // held and 6 needed.
            EXPECT_THAT(JpegLog(), testing::Contains("W " + RefusedLine("UpdateEXIFAISceneResult", "exifAiSceneResult",
                                                                        5, row.sizeTag)));
        }
    }
}

TEST_F(JpegHostSizesTest, RecordingIdIsReadWithinItsSizeAndACutOneIsLogged)
{
    struct Row {
        const char* name;
        std::string text;
        // Whether a zero byte follows the text. Each row of unknown size has one, since nothing
        // else marks where its id ends.
        bool terminated;
        bool sizesReported;
        size_t kept;  // characters of the id in the shot mode
        bool cut;
    };
    // The limit is 128 characters, not bytes. An id of exactly 128 with its terminator takes 129
    // bytes and is not cut. With the size unknown, that terminator is the last readable byte
    // before the guard page, so looking one byte further would fault.
    const Row rows[] = {
        {"short id without terminator", "abc", false, true, 3, false},
        {"128 characters", std::string(128, 'u'), true, true, 128, false},
        {"128 characters, size unknown", std::string(128, 'u'), true, false, 128, false},
        {"129 characters", std::string(129, 'u'), true, true, 128, true},
        {"300 characters without terminator", std::string(300, 'u'), false, true, 128, true},
        {"200 characters, size unknown", std::string(200, 'u'), true, false, 128, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetRequest();
        // Has to follow ResetRequest, which would otherwise remove the tags that select this shot
        // mode.
        SetVividMoment();
        Bytes bytes(row.text.begin(), row.text.end());
        if (row.terminated) {
            bytes.push_back('\0');
        }
        const auto value = LendValue(Scope::Request, test_support::kCaptureSection, "videoRecordUuid", bytes,
                                     row.sizesReported ? Offer::Exact : Offer::SizeWithheld);
        Utils()->UpdateEXIFCustomInfo(nullptr);
        const auto tags = Tags();
        ASSERT_EQ(tags.size(), 1u);
        // For the id of 129 characters, the expected text is the shot mode followed by the first
        // 128. An unterminated "abc" is kept whole.
        EXPECT_EQ(tags[0].Text(), "vividmoment" + row.text.substr(0, row.kept));
        // The last three rows each expect exactly one such line, which relies on ResetRequest
        // emptying the captured log as well as the request.
        EXPECT_EQ(m_log.Count(ANDROID_LOG_WARN, test_support::kJpegTag,
                              "UpdateEXIFCustomInfo<line>: videoRecordUuid longer than 128 characters, cut"),
                  row.cut ? 1u : 0u);
    }
}

// ---- Face ----------------------------------------------------------------------

class FaceHostSizesTest : public test_support::FaceUtilsFixture {
protected:
    static constexpr char kFDTag[] = "FDUtils";

    // The count and the number of records held are set apart, so a list can claim more faces than
    // it carries. heldFaces must lie between 0 and the number of slots in the struct.
    static Bytes FaceList(int32_t count, int32_t heldFaces)
    {
        qxFaceInfo faces{};
        faces.faceCount = count;
        for (int32_t i = 0; i < heldFaces; ++i) {
            // Ids run from 1, and each rectangle is shifted by 10 from the one before, so a record
            // read from the wrong offset shows.
            faces.faces[i] = test_support::MakeFace(i + 1, 10 * i, 10 * i, 10 * i + 40, 10 * i + 40);
        }
        Bytes bytes = BytesOf(faces);
        // Cuts off the unused slots so that the size ends with the last face held. With 8 bytes
        // before the records and 56 for each, two faces give 120 bytes.
        bytes.resize(offsetof(qxFaceInfo, faces) + static_cast<size_t>(heldFaces) * sizeof(QxFaceRecord));
        return bytes;
    }

    // GetQxFaceInfo's faces, or -1 when it found no face list.
    int ReadFaces()
    {
        FDResults results{};
        // Absence is given as -1 because 0 is a proper answer, that of a list present but without
        // faces.
        return m_utils->GetQxFaceInfo(results) == 0 ? results.numFaces : -1;
    }

    // A scene list of 109 entries without its end mark, scene 50 in its last entry:
    // a shorter value has no end mark within it.
    static Bytes UnendedSceneList()
    {
        host_standin::SEFaceSceneList scenes;
        scenes.fill(1);
        // Scene 50 stands only in the last entry, so finding it proves that the reader went
        // through the whole list. One byte less cuts that entry and leaves a list with neither the
        // scene nor an end mark.
        scenes.back() = 50;
        return BytesOf(scenes);
    }
    bool SceneSupported(int32_t scene)
    {
        // Both settings are made on each call, because the tests clear the store between offers.
        host_standin::FaceHost::SetCameraFlag(1);
        host_standin::FaceHost::SetSceneMode(scene);
        return m_utils->IsQxSEFaceAlgoSupport();
    }
};

TEST_F(FaceHostSizesTest, ListsAndRecordsAreTakenOnlyWhenTheyHoldWhatIsRead)
{
    using host_standin::FaceTags::kCapabilitySection;
    using host_standin::FaceTags::kCaptureSection;
    const double offset[4] = {1.5, 2.5, 640.0, 480.0};
    Bytes offsetBytes(sizeof(offset));
    std::memcpy(offsetBytes.data(), offset, sizeof(offset));

    // Each run answers true only for a result that needs the lent bytes. For the face list that is
    // a count of 0, which ReadFaces keeps apart from the -1 of an absent list.
    const std::vector<ReaderCase> readers = {
        // The count alone: of a face list, only a value too short for its count is absent.
        {"GetQxFaceInfo", Scope::Request, kCaptureSection, host_standin::FaceTags::kFaceRects, BytesOf(int32_t{0}),
         [this] { return ReadFaces() == 0; }},
        {"IsQxSEFaceAlgoSupport", Scope::Static, kCapabilitySection, host_standin::FaceTags::kSEFaceScenes,
         UnendedSceneList(), [this] { return SceneSupported(50); }},
        {"GetEISOffsetInfo", Scope::Request, kCaptureSection, host_standin::FaceTags::kEISOffset, offsetBytes,
         [this] {
             // The outputs start at zero, and the checks take the second and fourth of the four
             // doubles, so the end of the 32-byte record has to be read.
             float x = 0;
             float y = 0;
             unsigned int width = 0;
             unsigned int height = 0;
             return m_utils->GetEISOffsetInfo(&x, &y, &width, &height) == 0 && y == 2.5f && height == 480u;
         }},
    };
    LogCapture log;
    ExpectReadersBoundedBySize(readers, kFDTag, log, [] { MetadataStore::Instance().Clear(); });
}

// The fault pinned: the scene mode, the video frame rate and the zoom ratio
// read as 4 bytes whatever size the host reported.
TEST_F(FaceHostSizesTest, ScalarReadersTakeOnlyValuesThatHoldTheirType)
{
    using host_standin::FaceTags::kCaptureSection;
    // The zoom ratio is a standard tag, so its row has a null section and gives the id at the end.
    // Its name serves only the messages.
    const std::vector<ReaderCase> readers = {
        {"GetCameraSceneMode", Scope::Request, kCaptureSection, "cameraSceneMode", BytesOf<int32_t>(50),
         [this] { return m_utils->GetCameraSceneMode() == 50; }},
        {"GetCameraVideoModeFps", Scope::Request, kCaptureSection, "zr-video-fps", BytesOf<int32_t>(60),
         [this] { return m_utils->GetCameraVideoModeFps() == 60; }},
        {"GetCurrentZoomRatio", Scope::Request, nullptr, "android.control.zoomRatio", BytesOf<float>(2.0f),
         [this] { return m_utils->GetCurrentZoomRatio() == 2.0f; }, host_standin::AndroidTag::kControlZoomRatio},
    };
    LogCapture log;
    ExpectReadersBoundedBySize(readers, kFDTag, log, [] { MetadataStore::Instance().Clear(); });
}

// A face list whose size holds fewer faces than its count converts the faces
// that fit (WARN), each from its own record; only a value too short for its count
// is absent.
TEST_F(FaceHostSizesTest, AFaceListConvertsTheFacesItsSizeHolds)
{
    struct Row {
        const char* name;
        Bytes bytes;
        int faces;            // -1: no face list
        const char* warning;  // masked WARN text, or null
    };
    // Two held faces make 120 bytes; taking off half a record, 28 bytes, leaves 92. After the 8
    // bytes before the records, 84 remain, enough for one record of 56 but not for a second.
    Bytes oneAndAHalf = FaceList(3, 2);
    oneAndAHalf.resize(oneAndAHalf.size() - sizeof(QxFaceRecord) / 2);
    // The bytes needed are 8 plus 56 for each face counted, with the count limited to the ten
    // slots: 3 faces need 176, and a count of 50 needs 568, not 2808. A negative count needs no
    // record and gives no warning, while a value of 2 bytes cannot even hold the count.
    const Row rows[] = {
        {"three faces held", FaceList(3, 3), 3, nullptr},
        {"count 3, one face held", FaceList(3, 1), 1,
         "GetQxFaceInfo<line>: taviqFaceRects holds 64 bytes, 176 needed: 1 of its 3 faces read"},
        {"count 3, one face and a half held", oneAndAHalf, 1,
         "GetQxFaceInfo<line>: taviqFaceRects holds 92 bytes, 176 needed: 1 of its 3 faces read"},
        {"count beyond the slots, ten held", FaceList(50, kMaxFaces), kMaxFaces, nullptr},
        {"count beyond the slots, two held", FaceList(50, 2), 2,
         "GetQxFaceInfo<line>: taviqFaceRects holds 120 bytes, 568 needed: 2 of its 50 faces read"},
        {"count 2, the count alone held", BytesOf(int32_t{2}), 0,
         "GetQxFaceInfo<line>: taviqFaceRects holds 4 bytes, 120 needed: 0 of its 2 faces read"},
        {"negative count, no face held", FaceList(-2, 0), 0, nullptr},
        {"too short for the count", Bytes{3, 0}, -1,
         "GetQxFaceInfo<line>: taviqFaceRects holds 2 bytes, 4 needed: read as absent"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MetadataStore::Instance().Clear();
        const auto value = LendValue(Scope::Request, host_standin::FaceTags::kCaptureSection,
                                     host_standin::FaceTags::kFaceRects, row.bytes, Offer::Exact);
        LogCapture log;
        FDResults results{};
        const int read = m_utils->GetQxFaceInfo(results) == 0 ? results.numFaces : -1;
        EXPECT_EQ(read, row.faces);
        // For an absent list read is -1, so the loop does not run and the results are left
        // unexamined.
        for (int i = 0; i < read; ++i) {
            // FaceList numbers its faces from 1, so the ids show that each slot was filled from
            // its own record.
            EXPECT_EQ(results.faces[i].faceId, i + 1) << "slot " << i;
        }
        const auto warnings = log.MaskedLines();
        if (row.warning == nullptr) {
            // Rows that expect no warning demand an empty log, which is stricter than the absence
            // of one given text.
            EXPECT_TRUE(warnings.empty());
        } else {
            EXPECT_EQ(log.Count(ANDROID_LOG_WARN, kFDTag, row.warning), 1u);
        }
    }
}

// The scene list is complete when -1 ends it within its size; one whose size
// ends before -1 does is absent.
TEST_F(FaceHostSizesTest, ASceneListEndedWithinItsSizeIsReadToItsEnd)
{
    struct Row {
        const char* name;
        std::vector<int32_t> entries;
        Offer offer;
        int32_t scene;
        bool supported;
        bool refused;
    };
    // Each entry takes 4 bytes, so {50, 60, -1} is 12 bytes. Reported as 11, it holds only two
    // whole entries and its end mark is lost, so even scene 50, which stands first, is not
    // supported. Entries after -1 do not count.
    const Row rows[] = {
        {"ended in 12 bytes, first scene", {50, 60, -1}, Offer::Exact, 50, true, false},
        {"ended in 12 bytes, second scene", {50, 60, -1}, Offer::Exact, 60, true, false},
        {"ended in 12 bytes, scene not listed", {50, 60, -1}, Offer::Exact, 67, false, false},
        {"scene after the end mark", {50, -1, 67}, Offer::Exact, 67, false, false},
        {"no end mark in 8 bytes", {50, 60}, Offer::Exact, 50, false, true},
        {"end mark cut off by a size one byte short", {50, 60, -1}, Offer::ReportedShort, 50, false, true},
        {"first entry the end mark", {-1}, Offer::Exact, 50, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MetadataStore::Instance().Clear();
        // Only the listed entries are lent, not a full array, so a reader that runs on past the
        // end mark meets the guard page.
        Bytes bytes(row.entries.size() * sizeof(int32_t));
        std::memcpy(bytes.data(), row.entries.data(), bytes.size());
        const auto value = LendValue(Scope::Static, host_standin::FaceTags::kCapabilitySection,
                                     host_standin::FaceTags::kSEFaceScenes, bytes, row.offer);
        LogCapture log;
        EXPECT_EQ(SceneSupported(row.scene), row.supported);
        // The message names the size the host reported, which in the row reported short is 11
        // although 12 bytes are there.
        const uint64_t held = row.offer == Offer::ReportedShort ? bytes.size() - 1 : bytes.size();
        // The bytes needed are those of a full list, 109 entries of 4 bytes or 436, however short
        // the lent list is. A list of 8 bytes is refused as "holds 8 bytes, 436 needed".
        EXPECT_EQ(log.Count(ANDROID_LOG_WARN, kFDTag,
                            RefusedLine("IsQxSEFaceAlgoSupport", host_standin::FaceTags::kSEFaceScenes, held,
                                        kQxSEFaceSceneCount * sizeof(int32_t))),
                  row.refused ? 1u : 0u);
    }
}

// ---- EIS -----------------------------------------------------------------------

constexpr char kEisTag[] = "ChiX";
constexpr char kCapabilities[] = "com.quorvia.device.capabilities";
constexpr char kSensorAttrInfo[] = "sensorAttrInfo";
// Differs from the name given at initialisation, so a lookup shows which of the two sources the
// utility used.
constexpr char kCapsSensorName[] = "caps_sensor";

class EisHostSizesTest : public testing::Test {
protected:
    void SetUp() override
    {
        host_standin::NodeCallbacks::Reset();
        host_standin::EisConfig::Reset();
        MetadataStore::Instance().Clear();
        m_init.nodeCallbacks = host_standin::NodeCallbacks::Table();
        m_init.metadataHandle = host_standin::NodeCallbacks::kMetadataHandle;
        m_init.m_numOfLinkedCameras = 1;
        m_init.m_primarySensorIdx = 0;
        m_init.cameraInfo[0].pSensorName = "init_sensor";
        m_utils->InitializeCmd(&m_init);
    }
    void TearDown() override { MetadataStore::Instance().Clear(); }

    // The sensor name camera 0's offset lookups used ("" when there were none).
    std::string OffsetSensorName()
    {
        // Drops the lookups of earlier offers, so the last one listed belongs to the command run
        // here.
        host_standin::EisConfig::Reset();
        EISOffsetCommandPack pack{0, kParamTypeInput};
        void* out = nullptr;
        m_utils->ExecuteCmd(&pack, out, EISUtils::CMD_GET_OFFSET);
        const auto lookups = host_standin::EisConfig::Lookups();
        // Calling back() on an empty list is undefined, so a command that made no lookup gives an
        // empty name instead.
        return lookups.empty() ? std::string() : lookups.back().sensorName;
    }

    EISInitParams m_init{};
    std::shared_ptr<EISUtils> m_utils = EISUtils::Create();
};

TEST_F(EisHostSizesTest, CapabilityAndSensorRecordsAreTakenOnlyWhenComplete)
{
    EISSensorAttrInfo attrInfo[kEISSensorAttrInfoCount] = {};
    // Only entry 9 is marked valid, so a reader that stops after the first few records would find
    // nothing to cache.
    attrInfo[9].valid = kEISSensorAttrValid;
    attrInfo[9].physicalRole = ZRA_PHYSICAL_CAMERA_TELE;
    Bytes attrBytes(sizeof(attrInfo));
    std::memcpy(attrBytes.data(), attrInfo, sizeof(attrInfo));
    EISSensorCapsHead caps{};
    // The record carries a pointer, and BytesOf copies the pointer rather than the text. The name
    // is a constant of static storage, so it stays valid for as long as the record is lent.
    caps.pSensorName = kCapsSensorName;

    const std::vector<ReaderCase> readers = {
        // A complete record list fills the map, after which the list is not looked up again.
        {"CacheCameraId", Scope::Request, kCapabilities, kSensorAttrInfo, attrBytes,
         [this] {
             // The first call either fills the map or refuses the list. The tag is then erased and
             // the call repeated: a filled map needs no second query, which leaves one in the
             // record, while a refused list is asked for again and leaves two.
             m_utils->CacheCameraId();
             MetadataStore::Instance().EraseVendor(Scope::Request, kCapabilities, kSensorAttrInfo);
             m_utils->CacheCameraId();
             return host_standin::NodeCallbacks::QueriedTags().size() == 1;
         }},
        {"GetOffset", Scope::Request, "org.codeaurora.qcamera3.sensor_meta_data", "sensorCaps", BytesOf(caps),
         [this] { return OffsetSensorName() == kCapsSensorName; }},
    };
    LogCapture log;
    // Clearing the store is not enough here. The map of camera ids lives in the utility, and one
    // filled by an earlier offer would hide a refusal, so each round gets a new utility and an
    // empty record of queries.
    ExpectReadersBoundedBySize(readers, kEisTag, log, [this] {
        MetadataStore::Instance().Clear();
        host_standin::NodeCallbacks::Reset();
        m_utils = EISUtils::Create();
        m_utils->InitializeCmd(&m_init);
    });
}

// ---- IFE -----------------------------------------------------------------------

TEST(IfeHostSizes, StageRecordIsTakenOnlyUpToItsFrameType)
{
    host_standin::SfeStageRecord stage{};
    stage.cap = 0x100;  // a fixed stage: stage 1 for this frame type
    stage.frameType = 2;
    const Bytes stageBytes = BytesOf(stage);
    for (const OfferCase& offer : kOffers) {
        SCOPED_TRACE(offer.name);
        // The stage record comes through a callable of its own and not from the store, so the four
        // offers are built by hand instead of by LendValue.
        const size_t held = offer.offer == Offer::OneByteShort ? stageBytes.size() - 1 : stageBytes.size();
        GuardPageBuffer buffer(held);
        std::memcpy(buffer.data(), stageBytes.data(), held);
        // For a record of n bytes the reported size is n when exact, 0 when withheld, and n - 1 in
        // both short cases; only in the first of those is the last byte really missing.
        const uint64_t reported = offer.offer == Offer::SizeWithheld    ? 0
                                  : offer.offer == Offer::ReportedShort ? held - 1
                                                                        : held;
        auto isp = host_standin::MakeIspRequestData();
        SFEOverrideParams params{};
        params.getDataList = host_standin::MakeGetDataList();
        // Answers each request with the same record, whatever tag is asked for. The buffer is
        // captured by reference and has to outlive the command; it does, as both live within this
        // round.
        params.getPipelineDataList = [&buffer, reported](uint32_t*, void** ppData, uint64_t* pSizes, uint32_t, uint32_t,
                                                         int32_t, int32_t, uint32_t) {
            ppData[0] = buffer.data();
            pSizes[0] = reported;
            return 0;
        };
        params.pIspData = isp.get();
        params.stageTagId = 0x00AB0001;
        LogCapture log;
        HWLIFEUtils::Create()->ExecuteCmd(&params, HWLIFEUtils::CMD_OVERRIDE_SFE_DATA);
        // Stage 1 selects the single snapshot MUX only when the stage record was read.
        EXPECT_EQ(isp->snapshotMUXSelect, offer.read ? 1u : 0u);
        // The debug line repeats the fields of the record, so it must be missing when the record
        // was refused.
        EXPECT_EQ(log.Count(ANDROID_LOG_DEBUG, "ISPHVX", "OverrideSFEData<line>: get stage 1 frameType 2 cap 00000100"),
                  offer.read ? 1u : 0u);
        // The record has no tag name, so the message uses a fixed label. Both short offers report
        // one byte less than the whole record, as in the tests that use the store.
        EXPECT_EQ(
            log.Count(ANDROID_LOG_WARN, "ISPHVX",
                      RefusedLine("OverrideSFEData", "SFE stage record", stageBytes.size() - 1, stageBytes.size())),
            offer.read ? 0u : 1u);
    }
}

// The fault pinned: the test-pattern mode and the value after
// cameraSessionSceneMode read as 32 bits whatever size the host reported.
TEST(IfeHostSizes, ScalarValuesAreTakenOnlyWhenTheyHoldTheirType)
{
    // The second value has no name of its own in the registry. It is reached as the id that
    // follows the named tag, so it has to be lent by id.
    const uint32_t secondTagId =
        host_standin::VendorTagRegistry::Instance().Id("com.quorvia.capture.metadata", "cameraSessionSceneMode") + 1;
    struct Row {
        const char* operation;
        // Only the label expected in the log, which is why it can read "cameraSessionSceneMode +
        // 1". The value is stored under tagId.
        const char* name;
        uint32_t tagId;
        uint32_t value;
        std::function<bool()> run;
    };
    const Row rows[] = {
        {"UpdateAWBGains", "android.sensor.testPatternMode", host_standin::AndroidTag::kSensorTestPatternMode, 5,
         [] {
             // All three gains start above zero, so a first gain of 0 shows that the test-pattern
             // mode of 5 was read and acted on.
             float gains[3] = {1.5f, 1.0f, 2.0f};
             // The command gets pointers to the gains and changes them in place, so the array has
             // to outlive the call.
             AWBGainParams params{host_standin::MakeGetDataList(), &gains[0], &gains[1], &gains[2]};
             HWLIFEUtils::Create()->ExecuteCmd(&params, HWLIFEUtils::CMD_UPDATE_AWB_GAINS);
             return gains[0] == 0.0f;
         }},
        {"OverrideSFEData", "cameraSessionSceneMode + 1", secondTagId, 28,
         [] {
             // Stage 1 also switches the preview MUX when the value is 28.
             host_standin::SfeStageRecord stage{};
             // The same stage record as in the test above, always complete here, so that the
             // outcome depends only on the lent value of 28.
             stage.cap = 0x100;
             stage.frameType = 2;
             auto isp = host_standin::MakeIspRequestData();
             SFEOverrideParams params{};
             params.getDataList = host_standin::MakeGetDataList();
             params.getPipelineDataList = host_standin::MakeStageRecordReader(&stage);
             params.pIspData = isp.get();
             HWLIFEUtils::Create()->ExecuteCmd(&params, HWLIFEUtils::CMD_OVERRIDE_SFE_DATA);
             return isp->previewMUXSelect == 1u;
         }},
    };
    for (const Row& row : rows) {
        for (const OfferCase& offer : kOffers) {
            SCOPED_TRACE(testing::Message() << row.name << ", " << offer.name);
            // Drops the pointer to the buffer freed in the last round and brings reported sizes
            // back after the offer that withheld them.
            MetadataStore::Instance().Clear();
            const auto value = LendValue(Scope::Request, nullptr, row.name, BytesOf(row.value), offer.offer, row.tagId);
            LogCapture log;
            EXPECT_EQ(row.run(), offer.read);
            // Both values are 32 bits wide, so each refusal reads "holds 3 bytes, 4 needed".
            EXPECT_EQ(log.Count(ANDROID_LOG_WARN, "ISPHVX",
                                RefusedLine(row.operation, row.name, sizeof(uint32_t) - 1, sizeof(uint32_t))),
                      offer.read ? 0u : 1u);
        }
    }
    // The last lent buffer is gone by now, and the store is shared with later tests, so the
    // borrowed pointer must not stay in it.
    MetadataStore::Instance().Clear();
}

}  // namespace
