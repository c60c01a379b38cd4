// EISUtils' offset command: the camera-id map from "sensorAttrInfo", the sensor
// name, the sysfs reads, the two EisConfigManager lookups and the result pack.
// Every test works in a scratch directory that holds the sysfs files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host_standin/EisConfig.h"
#include "host_standin/LogCapture.h"
#include "host_standin/MetadataStore.h"
#include "host_standin/NodeCallbacks.h"
#include "host_standin/SysfsScratch.h"
#include "host_standin/VendorTagRegistry.h"
#include "platform_adapter/PlatformAdapter.h"
#include "platform_adapter/utils/eis/EISUtils.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/GuardPage.h"
#include "tests/support/RowName.h"

namespace {

using host_standin::LogCapture;
using host_standin::MetadataStore;
using host_standin::Scope;
using host_standin::EisConfig::LookupKind;
using QxNimb::Platform::Utils::EISInitParams;
using QxNimb::Platform::Utils::EISOffsetCommandPack;
using QxNimb::Platform::Utils::EISOffsetPack;
using QxNimb::Platform::Utils::EISSensorAttrInfo;
using QxNimb::Platform::Utils::EISSensorCapsHead;
using QxNimb::Platform::Utils::EISUtils;

// Sends offset commands to the utility and checks the returned pack, the log lines and the
// recorded host calls. The fixture writes the sysfs files, resets the host's records and fills an
// initialisation record; a test then stores metadata, calls Initialize and runs a command through
// Offset or Result. The camera-id map and the last offsets live in the utility object, so tests
// that need them empty replace m_utils. The host's metadata, configured offsets and lookup list
// are shared by the process, and lookups pile up over commands until EisConfig is reset.
constexpr char kTag[] = "ChiX";
constexpr char kCapabilities[] = "com.quorvia.device.capabilities";
constexpr char kSensorAttrInfo[] = "sensorAttrInfo";
constexpr char kSensorMetaData[] = "org.codeaurora.qcamera3.sensor_meta_data";
constexpr char kSensorCaps[] = "sensorCaps";
// The three paths have no leading slash because they are resolved below the scratch directory, not
// the real root.
constexpr char kAccInfoFile[] = "sys/devices/platform/taviq_sensor/acc_info";
constexpr char kOisMainFile[] = "sys/devices/platform/soc/ois-main/ois/ois_vendor";
constexpr char kOisTeleFile[] = "sys/devices/platform/soc/ois-tele/ois/ois_vendor";
// The newline belongs to the value: the text reaches the lookups untrimmed, so offsets have to be
// configured with it as well.
constexpr char kAccText[] = "bmi260\n";
// The two ids differ from each other, from -1 (no id known) and from 0 (a text without digits), so
// the id seen in a lookup tells which file was read.
constexpr int kMainVendorId = 7;
constexpr int kTeleVendorId = 9;
constexpr char kCapsSensorName[] = "caps_sensor";
// Indexed by camera: SetUp puts entry i into cameraInfo[i], so a name in a lookup identifies the
// camera index that was used.
constexpr const char* kSensorNames[] = {"imx800", "imx858", "s5k3k1", "ov08a"};
// Records 0 to 9; the "LastRecordRead" case and the guarded buffer use record 9 to prove that the
// scan reaches the end.
constexpr size_t kSensorAttrRecords = 10;

// The guarded values of HostValuesAreReadWithinTheirSize, for its GetMetadata.
void* g_attrInfo = nullptr;
// At file scope so that the captureless lambda installed as GetMetadata can reach them.
void* g_sensorCaps = nullptr;

// record is the position in the stored array and cameraId the value inside it. They are separate
// so that a test can put camera 2 into record 3, or the same camera into two records.
struct AttrRow {
    size_t record;
    uint8_t valid;
    uint32_t role;
    uint32_t cameraId;
};

class EISOffsetTest : public testing::Test {
protected:
    // Also called directly by a test that damages the sysfs files in a loop. It rewrites files,
    // host state and m_init but leaves m_utils alone, so a caller that needs an empty camera-id
    // map must create a new utility too.
    void SetUp() override
    {
        host_standin::NodeCallbacks::Reset();
        host_standin::EisConfig::Reset();
        MetadataStore::Instance().Clear();
        m_sysfs.Write(kAccInfoFile, kAccText);
        m_sysfs.Write(kOisMainFile, std::to_string(kMainVendorId) + "\n");
        m_sysfs.Write(kOisTeleFile, std::to_string(kTeleVendorId) + "\n");
        m_init->nodeCallbacks = host_standin::NodeCallbacks::Table();
        m_init->metadataHandle = host_standin::NodeCallbacks::kMetadataHandle;
        m_init->m_lookahead = 2;
        // With two linked cameras "sensorCaps" is not queried and names come from cameraInfo.
        // Tests of the other path set this to 1 before Initialize.
        m_init->m_numOfLinkedCameras = 2;
        m_init->m_primarySensorIdx = 0;
        for (size_t i = 0; i < std::size(kSensorNames); ++i) {
            m_init->cameraInfo[i].pSensorName = kSensorNames[i];
        }
    }

