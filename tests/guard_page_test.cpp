// Every command record, every value a record points at and every host record a
// command reads is placed so that it ends exactly at an inaccessible page: a
// command that reads or writes one byte past what the host gave it faults.
#include <gtest/gtest.h>

#include <cstring>

#include "bounds_checked/bounds_checked.h"
#include "host_standin/CropRecord.h"
#include "host_standin/FaceHost.h"
#include "host_standin/NodeCallbacks.h"
#include "platform_adapter/utils/JPEG/CamxDateTime.h"
#include "platform_adapter/utils/JPEG/HostExifParams.h"
#include "platform_adapter/utils/JPEG/JPEGMetadataRecords.h"
#include "platform_adapter/utils/JPEG/JPEGParams.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"
#include "platform_adapter/utils/eis/EISRecords.h"
#include "platform_adapter/utils/eis/EISUtils.h"
#include "platform_adapter/utils/face/FDParamPacks.h"
#include "platform_adapter/utils/face/FDUtils.h"
#include "platform_adapter/utils/face/TaviqFDManager.h"
#include "platform_adapter/utils/ife/HWLIFEParams.h"
#include "platform_adapter/utils/ife/HWLIFEUtils.h"
#include "platform_adapter/utils/image_buffer/ImageBufferUtils.h"
#include "tests/support/GuardPage.h"
#include "tests/support/JpegSession.h"

namespace {

using namespace QxNimb::Platform::Utils;
using test_support::GuardPageBuffer;
using test_support::GuardPaged;

// ---- JPEG: every command with its values at a page end, every tag present.
class JpegGuardPageTest : public test_support::JpegSession {
protected:
    // The values set here are what the test later looks for in the command results: the GPS
    // timestamp 1709812345, for example, comes back through command 9.
    void SetUp() override
    {
        Initialize();
        SetTag<uint8_t>("zrCamera2Flag", 1);
        SetTag<int32_t>("cameraSceneMode", 79);
        SetTag<uint8_t>("aecHAECEnable", 1);
        SetTag<int32_t>("apertureValue", 3);
        SetTag<int32_t>("apertureMode", 1);
        SetTag<int32_t>("cameraFaingMode", 1);
        SetTag<int32_t>("portraitMode", 1);
        SetTag<float>("exposureCompValue", 0.67f);
        SetTag<int64_t>("jpegGpsTimestamp", 1709812345);
        // One tag holds all three doubles, so they go to the store directly with a length of 24
        // bytes, while the SetTag helpers around this call pass a single value each.
        const double coordinates[3] = {48.1, 11.5, 520.0};
        host_standin::MetadataStore::Instance().SetVendor(host_standin::Scope::Request, test_support::kCaptureSection,
                                                          "jpegGpsCoordinates", coordinates, sizeof(coordinates));
        CaptureTimeInfo captureTime{};
        // The last three digits are the part the test checks: 123 milliseconds must come back from
        // command 2 as 123000 microseconds.
        captureTime.captureTimeMs = 1700000000123;
        SetTag("capture_time_info", captureTime);
        SetAndroidTag<uint8_t>(host_standin::AndroidTag::kControlAwbMode, 1);
        SetAndroidTag<uint8_t>(host_standin::AndroidTag::kSensorReferenceIlluminant1, 21);
    }

