/*
 * Plays one still capture through the JPEG utility and writes the resulting file. The parser fills
 * a HostCapture; Run copies it into locals, lets the commands change them in turn, and compares
 * the two to list corrections. EXIF tags take a second path: JpegSettings::Make binds a recorder
 * into the utility's init parameters, and Run reads the tags from that recorder. Run therefore
 * needs a context.init that points to a JpegSettings.
 */
#include "tools/pa_sim/JpegCaptureCommand.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "host_standin/ExifRecorder.h"
#include "host_standin/MetadataStore.h"
#include "platform_adapter/utils/JPEG/CamxDateTime.h"
#include "platform_adapter/utils/JPEG/HostExifParams.h"
#include "platform_adapter/utils/JPEG/JPEGParams.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"
#include "tools/pa_sim/CaptureExif.h"
#include "tools/pa_sim/ExifMeaning.h"
#include "tools/pa_sim/ExifReadBack.h"
#include "tools/pa_sim/FieldReaders.h"
#include "tools/pa_sim/JpegFile.h"
#include "tools/pa_sim/MetadataReads.h"
#include "tools/pa_sim/TextFormat.h"

namespace pa_sim {

namespace {

using QxNimb::Platform::Utils::GpsCoordinateSetters;
using QxNimb::Platform::Utils::HostExifParams;
using QxNimb::Platform::Utils::JPEGCmdParams;
using QxNimb::Platform::Utils::JPEGInitParams;
using QxNimb::Platform::Utils::JPEGUtils;
using QxNimb::Platform::Utils::UTILS_TYPE_JPEG;

constexpr size_t kGpsValues = 3;
// CamxDateTime is filled here with years from 1900 and months from 0, as in struct tm: January
// 2024 is year 124, month 0.
constexpr int kTmBaseYear = 1900;

class JpegSettings : public InitRecipe {
public:
    // Each call builds new parameters around the same recorder, so utilities made from one recipe
    // record into one list.
    std::shared_ptr<void> Make() const override
    {
        return std::make_shared<JPEGInitParams>(
            JPEGInitParams{m_recorder.Callable(), RecordingReads(host_standin::MakeGetDataList())});
    }

    // Const, yet it returns a mutable reference: Run reaches the recipe through a const pointer
    // and still has to clear the list.
    host_standin::ExifRecorder& Recorder() const { return m_recorder; }

private:
    // Copies share one record list, so the callable handed out keeps recording here.
    mutable host_standin::ExifRecorder m_recorder;
};

// The host's values for one capture, as the scenario gives them.
struct HostCapture {
    // The initial values of these members are also the scenario's defaults, since the parser
    // passes them as fallbacks.
    int32_t iso = 100;
    float fNumber = 1.8F;
    float focalLength = 5.0F;
    // Numerator, then denominator: 0/10 here and 1/100 for the exposure time.
    int32_t exposureBias[2] = {0, 10};
    int32_t exposureTime[2] = {1, 100};
    uint8_t flashMode = 0;
    uint8_t flashState = 0;
    uint8_t aeMode = 1;
    uint8_t whiteBalanceMode = 1;
    // Empty is not the same as three zeros: the commands see zeros in both cases, but without a
    // position the inputs list none and the file has none of the host's to fall back on.
    std::optional<std::vector<double>> gps;
    int64_t gpsTimestamp = 0;
    // Holds text that ParseDateTime accepts; Run relies on this and does not check the result when
    // it parses again.
    std::string dateTime = "2024:01:01 12:00:00";
    bool burst = false;
};

// "YYYY:MM:DD HH:MM:SS" <-> the host's broken-down time.
bool ParseDateTime(const std::string& text, CamxDateTime& out)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // Exactly six conversions means the text ended after the seconds. The seventh, %c, catches
    // anything behind them, so "2024:01:01 12:00:00Z" yields 7 and is refused. Single digits pass,
    // as in "2024:1:1 1:2:3", and a second of 60 is let through, as for a leap second.
    if (std::sscanf(text.c_str(), "%4d:%2d:%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second, &tail) !=
            6 ||
        month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
        return false;
    }
    // Puts the fields that the text does not carry, such as the microseconds, back to their
    // initial values.
    out = CamxDateTime{};
    out.year = year - kTmBaseYear;
    out.month = month - 1;
    out.dayOfMonth = day;
    out.hours = hour;
    out.minutes = minute;
    out.seconds = second;
    return true;
}

std::string FormatDateTime(const CamxDateTime& value)
{
    // The fields may come back from the utility with any value, and clamping keeps each within its
    // printed width, so the text always has 19 characters. A stored month of 12 becomes 13 and
    // prints as 12. Working in 64 bits keeps the additions of 1900 and 1 from overflowing.
    const auto clamp = [](int64_t v, int64_t low, int64_t high) { return v < low ? low : v > high ? high : v; };
    char text[32];
    std::snprintf(
        text, sizeof(text), "%04lld:%02lld:%02lld %02lld:%02lld:%02lld",
        static_cast<long long>(clamp(int64_t(value.year) + kTmBaseYear, 0, 9999)),
        static_cast<long long>(clamp(int64_t(value.month) + 1, 1, 12)),
        static_cast<long long>(clamp(value.dayOfMonth, 1, 31)), static_cast<long long>(clamp(value.hours, 0, 23)),
        static_cast<long long>(clamp(value.minutes, 0, 59)), static_cast<long long>(clamp(value.seconds, 0, 60)));
    return text;
}

class JpegCaptureCommand : public SimCommand {
public:
    explicit JpegCaptureCommand(HostCapture host) : m_host(std::move(host)) {}