    // Kept out of SetUp so that a test can change m_init first, or leave the call out to check an
    // uninitialised utility.
    void Initialize() { m_utils->InitializeCmd(m_init.get()); }

    // Stores "sensorAttrInfo" with the given records valid and the rest zero.
    static void SetSensorAttrInfo(const std::vector<AttrRow>& rows)
    {
        // Records without a row stay zero, so their valid flag is 0 and they are skipped. The
        // local array may go away after SetVendor because the store keeps its own copy.
        EISSensorAttrInfo records[kSensorAttrRecords] = {};
        for (const AttrRow& row : rows) {
            records[row.record].valid = row.valid;
            records[row.record].physicalRole = row.role;
            records[row.record].cameraId = row.cameraId;
        }
        MetadataStore::Instance().SetVendor(Scope::Request, kCapabilities, kSensorAttrInfo, records, sizeof(records));
    }
    // Cameras 0..3 with the roles main, main, tele and an unknown role 3.
    static void SetFourCameras() { SetSensorAttrInfo({{0, 1, 0, 0}, {1, 1, 1, 1}, {2, 1, 2, 2}, {3, 1, 3, 3}}); }

    static void SetSensorCaps(const char* pSensorName)
    {
        uint8_t caps[sizeof(EISSensorCapsHead)] = {};
        // Stores the pointer, not the characters: the text must stay alive until the command has
        // read it. The other bytes of the value stay zero.
        std::memcpy(caps + offsetof(EISSensorCapsHead, pSensorName), &pSensorName, sizeof(pSensorName));
        MetadataStore::Instance().SetVendor(Scope::Request, kSensorMetaData, kSensorCaps, caps, sizeof(caps));
    }

    // Runs the offset command; returns `out` (&m_untouched when the command left it).
    void* Offset(uint32_t cameraIndex, int32_t paramType = 1)
    {
        // Parameter type 1 marks a request and is the accepted value; tests pass 0 or 2 to have
        // the pack rejected.
        EISOffsetCommandPack pack{cameraIndex, paramType};
        // The address of a member serves as a marker, so a caller can tell an out that was left
        // alone from one set to null or to a result.
        void* out = &m_untouched;
        m_utils->ExecuteCmd(&pack, out, EISUtils::CMD_GET_OFFSET);
        return out;
    }
    // The offsets of a command that must succeed.
    EISOffsetPack Result(uint32_t cameraIndex)
    {
        void* out = Offset(cameraIndex);
        // An EXPECT, because ASSERT macros cannot be used in a function that returns a value. The
        // test below then avoids copying a whole pack out of a single int and returns zeros
        // instead.
        EXPECT_NE(out, &m_untouched);
        EISOffsetPack pack{};
        if (out != &m_untouched) {
            // A copy, since the utility reuses its one pack: through the pointer, a later command
            // would change the values a test is still comparing.
            std::memcpy(&pack, out, sizeof(pack));
        }
        return pack;
    }
    // The OIS vendor id the last command handed to GetOISOffset.
    static int LastOisVendorId()
    {
        const auto lookups = host_standin::EisConfig::Lookups();
        EXPECT_FALSE(lookups.empty());
        // The OIS lookup is the second of a command, so it is the last in the list. INT_MIN is
        // also a real expected id in one file case; an empty list is therefore reported by the
        // EXPECT above, not by this value.
        return lookups.empty() ? INT_MIN : lookups.back().oisVendorId;
    }
    static size_t QueriesOf(const char* pTagName)
    {
        size_t count = 0;
        // Compares tag names alone and ignores the section, which is enough because the two names
        // queried here differ.
        for (const auto& tag : host_standin::NodeCallbacks::QueriedTags()) {
            count += tag.second == pTagName ? 1 : 0;
        }
        return count;
    }

