// GPS coordinates (8), GPS date and time stamps (9), the GPS switch (10) and the
// capture date and time (2).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "host_standin/VendorTagRegistry.h"
#include "platform_adapter/utils/JPEG/CamxDateTime.h"
#include "platform_adapter/utils/JPEG/HostExifParams.h"
#include "platform_adapter/utils/JPEG/JPEGMetadataRecords.h"
#include "platform_adapter/utils/JPEG/JPEGParams.h"
#include "tests/support/JpegSession.h"

namespace {

using QxNimb::Platform::Utils::CaptureTimeInfo;
using QxNimb::Platform::Utils::EXIF_TYPE_ASCII;
using QxNimb::Platform::Utils::EXIF_TYPE_RATIONAL;
using QxNimb::Platform::Utils::GpsCoordinateSetters;
using QxNimb::Platform::Utils::HostExifParams;
using QxNimb::Platform::Utils::JPEGUtils;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

// RecordingSetters fills this record by position, so the order latitude, longitude, altitude is
// part of its contract. The third setter must start at exactly twice the size of one, which leaves
// no room for padding or another member between them.
TEST(GpsCoordinateSettersLayout, LatitudeLongitudeAltitude)
{
    GpsCoordinateSetters setters;
    const auto* base = reinterpret_cast<const char*>(&setters);
    const ptrdiff_t size = sizeof(setters.setLatitude);
    EXPECT_EQ(reinterpret_cast<const char*>(&setters.setLatitude) - base, 0);
    EXPECT_EQ(reinterpret_cast<const char*>(&setters.setLongitude) - base, size);
    EXPECT_EQ(reinterpret_cast<const char*>(&setters.setAltitude) - base, 2 * size);
}

// Initialises the utility before each test, so a command that writes nothing was stopped by its
// own checks and not by a lack of callables.
class JpegGpsTest : public test_support::JpegSession {
protected:
    void SetUp() override { Initialize(); }

    // Setters that append "name=value" to m_calls.
    GpsCoordinateSetters RecordingSetters()
    {
        // The setters hold a pointer to the fixture and must not outlive it. std::to_string prints
        // six decimals, so a latitude of 1.5 is recorded as "lat=1.500000".
        auto record = [this](const char* name) {
            return [this, name](double value) { m_calls.push_back(std::string(name) + "=" + std::to_string(value)); };
        };
        return GpsCoordinateSetters{record("lat"), record("lon"), record("alt")};
    }

