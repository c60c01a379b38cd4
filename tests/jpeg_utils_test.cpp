// JPEGUtils' frame: initialisation states, teardown, the command dispatcher, the
// null-record checks, and the metadata readers with their defaults and messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include "host_standin/HostProxy.h"
#include "host_standin/VendorTagRegistry.h"
#include "platform_adapter/PlatformAdapter.h"
#include "platform_adapter/utils/JPEG/HostExifParams.h"
#include "platform_adapter/utils/JPEG/JPEGParams.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/JpegSession.h"

namespace {

using host_standin::AndroidTag::kControlAeMode;
using host_standin::AndroidTag::kControlAfMode;
using host_standin::AndroidTag::kControlZoomRatio;
using host_standin::AndroidTag::kFlashMode;
using QxNimb::Platform::PlatformAdapter;
using QxNimb::Platform::Utils::AECApertureInfo;
using QxNimb::Platform::Utils::HostExifParams;
using QxNimb::Platform::Utils::JPEGInitParams;
using QxNimb::Platform::Utils::JPEGUtils;
using QxNimb::Platform::Utils::UTILS_TYPE_JPEG;
using test_support::kCaptureSection;
using testing::ElementsAre;
using testing::IsEmpty;

// The tests fill this record by position, tag writer first and data reader second. The size check
// also rules out padding and any further member, so adding a callable fails here.
TEST(JPEGInitParamsLayout, CallablesKeepTheHostOrder)
{
    JPEGInitParams params;
    const auto* base = reinterpret_cast<const char*>(&params);
    EXPECT_EQ(reinterpret_cast<const char*>(&params.setEXIFTagInfo) - base, 0);
    EXPECT_EQ(reinterpret_cast<const char*>(&params.getDataList) - base,
              static_cast<ptrdiff_t>(sizeof(params.setEXIFTagInfo)));
    EXPECT_EQ(sizeof(JPEGInitParams), sizeof(params.setEXIFTagInfo) + sizeof(params.getDataList));
}

TEST(JpegUtilsInterface, KeepsTheBaseDefaultsItDoesNotOverride)
{
    // Created directly and never initialised, so these answers depend on neither callables nor
    // metadata.
    auto utils = JPEGUtils::Create();
    EXPECT_EQ(utils->GetUtilsName(), "JPEGUtils");
    int marker = 0;
    void* out = &marker;
    // The flash command is one the utility handles with a record, yet this three-argument form
    // must leave the out pointer as it was.
    utils->ExecuteCmd(nullptr, out, JPEGUtils::CMD_UPDATE_FLASH);
    EXPECT_EQ(out, &marker);
    EXPECT_FALSE(utils->IsSpecificSceneForROICropBound());
    EXPECT_FALSE(utils->IsCurrSceneSpecificAlgorithm(QxNimb::Platform::Utils::SceneAlgoEIS));
    EXPECT_FALSE(utils->IsCurrSceneSpecificAlgorithm(QxNimb::Platform::Utils::SceneAlgoSEFace));
}

class JpegFrameTest : public test_support::JpegSession {
protected:
    // Command 0 with an AF mode present: writes exactly one tag when the utility can read.
    size_t AfModeTagsWritten()
    {
        SetAndroidTag<uint8_t>(kControlAfMode, 1);
        // Only tags from the command below may count. Tags() reads the fixture's own recorder, so
        // the result is also 0 when another recorder's callable has taken its place.
        m_recorder.Clear();
        ExecuteRecord(JPEGUtils::CMD_UPDATE_JPEG_EXIF_DATA, nullptr);
        return Tags().size();
    }
};

TEST_F(JpegFrameTest, NullInitRecordLogsAndLeavesTheObjectUninitialised)
{
    // Goes through the adapter because the fixture's Initialize supplies a usable record.
    PlatformAdapter::GetInstance()->GetCommonUtils()->Initialize(nullptr, UTILS_TYPE_JPEG, kInstance);
    EXPECT_THAT(JpegLog(), ElementsAre("E InitializeCmd<line>: params is nullptr"));
    m_log.Clear();
    EXPECT_EQ(AfModeTagsWritten(), 0u);
    // The object exists and receives the command; the dispatcher reports the state, and without
    // callables no tag can be written.
    EXPECT_EQ(m_log.Count(ANDROID_LOG_ERROR, "JPEGUtils", "ExecuteCmd<line>: mInitialized is false"), 1u);
}

TEST_F(JpegFrameTest, MissingCallableKeepsEarlierCallablesButClearsInitialised)
{
    // A complete initialisation comes first, so there are working callables for the incomplete
    // records to leave in place.
    Initialize();
    // Tags arriving here would mean that the utility took over the one callable of an incomplete
    // record.
    const host_standin::ExifRecorder unused;
    // Each row lacks one of the two callables, because either gap alone must cause the whole
    // record to be refused.
    const JPEGInitParams rows[] = {
        {unused.Callable(), nullptr},
        {nullptr, host_standin::MakeGetDataList()},
    };
    for (const JPEGInitParams& row : rows) {
        SCOPED_TRACE(row.getDataList ? "empty setEXIFTagInfo" : "empty getDataList");
        m_log.Clear();
        JPEGInitParams params = row;
        PlatformAdapter::GetInstance()->GetCommonUtils()->Initialize(&params, UTILS_TYPE_JPEG, kInstance);
        EXPECT_THAT(JpegLog(), ElementsAre("W InitializeCmd<line>: setEXIFTagInfo or getDataList is nullptr"));
        m_log.Clear();
        // Still runs, with the callables of the first initialisation.
        EXPECT_EQ(AfModeTagsWritten(), 1u);
        // The cleared flag only causes this message; it does not stop the command, which has just
        // written its tag. Callers therefore cannot take the message to mean that nothing was
        // written.
        EXPECT_EQ(m_log.Count(ANDROID_LOG_ERROR, "JPEGUtils", "ExecuteCmd<line>: mInitialized is false"), 1u);
        EXPECT_THAT(unused.Tags(), IsEmpty());
    }
}

// Separates two states that both write nothing. If no fill ever succeeded, the object is not
// initialised and says so. If a later refill fails, the flag stays set and the message is absent,
// but the tags are still treated as absent.
TEST_F(JpegFrameTest, NoTableFillerMeansEveryTagIsAbsent)
{
    struct Row {
        const char* name;
        bool firstFillSucceeds;
        bool expectNotInitialisedMessage;
    };
    const Row rows[] = {
        {"never initialised", false, true},
        {"initialised before, refill fails", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The first fill follows the row and the second always fails, so the rows differ only in
        // whether a fill ever succeeded.
        host_standin::Proxy::SetCustomEntryFiller(row.firstFillSucceeds);
        Initialize();
        host_standin::Proxy::SetCustomEntryFiller(false);
        Initialize();
        // The host works again before the command runs, so the lack of tags comes from the state
        // kept in the utility. The command does not try the fill again.
        host_standin::Proxy::SetCustomEntryFiller(true);
        SetTag<uint8_t>("zrCamera2Flag", 1);
        SetTag<int32_t>("cameraSceneMode", 33);
        // Counters taken before the command prove that it neither looks up a tag name nor asks the
        // host for data, which an empty result alone would not show.
        const uint64_t lookups = host_standin::VendorTagRegistry::Instance().LookupCount();
        const uint64_t reads = host_standin::DataListCallStats().getCalls;
        m_log.Clear();
        EXPECT_EQ(AfModeTagsWritten(), 0u);
        EXPECT_EQ(host_standin::VendorTagRegistry::Instance().LookupCount(), lookups);
        EXPECT_EQ(host_standin::DataListCallStats().getCalls, reads);
        EXPECT_EQ(m_log.Count(ANDROID_LOG_ERROR, "JPEGUtils", "ExecuteCmd<line>: mInitialized is false"),
                  row.expectNotInitialisedMessage ? 1u : 0u);
        // The custom part still runs, but the camera flag set above reads as absent, so it takes
        // the branch for other cameras.
        EXPECT_EQ(m_log.Count(ANDROID_LOG_DEBUG, "JPEGUtils", "UpdateEXIFCustomInfo<line>: This is not TaviqCamera"),
                  1u);
        // Drops this row's object, so its flag and callables do not carry over into the next row.
        PlatformAdapter::GetInstance()->GetCommonUtils()->UnInitialize(UTILS_TYPE_JPEG, kInstance);
    }
}

TEST_F(JpegFrameTest, FailedFillLogsUnderGetCamxCustomEntry)
{
    // Must come before the initialisation, which is when the table is filled.
    host_standin::Proxy::SetCustomEntryFiller(false);
    JPEGInitParams params{m_recorder.Callable(), host_standin::MakeGetDataList()};
    PlatformAdapter::GetInstance()->GetCommonUtils()->Initialize(&params, UTILS_TYPE_JPEG, kInstance);
    EXPECT_THAT(JpegLog(), ElementsAre("E GetCamxCustomEntry<line>: can not load mCustomEntry"));
    m_log.Clear();
    // A failure is not remembered: each call tries again and logs again, and once the filler works
    // the same object succeeds.
    EXPECT_FALSE(Utils()->GetCamxCustomEntry());
    EXPECT_THAT(JpegLog(), ElementsAre("E GetCamxCustomEntry<line>: can not load mCustomEntry"));
    host_standin::Proxy::SetCustomEntryFiller(true);
    EXPECT_TRUE(Utils()->GetCamxCustomEntry());
}

TEST_F(JpegFrameTest, ReinitialisationReplacesTheCallables)
{
    Initialize();
    host_standin::ExifRecorder second;
    JPEGInitParams params{second.Callable(), host_standin::MakeGetDataList()};
    PlatformAdapter::GetInstance()->GetCommonUtils()->Initialize(&params, UTILS_TYPE_JPEG, kInstance);
    // The fixture's recorder gets nothing because its callable was replaced, while the second
    // recorder gets the one tag. Exactly one recorder may be written to.
    EXPECT_EQ(AfModeTagsWritten(), 0u);
    EXPECT_EQ(second.Tags().size(), 1u);
    EXPECT_EQ(m_log.Count(ANDROID_LOG_ERROR, "JPEGUtils", "ExecuteCmd<line>: mInitialized is false"), 0u);
}

TEST_F(JpegFrameTest, DestructionReleasesTheCallablesTargets)
{
    // Counts the living copies of the callables: each of the two lambdas below holds one
    // reference.
    auto token = std::make_shared<int>(0);
    auto getDataList = host_standin::MakeGetDataList();
    JPEGInitParams params{[token](QxNimb::Platform::Utils::EXIFTagInfo) { return 0; },
                          [token, getDataList](uint32_t* ids, void** slots, uint64_t* words, uint32_t count, uint32_t a,
                                               uint32_t b) { return getDataList(ids, slots, words, count, a, b); }};
    PlatformAdapter::GetInstance()->GetCommonUtils()->Initialize(&params, UTILS_TYPE_JPEG, kInstance);
    // Empties the local record, whose two references would otherwise raise the count below to 5.
    params = JPEGInitParams{};
    EXPECT_EQ(token.use_count(), 3);  // ours and the utility's two copies
    PlatformAdapter::GetInstance()->GetCommonUtils()->UnInitialize(UTILS_TYPE_JPEG, kInstance);
    // Both references must be gone as soon as the utility is torn down, since a callable may keep
    // host objects alive.
    EXPECT_EQ(token.use_count(), 1);
}

TEST_F(JpegFrameTest, UnknownCommandsReadAndWriteNothing)
{
    Initialize();
    uint8_t value = 0x5A;
    // Negative and very large ids matter because they would fall outside a table if they were used
    // as an index without a check.
    for (int cmd : {12, -1, 100, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(cmd);
        const uint64_t reads = host_standin::DataListCallStats().getCalls;
        // The same byte is passed as both values, so a write through either one shows.
        Execute(cmd, &value, &value);
        EXPECT_EQ(host_standin::DataListCallStats().getCalls, reads);
        EXPECT_EQ(value, 0x5A);
        EXPECT_THAT(Tags(), IsEmpty());
        EXPECT_THAT(JpegLog(), IsEmpty());
    }
}

// The order is checked by position: focus mode, then scene result, then shot mode. Each part has
// its own source tag, and all of them are present, so three tags are expected.
TEST_F(JpegFrameTest, CommandZeroWritesAfModeThenAiSceneThenShotModeAndIgnoresItsRecord)
{
    Initialize();
    SetAndroidTag<uint8_t>(kControlAfMode, 4);
    const uint8_t sceneResult[] = {1, 2, 3};
    host_standin::MetadataStore::Instance().SetVendor(host_standin::Scope::Request, kCaptureSection,
                                                      "exifAiSceneResult", sceneResult, sizeof(sceneResult));
    // The result is raw bytes without a terminator, so its length travels in a tag of its own.
    SetTag<uint32_t>("exifAiSceneResultSize", sizeof(sceneResult));
    // The shot mode needs this flag as well as the scene mode; here mode 33 becomes the text
    // "smart".
    SetTag<uint8_t>("zrCamera2Flag", 1);
    SetTag<int32_t>("cameraSceneMode", 33);
    // An int stands where other commands expect a record. Command 0 must not read through the
    // pointer, and the value must still be 0 afterwards.
    int notARecord = 0;
    ExecuteRecord(JPEGUtils::CMD_UPDATE_JPEG_EXIF_DATA, &notARecord);
    const auto tags = Tags();
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].tagId, 0x00CF927Cu);
    EXPECT_EQ(tags[0].Text(), "AF_C");
    EXPECT_EQ(tags[1].tagId, 0x00AA927Cu);
    EXPECT_EQ(tags[1].bytes, std::vector<uint8_t>(std::begin(sceneResult), std::end(sceneResult)));
    EXPECT_EQ(tags[2].tagId, 0x002C010Eu);
    EXPECT_EQ(tags[2].Text(), "smart");
    EXPECT_EQ(notARecord, 0);
}

// Null records do nothing silently; a missing value is logged under the command's
// name. value2Message is empty for commands that need no value2.
struct NullValueRow {
    int cmd;
    const char* operation;
    const char* value1Message;
    const char* value2Message;
};

// The two texts tell the checks apart. The ISO command tests value1 alone first and then both, so
// it can give either message; the flash, coordinate and exposure commands use one joint check and
// give the same message whichever value is null.
constexpr char kNoValue1[] = "value1 is nullptr";
constexpr char kNoValue[] = "value1 or value2 is nullptr";

// The operation names are compared with the log letter by letter, so they must keep the spelling
// the utility logs. Command 0 has no row because it ignores its record.
constexpr NullValueRow kNullValueRows[] = {
    // clang-format off
    {JPEGUtils::CMD_UPDATE_ISO,                 "UpdateProfExifIso",           kNoValue1, kNoValue},
    {JPEGUtils::CMD_UPDATE_DATE_TIME,           "UpdateExifDataTime",          kNoValue1, ""},
    {JPEGUtils::CMD_UPDATE_APERTURE,            "UpdateTaviqApertureVal",      kNoValue1, ""},
    {JPEGUtils::CMD_UPDATE_FOCAL_LENGTH,        "UpdateFocalLength",           kNoValue1, ""},
    {JPEGUtils::CMD_UPDATE_EV,                  "UpdateTaviqEV",               kNoValue1, ""},
    {JPEGUtils::CMD_UPDATE_WHITE_BALANCE,       "UpdateEXIFWhiteBalance",      kNoValue1, ""},
    {JPEGUtils::CMD_UPDATE_FLASH,               "UpdateEXIFFlashData",         kNoValue,  kNoValue},
    {JPEGUtils::CMD_UPDATE_GPS_COORDINATES,     "UpdatetEXIFGPSCoordinates",   kNoValue,  kNoValue},
    {JPEGUtils::CMD_UPDATE_GPS_DATE_TIME_STAMP, "UpdatetEXIFGPSDateTimeStamp", kNoValue1, ""},
    {JPEGUtils::CMD_GET_GPS_ENABLE,             "GetGPSEnable",                kNoValue1, ""},
    {JPEGUtils::CMD_UPDATE_EXPOSURE_TIME,       "UpdateTaviqExpo",             kNoValue,  kNoValue},
    // clang-format on
};

TEST_F(JpegFrameTest, NullRecordsAndValuesWriteNothing)
{
    Initialize();
    // Every tag a command could use is present, so only the checks stop it.
    SetTag<uint8_t>("zrCamera2Flag", 1);
    SetTag<int32_t>("cameraSceneMode", 79);
    SetTag<int64_t>("jpegGpsTimestamp", 1709812345);
    SetAndroidTag<uint8_t>(host_standin::AndroidTag::kControlAwbMode, 1);
    SetAndroidTag<uint8_t>(host_standin::AndroidTag::kSensorReferenceIlluminant1, 2);
    // Large enough and suitably aligned for the EXIF record. All rows share it, and it must stay
    // zero throughout, so a stray write also fails the rows that follow.
    alignas(8) uint8_t value[sizeof(HostExifParams)] = {};
    for (const NullValueRow& row : kNullValueRows) {
        SCOPED_TRACE(row.operation);
        m_log.Clear();
        // Here the record itself is null, which is silent; the calls below pass a record with one
        // null value, which is logged.
        ExecuteRecord(row.cmd, nullptr);
        EXPECT_THAT(JpegLog(), IsEmpty());

        Execute(row.cmd, nullptr, value);
        EXPECT_THAT(JpegLog(), ElementsAre("E " + std::string(row.operation) + "<line>: " + row.value1Message));
        // An empty message marks a command that works without value2. Running it with a valid
        // value1 would be a normal call and could write to the buffer.
        if (row.value2Message[0] != '\0') {
            m_log.Clear();
            Execute(row.cmd, value, nullptr);
            EXPECT_THAT(JpegLog(), ElementsAre("E " + std::string(row.operation) + "<line>: " + row.value2Message));
        }
        EXPECT_THAT(value, testing::Each(0));
        EXPECT_THAT(Tags(), IsEmpty());
    }
}

// Readers: the tag, the value stored, what the reader answers and its message.
struct ReaderRow {
    const char* name;
    // Takes the base session because the fixture that defines the setters is declared further
    // down.
    std::function<void(test_support::JpegSession&)> set;
    // A double holds every uint8_t, int32_t and float exactly, so one signature serves all the
    // readers.
    std::function<double(JPEGUtils&)> read;
    double expected;
    double absent;
    const char* message;
};

class JpegReaderTest : public test_support::JpegSession {
public:
    template <typename T>
    static std::function<void(test_support::JpegSession&)> Vendor(const char* name, T value)
    {
        return [name, value](test_support::JpegSession& session) {
            // The cast holds because the table test passes its own fixture, which derives from
            // JpegReaderTest. The lambda keeps only the pointer to the name, so the name must be a
            // string literal or live as long.
            static_cast<JpegReaderTest&>(session).SetTag<T>(name, value);
        };
    }
    // The counterpart for platform tags, which are found by a numeric id and not by section and
    // name.
    template <typename T>
    static std::function<void(test_support::JpegSession&)> Android(uint32_t tagId, T value)
    {
        return [tagId, value](test_support::JpegSession& session) {
            static_cast<JpegReaderTest&>(session).SetAndroidTag<T>(tagId, value);
        };
    }
};

TEST_F(JpegReaderTest, PresentTagsAreReturnedAndLoggedAbsentOnesGiveTheDefaultSilently)
{
    // The message shows the stored value, which can differ from the answer: a flag of 2 is logged
    // as 2 but answers true, and an exposure value of 0.4 is logged unchanged but answers 0.45.
    // The base of the number varies too: 26 appears as 0x1a, and the flash mode 9 as 11, its octal
    // form. The scene mode alone answers -1 when absent, which keeps absence distinct from mode 0.
    const ReaderRow rows[] = {
        {"GetTaviqCameraFlag", Vendor<uint8_t>("zrCamera2Flag", 2),
         [](JPEGUtils& u) { return double(u.GetTaviqCameraFlag()); }, 1, 0,
         "I GetTaviqCameraFlag<line>: TaviqCameraFlag 2"},
        {"GetCameraSceneMode", Vendor<int32_t>("cameraSceneMode", 33),
         [](JPEGUtils& u) { return double(u.GetCameraSceneMode()); }, 33, -1,
         "I GetCameraSceneMode<line>: CameraSceneMode 33"},
        {"GetGPSEnableData", Vendor<int32_t>("zrGpsDisabled", 1),
         [](JPEGUtils& u) { return double(u.GetGPSEnableData()); }, 1, 0,
         "I GetGPSEnableData<line>: GetGPSEnableData 1"},
        {"GetCustomExifBestMomentNumber", Vendor<uint8_t>("AICaptureBestMomentNumber", 200),
         [](JPEGUtils& u) { return double(u.GetCustomExifBestMomentNumber()); }, 200, 0,
         "I GetCustomExifBestMomentNumber<line>: GetCustomExifBestMomentNumber 200"},
        {"GetCustomExifWonderfulType", Vendor<uint8_t>("AICaptureWonderfulType", 3),
         [](JPEGUtils& u) { return double(u.GetCustomExifWonderfulType()); }, 3, 0,
         "I GetCustomExifWonderfulType<line>: GetCustomExifWonderfulType 3"},
        {"GetCustomExifFocalLength", Vendor<float>("exifFocusLength", 4.5f),
         [](JPEGUtils& u) { return double(u.GetCustomExifFocalLength()); }, 4.5, 0,
         "I GetCustomExifFocalLength<line>: GetCustomExifFocalLength 4.500000"},
        {"GetTaviqEV", Vendor<float>("exposureCompValue", 0.4f), [](JPEGUtils& u) { return double(u.GetTaviqEV()); },
         double(0.45f), 0, "I GetTaviqEV<line>: GetTaviqEV 0.400000"},
        {"GetBackControlAEMode", Vendor<int32_t>("backControlAEMode", 26),
         [](JPEGUtils& u) { return double(u.GetBackControlAEMode()); }, 26, 0,
         "I GetBackControlAEMode<line>: GetBackControlAEMode 0x1a"},
        {"GetLightPaitingFlashState", Vendor<int32_t>("lightPaintingFlashState", 3),
         [](JPEGUtils& u) { return double(u.GetLightPaitingFlashState()); }, 3, 0,
         "I GetLightPaitingFlashState<line>: GetLightPaitingFlashState 0x3"},
        {"GetFrontFlashMode", Vendor<int32_t>("frontFlashMode", 255),
         [](JPEGUtils& u) { return double(u.GetFrontFlashMode()); }, 255, 0,
         "I GetFrontFlashMode<line>: GetFrontFlashMode 0xff"},
        {"GetSpecialFlashMode", Vendor<int32_t>("specialFlashMode", 2),
         [](JPEGUtils& u) { return double(u.GetSpecialFlashMode()); }, 2, 0,
         "I GetSpecialFlashMode<line>: GetSpecialFlashMode 0x2"},
        {"GetZoomRatio", Android<float>(kControlZoomRatio, 2.5f), [](JPEGUtils& u) { return double(u.GetZoomRatio()); },
         2.5, 0, "I GetZoomRatio<line>: GetZoomRatio 2.500000"},
        {"GetFlashMode", Android<uint8_t>(kFlashMode, 9), [](JPEGUtils& u) { return double(u.GetFlashMode()); }, 9, 0,
         "I GetFlashMode<line>: GetFlashMode 11"},
        {"GetControlAEMode", Android<uint8_t>(kControlAeMode, 2),
         [](JPEGUtils& u) { return double(u.GetControlAEMode()); }, 2, 0,
         "I GetControlAEMode<line>: GetControlAEMode 2"},
    };
    Initialize();
    JPEGUtils& utils = *Utils();
    for (const ReaderRow& row : rows) {
        SCOPED_TRACE(row.name);
        ResetRequest();
        // The absent case runs first, on an emptied request, and must leave the log empty, so the
        // message checked at the end can only come from the second read.
        EXPECT_EQ(row.read(utils), row.absent);
        EXPECT_THAT(JpegLog(), IsEmpty());
        row.set(*this);
        // Compared as floats with a small tolerance, because the exposure value is the result of
        // an addition and may differ from the literal in its last bit.
        EXPECT_FLOAT_EQ(static_cast<float>(row.read(utils)), static_cast<float>(row.expected));
        EXPECT_THAT(JpegLog(), ElementsAre(row.message));
    }
}

// The fault pinned: a failed first lookup fixing the preset id 0 for the
// process, so one transient host failure loses the tag for every later capture.
TEST_F(JpegReaderTest, TheFirstSuccessfulLookupFixesTheIdForTheProcess)
{
    // The ids last as long as the process and other tests may already have fixed them, so a first
    // lookup can only be staged in a fresh one.
    test_support::RunInFreshProcess([&] {
        Initialize();
        JPEGUtils& utils = *Utils();
        auto& registry = host_standin::VendorTagRegistry::Instance();
        SetTag<int32_t>("cameraSceneMode", 5);
        SetTag<uint8_t>("zrCamera2Flag", 1);

        // The scene mode's first lookup succeeds: later failing lookups keep the id.
        EXPECT_EQ(utils.GetCameraSceneMode(), 5);
        registry.SetLookupFails(kCaptureSection, "cameraSceneMode", true);
        const uint64_t lookups = registry.LookupCount();
        // The lookup now fails, but the id from the first success is still used, so the tag is
        // read as before.
        EXPECT_EQ(utils.GetCameraSceneMode(), 5);
        EXPECT_EQ(registry.LookupCount(), lookups + 1);  // looked up all the same

        // The flag's first lookup fails: the flag reads as absent, and the next
        // call looks it up again and reads it.
        registry.SetLookupFails(kCaptureSection, "zrCamera2Flag", true);
        // Nothing is kept from a failed first lookup. If it were, the read after the repair below
        // would still answer false.
        EXPECT_FALSE(utils.GetTaviqCameraFlag());
        registry.SetLookupFails(kCaptureSection, "zrCamera2Flag", false);
        EXPECT_TRUE(utils.GetTaviqCameraFlag());
    });
}

// The id is shared by all objects in the process, so two threads with separate objects still meet
// on the same state. An answer of -1 would mean that a thread had read the tag without a valid id.
TEST_F(JpegReaderTest, ConcurrentFirstCallsOnTwoObjectsAgreeOnOneId)
{
    SetTag<int32_t>("cameraSceneMode", 19);
    std::vector<std::shared_ptr<JPEGUtils>> objects;
    for (int i = 0; i < 2; ++i) {
        // Created directly, since the test needs two separate objects at once.
        objects.push_back(JPEGUtils::Create());
        JPEGInitParams params{m_recorder.Callable(), host_standin::MakeGetDataList()};
        objects.back()->InitializeCmd(&params);
    }
    // Each thread appends to its own list and the lists are read only after the joins, so the test
    // needs no lock of its own.
    std::vector<int32_t> seen[2];
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value; by reference, a thread could see it after the loop had
        // moved on.
        threads.emplace_back([&, i] {
            for (int call = 0; call < 50; ++call) {
                seen[i].push_back(objects[i]->GetCameraSceneMode());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const auto& values : seen) {
        EXPECT_THAT(values, testing::Each(19));
    }
}

TEST_F(JpegReaderTest, TaviqEvMovesTheValueAwayFromZero)
{
    struct Row {
        const char* name;
        float stored;
        float expected;
    };
    // The shift is 0.05 in the direction of the sign: 0.4 becomes 0.45 and -0.4 becomes -0.45.
    // Zero has no direction and stays 0, and at 1e30 the shift is far below the precision of a
    // float.
    const Row rows[] = {
        {"positive", 0.4f, 0.45f},
        {"negative", -0.4f, -0.45f},
        {"zero", 0.0f, 0.0f},
        {"large", 1e30f, 1e30f},
    };
    Initialize();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetTag<float>("exposureCompValue", row.stored);
        EXPECT_FLOAT_EQ(Utils()->GetTaviqEV(), row.expected);
    }
    // Kept out of the table because NaN never compares equal, not even to itself.
    SetTag<float>("exposureCompValue", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(Utils()->GetTaviqEV()));
}

TEST_F(JpegReaderTest, VaryApertureCopiesTheRecordAndClearsItWhenAbsent)
{
    Initialize();
    JPEGUtils& utils = *Utils();
    SetTag<AECApertureInfo>("AECApertureInfo", AECApertureInfo{7, 1.8f, 9});
    // An exact comparison is right here, as the value is copied and not calculated.
    EXPECT_EQ(utils.GetVaryApertureVal(), 1.8f);
    // The neighbouring fields prove that the whole record was copied into the object and not just
    // the aperture.
    EXPECT_EQ(utils.GetAECApertureInfo().field0, 7u);
    EXPECT_EQ(utils.GetAECApertureInfo().field2, 9u);
    // Unlike the readers in the table, this one logs nothing on success and reports an error when
    // the tag is absent.
    EXPECT_THAT(JpegLog(), IsEmpty());

    ResetRequest();
    EXPECT_EQ(utils.GetVaryApertureVal(), 0.0f);
    EXPECT_THAT(JpegLog(), ElementsAre("E GetVaryApertureVal<line>: memcpy_s failed!"));
    // The copy kept in the object must be cleared as well, or the aperture of an earlier capture
    // would pass for the current one.
    EXPECT_EQ(utils.GetAECApertureInfo().field0, 0u);
    EXPECT_EQ(utils.GetAECApertureInfo().apertureValue, 0.0f);
    EXPECT_EQ(utils.GetAECApertureInfo().field2, 0u);
}

}  // namespace
