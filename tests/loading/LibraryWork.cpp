/*
 * Drives the product library through its command registry and, for the wide-text routines, through
 * symbols looked up in the library itself. The JPEG and face entries fill the process-wide
 * metadata store, open an instance under one shared key, run commands, then close the instance and
 * clear the store, so that one entry leaves nothing for the next. An entry prints the first result
 * that is wrong to stderr and answers false.
 */
#include "tests/loading/LibraryWork.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string_view>

#include "host_standin/ExifRecorder.h"
#include "host_standin/FaceHost.h"
#include "host_standin/MetadataStore.h"
#include "platform_adapter/PlatformAdapter.h"
#include "platform_adapter/utils/JPEG/JPEGMetadataRecords.h"
#include "platform_adapter/utils/JPEG/JPEGParams.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"
#include "platform_adapter/utils/face/FDUtils.h"

namespace {

using namespace QxNimb::Platform::Utils;
using host_standin::Scope;

constexpr unsigned long kCamera = 0x10AD;
constexpr char kCapture[] = "com.quorvia.capture.metadata";

CommonUtils& Registry()
{
    return *QxNimb::Platform::PlatformAdapter::GetInstance()->GetCommonUtils();
}

// Hands ok back unchanged, so checks can be chained with &&; the chain stops at the first failure
// and only that one is printed.
bool Report(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "library work failed: %s\n", what);
    }
    return ok;
}

// The product library's own definition of a routine, not whichever the process
// resolves first under that name.
template <typename Function>
Function LibraryRoutine(const char* name)
{
    // The address of a function known to be in the product leads dladdr to the file the product
    // was loaded from.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&QxNimb::Platform::PlatformAdapter::GetInstance), &info) == 0) {
        return nullptr;
    }
    // RTLD_NOLOAD gives a handle only if the library is already loaded, so no second copy can
    // appear. A lookup through this handle starts in the library itself, not in the global scope
    // where another definition may come first.
    void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        return nullptr;
    }
    auto routine = reinterpret_cast<Function>(dlsym(library, name));
    // Gives back only the reference taken here; the library was loaded before, so the routine's
    // address stays valid.
    dlclose(library);
    return routine;
}

}  // namespace

extern "C" bool RunJpegWork()
{
    auto& store = host_standin::MetadataStore::Instance();
    store.Clear();
    store.SetVendorValue<uint8_t>(Scope::Request, kCapture, "zrCamera2Flag", 1);
    store.SetVendorValue<uint8_t>(Scope::Request, kCapture, "aecHAECEnable", 1);
    store.SetVendorValue(Scope::Request, kCapture, "AECApertureInfo", AECApertureInfo{0, 1.8f, 0});
    store.SetValue<uint8_t>(Scope::Request, host_standin::AndroidTag::kControlAfMode, 4);
    host_standin::ExifRecorder recorder;
    JPEGInitParams init{recorder.Callable(), host_standin::MakeGetDataList()};
    Registry().Initialize(&init, UTILS_TYPE_JPEG, kCamera);

    // Both pointers are null: the mode comes from the metadata set above, and the result shows in
    // the recorder.
    JPEGCmdParams afMode{nullptr, nullptr};
    Registry().Execute(&afMode, UTILS_TYPE_JPEG, JPEGUtils::CMD_UPDATE_JPEG_EXIF_DATA, kCamera);
    // Read before the next commands run, so that a tag written by one of them cannot hide a
    // failure of this one.
    const bool tagWritten = !recorder.Tags().empty();
    float fNumber = 0.0f;
    JPEGCmdParams aperture{&fNumber, nullptr};
    Registry().Execute(&aperture, UTILS_TYPE_JPEG, JPEGUtils::CMD_UPDATE_APERTURE, kCamera);
    // An exposure of 1/1234 must come back as 1/1200, with the numerator left at 1.
    int32_t numerator = 1;
    int32_t denominator = 1234;
    JPEGCmdParams exposure{&numerator, &denominator};
    Registry().Execute(&exposure, UTILS_TYPE_JPEG, JPEGUtils::CMD_UPDATE_EXPOSURE_TIME, kCamera);

    Registry().UnInitialize(UTILS_TYPE_JPEG, kCamera);
    store.Clear();
    return Report(tagWritten, "no EXIF tag written") && Report(fNumber == 1.8f, "aperture not read") &&
           Report(numerator == 1 && denominator == 1200, "exposure time not converted");
}

extern "C" bool RunFaceWork()
{
    host_standin::FaceHost host;
    Registry().Initialize(host.Funcs(), UTILS_TYPE_FD, kCamera);
    host_standin::FaceHost::SetZoomRatio(1.0f);
    FDSmoothFacePack pack{{500, 300, 120, 140, 100, 1}, kParamTypeInput};
    void* out = nullptr;
    Registry().Execute(&pack, out, UTILS_TYPE_FD, FDUtils::CMD_UPDATE_SMOOTH_FACE_ROI, kCamera);
    const QxFDRectangle* smoothed = out == nullptr ? nullptr : &static_cast<const FDSmoothFacePack*>(out)->payload;
    // The box is compared before UnInitialize, so the answer behind out is not read once its
    // instance is closed.
    const bool kept = smoothed != nullptr && smoothed->left == 500 && smoothed->top == 300 && smoothed->width == 120 &&
                      smoothed->height == 140;
    Registry().UnInitialize(UTILS_TYPE_FD, kCamera);
    host_standin::MetadataStore::Instance().Clear();
    return Report(kept, "a new face's box not copied to the answer");
}

extern "C" bool RunWideTextWork()
{
    using ScanFunction = int (*)(const char*, const char*, ...);
    using PrintFunction = int (*)(char*, size_t, size_t, const char*, ...);
    const auto scan = LibraryRoutine<ScanFunction>("sscanf_s");
    const auto print = LibraryRoutine<PrintFunction>("snprintf_s");
    if (!Report(scan != nullptr && print != nullptr, "the library's routines not found")) {
        return false;
    }
    wchar_t wide[8] = {};
    // The size is given in elements, 8, not in bytes; "field" needs 6 of them with its terminator.
    const int fields = scan("field", "%ls", wide, static_cast<unsigned>(sizeof(wide) / sizeof(wide[0])));
    char text[8] = {};
    // The limit of 7 characters leaves room for the terminator in the 8-byte buffer, and "wide"
    // must give a count of 4.
    const int printed = print(text, sizeof(text), sizeof(text) - 1, "%ls", L"wide");
    return Report(fields == 1 && std::wcscmp(wide, L"field") == 0, "wide string field not scanned") &&
           Report(printed == 4 && std::string_view(text) == "wide", "wide string argument not printed");
}