    std::vector<std::string> m_calls;
};

TEST_F(JpegGpsTest, CoordinatesFromTheRequestAreCopiedAndPassedOn)
{
    SetTag<int32_t>("cameraSceneMode", 79);
    const double request[3] = {1.5, -2.25, 100.0};
    host_standin::MetadataStore::Instance().SetVendor(host_standin::Scope::Request, test_support::kCaptureSection,
                                                      "jpegGpsCoordinates", request, sizeof(request));
    // The nines differ from all the request's values, so each element shows whether the copy
    // reached it.
    double coordinates[3] = {9, 9, 9};
    GpsCoordinateSetters setters = RecordingSetters();
    Execute(JPEGUtils::CMD_UPDATE_GPS_COORDINATES, coordinates, &setters);
    EXPECT_THAT(coordinates, ElementsAre(1.5, -2.25, 100.0));
    EXPECT_THAT(m_calls, ElementsAre("lat=1.500000", "lon=-2.250000", "alt=100.000000"));
    EXPECT_THAT(JpegLog(), ElementsAre("I GetCameraSceneMode<line>: CameraSceneMode 79"));
}

TEST_F(JpegGpsTest, AbsentCoordinatesWarnAndPassTheCallersValuesSkippingEmptySetters)
{
    SetTag<int32_t>("cameraSceneMode", 72);
    double coordinates[3] = {10, 20, 30};
    GpsCoordinateSetters setters = RecordingSetters();
    // One empty setter must not end the sequence: latitude comes before it and altitude after it,
    // and both still have to arrive.
    setters.setLongitude = nullptr;
    Execute(JPEGUtils::CMD_UPDATE_GPS_COORDINATES, coordinates, &setters);
    // Without the tag the array serves as input: its 10 and 30 go to the setters and nothing is
    // written back.
    EXPECT_THAT(coordinates, ElementsAre(10, 20, 30));
    EXPECT_THAT(m_calls, ElementsAre("lat=10.000000", "alt=30.000000"));
    EXPECT_THAT(JpegLog(),
                ElementsAre("I GetCameraSceneMode<line>: CameraSceneMode 72",
                            "W UpdatetEXIFGPSCoordinates<line>: jpegGpsCoordinates is null So not updating this data "
                            "in Exif"));
}

TEST_F(JpegGpsTest, OtherScenesWriteNothing)
{
    // Both GPS tags are set below, so the scene mode is the only reason for the commands to write
    // nothing. Modes 79 and 72 let them through in the other tests.
    SetTag<int32_t>("cameraSceneMode", 5);
    SetTag<int64_t>("jpegGpsTimestamp", 1709812345);
    const double request[3] = {1, 2, 3};
    host_standin::MetadataStore::Instance().SetVendor(host_standin::Scope::Request, test_support::kCaptureSection,
                                                      "jpegGpsCoordinates", request, sizeof(request));
    double coordinates[3] = {7, 8, 9};
    GpsCoordinateSetters setters = RecordingSetters();
    Execute(JPEGUtils::CMD_UPDATE_GPS_COORDINATES, coordinates, &setters);
    HostExifParams exif{};
    Execute(JPEGUtils::CMD_UPDATE_GPS_DATE_TIME_STAMP, &exif);
    EXPECT_THAT(coordinates, ElementsAre(7, 8, 9));
    EXPECT_THAT(m_calls, IsEmpty());
    EXPECT_EQ(exif.gpsTimestamp, 0);
    EXPECT_THAT(Tags(), IsEmpty());
    // Each of the two commands reads the scene mode for itself, hence the same message twice.
    EXPECT_THAT(JpegLog(), ElementsAre("I GetCameraSceneMode<line>: CameraSceneMode 5",
                                       "I GetCameraSceneMode<line>: CameraSceneMode 5"));
}

TEST_F(JpegGpsTest, StampsAreTheUtcDateAndTimeOfTheTimestamp)
{
    struct Row {
        int64_t timestamp;
        const char* date;
        uint32_t hour;
        uint32_t minute;
        uint32_t second;
    };
    // Worked example: 1709812345 is 42745 seconds after the midnight of the row above, and 42745 =
    // 11 x 3600 + 52 x 60 + 25, giving 11:52:25. Timestamp 0 is a valid time and not a sign of
    // absence, and -1 falls one second before 1970.
    const Row rows[] = {
        {0, "1970:01:01", 0, 0, 0},
        {1709769600, "2024:03:07", 0, 0, 0},
        {1709812345, "2024:03:07", 11, 52, 25},
        {-1, "1969:12:31", 23, 59, 59},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.timestamp);
        ResetRequest();
        SetTag<int32_t>("cameraSceneMode", 79);
        SetTag<int64_t>("jpegGpsTimestamp", row.timestamp);
        HostExifParams exif{};
        // A starting value that no row uses proves that the timestamp is stored even when it is 0.
        exif.gpsTimestamp = 42;
        Execute(JPEGUtils::CMD_UPDATE_GPS_DATE_TIME_STAMP, &exif);
        EXPECT_EQ(exif.gpsTimestamp, row.timestamp);
        const auto tags = Tags();
        // Fatal on purpose, since the checks below index both tags.
        ASSERT_EQ(tags.size(), 2u);
        // The count of 11 is the ten characters of the date plus the terminating zero.
        test_support::ExpectTagHeader(tags[0], 0x001D001Du, EXIF_TYPE_ASCII, 1, 11u);
        EXPECT_EQ(tags[0].Text(), row.date);
        test_support::ExpectTagHeader(tags[1], 0x00070007u, EXIF_TYPE_RATIONAL, 1, 3u);
        // Hour, minute and second are whole numbers, each written as a fraction over 1.
        EXPECT_THAT(tags[1].Rationals(), ElementsAre(Pair(row.hour, 1u), Pair(row.minute, 1u), Pair(row.second, 1u)));
    }
}

TEST_F(JpegGpsTest, UnconvertibleOrAbsentTimestampWritesNoTag)
{
    SetTag<int32_t>("cameraSceneMode", 72);
    HostExifParams exif{};
    Execute(JPEGUtils::CMD_UPDATE_GPS_DATE_TIME_STAMP, &exif);
    EXPECT_EQ(exif.gpsTimestamp, 0);

    // As seconds this lies hundreds of billions of years ahead, and such a year does not fit the
    // int of a struct tm, so no calendar date can be formed.
    const int64_t beyondCalendar = std::numeric_limits<int64_t>::max();
    SetTag<int64_t>("jpegGpsTimestamp", beyondCalendar);
    Execute(JPEGUtils::CMD_UPDATE_GPS_DATE_TIME_STAMP, &exif);
    // The record receives the raw timestamp although the conversion fails; only the tags are left
    // out.
    EXPECT_EQ(exif.gpsTimestamp, beyondCalendar);
    EXPECT_THAT(Tags(), IsEmpty());
}

TEST_F(JpegGpsTest, GpsSwitchIsTheLowByteOfTheTag)
{
    struct Row {
        const char* name;
        bool present;
        int32_t stored;
        uint8_t expected;
    };
    // The stored value is cut to its low byte, not tested for being non-zero: 0x1202 gives 0x02. A
    // stored 1 comes out as 1, without inversion.
    const Row rows[] = {
        {"absent", false, 0, 0},
        {"disabled", true, 1, 1},
        {"low byte only", true, 0x1202, 0x02},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetRequest();
        if (row.present) {
            SetTag<int32_t>("zrGpsDisabled", row.stored);
        }
        // No row expects 0xEE, so the absent row proves that 0 is actively written.
        uint8_t enable = 0xEE;
        Execute(JPEGUtils::CMD_GET_GPS_ENABLE, &enable);
        EXPECT_EQ(enable, row.expected);
    }
}