    int UtilityType() const override { return UTILS_TYPE_JPEG; }

    // The steps build on each other: the commands have to finish before changes are noted, the
    // recorded tags must be collected and marked before the file is built, and the file must exist
    // before its EXIF is read back.
    void Run(CommandContext& context, CommandRecord& record) override
    {
        const HostCapture& in = m_host;
        record.inputs = {{"iso", in.iso},
                         {"fNumber", ShortFloat(in.fNumber)},
                         {"focalLength", ShortFloat(in.focalLength)},
                         {"exposureBias", {in.exposureBias[0], in.exposureBias[1]}},
                         {"exposureTime", {in.exposureTime[0], in.exposureTime[1]}},
                         {"flash", {{"mode", in.flashMode}, {"state", in.flashState}, {"aeMode", in.aeMode}}},
                         {"whiteBalanceMode", in.whiteBalanceMode},
                         {"gpsTimestamp", in.gpsTimestamp},
                         {"dateTime", in.dateTime},
                         {"burst", in.burst}};
        if (in.gps) {
            record.inputs["gps"] = *in.gps;
        }
        host_standin::ExifRecorder& recorder = static_cast<const JpegSettings*>(context.init)->Recorder();
        // The recorder lives as long as the settings, so without this the tags of an earlier
        // capture would be reported again.
        recorder.Clear();

        // The host's own values, which the commands correct in place.
        int32_t sensorIso = in.iso;
        // The ISO command takes two targets of different width. Both start from the same input and
        // are noted separately; this one goes into the file.
        int64_t jpegIso = in.iso;
        float fNumber = in.fNumber;
        float focalLength = in.focalLength;
        int32_t exposureBias[2] = {in.exposureBias[0], in.exposureBias[1]};
        int32_t exposureTime[2] = {in.exposureTime[0], in.exposureTime[1]};
        // Shared by the white-balance, flash and GPS time commands, so a later one sees what an
        // earlier one changed.
        HostExifParams exif{};
        exif.flashMode = in.flashMode;
        exif.flashState = in.flashState;
        exif.aeMode = in.aeMode;
        exif.whiteBalanceMode = in.whiteBalanceMode;
        exif.gpsTimestamp = in.gpsTimestamp;
        uint16_t flash = 0;
        // Stays at zero without a position; the coordinates command runs on it all the same.
        double gps[kGpsValues] = {};
        if (in.gps) {
            std::copy(in.gps->begin(), in.gps->end(), gps);
        }
        // What the library hands to the host's receivers: latitude, longitude, altitude.
        std::vector<double> gpsReceived;
        // All three setters append to one list, so its order is that of the calls and not of the
        // setters. The list counts as a full position only with three values.
        const auto receive = [&gpsReceived](double value) { gpsReceived.push_back(value); };
        GpsCoordinateSetters setters{receive, receive, receive};
        CamxDateTime dateTime{};
        ParseDateTime(in.dateTime, dateTime);
        // Taken after parsing, so that both sides of the later comparison have the same form.
        const CamxDateTime dateBefore = dateTime;
        uint8_t gpsOff = 0;  // command 10 (GetGPSEnable) answers nonzero when GPS is off

        // The pointers are untyped and the compiler cannot check them: each call below has to pass
        // the types that its command expects.
        const auto run = [&context](int cmd, void* value1, void* value2) {
            JPEGCmdParams params{value1, value2};
            context.registry.Execute(&params, UTILS_TYPE_JPEG, cmd, context.key);
        };
        // The host's JPEG stage: one command per field group, then command 0.
        run(JPEGUtils::CMD_UPDATE_ISO, &sensorIso, &jpegIso);
        run(JPEGUtils::CMD_UPDATE_DATE_TIME, &dateTime, nullptr);
        run(JPEGUtils::CMD_UPDATE_APERTURE, &fNumber, nullptr);
        run(JPEGUtils::CMD_UPDATE_FOCAL_LENGTH, &focalLength, nullptr);
        run(JPEGUtils::CMD_UPDATE_EV, exposureBias, nullptr);
        run(JPEGUtils::CMD_UPDATE_WHITE_BALANCE, &exif, nullptr);
        // The flash command reads the modes from exif and has a separate 16-bit target, whose
        // value goes into the file and is put into words in the results.
        run(JPEGUtils::CMD_UPDATE_FLASH, &exif, &flash);
        run(JPEGUtils::CMD_UPDATE_GPS_COORDINATES, gps, &setters);
        run(JPEGUtils::CMD_UPDATE_GPS_DATE_TIME_STAMP, &exif, nullptr);
        run(JPEGUtils::CMD_GET_GPS_ENABLE, &gpsOff, nullptr);
        run(JPEGUtils::CMD_UPDATE_EXPOSURE_TIME, &exposureTime[0], &exposureTime[1]);
        context.registry.Execute(nullptr, UTILS_TYPE_JPEG, JPEGUtils::CMD_UPDATE_JPEG_EXIF_DATA, context.key);
        if (in.burst) {
            // The host calls the burst text directly on the camera's utility.
            const auto utility =
                std::static_pointer_cast<JPEGUtils>(context.registry.GetIUtils(UTILS_TYPE_JPEG, context.key));
            // The cast above is unchecked and relies on the JPEG type id yielding a JPEGUtils.
            utility->GETEXIFBurst(nullptr);
        }

        // NoteChange takes both values as one type, hence the casts here and on the 8-bit fields
        // below.
        NoteChange(record, "iso", int64_t(in.iso), int64_t(sensorIso));
        NoteChange(record, "isoJpeg", int64_t(in.iso), jpegIso);
        NoteChange(record, "fNumber", ShortFloat(in.fNumber), ShortFloat(fNumber));
        NoteChange(record, "focalLength", ShortFloat(in.focalLength), ShortFloat(focalLength));
        // The pair is compared as one JSON array, so a change from 0/10 to 3/10 gives a single
        // correction, [0, 10] to [3, 10].
        NoteChange(record, "exposureBias", nlohmann::json{in.exposureBias[0], in.exposureBias[1]},
                   nlohmann::json{exposureBias[0], exposureBias[1]});
        NoteChange(record, "exposureTime", nlohmann::json{in.exposureTime[0], in.exposureTime[1]},
                   nlohmann::json{exposureTime[0], exposureTime[1]});
        NoteChange(record, "whiteBalanceMode", int(in.whiteBalanceMode), int(exif.whiteBalanceMode));
        NoteChange(record, "flash.mode", int(in.flashMode), int(exif.flashMode));
        NoteChange(record, "flash.aeMode", int(in.aeMode), int(exif.aeMode));
        // There is no host value for this word; it starts at 0, and anything else counts as a
        // correction.
        NoteChange(record, "flash", 0, int(flash));
        // Without a position the value before is three zeros, equal to the untouched array, so a
        // correction appears only if the command wrote something else.
        NoteChange(record, "gps", nlohmann::json(in.gps.value_or(std::vector<double>(kGpsValues, 0.0))),
                   nlohmann::json(std::vector<double>(std::begin(gps), std::end(gps))));
        NoteChange(record, "gpsTimestamp", in.gpsTimestamp, exif.gpsTimestamp);
        NoteChange(record, "dateTime", FormatDateTime(dateBefore), FormatDateTime(dateTime));
        // The formatted text above has no microseconds, so a change to them alone would be missed
        // without a line of its own.
        NoteChange(record, "microseconds", dateBefore.microseconds, dateTime.microseconds);
        record.results["gpsDisabled"] = gpsOff;
        if (!gpsReceived.empty()) {
            record.results["gpsSetters"] = gpsReceived;
        }

        for (const host_standin::RecordedExifTag& tag : recorder.Tags()) {
            record.exifWrites.push_back(DescribeExifWrite(tag));
        }
        // The host asks the GPS switch (command 10) and, told GPS is disabled,
        // leaves the position and the GPS stamps out of the file.
        const bool gpsDisabled = gpsOff != 0;
        // Has to come before BuildCaptureExif and ReadBackExif, which are both given this list.
        MarkKeptWrites(record.exifWrites, gpsDisabled);
        if (gpsDisabled) {
            record.skipped.push_back("GPS left out of the JPEG: the library answered GPS disabled (" +
                                     std::to_string(gpsOff) + ")");
        }
        record.results["flashMeaning"] = FlashWords(flash);
        // Filled from the locals, not from the host's input, so the file carries the corrected
        // values.
        CaptureValues values;
        values.iso = jpegIso;
        values.fNumber = fNumber;
        values.focalLength = focalLength;
        values.exposureBias[0] = exposureBias[0];
        values.exposureBias[1] = exposureBias[1];
        values.exposureTime[0] = exposureTime[0];
        values.exposureTime[1] = exposureTime[1];
        values.flash = flash;
        values.dateTime = FormatDateTime(dateTime);
        values.microseconds = dateTime.microseconds;
        // The host writes the coordinates the library handed back, else its own.
        values.gps = gpsDisabled                        ? std::nullopt
                     : gpsReceived.size() == kGpsValues ? std::optional<std::vector<double>>(gpsReceived)
                                                        : in.gps;
        const std::string name = context.filePrefix + ".jpg";
        WriteJpegFile(context.outputFolder + "/" + name, BuildCaptureExif(values, record.exifWrites),
                      static_cast<uint32_t>(context.filePrefix.size()));
        // The record keeps the bare name; the folder is added only for writing and reading.
        record.files.push_back(name);
        // Reads the file just written instead of reusing the values, so the report shows what the
        // file really holds.
        record.fileExif = ReadBackExif(context.outputFolder + "/" + name, record.exifWrites);
    }

private:
    HostCapture m_host;
};

// Leaves the pair as it is when the key is missing, which keeps the caller's default: exposureTime
// stays 1/100. The reference to an array of two lets the compiler reject any other length.
void ReadPair(const ScenarioNode& command, const char* key, int32_t (&out)[2])
{
    if (!command.Has(key)) {
        return;
    }
    const std::vector<int64_t> values =
        ReadIntegers(command.At(key), 2, kInt32Min, kInt32Max, "[numerator, denominator]");
    out[0] = static_cast<int32_t>(values[0]);
    out[1] = static_cast<int32_t>(values[1]);
}

}  // namespace

// The node is never looked at, so a null pointer is fine here.
std::unique_ptr<InitRecipe> ParseJpegSettings(const ScenarioNode*)
{
    return std::make_unique<JpegSettings>();
}

std::unique_ptr<SimCommand> ParseJpegCaptureCommand(const ScenarioNode& command)
{
    command.AllowOnly({"kind", "iso", "fNumber", "focalLength", "exposureBias", "exposureTime", "flash",
                       "whiteBalanceMode", "gps", "gpsTimestamp", "dateTime", "burst"});
    HostCapture host;
    host.iso = static_cast<int32_t>(command.IntOr("iso", kInt32Min, kInt32Max, host.iso));
    host.fNumber = static_cast<float>(command.NumberOr("fNumber", host.fNumber));
    host.focalLength = static_cast<float>(command.NumberOr("focalLength", host.focalLength));
    ReadPair(command, "exposureBias", host.exposureBias);
    ReadPair(command, "exposureTime", host.exposureTime);
    if (command.Has("flash")) {
        const ScenarioNode flash = command.At("flash");
        flash.AllowOnly({"mode", "state", "aeMode"});
        // The upper bound of 255 makes the cast to 8 bits lossless, here and for the other 8-bit
        // fields.
        host.flashMode = static_cast<uint8_t>(flash.IntOr("mode", 0, UINT8_MAX, host.flashMode));
        host.flashState = static_cast<uint8_t>(flash.IntOr("state", 0, UINT8_MAX, host.flashState));
        host.aeMode = static_cast<uint8_t>(flash.IntOr("aeMode", 0, UINT8_MAX, host.aeMode));
    }
    host.whiteBalanceMode =
        static_cast<uint8_t>(command.IntOr("whiteBalanceMode", 0, UINT8_MAX, host.whiteBalanceMode));
    // Exactly three values are required because Run copies all of them into an array of that size.
    if (command.Has("gps")) {
        host.gps = ReadNumbers(command.At("gps"), kGpsValues, "[latitude, longitude, altitude]");
    }
    host.gpsTimestamp = command.IntOr("gpsTimestamp", std::numeric_limits<int64_t>::min(),
                                      std::numeric_limits<int64_t>::max(), host.gpsTimestamp);
    if (command.Has("dateTime")) {
        const ScenarioNode dateTime = command.At("dateTime");
        CamxDateTime parsed{};
        // Parsed here only as a check, so that a bad text is reported at its own node while the
        // scenario is read; the parsed value is dropped and the text is kept.
        if (!ParseDateTime(dateTime.Text(), parsed)) {
            dateTime.Fail("expected a date and time \"YYYY:MM:DD HH:MM:SS\"");
        }
        host.dateTime = dateTime.Text();
    }
    host.burst = command.BoolOr("burst", false);
    return std::make_unique<JpegCaptureCommand>(std::move(host));
}

}  // namespace pa_sim