    // Runs `cmd` with a JPEGCmdParams that itself ends at a page.
    void RunGuarded(int cmd, void* value1, void* value2 = nullptr)
    {
        // The record holds only pointers and is released when this helper returns. The values
        // belong to the caller, which reads results through its own guarded objects afterwards.
        // Commands that need one value leave value2 null.
        GuardPaged<JPEGCmdParams> record(JPEGCmdParams{value1, value2});
        ExecuteRecord(cmd, record.get());
    }
};

// Where no expectation follows a command, the check is that the call returns without touching the
// inaccessible page.
TEST_F(JpegGuardPageTest, CommandsStayInsideTheirValues)
{
    // The two values differ in width, four bytes in and eight bytes out, so an eight-byte access
    // to iso would fault. isoJpeg starts at 0, which means the 400 has to be written by the
    // command.
    GuardPaged<int32_t> iso(400);
    GuardPaged<int64_t> isoJpeg(0);
    RunGuarded(1, iso.get(), isoJpeg.get());
    EXPECT_EQ(*isoJpeg, 400);

    GuardPaged<CamxDateTime> dateTime;
    RunGuarded(2, dateTime.get());
    EXPECT_EQ(dateTime->microseconds, 123000);

    GuardPaged<float> fNumber(1.8f);
    RunGuarded(3, fNumber.get());
    GuardPaged<float> focalLength(4.7f);
    RunGuarded(4, focalLength.get());

    // Room for exactly two 32-bit values, 8 bytes; touching a third would fault.
    GuardPageBuffer bias(2 * sizeof(int32_t));
    RunGuarded(5, bias.data());

    // Commands 6, 7 and 9 all work on this one record, so it has to outlive them and is not
    // cleared in between.
    GuardPaged<HostExifParams> exif;
    RunGuarded(6, exif.get());
    GuardPaged<uint16_t> flash(0);
    RunGuarded(7, exif.get(), flash.get());

    // The coordinates and the record of three setters sit at separate page ends. The setters
    // discard what they are given, so only the memory accesses matter here.
    GuardPageBuffer coordinates(3 * sizeof(double));
    GuardPaged<GpsCoordinateSetters> setters(GpsCoordinateSetters{[](double) {}, [](double) {}, [](double) {}});
    RunGuarded(8, coordinates.data(), setters.get());

    RunGuarded(9, exif.get());
    EXPECT_EQ(exif->gpsTimestamp, 1709812345);

    // Starts at 7 so that the expected 0 proves the command wrote to it.
    GuardPaged<uint8_t> gpsEnable(7);
    RunGuarded(10, gpsEnable.get());
    EXPECT_EQ(*gpsEnable, 0);

    // The denominator is both input and output: it goes in as 333 and must come back as 330.
    GuardPaged<int32_t> numerator(1);
    GuardPaged<int32_t> denominator(333);
    RunGuarded(11, numerator.get(), denominator.get());
    EXPECT_EQ(*denominator, 330);

    ExecuteRecord(0, nullptr);
}

// ---- Face: packs at a page end, face counts above the ten slots.
TEST(FaceGuardPage, PacksAndRecordsStayInside)
{
    // Declared before utils so that it is destroyed after it; the function table handed to
    // InitializeCmd comes from this object.
    host_standin::FaceHost host;
    host_standin::FaceHost::SetSceneMode(50);
    host_standin::FaceHost::SetCameraFlag(1);
    host_standin::FaceHost::SetSEFaceScenes(host_standin::FaceHost::SEFaceScenes({50}));
    // The list claims 50 faces although a result has ten slots, so a command that trusted the
    // count would run past the end of its pack.
    qxFaceInfo crowded{};
    crowded.faceCount = 50;
    host_standin::FaceHost::SetFaceList(crowded);
    auto utils = FDUtils::Create();
    // What sits at the page end is the pointer to the table, not the table itself.
    GuardPaged<FDRegisteredFuncs*> funcs(host.Funcs());
    utils->InitializeCmd(*funcs);

    void* out = nullptr;
    GuardPaged<FDUnStabilizationPack> results;
    results->m_paramType = kParamTypeInput;
    utils->ExecuteCmd(results.get(), out, 0);
    // out is read as the result pack of command 0. With 50 faces reported by the host, the count
    // in it must still be no more than kMaxFaces.
    EXPECT_LE(static_cast<const FDUnStabilizationPack*>(out)->payload.numFaces, kMaxFaces);

    GuardPaged<FDReferenceFramePack> reference;
    reference->payload = {{1920, 1080}, {1920, 1080}, {1920, 1080}, {0, 0, 1920, 1080}, {1, 2, 3, 4}};
    reference->m_paramType = kParamTypeInput;
    utils->ExecuteCmd(reference.get(), out, 1);

    GuardPaged<FDRectanglePack> clamp(FDRectanglePack{{-5, -5, 30, 30}, kParamTypeInput});
    utils->ExecuteCmd(clamp.get(), out, 2);

    GuardPaged<FDSmoothFacePack> smooth;
    smooth->payload = {10, 10, 20, 20, 1, 3};
    smooth->m_paramType = kParamTypeInput;
    utils->ExecuteCmd(smooth.get(), out, 3);

    GuardPaged<FDCameraFaceROIPack> roiInfo;
    // Here the oversized count arrives inside the pack itself instead of from the host's face
    // list.
    roiInfo->payload.info.numFaces = 50;
    roiInfo->m_paramType = kParamTypeInput;
    utils->ExecuteCmd(roiInfo.get(), out, 4);

    GuardPaged<FDDeviceOrientationPack> orientation(FDDeviceOrientationPack{180, kParamTypeInput});
    utils->ExecuteCmd(orientation.get(), out, 5);
}

// Calls the manager directly, without packs or command numbers. The counts cover one above the ten
// slots, far above them, and a negative value. There are no expectations, so a fault is what fails
// the test.
TEST(FaceGuardPage, ManagerBoundsFaceCountsToTheTenSlots)
{
    TaviqFDManager manager;
    for (int32_t count : {11, 50, 1000, -3}) {
        SCOPED_TRACE(count);
        GuardPaged<qxFaceInfo> faces;
        faces->faceCount = count;
        GuardPaged<FDResults> results;
        manager.GetUnStabilizationFace(faces.get(), *results);
        GuardPaged<FaceROIInformation> info;
        // The field is unsigned, so -3 becomes 4294967293 and tests a huge count rather than a
        // negative one.
        info->numFaces = static_cast<uint32_t>(count);
        manager.UpdateCameraFaceROIInfo(*info, true, true);
        manager.UpdateCameraFaceROIInfo(*info, true, false);
    }
}

// ---- EIS: the initialisation record, margins, warp records and offset packs.
TEST(EisGuardPage, RecordsStayInsideAndIndicesStayInTheFourCameras)
{
    auto utils = EISUtils::Create();
    GuardPaged<EISInitParams> init;
    init->nodeCallbacks = host_standin::NodeCallbacks::Table();
    init->metadataHandle = host_standin::NodeCallbacks::kMetadataHandle;
    init->m_lookahead = 0;
    init->m_numOfLinkedCameras = 1;
    // Index 7 lies outside the four cameras, so initialisation has to cope with it without
    // indexing by it blindly.
    init->m_primarySensorIdx = 7;
    utils->InitializeCmd(init.get());

    GuardPaged<EisMarginInfo> margin(EisMarginInfo{2.0f, 2.0f});
    utils->ExecuteCmd(margin.get(), 2);
    // Nine floats, 36 bytes. The warp record stores only a pointer to them, so record and matrix
    // each get their own page end.
    GuardPageBuffer matrix(9 * sizeof(float));
    GuardPaged<SatTransformWarpHead> warp;
    warp->pMatrix = static_cast<float*>(matrix.data());
    utils->ExecuteCmd(warp.get(), 1);

    // 0 and 3 are the ends of the valid range and 4 is the first index past it. 0xFFFFFFFF would
    // turn into -1 if it were handled as a signed int.
    for (uint32_t cameraIndex : {0u, 3u, 4u, 7u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(cameraIndex);
        GuardPaged<EISOffsetCommandPack> pack(EISOffsetCommandPack{cameraIndex, kParamTypeInput});
        void* out = nullptr;
        // Packs go through the three-argument form, which also takes an output pointer; the margin
        // and warp records above use the two-argument form.
        utils->ExecuteCmd(pack.get(), out, 0);
    }
}

// ---- IFE and image buffer: records and their values at a page end.
TEST(IfeGuardPage, RecordsStayInside)
{
    auto utils = HWLIFEUtils::Create();
    GuardPaged<uint32_t> pattern(2);
    // Starts at 0, so the 6 expected for pattern 2 has to come from the command.
    GuardPaged<uint32_t> filter(0);
    GuardPaged<FilterPatternParams> filterParams(FilterPatternParams{pattern.get(), filter.get()});
    utils->ExecuteCmd(filterParams.get(), 0);
    EXPECT_EQ(*filter, 6u);

    GuardPaged<host_standin::CropRecord> values(host_standin::CropRecord{10, 5, 1, 5, 0, 640, 0, 480});
    // The parameter record gets its own page end, while the width is read back from values, which
    // must therefore stay alive across the call.
    GuardPaged<CropParams> crop(values->Params());
    utils->ExecuteCmd(crop.get(), 5);
    EXPECT_EQ(values->cropWidth, 640u);
}

TEST(ImageBufferGuardPage, RecordAndValuesStayInside)
{
    auto utils = ImageBufferUtils::Create();
    GuardPaged<uint32_t> reduce(10);
    // Input and output share this value: with a reduction of 10, the 100 is overwritten by 90.
    GuardPaged<uint64_t> size(100);
    GuardPaged<uint32_t> keep(0);
    GuardPaged<ImageBufferSizeParams> record(ImageBufferSizeParams{reduce.get(), size.get(), keep.get()});
    utils->ExecuteCmd(record.get(), 0);
    EXPECT_EQ(*size, 90u);
}

// ---- Bounds-checked routines: destinations of exactly destSize bytes.
TEST(BoundsCheckedGuardPage, DestinationsOfExactlyTheirSize)
{
    for (size_t destSize : {1u, 7u, 8u, 33u, 65u, 4096u}) {
        SCOPED_TRACE(destSize);
        GuardPageBuffer dest(destSize);
        // Ten characters longer than the destination, so reading destSize + 1 bytes from the
        // source is valid and the string never fits into dest.
        std::string source(destSize + 10, 'x');
        EXPECT_EQ(memcpy_s(dest.data(), destSize, source.data(), destSize), SEC_OK);
        // One byte too many must be refused. Copying it anyway would hit the inaccessible page, as
        // would clearing more than destSize bytes on the error path.
        EXPECT_EQ(memcpy_s(dest.data(), destSize, source.data(), destSize + 1), SEC_ERANGE_RESET);
        EXPECT_EQ(memcpy_sOptAsm(dest.data(), destSize, source.data(), destSize), SEC_OK);
        EXPECT_EQ(memcpy_sOptTc(dest.data(), destSize, source.data(), destSize), SEC_OK);
        EXPECT_EQ(memset_s(dest.data(), destSize, 'a', destSize + 1), SEC_ERANGE_RESET);
        EXPECT_EQ(memset_sOptAsm(dest.data(), destSize, 'a', destSize), SEC_OK);
        EXPECT_EQ(memset_sOptTc(dest.data(), destSize, 'a', destSize), SEC_OK);
        auto* text = static_cast<char*>(dest.data());
        // The memset calls left the buffer full of 'a' with no terminator, and strcat_s needs a
        // terminated string to append to. The source cannot fit, so the text must still be empty
        // afterwards.
        text[0] = '\0';
        strcat_s(text, destSize, source.c_str());
        EXPECT_EQ(text[0], '\0');
        EXPECT_EQ(sprintf_s(text, destSize, "%s", source.c_str()), -1);
        // The count is the largest that leaves room for the terminator, which is 0 when destSize
        // is 1. The -1 reports that the text was cut short.
        EXPECT_EQ(snprintf_s(text, destSize, destSize - 1, "%s", source.c_str()), -1);
        // Unlike the two calls above, this one treats truncation as success and returns the
        // characters kept: for destSize 8 that is 7, with the terminator at index 7, the last
        // accessible byte.
        EXPECT_EQ(snprintf_truncated_s(text, destSize, "%s%d", source.c_str(), 12345), static_cast<int>(destSize) - 1);
        EXPECT_EQ(text[destSize - 1], '\0');
    }
}

}  // namespace