// The capture time in a fixed time zone, set for the test and restored after it.
class JpegDateTimeTest : public test_support::JpegSession {
protected:
    void SetUp() override { Initialize(); }
    void TearDown() override
    {
        // The environment belongs to the whole process, so a zone left here would reach the tests
        // that follow.
        unsetenv("TZ");
        tzset();
    }
    static void UseZone(const char* zone)
    {
        // The 1 overwrites an earlier zone, which the table test needs as it changes zone for each
        // row. tzset makes the C library read the variable again, which localtime_r need not do by
        // itself.
        setenv("TZ", zone, 1);
        tzset();
    }
    void SetCaptureTime(int64_t ms)
    {
        CaptureTimeInfo info{};
        info.captureTimeMs = ms;
        // The tag carries the whole record, not a bare number of milliseconds.
        SetTag<CaptureTimeInfo>("capture_time_info", info);
    }
};

TEST_F(JpegDateTimeTest, CaptureTimeBecomesLocalCalendarTime)
{
    struct Row {
        const char* zone;
        int64_t ms;
        CamxDateTime expected;
        const char* message;
    };
    // The fields follow struct tm: months count from 0, years from 1900 and days of the year from
    // 0. POSIX zone strings reverse the sign, so JST-9 is nine hours ahead of UTC and 22:13:20
    // becomes 07:13:20 on the next day. In the last row -1500 ms splits towards zero into -1
    // second and -500 ms. The message pads the microseconds to six digits, so 5000 reads 005000.
    const Row rows[] = {
        // 2023-11-14 22:13:20.123 UTC
        {"JST-9",
         1700000000123,
         {-7, 123000, 20, 13, 7, 15, 10, 123, 3, 318, 0, 32400},
         "D MillisecondConversionDateTime<line>: pDateTime->microseconds 123000"},
        // 2024-07-01 12:00:00.005 UTC, in summer time
        {"CET-1CEST,M3.5.0,M10.5.0/3",
         1719835200005,
         {-7, 5000, 0, 0, 14, 1, 6, 124, 1, 182, 1, 7200},
         "D MillisecondConversionDateTime<line>: pDateTime->microseconds 005000"},
        // 1969-12-31 23:59:59 UTC: the microseconds keep the sign of the capture time
        {"UTC0",
         -1500,
         {-7, -500000, 59, 59, 23, 31, 11, 69, 3, 364, 0, 0},
         "D MillisecondConversionDateTime<line>: pDateTime->microseconds -500000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.zone);
        ResetRequest();
        UseZone(row.zone);
        SetCaptureTime(row.ms);
        CamxDateTime dateTime{};
        // The conversion must leave this field alone; the expected records carry the same -7.
        dateTime.hostField0 = -7;
        Execute(JPEGUtils::CMD_UPDATE_DATE_TIME, &dateTime);
        // Comparing the bytes of the whole record also catches a write to a field that should stay
        // untouched. A failure says nothing about which field differs, so the fields are printed.
        EXPECT_EQ(std::memcmp(&dateTime, &row.expected, sizeof(dateTime)), 0)
            << dateTime.year << "-" << dateTime.month << "-" << dateTime.dayOfMonth << " " << dateTime.hours << ":"
            << dateTime.minutes << ":" << dateTime.seconds << " us " << dateTime.microseconds << " wday "
            << dateTime.weekday << " yday " << dateTime.dayOfYear << " dst " << dateTime.daylightSaving << " off "
            << dateTime.utcOffset;
        EXPECT_THAT(JpegLog(), ElementsAre(row.message));
    }
}

TEST_F(JpegDateTimeTest, AbsentTagOrRecordChangesNothing)
{
    UseZone("UTC0");
    CamxDateTime dateTime{};
    dateTime.microseconds = 777;
    Execute(JPEGUtils::CMD_UPDATE_DATE_TIME, &dateTime);
    EXPECT_EQ(dateTime.microseconds, 777);
    EXPECT_THAT(JpegLog(), IsEmpty());

    // Called directly because the command rejects a null value1 with its own message before the
    // conversion is reached.
    Utils()->MillisecondConversionDateTime(nullptr, 0);
    EXPECT_THAT(JpegLog(), ElementsAre("D MillisecondConversionDateTime<line>: pDateTime is nullptr"));
}

TEST_F(JpegDateTimeTest, LargestCaptureTimeConvertsWithoutOverflow)
{
    UseZone("UTC0");
    // ms x 1000 does not fit in 64 bits; the microseconds are formed without it.
    SetCaptureTime(std::numeric_limits<int64_t>::max());
    CamxDateTime dateTime{};
    Execute(JPEGUtils::CMD_UPDATE_DATE_TIME, &dateTime);
    // The largest value ends in 807, so the remainder after whole seconds is 807 ms, or 807000
    // microseconds. The seconds give a year of about 292 million, which still fits an int.
    EXPECT_EQ(dateTime.microseconds, 807000);
    EXPECT_THAT(JpegLog(), ElementsAre("D MillisecondConversionDateTime<line>: pDateTime->microseconds 807000"));
}

}  // namespace