    host_standin::SysfsScratch m_sysfs;
    std::unique_ptr<EISInitParams> m_init = std::make_unique<EISInitParams>();
    std::shared_ptr<EISUtils> m_utils = EISUtils::Create();
    int m_untouched = 0;
};

// One row of the role table. With inMap false, camera 1 gets no record and role is ignored.
struct RoleCase {
    const char* name;
    bool inMap;
    uint32_t role;
    int expectedVendorId;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name on a failure
// instead of the bytes of the struct.
void PrintTo(const RoleCase& row, std::ostream* os)
{
    *os << row.name;
}

class EISOffsetRoleTest : public EISOffsetTest, public testing::WithParamInterface<RoleCase> {};

// Camera 1's role picks the vendor file (both files exist and hold different ids);
// a role without a file, or a camera missing from the map, gives -1 silently.
TEST_P(EISOffsetRoleTest, RoleSelectsTheOisVendorFile)
{
    const RoleCase& row = GetParam();
    // Camera 0 is present in each row, so the missing-camera case searches a filled map that lacks
    // camera 1 rather than an empty map.
    std::vector<AttrRow> records = {{0, 1, 0, 0}};
    if (row.inMap) {
        records.push_back({1, 1, row.role, 1});
    }
    SetSensorAttrInfo(records);
    Initialize();
    LogCapture log;
    Result(1);
    EXPECT_EQ(LastOisVendorId(), row.expectedVendorId);
    EXPECT_TRUE(log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Roles, EISOffsetRoleTest,
                         testing::Values(RoleCase{"Role0ReadsMainFile", true, 0, kMainVendorId},
                                         RoleCase{"Role1ReadsMainFile", true, 1, kMainVendorId},
                                         RoleCase{"Role2ReadsTeleFile", true, 2, kTeleVendorId},
                                         RoleCase{"Role3ReadsNoFile", true, 3, -1},
                                         RoleCase{"CameraMissingFromMap", false, 0, -1}),
                         test_support::RowName());

TEST_F(EISOffsetTest, OnlyValidRecordsEnterTheMapAndTheLaterDuplicateWins)
{
    struct Case {
        const char* name;
        std::vector<AttrRow> records;
        uint32_t cameraIndex;
        int expectedVendorId;
    };
    // The first three cases share their records: flags 0 and 2 are refused and just camera 2
    // enters the map, from record 3. In "LaterDuplicateWins" camera 1 has role 2 in record 1 and
    // role 0 in record 4, so the main file's 7 is expected and not 9.
    const Case cases[] = {
        {"OnlyRecord3Valid", {{0, 0, 0, 0}, {1, 2, 0, 1}, {3, 1, 2, 2}}, 2, kTeleVendorId},
        {"InvalidRecordIgnored", {{0, 0, 0, 0}, {1, 2, 0, 1}, {3, 1, 2, 2}}, 0, -1},
        {"ValidFlagOtherThanOneIgnored", {{0, 0, 0, 0}, {1, 2, 0, 1}, {3, 1, 2, 2}}, 1, -1},
        {"LaterDuplicateWins", {{1, 1, 2, 1}, {4, 1, 0, 1}}, 1, kMainVendorId},
        {"LastRecordRead", {{9, 1, 2, 3}}, 3, kTeleVendorId},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A utility keeps its filled map, so without a new one the later cases would be answered
        // from the first case's records.
        m_utils = EISUtils::Create();
        SetSensorAttrInfo(row.records);
        Initialize();
        Result(row.cameraIndex);
        EXPECT_EQ(LastOisVendorId(), row.expectedVendorId);
    }
}

TEST_F(EISOffsetTest, CameraIdMapIsReadUntilFilledThenKept)
{
    Initialize();
    // The tag is absent, so the map stays empty and the next command asks again.
    Result(1);
    EXPECT_EQ(LastOisVendorId(), -1) << "no capability tag yet";
    SetFourCameras();
    Result(2);
    EXPECT_EQ(LastOisVendorId(), kTeleVendorId);
    // Gives camera 2 role 0. Reading the tag again would turn the answer from 9 into 7.
    SetSensorAttrInfo({{2, 1, 0, 2}});
    Result(2);
    EXPECT_EQ(LastOisVendorId(), kTeleVendorId) << "the filled map is kept";
    // Two queries for three commands: the one that found nothing and the one that filled the map.
    EXPECT_EQ(QueriesOf(kSensorAttrInfo), 2u);
}

struct OisFileCase {
    const char* name;
    std::string content;
    int expectedVendorId;
};

void PrintTo(const OisFileCase& row, std::ostream* os)
{
    *os << row.name;
}

class EISOisFileTest : public EISOffsetTest, public testing::WithParamInterface<OisFileCase> {};

TEST_P(EISOisFileTest, VendorIdIsTheDecimalTextOfOneShortRead)
{
    const OisFileCase& row = GetParam();
    // Replaces the file SetUp wrote. Camera 0 has role 0, so the command reads this one.
    m_sysfs.Write(kOisMainFile, row.content);
    SetFourCameras();
    Initialize();
    Result(0);
    EXPECT_EQ(LastOisVendorId(), row.expectedVendorId);
}

// A text that does not start with a number gives 0, not the -1 of an unknown id, and values beyond
// int stop at its limits. The last case holds 31 characters, 29 zeros and "12": the first 30 end
// in "1", so the id is 1, where reading the whole file would give 12.
INSTANTIATE_TEST_SUITE_P(
    Contents, EISOisFileTest,
    testing::Values(OisFileCase{"DigitsAndNewline", "12\n", 12}, OisFileCase{"OnlyLetters", "abc", 0},
                    OisFileCase{"Empty", "", 0}, OisFileCase{"LeadingBlanksAndSign", " \t-7x", -7},
                    // 30 bytes with no NUL among them: the read stays inside its buffer.
                    OisFileCase{"ThirtyDigitsSaturate", std::string(30, '9'), INT_MAX},
                    OisFileCase{"ThirtyDigitsSaturateNegative", "-" + std::string(29, '9'), INT_MIN},
                    OisFileCase{"OnlyThirtyBytesRead", std::string(29, '0') + "12", 1}),
    test_support::RowName());

TEST_F(EISOffsetTest, MissingOisFileLogsAndStillAsksForTheOffset)
{
    m_sysfs.Remove(kOisTeleFile);
    SetFourCameras();
    // The offset is registered for vendor -1. Getting 31 back proves that the lookup still ran and
    // carried the unknown id.
    host_standin::EisConfig::SetOisOffset(kSensorNames[2], kAccText, -1, 31);
    Initialize();
    LogCapture log;
    const EISOffsetPack pack = Result(2);
    EXPECT_THAT(log.MaskedLines(),
                testing::ElementsAre(testing::AllOf(
                    testing::Field(&host_standin::LogLine::priority, ANDROID_LOG_ERROR),
                    testing::Field(&host_standin::LogLine::tag, kTag),
                    testing::Field(&host_standin::LogLine::text, "operator()<line>: oisSensorPath is not exist"))));
    EXPECT_TRUE(pack.payload.oisOffsetValid);
    EXPECT_EQ(pack.payload.oisOffset, 31);
}

TEST_F(EISOffsetTest, AccelerometerTextIsTheFirstThirtyBytesOrEmpty)
{
    struct Case {
        const char* name;
        bool present;
        std::string content;
        std::string expected;
    };
    // "StopsAtNul" passes the length 8 because the string constructor would otherwise end at the
    // NUL itself and the file would lack the tail. 40 letters shrink to 30.
    const Case cases[] = {
        {"AsWritten", true, kAccText, kAccText},
        {"StopsAtNul", true, std::string("acc\0tail", 8), "acc"},
        {"CutAfterThirtyBytes", true, std::string(40, 'a'), std::string(30, 'a')},
        {"Missing", false, "", ""},
    };
    SetFourCameras();
    Initialize();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        if (row.present) {
            m_sysfs.Write(kAccInfoFile, row.content);
        } else {
            m_sysfs.Remove(kAccInfoFile);
        }
        // Clears the lookups of the previous case, so that exactly two remain to be checked.
        host_standin::EisConfig::Reset();
        LogCapture log;
        Result(0);
        const auto lookups = host_standin::EisConfig::Lookups();
        ASSERT_EQ(lookups.size(), 2u);
        // Other tests rely on this order: they take the sensor name from the first lookup and the
        // vendor id from the last.
        EXPECT_EQ(lookups[0].kind, LookupKind::S3d);
        EXPECT_EQ(lookups[0].accInfo, row.expected);
        EXPECT_EQ(lookups[1].kind, LookupKind::Ois);
        EXPECT_EQ(lookups[1].accInfo, row.expected);
        // A missing accelerometer file is silent, whereas a missing OIS file logs an error.
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(EISOffsetTest, ResultPackCarriesFlagsAndTheLastOffsetsWritten)
{
    SetFourCameras();
    host_standin::EisConfig::SetS3dOffset(kSensorNames[0], kAccText, 11);
    Initialize();
    EISOffsetPack pack = Result(0);
    EXPECT_TRUE(pack.payload.s3dOffsetValid);
    EXPECT_EQ(pack.payload.s3dOffset, 11);
    EXPECT_FALSE(pack.payload.oisOffsetValid);
    EXPECT_EQ(pack.payload.oisOffset, 0);
    // The request had type 1; the answer carries 0, the very type that the command refuses as
    // input.
    EXPECT_EQ(pack.m_paramType, 0);

    host_standin::EisConfig::SetOisOffset(kSensorNames[1], kAccText, kMainVendorId, 22);
    // Camera 1 has role 1 and so uses the main file's id 7, which matches the OIS offset just
    // configured. No S3D offset exists for its sensor, so that flag drops while the value 11 from
    // camera 0 remains; a reader must check the flag before the value.
    pack = Result(1);
    EXPECT_FALSE(pack.payload.s3dOffsetValid);
    EXPECT_EQ(pack.payload.s3dOffset, 11) << "an offset is never reset";
    EXPECT_TRUE(pack.payload.oisOffsetValid);
    EXPECT_EQ(pack.payload.oisOffset, 22);
    const auto lookups = host_standin::EisConfig::Lookups();
    ASSERT_EQ(lookups.size(), 4u);
    // Two commands made two lookups each, so index 2 is the first lookup of the second command.
    EXPECT_EQ(lookups[2].sensorName, kSensorNames[1]);
}

TEST_F(EISOffsetTest, EmptySensorNameGivesBothFlagsFalseWithoutAskingTheHost)
{
    SetFourCameras();
    host_standin::EisConfig::SetS3dOffset(kSensorNames[0], kAccText, 11);
    host_standin::EisConfig::SetOisOffset(kSensorNames[0], kAccText, kMainVendorId, 22);
    Initialize();
    // Leaves 11 and 22 behind in the utility, so the loop can show that the flags drop while the
    // values stay.
    ASSERT_TRUE(Result(0).payload.s3dOffsetValid);
    // The cast is needed because a bare nullptr has a type of its own and the list could not be
    // deduced as const char*.
    for (const char* pName : {"", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(pName == nullptr ? "null" : "empty");
        m_init->cameraInfo[0].pSensorName = pName;
        // Initialising the same utility again hands over the changed name without losing the
        // offsets from the first command.
        Initialize();
        host_standin::EisConfig::Reset();
        const EISOffsetPack pack = Result(0);
        EXPECT_FALSE(pack.payload.s3dOffsetValid);
        EXPECT_FALSE(pack.payload.oisOffsetValid);
        EXPECT_EQ(pack.payload.s3dOffset, 11);
        EXPECT_EQ(pack.payload.oisOffset, 22);
        EXPECT_TRUE(host_standin::EisConfig::Lookups().empty());
    }
}

TEST_F(EISOffsetTest, SensorCapsNamesThePrimarySensorOfOneLinkedCamera)
{
    struct Case {
        const char* name;
        uint32_t linkedCameras;
        uint32_t primary;
        bool capsPresent;
        uint32_t cameraIndex;
        std::string expectedName;
        size_t capsQueries;
    };
    // The caps name is used when one camera is linked and the requested index is the primary one.
    // Index 1 with primary 2 still queries the tag but takes its name from cameraInfo, and so does
    // a missing tag. With two linked cameras the tag is not queried.
    const Case cases[] = {
        {"OneLinkedCamera", 1, 2, true, 2, kCapsSensorName, 1},
        {"OneLinkedCameraOtherIndex", 1, 2, true, 1, kSensorNames[1], 1},
        {"OneLinkedCameraWithoutCaps", 1, 2, false, 2, kSensorNames[2], 1},
        {"TwoLinkedCameras", 2, 2, true, 2, kSensorNames[2], 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MetadataStore::Instance().Clear();
        if (row.capsPresent) {
            SetSensorCaps(kCapsSensorName);
        }
        // Drops the tag queries of the previous case; the count below is for this case alone.
        host_standin::NodeCallbacks::Reset();
        host_standin::EisConfig::Reset();
        m_utils = EISUtils::Create();
        m_init->m_numOfLinkedCameras = row.linkedCameras;
        m_init->m_primarySensorIdx = row.primary;
        Initialize();
        Result(row.cameraIndex);
        EXPECT_EQ(QueriesOf(kSensorCaps), row.capsQueries);
        const auto lookups = host_standin::EisConfig::Lookups();
        ASSERT_FALSE(lookups.empty());
        // The first lookup is the S3D one, and its sensor name shows which source won.
        EXPECT_EQ(lookups.front().sensorName, row.expectedName);
    }
}

// The sensor name of one request's "sensorCaps" lives with that request: the
// host frees it afterwards. A later request without the tag names the sensor as
// the initialisation record does, and nothing reads the freed text.
TEST_F(EISOffsetTest, SensorCapsNameIsNotKeptPastItsRequest)
{
    m_init->m_numOfLinkedCameras = 1;
    m_init->m_primarySensorIdx = 2;
    Initialize();
    auto requestName = std::make_unique<std::string>("request_one_sensor");
    SetSensorCaps(requestName->c_str());
    Result(2);
    // The second command runs as a request without the tag, so the name has to come from
    // cameraInfo.
    MetadataStore::Instance().Clear();
    // Overwrites the characters before freeing them, so a kept pointer would be unlikely to yield
    // the old name by chance.
    requestName->assign(requestName->size(), 'x');
    requestName.reset();
    host_standin::EisConfig::Reset();
    Result(2);
    const auto lookups = host_standin::EisConfig::Lookups();
    ASSERT_FALSE(lookups.empty());
    EXPECT_EQ(lookups.front().sensorName, kSensorNames[2]) << "a name read in an earlier request";
}

// A sysfs file the system refuses to open (here a link to itself) or to read (a
// folder) is a failure, not a missing file: an ERROR names the file and errno,
// and the command answers as without the file's text.
TEST_F(EISOffsetTest, RefusedSysfsReadsLogWhatFailed)
{
    // One row per file and way of failing. expectedLine carries the errno, because open and read
    // are reported separately.
    struct Case {
        const char* name;
        const char* path;
        bool folder;  // else a link to itself
        std::string expectedLine;
    };
    // A link to itself makes open fail with ELOOP. A folder can be opened for reading, so the
    // failure, EISDIR, comes from read.
    const Case cases[] = {
        {"AccelerometerOpenRefused", kAccInfoFile, false,
         std::string("ReadSysfsText<line>: cannot open ") + kAccInfoFile + ", errno " + std::to_string(ELOOP)},
        {"AccelerometerReadRefused", kAccInfoFile, true,
         std::string("ReadSysfsText<line>: cannot read ") + kAccInfoFile + ", errno " + std::to_string(EISDIR)},
        {"OisOpenRefused", kOisTeleFile, false,
         std::string("ReadSysfsText<line>: cannot open ") + kOisTeleFile + ", errno " + std::to_string(ELOOP)},
        {"OisReadRefused", kOisTeleFile, true,
         std::string("ReadSysfsText<line>: cannot read ") + kOisTeleFile + ", errno " + std::to_string(EISDIR)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Puts back the file the previous row replaced and clears the recorded lookups, of which
        // exactly two are expected below.
        SetUp();
        SetFourCameras();
        m_utils = EISUtils::Create();
        Initialize();
        const std::filesystem::path path = std::filesystem::path(m_sysfs.Directory()) / row.path;
        // The regular file from SetUp has to go first; neither a folder nor a link can be created
        // over it.
        std::filesystem::remove(path);
        if (row.folder) {
            std::filesystem::create_directory(path);
        } else {
            // The target is the bare file name. It resolves in the link's own folder and so leads
            // back to the link.
            std::filesystem::create_symlink(path.filename(), path);
        }
        LogCapture log;
        Result(2);
        EXPECT_THAT(log.MaskedLines(), testing::ElementsAre(testing::AllOf(
                                           testing::Field(&host_standin::LogLine::priority, ANDROID_LOG_ERROR),
                                           testing::Field(&host_standin::LogLine::tag, kTag),
                                           testing::Field(&host_standin::LogLine::text, row.expectedLine))));
        const auto lookups = host_standin::EisConfig::Lookups();
        ASSERT_EQ(lookups.size(), 2u);
        // Compares addresses, which works because the rows store the very pointer of the constant.
        const bool accelerometer = row.path == kAccInfoFile;
        // The two reads are independent: a refused accelerometer file leaves the vendor id 9
        // intact, and a refused OIS file leaves the accelerometer text intact.
        EXPECT_EQ(lookups[1].accInfo, accelerometer ? "" : kAccText);
        EXPECT_EQ(lookups[1].oisVendorId, accelerometer ? kTeleVendorId : -1);
        // SetUp writes through this path in the next round, which a folder or a looping link would
        // prevent.
        std::filesystem::remove(path);
    }
}

// A camera-id map that cannot be stored leaves the OIS vendor unknown for this
// command, with an ERROR saying why; the next command fills the map. One
// allocation is refused in turn until the refused one is the map's (the host's
// callbacks allocate too).
TEST_F(EISOffsetTest, RefusedCameraIdCacheLogsWhatFailed)
{
    constexpr char kRefusedMap[] = "CacheCameraId<line>: out of memory caching the camera ids of sensorAttrInfo";
    // Upper bound of the search. If a command comes to allocate more before it reaches the map,
    // this may have to grow.
    constexpr size_t kAllocationsCovered = 24;
    SetFourCameras();
    bool mapRefused = false;
    for (size_t successes = 0; successes < kAllocationsCovered && !mapRefused; ++successes) {
        SCOPED_TRACE(successes);
        m_utils = EISUtils::Create();
        Initialize();
        LogCapture log;
        {
            // Lets the given number of allocations through, refuses one and allows the rest, so
            // the command can go on after the failure.
            test_support::AllocationFailure failure(successes, 1);
            // Uses Offset, since Result would demand an answer even when the refused allocation
            // belongs to something else.
            Offset(2);
        }
        // Counted after the refusal has ended, so the check itself can allocate. The loop stops
        // once this message is found.
        mapRefused = log.Count(ANDROID_LOG_ERROR, kTag, kRefusedMap) == 1;
        if (mapRefused) {
            EXPECT_EQ(LastOisVendorId(), -1);
            // The same utility is asked again with memory available; 9 instead of -1 shows that
            // the failed attempt did not mark the map as filled.
            Result(2);
            EXPECT_EQ(LastOisVendorId(), kTeleVendorId);
        }
    }
    // Without this check the test would pass even if the sweep had not once hit the map's
    // allocation.
    EXPECT_TRUE(mapRefused) << "no refused allocation was the camera-id map's";
}

TEST_F(EISOffsetTest, RejectedPacksLeaveOutAndAskNothing)
{
    struct Case {
        const char* name;
        bool nullPack;
        uint32_t cameraIndex;
        int32_t paramType;
        const char* message;
    };
    // Indices 0 to 3 are accepted, so 4 is the first one refused. UINT32_MAX has to be printed
    // unsigned, not as -1.
    const Case cases[] = {
        {"NullPack", true, 0, 1, "GetOffset<line>: nullptr handle for pExInParamPack"},
        {"AnswerPackType", false, 0, 0, "GetOffset<line>: invalid m_paramType"},
        {"UnknownPackType", false, 0, 2, "GetOffset<line>: invalid m_paramType"},
        {"CameraIndexFour", false, 4, 1, "GetOffset<line>: invalid camera index 4"},
        {"CameraIndexMax", false, UINT32_MAX, 1, "GetOffset<line>: invalid camera index 4294967295"},
    };
    SetFourCameras();
    Initialize();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        void* out = &m_untouched;
        // Offset builds a pack of its own, so the null case calls ExecuteCmd directly.
        if (row.nullPack) {
            m_utils->ExecuteCmd(nullptr, out, EISUtils::CMD_GET_OFFSET);
        } else {
            out = Offset(row.cameraIndex, row.paramType);
        }
        EXPECT_EQ(out, &m_untouched);
        EXPECT_THAT(log.MaskedLines(), testing::ElementsAre(testing::AllOf(
                                           testing::Field(&host_standin::LogLine::priority, ANDROID_LOG_ERROR),
                                           testing::Field(&host_standin::LogLine::tag, kTag),
                                           testing::Field(&host_standin::LogLine::text, row.message))));
        // The list is not reset between rows, so it staying empty covers the earlier rows as well.
        EXPECT_TRUE(host_standin::EisConfig::Lookups().empty());
    }
}

TEST_F(EISOffsetTest, NullPackStillFillsTheCameraIdMap)
{
    SetFourCameras();
    Initialize();
    void* out = &m_untouched;
    // The map is filled before the pack is checked, so even this rejected command reads the tag.
    m_utils->ExecuteCmd(nullptr, out, EISUtils::CMD_GET_OFFSET);
    EXPECT_EQ(QueriesOf(kSensorAttrInfo), 1u);
    // With the tag gone, the next command can know camera 2's role just from the map the rejected
    // one filled.
    MetadataStore::Instance().Clear();
    Result(2);
    EXPECT_EQ(LastOisVendorId(), kTeleVendorId);
}

TEST_F(EISOffsetTest, PrimarySensorIndexOutOfRangeIsRejected)
{
    SetFourCameras();
    SetSensorCaps(kCapsSensorName);
    m_init->m_numOfLinkedCameras = 1;
    // One past the last valid index. One linked camera is set as well, since otherwise
    // "sensorCaps" would not be considered anyway.
    m_init->m_primarySensorIdx = 4;
    Initialize();
    LogCapture log;
    // A bad primary index does not reject the command: it skips "sensorCaps" and goes on with the
    // name from cameraInfo.
    Result(0);
    EXPECT_EQ(log.Count(ANDROID_LOG_ERROR, kTag, "GetOffset<line>: invalid m_primarySensorIdx 4"), 1u);
    EXPECT_EQ(QueriesOf(kSensorCaps), 0u);
    const auto lookups = host_standin::EisConfig::Lookups();
    ASSERT_FALSE(lookups.empty());
    EXPECT_EQ(lookups.front().sensorName, kSensorNames[0]);
}

TEST_F(EISOffsetTest, FailingTagBaseQueryCountsTheTagAsAbsent)
{
    SetFourCameras();
    host_standin::VendorTagRegistry::Instance().SetLookupFails(kCapabilities, kSensorAttrInfo, true);
    Initialize();
    LogCapture log;
    Result(2);
    // The switch sits in a process-wide registry that SetUp does not reset, so it goes back before
    // the checks and cannot affect later tests.
    host_standin::VendorTagRegistry::Instance().SetLookupFails(kCapabilities, kSensorAttrInfo, false);
    EXPECT_EQ(log.Count(ANDROID_LOG_ERROR, kTag,
                        "GetMetadataValue<line>: get com.quorvia.device.capabilities.sensorAttrInfo tagBase.tagid 0 "
                        "failed."),
              1u);
    EXPECT_EQ(LastOisVendorId(), -1);
    // Without a tag id there is nothing to ask for, so GetMetadata is not called at all. Two
    // cameras are linked, so "sensorCaps" causes no call either.
    EXPECT_EQ(host_standin::NodeCallbacks::GetMetadataCalls(), 0u);
}

// Before InitializeCmd the node-callback table is empty: no callback is called,
// the capability tag counts as absent and the name is empty.
TEST_F(EISOffsetTest, OffsetBeforeInitializeCallsNoCallback)
{
    SetFourCameras();
    LogCapture log;
    // The command still answers, with both flags false, so a caller gets a pack even this early.
    const EISOffsetPack pack = Result(0);
    EXPECT_FALSE(pack.payload.s3dOffsetValid);
    EXPECT_FALSE(pack.payload.oisOffsetValid);
    EXPECT_EQ(log.Count(ANDROID_LOG_ERROR, kTag,
                        "GetMetadataValue<line>: get com.quorvia.device.capabilities.sensorAttrInfo tagBase.tagid 0 "
                        "failed."),
              1u);
    EXPECT_TRUE(host_standin::NodeCallbacks::QueriedTags().empty());
    EXPECT_TRUE(host_standin::EisConfig::Lookups().empty());
}

// The command pack and the two metadata values sit at the end of guarded
// buffers: a read past their last byte faults.
TEST_F(EISOffsetTest, HostValuesAreReadWithinTheirSize)
{
    test_support::GuardPageBuffer attrInfo(kSensorAttrRecords * sizeof(EISSensorAttrInfo));
    EISSensorAttrInfo tele{};
    tele.valid = 1;
    tele.physicalRole = 2;
    tele.cameraId = 2;
    // The single valid record is the last one, so finding camera 2 requires reading right up to
    // the guard page.
    std::memcpy(static_cast<uint8_t*>(attrInfo.data()) + 9 * sizeof(EISSensorAttrInfo), &tele, sizeof(tele));
    test_support::GuardPageBuffer sensorCaps(sizeof(EISSensorCapsHead));
    const char* pCapsName = kCapsSensorName;
    std::memcpy(static_cast<uint8_t*>(sensorCaps.data()) + offsetof(EISSensorCapsHead, pSensorName), &pCapsName,
                sizeof(pCapsName));
    // The stand-in's store copies values, so GetMetadata is pointed at the guarded ones.
    m_init->nodeCallbacks.GetMetadata = [](QxNimb::Platform::Utils::EISMetadataRequest* pRequest) {
        // The command asks for two tags through the same callback; the id tells them apart, and an
        // id other than that of sensorAttrInfo gets the caps value.
        const uint32_t attrId = host_standin::VendorTagRegistry::Instance().Id(kCapabilities, kSensorAttrInfo);
        pRequest->pTagData->pData = *pRequest->pTagList == attrId ? g_attrInfo : g_sensorCaps;
        return 0;
    };
    g_attrInfo = attrInfo.data();
    g_sensorCaps = sensorCaps.data();
    // One linked camera with primary index 2 makes the command for camera 2 read both guarded
    // values.
    m_init->m_numOfLinkedCameras = 1;
    m_init->m_primarySensorIdx = 2;
    Initialize();
    test_support::GuardPaged<EISOffsetCommandPack> pack(EISOffsetCommandPack{2, 1});
    void* out = nullptr;
    m_utils->ExecuteCmd(pack.get(), out, EISUtils::CMD_GET_OFFSET);
    ASSERT_NE(out, nullptr);
    const auto lookups = host_standin::EisConfig::Lookups();
    ASSERT_EQ(lookups.size(), 2u);
    EXPECT_EQ(lookups[0].sensorName, kCapsSensorName);
    EXPECT_EQ(lookups[1].oisVendorId, kTeleVendorId);
}

// Every allocation of one offset command is refused in turn: nothing throws, and
// the next command finds the full camera-id map (never a partial one) and the
// camera's offsets.
TEST_F(EISOffsetTest, RefusedAllocationsLeaveAUsableObject)
{
    // 40 characters exceed the buffer that common std::string implementations keep inside the
    // object, so copies of the name allocate and join the sweep.
    const std::string longName(40, 's');
    m_init->cameraInfo[2].pSensorName = longName.c_str();
    host_standin::EisConfig::SetS3dOffset(longName, kAccText, 8);
    SetFourCameras();
    constexpr size_t kAllocationsCovered = 24;
    size_t lastRefused = 0;
    for (size_t successes = 0; successes < kAllocationsCovered; ++successes) {
        SCOPED_TRACE(successes);
        m_utils = EISUtils::Create();
        Initialize();
        {
            test_support::AllocationFailure failure(successes);
            EISOffsetCommandPack pack{2, 1};
            void* out = nullptr;
            EXPECT_NO_THROW(m_utils->ExecuteCmd(&pack, out, EISUtils::CMD_GET_OFFSET));
            // Read while the failure object still exists; the value of the last round is checked
            // after the loop.
            lastRefused = failure.Refused();
        }
        // Runs with allocation restored on the same utility, so a half-filled map or another
        // leftover of the refused command would show here.
        const EISOffsetPack result = Result(2);
        EXPECT_EQ(LastOisVendorId(), kTeleVendorId);
        EXPECT_TRUE(result.payload.s3dOffsetValid);
    }
    // The last round lets 23 allocations through. No refusal there means that the command needs at
    // most 23, so the earlier rounds reached each of them.
    EXPECT_EQ(lastRefused, 0u) << "the sweep reaches a command that allocates no more";
}

TEST_F(EISOffsetTest, RegistryHandsBackThePackOwnedByTheUtility)
{
    constexpr unsigned long kInstance = 0xE151;
    SetFourCameras();
    host_standin::EisConfig::SetS3dOffset(kSensorNames[2], kAccText, -5);
    auto* registry = QxNimb::Platform::PlatformAdapter::GetInstance()->GetCommonUtils();
    // The registry creates its own utility for this instance; m_utils takes no part in this test.
    registry->Initialize(m_init.get(), QxNimb::Platform::Utils::UTILS_TYPE_EIS, kInstance);
    EISOffsetCommandPack input{2, 1};
    void* first = nullptr;
    registry->Execute(&input, first, QxNimb::Platform::Utils::UTILS_TYPE_EIS, EISUtils::CMD_GET_OFFSET, kInstance);
    void* second = nullptr;
    registry->Execute(&input, second, QxNimb::Platform::Utils::UTILS_TYPE_EIS, EISUtils::CMD_GET_OFFSET, kInstance);
    ASSERT_NE(first, nullptr);
    // Both commands return the same address: the pack belongs to the utility, is rewritten by the
    // next command and must not be freed by the caller.
    EXPECT_EQ(first, second);
    const auto* pack = static_cast<const EISOffsetPack*>(first);
    EXPECT_TRUE(pack->payload.s3dOffsetValid);
    EXPECT_EQ(pack->payload.s3dOffset, -5);
    EXPECT_EQ(pack->m_paramType, 0);
    // Comes last because the pack lives inside the utility: once the registry drops its reference,
    // first and second may no longer be read.
    registry->UnInitialize(QxNimb::Platform::Utils::UTILS_TYPE_EIS, kInstance);
}

}  // namespace
