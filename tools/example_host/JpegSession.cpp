// A JPEG capture: the request's vendor metadata is filled in the host stand-in,
// then the host's JPEG stage runs every command of the JPEG utility and the burst
// MakerNote, printing each EXIF tag written and each value corrected.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "host_standin/ExifRecorder.h"
#include "host_standin/HostProxy.h"
#include "host_standin/MetadataStore.h"
#include "platform_adapter/utils/JPEG/CamxDateTime.h"
#include "platform_adapter/utils/JPEG/HostExifParams.h"
#include "platform_adapter/utils/JPEG/JPEGMetadataRecords.h"
#include "platform_adapter/utils/JPEG/JPEGParams.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"
#include "tools/example_host/Sessions.h"

namespace example_host {

namespace {

using host_standin::Scope;
using QxNimb::Platform::Utils::AECApertureInfo;
using QxNimb::Platform::Utils::CaptureTimeInfo;
using QxNimb::Platform::Utils::CommonUtils;
using QxNimb::Platform::Utils::EXIF_TYPE_ASCII;
using QxNimb::Platform::Utils::EXIF_TYPE_RATIONAL;
using QxNimb::Platform::Utils::EXIF_TYPE_SHORT;
using QxNimb::Platform::Utils::GpsCoordinateSetters;
using QxNimb::Platform::Utils::HostExifParams;
using QxNimb::Platform::Utils::JPEGCmdParams;
using QxNimb::Platform::Utils::JPEGInitParams;
using QxNimb::Platform::Utils::JPEGUtils;
using QxNimb::Platform::Utils::LargoAfData;
using QxNimb::Platform::Utils::UTILS_TYPE_JPEG;

constexpr unsigned long kCamera = 0xCA1;
constexpr char kCapture[] = "com.quorvia.capture.metadata";
constexpr char kCapability[] = "com.quorvia.device.capabilities";

void FillRequest()
{
    auto& store = host_standin::MetadataStore::Instance();
    // Starting from an empty store keeps entries of an earlier session out of this request.
    store.Clear();
    // The explicit template argument fixes the stored type; a plain 1 would otherwise be taken as
    // int, with a different size from uint8_t.
    store.SetVendorValue<uint8_t>(Scope::Request, kCapture, "zrCamera2Flag", 1);
    store.SetVendorValue<int32_t>(Scope::Request, kCapture, "cameraSceneMode", 79);
    store.SetVendorValue<uint8_t>(Scope::Request, kCapture, "AIAutoCapture", 0);
    store.SetVendorValue<uint8_t>(Scope::Request, kCapture, "AICaptureBestMomentNumber", 2);
    store.SetVendorValue<uint8_t>(Scope::Request, kCapture, "AICaptureWonderfulType", 3);
    const char sceneResult[] = "scene:food";
    store.SetVendor(Scope::Request, kCapture, "exifAiSceneResult", sceneResult, sizeof(sceneResult));
    // The size counts the terminating null: "scene:food" has 10 characters, so 11 is stored, the
    // same length given to SetVendor above.
    store.SetVendorValue<uint32_t>(Scope::Request, kCapture, "exifAiSceneResultSize", sizeof(sceneResult));
    store.SetVendorValue<int32_t>(Scope::Request, kCapture, "frontFlashMode", 1);
    store.SetVendorValue<int32_t>(Scope::Request, kCapture, "backControlAEMode", 2);
    store.SetVendorValue<int32_t>(Scope::Request, kCapture, "specialFlashMode", 3);
    const double gps[3] = {48.8584, 2.2945, 35.0};
    store.SetVendor(Scope::Request, kCapture, "jpegGpsCoordinates", gps, sizeof(gps));
    store.SetVendorValue<int64_t>(Scope::Request, kCapture, "jpegGpsTimestamp", 1709812345);
    store.SetVendorValue<int32_t>(Scope::Request, kCapture, "zrGpsDisabled", 0);
    CaptureTimeInfo captureTime{};
    // The value is in milliseconds: 1700000000 whole seconds and 123 ms.
    captureTime.captureTimeMs = 1700000000123;
    store.SetVendorValue(Scope::Request, kCapture, "capture_time_info", captureTime);
    store.SetVendorValue<float>(Scope::Request, kCapture, "exposureCompValue", 0.67f);
    store.SetVendorValue<uint8_t>(Scope::Request, kCapture, "aecHAECEnable", 0);
    // Unlike the other entries here, this one is filed under Scope::Static and the capability
    // section, since it describes the device and not a single request.
    store.SetVendorValue<uint8_t>(Scope::Static, kCapability, "newApertureValueSupported", 1);
    store.SetVendorValue<int32_t>(Scope::Request, kCapture, "apertureValue", 5);
    store.SetVendorValue<int32_t>(Scope::Request, kCapture, "apertureMode", 1);
    store.SetVendorValue<int32_t>(Scope::Request, kCapture, "cameraFaingMode", 1);
    store.SetVendorValue<int32_t>(Scope::Request, kCapture, "portraitMode", 1);
    store.SetVendorValue(Scope::Request, kCapture, "AECApertureInfo", AECApertureInfo{0, 1.8f, 0});
    // The values run from 1 to 14 across the four arrays without repeating, so each number in the
    // burst output can be traced to its place.
    const LargoAfData burst{{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10}, {11, 12}, {13, 14}};
    store.SetVendorValue(Scope::Request, kCapture, "largoAfTag", burst);
    store.SetValue<uint8_t>(Scope::Request, host_standin::AndroidTag::kControlAfMode, 4);
    store.SetValue<uint8_t>(Scope::Request, host_standin::AndroidTag::kControlAwbMode, 1);
    store.SetValue<uint8_t>(Scope::Request, host_standin::AndroidTag::kSensorReferenceIlluminant1, 2);
    store.SetValue<float>(Scope::Request, host_standin::AndroidTag::kControlZoomRatio, 2.0f);
    store.SetValue<int32_t>(Scope::Request, host_standin::AndroidTag::kFlashMode, 0);
    // Lens facing is held by Proxy and not by the metadata store, so RunJpegSession has to reset
    // it separately at the end.
    host_standin::Proxy::SetLensFacing(1);
}

// Replaces each line break with a visible backslash and n, so that a tag's text stays on one
// output line.
std::string Printable(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out;
}

// Prints the tags recorded since the last call and forgets them.
void PrintTags(host_standin::ExifRecorder& recorder)
{
    for (const host_standin::RecordedExifTag& tag : recorder.Tags()) {
        std::printf("    EXIF tag 0x%08X type %u copy %u count %u: ", tag.tagId, tag.type, tag.copy, tag.count);
        // A short tag with a count other than 1 fails this test and ends in the last branch, where
        // its bytes are printed as text.
        if (tag.type == EXIF_TYPE_SHORT && tag.count == 1) {
            std::printf("%u\n", tag.Short());
        } else if (tag.type == EXIF_TYPE_RATIONAL) {
            for (const auto& rational : tag.Rationals()) {
                std::printf("%u/%u ", rational.first, rational.second);
            }
            std::printf("\n");
        } else if (tag.type == EXIF_TYPE_ASCII) {
            std::printf("\"%s\"\n", Printable(tag.Text()).c_str());
        } else {
            // Bytes of the remaining types are shown as a C string, so the output stops at the
            // first zero byte even if more follow.
            std::printf("\"%s\"\n", Printable(std::string(tag.bytes.begin(), tag.bytes.end())).c_str());
        }
    }
    // Without this, the next command would print these tags again as if it had written them.
    recorder.Clear();
}

// Runs one command and prints the tags it recorded. Changed values come back through value1 and
// value2, so callers print those after this returns, below the tag lines. Commands with a single
// argument leave value2 null.
void Run(CommonUtils& registry, host_standin::ExifRecorder& recorder, int cmd, const char* name, void* value1,
         void* value2 = nullptr)
{
    JPEGCmdParams params{value1, value2};
    std::printf("  Execute cmd %d (%s)\n", cmd, name);
    registry.Execute(&params, UTILS_TYPE_JPEG, cmd, kCamera);
    PrintTags(recorder);
}

}  // namespace

void RunJpegSession(CommonUtils& registry)
{
    std::printf("\n== JPEG capture (type %d, camera instance %#lx)\n", UTILS_TYPE_JPEG, kCamera);
    FillRequest();
    // Declared before the utility is initialized and destroyed after UnInitialize, because the
    // callable passed in init records into this object.
    host_standin::ExifRecorder recorder;
    JPEGInitParams init{recorder.Callable(), host_standin::MakeGetDataList()};
    registry.Initialize(&init, UTILS_TYPE_JPEG, kCamera);
    std::printf("  Initialize(setEXIFTagInfo, getDataList)\n");

    // The recorder was not emptied after Initialize, so a tag recorded during initialization would
    // also be printed with this first command.
    Run(registry, recorder, JPEGUtils::CMD_UPDATE_JPEG_EXIF_DATA, "AF mode, AI scene, shot mode", nullptr);

    // iso is both input and output, while jpegIso only receives a result; starting at 0, it shows
    // whether the command wrote it.
    int32_t iso = 891;
    int64_t jpegIso = 0;
    Run(registry, recorder, JPEGUtils::CMD_UPDATE_ISO, "ISO", &iso, &jpegIso);
    std::printf("    ISO 891 -> %d, JPEG ISO %" PRId64 "\n", iso, jpegIso);

    CamxDateTime dateTime{};
    Run(registry, recorder, JPEGUtils::CMD_UPDATE_DATE_TIME, "capture time", &dateTime);
    // The year counts from 1900 and the month from 0, so both are adjusted for printing: year 100
    // and month 0 would read 2000-01.
    std::printf("    date time -> %04d-%02d-%02d %02d:%02d:%02d.%06" PRId64 " (UTC offset %" PRId64 " s)\n",
                dateTime.year + 1900, dateTime.month + 1, dateTime.dayOfMonth, dateTime.hours, dateTime.minutes,
                dateTime.seconds, dateTime.microseconds, dateTime.utcOffset);

    float fNumber = 1.7f;
    Run(registry, recorder, JPEGUtils::CMD_UPDATE_APERTURE, "F-number", &fNumber);
    std::printf("    F-number 1.7 -> %.2f\n", fNumber);

    float focalLength = 5.5f;
    Run(registry, recorder, JPEGUtils::CMD_UPDATE_FOCAL_LENGTH, "focal length", &focalLength);
    std::printf("    focal length 5.5 -> %.2f\n", focalLength);

    // Numerator and denominator share one array and travel as a single argument, unlike the
    // exposure time below, which uses two separate pointers.
    int32_t bias[2] = {0, 1};
    Run(registry, recorder, JPEGUtils::CMD_UPDATE_EV, "exposure bias", bias);
    std::printf("    exposure bias 0/1 -> %d/%d\n", bias[0], bias[1]);

    // This record also serves the flash and GPS stamp commands below, so fields changed by one
    // command are still set when the next one runs.
    HostExifParams exif{};
    Run(registry, recorder, JPEGUtils::CMD_UPDATE_WHITE_BALANCE, "white balance", &exif);
    std::printf("    white-balance byte 0 -> %u\n", exif.whiteBalanceMode);

    // The flash state must be in the record before the command runs. The combined Flash value
    // comes back through the second argument, while the flash and AE modes are changed in the
    // record itself.
    exif.flashState = 3;
    uint16_t flash = 0;
    Run(registry, recorder, JPEGUtils::CMD_UPDATE_FLASH, "flash", &exif, &flash);
    std::printf("    flash mode 0 -> %u, AE mode 0 -> %u, Flash value -> %u\n", exif.flashMode, exif.aeMode, flash);

    double coordinates[3] = {0, 0, 0};
    // The setters print as soon as they are called, so their lines appear above any EXIF tags of
    // the same command, which Run prints only after Execute.
    GpsCoordinateSetters setters{[](double v) { std::printf("    latitude set to %.4f\n", v); },
                                 [](double v) { std::printf("    longitude set to %.4f\n", v); },
                                 [](double v) { std::printf("    altitude set to %.1f\n", v); }};
    Run(registry, recorder, JPEGUtils::CMD_UPDATE_GPS_COORDINATES, "GPS coordinates", coordinates, &setters);

    Run(registry, recorder, JPEGUtils::CMD_UPDATE_GPS_DATE_TIME_STAMP, "GPS stamps", &exif);
    std::printf("    GPS timestamp 0 -> %" PRId64 "\n", exif.gpsTimestamp);

    // 0xFF differs from the 0 stored for zrGpsDisabled, so an answer of 0 can be told from a value
    // left untouched.
    uint8_t gpsDisabled = 0xFF;
    Run(registry, recorder, JPEGUtils::CMD_GET_GPS_ENABLE, "GPS switch", &gpsDisabled);
    std::printf("    GPS disabled 255 -> %u\n", gpsDisabled);

    int32_t numerator = 1;
    int32_t denominator = 1234;
    Run(registry, recorder, JPEGUtils::CMD_UPDATE_EXPOSURE_TIME, "exposure time", &numerator, &denominator);
    std::printf("    exposure time 1/1234 -> %d/%d\n", numerator, denominator);

    // GETEXIFBurst is called on the object itself and not through Execute, so the pointer is
    // fetched from the registry and cast to the concrete class. The cast is unchecked and relies
    // on UTILS_TYPE_JPEG naming a JPEGUtils.
    auto utils = std::static_pointer_cast<JPEGUtils>(registry.GetIUtils(UTILS_TYPE_JPEG, kCamera));
    std::printf("  GETEXIFBurst\n");
    utils->GETEXIFBurst(nullptr);
    // This call did not go through Run, so its tags have to be printed here.
    PrintTags(recorder);
    // Gives up this shared reference before UnInitialize; otherwise the utility would stay alive
    // until the end of the function, whatever the registry releases.
    utils.reset();

    registry.UnInitialize(UTILS_TYPE_JPEG, kCamera);
    host_standin::Proxy::SetLensFacing(0);
    host_standin::MetadataStore::Instance().Clear();
    std::printf("  UnInitialize(%d, %#lx)\n", UTILS_TYPE_JPEG, kCamera);
}

}  // namespace example_host
