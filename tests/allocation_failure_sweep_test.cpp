// Every utility's initialisation and every command, driven through the registry
// as the host drives them, with the Nth allocation on the calling thread refused
// (once alone, once with every one after it) for N = 0, 1, 2, ... until the call
// completes without a refusal. No exception may leave the library at any N.
#include <android/log.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host_standin/CamxIspRecords.h"
#include "host_standin/CropRecord.h"
#include "host_standin/EisConfig.h"
#include "host_standin/ExifRecorder.h"
#include "host_standin/FaceHost.h"
#include "host_standin/MetadataStore.h"
#include "host_standin/NodeCallbacks.h"
#include "host_standin/SysfsScratch.h"
#include "platform_adapter/PlatformAdapter.h"
#include "platform_adapter/utils/JPEG/JPEGParams.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"
#include "platform_adapter/utils/UtilsBaseFactory.h"
#include "platform_adapter/utils/eis/EISMetadataRecords.h"
#include "platform_adapter/utils/eis/EISUtils.h"
#include "platform_adapter/utils/face/FDParamPacks.h"
#include "platform_adapter/utils/face/FDUtils.h"
#include "platform_adapter/utils/ife/HWLIFEParams.h"
#include "platform_adapter/utils/ife/HWLIFEUtils.h"
#include "platform_adapter/utils/image_buffer/ImageBufferUtils.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FaceUtilsFixture.h"
#include "tests/support/FreshProcess.h"

namespace {

using namespace QxNimb::Platform::Utils;
using host_standin::FaceHost;
using test_support::AllocationFailure;
using test_support::AllocationPause;

// More allocations than any one call makes; reaching it means the sweep never
// found a call that completed.
constexpr size_t kAllocationLimit = 1000;
constexpr unsigned long kFirstKey = 0xA000;
constexpr char kAccInfoFile[] = "sys/devices/platform/taviq_sensor/acc_info";
constexpr char kOisMainFile[] = "sys/devices/platform/soc/ois-main/ois/ois_vendor";
constexpr char kSensorName[] = "imx800";
constexpr char kAccText[] = "bmi260";
constexpr uint32_t kStageTag = 0x00ABC123;

// The log lines go to a logger that drops them: the host's log backend formats
// into strings of its own, which are not the library's allocations.
void DropLine(const struct __android_logger_data*, const char*) {}

// A host callable whose own allocations are the host's: they are never refused.
template <typename Result, typename... Args>
std::function<Result(Args...)> HostSide(std::function<Result(Args...)> inner)
{
    return [inner](Args... args) {
        AllocationPause pause;
        return inner(args...);
    };
}

// Node callbacks of the stand-in, wrapped the same way.
EISNodeCallbacks g_hostCallbacks;

int HostGetMetadata(EISMetadataRequest* pRequest)
{
    AllocationPause pause;
    return g_hostCallbacks.GetMetadata(pRequest);
}

int HostQueryTagBase(EISTagBaseQuery* pQuery)
{
    AllocationPause pause;
    return g_hostCallbacks.QueryTagBase(pQuery);
}

// A call on the registry for one instance key.
using RegistryCall = std::function<void(CommonUtils&, unsigned long)>;
using NamedCalls = std::vector<std::pair<std::string, RegistryCall>>;

struct SweepStep {
    // Runs outside the refusals, on the key the step gets (the utility is made
    // and initialised there for a command).
    RegistryCall prepare;
    // The call swept.
    RegistryCall call;
    // Whether one call runs first without refusals: the stand-in registers a
    // vendor tag pair on its first lookup, an allocation of the host's own.
    bool warmUp = true;
};

class AllocationSweep : public testing::Test {
protected:
    void SetUp() override
    {
        __android_log_set_logger(&DropLine);
        FaceHost::SetSceneMode(50);
        FaceHost::SetCameraFlag(1);
        FaceHost::SetZoomRatio(1.5f);
        FaceHost::SetSEFaceScenes(FaceHost::SEFaceScenes({50}));
        qxFaceInfo faces{};
        faces.faceCount = 2;
        for (int i = 0; i < faces.faceCount; ++i) {
            faces.faces[i] = test_support::MakeFace(i + 1, 10 * i, 10 * i, 10 * i + 40, 10 * i + 50);
        }
        FaceHost::SetFaceList(faces);

        m_jpegInit = {HostSide(m_recorder.Callable()), HostSide(host_standin::MakeGetDataList())};
        const FDRegisteredFuncs& face = *m_faceHost.Funcs();
        m_faceFuncs = {HostSide(face.getDataList), HostSide(face.getZoomSourceMode), HostSide(face.hasZoomSourceMode),
                       HostSide(face.WriteDataList)};

        g_hostCallbacks = host_standin::NodeCallbacks::Table();
        m_eisInit.nodeCallbacks = g_hostCallbacks;
        m_eisInit.nodeCallbacks.GetMetadata = &HostGetMetadata;
        m_eisInit.nodeCallbacks.QueryTagBase = &HostQueryTagBase;
        m_eisInit.metadataHandle = host_standin::NodeCallbacks::kMetadataHandle;
        m_eisInit.m_lookahead = 1;
        m_eisInit.m_numOfLinkedCameras = 2;
        m_eisInit.cameraInfo[0].pSensorName = kSensorName;
        // Camera 0 is the main camera.
        EISSensorAttrInfo attr[kEISSensorAttrInfoCount] = {};
        attr[0].valid = 1;
        host_standin::MetadataStore::Instance().SetVendor(
            host_standin::Scope::Request, "com.quorvia.device.capabilities", "sensorAttrInfo", attr, sizeof(attr));
        m_sysfs.Write(kAccInfoFile, kAccText);
        m_sysfs.Write(kOisMainFile, "7\n");
        host_standin::EisConfig::SetS3dOffset(kSensorName, kAccText, 3);
        host_standin::EisConfig::SetOisOffset(kSensorName, kAccText, 7, 4);
    }

    void TearDown() override
    {
        __android_log_set_logger(&__android_log_stderr_logger);
        host_standin::MetadataStore::Instance().Clear();
        host_standin::EisConfig::Reset();
    }

    // Sweeps one step: each N on a key of its own, removed again afterwards.
    void Sweep(const std::string& name, int type, const SweepStep& step)
    {
        SCOPED_TRACE(name);
        CommonUtils& registry = *CommonUtils::GetInstance();
        if (step.warmUp) {
            const unsigned long warmUpKey = m_nextKey++;
            if (step.prepare) {
                step.prepare(registry, warmUpKey);
            }
            step.call(registry, warmUpKey);
            registry.UnInitialize(type, warmUpKey);
        }
        for (const size_t refusals : {size_t{1}, AllocationFailure::kEveryCall}) {
            SCOPED_TRACE(refusals == 1 ? "only the Nth allocation refused" : "every allocation from the Nth refused");
            if (!SweepRefusals(registry, type, step, refusals)) {
                return;
            }
        }
    }

    // False once a call let an exception out or none completed.
    bool SweepRefusals(CommonUtils& registry, int type, const SweepStep& step, size_t refusals)
    {
        for (size_t successes = 0; successes < kAllocationLimit; ++successes) {
            const unsigned long key = m_nextKey++;
            if (step.prepare) {
                step.prepare(registry, key);
            }
            size_t refused = 0;
            try {
                AllocationFailure failure(successes, refusals);
                step.call(registry, key);
                refused = failure.Refused();
            } catch (...) {
                ADD_FAILURE() << "an exception left the library with allocation " << successes + 1 << " refused";
                registry.UnInitialize(type, key);
                return false;
            }
            registry.UnInitialize(type, key);
            if (refused == 0) {
                return true;
            }
        }
        ADD_FAILURE() << "no call completed within " << kAllocationLimit << " allocations";
        return false;
    }

    // Sweeps the creation and initialisation of a utility, then each command on
    // an initialised one.
    void SweepUtility(const std::string& name, int type, void* initParams, const NamedCalls& commands)
    {
        Sweep(name + " Initialize", type, {nullptr, [type, initParams](CommonUtils& registry, unsigned long key) {
                                               registry.Initialize(initParams, type, key);
                                           }});
        const auto initialize = [type, initParams](CommonUtils& registry, unsigned long key) {
            registry.Initialize(initParams, type, key);
        };
        for (const auto& command : commands) {
            Sweep(name + " " + command.first, type, {initialize, command.second});
        }
    }

    host_standin::ExifRecorder m_recorder;
    FaceHost m_faceHost;
    host_standin::SysfsScratch m_sysfs;
    JPEGInitParams m_jpegInit;
    FDRegisteredFuncs m_faceFuncs;
    EISInitParams m_eisInit{};
    unsigned long m_nextKey = kFirstKey;
};

// Records of pointers into zeroed host values large enough for every command.
struct JpegValues {
    alignas(8) unsigned char value1[128] = {};
    alignas(8) unsigned char value2[128] = {};
    GpsCoordinateSetters setters;
};

RegistryCall JpegCommand(int cmd)
{
    return [cmd](CommonUtils& registry, unsigned long key) {
        JpegValues values;
        values.setters.setLatitude = [](double) {};
        JPEGCmdParams params{values.value1, cmd == JPEGUtils::CMD_UPDATE_GPS_COORDINATES
                                                ? static_cast<void*>(&values.setters)
                                                : values.value2};
        registry.Execute(&params, UTILS_TYPE_JPEG, cmd, key);
    };
}

template <typename Pack>
RegistryCall FaceCommand(int cmd, Pack pack)
{
    return [cmd, pack](CommonUtils& registry, unsigned long key) {
        Pack copy = pack;
        void* out = nullptr;
        registry.Execute(&copy, out, UTILS_TYPE_FD, cmd, key);
    };
}

TEST_F(AllocationSweep, JpegInitializationAndCommands)
{
    NamedCalls commands;
    for (int cmd = JPEGUtils::CMD_UPDATE_JPEG_EXIF_DATA; cmd <= JPEGUtils::CMD_UPDATE_EXPOSURE_TIME; ++cmd) {
        commands.emplace_back("command " + std::to_string(cmd), JpegCommand(cmd));
    }
    SweepUtility("JPEGUtils", UTILS_TYPE_JPEG, &m_jpegInit, commands);
}

TEST_F(AllocationSweep, FaceInitializationCommandsAndQueries)
{
    FDUnStabilizationPack faces{};
    faces.m_paramType = kParamTypeInput;
    FDReferenceFramePack frame{{{1920, 1080}, {1920, 1080}, {1920, 1080}, {0, 0, 1920, 1080}, {100, 50, 200, 100}},
                               kParamTypeInput};
    FDCameraFaceROIPack cameraFace{};
    cameraFace.payload.info.numFaces = 2;
    for (int i = 0; i < 2; ++i) {
        cameraFace.payload.info.unstabilizedROI[i].faceId = i + 1;
        cameraFace.payload.info.stabilizedROI[i].faceId = i + 1;
    }
    cameraFace.m_paramType = kParamTypeInput;
    // A smoothing history and per-face caches exist before the command that
    // updates them, so both of their branches allocate under the sweep.
    const auto withHistory = [](CommonUtils& registry, unsigned long key) {
        FDSmoothFacePack face{{100, 100, 50, 50, 1, 1}, kParamTypeInput};
        void* out = nullptr;
        registry.Execute(&face, out, UTILS_TYPE_FD, FDUtils::CMD_UPDATE_SMOOTH_FACE_ROI, key);
    };
    SweepUtility("FDUtils", UTILS_TYPE_FD, &m_faceFuncs,
                 {{"unstabilised faces", FaceCommand(FDUtils::CMD_UPDATE_UNSTABILIZATION_ROI, faces)},
                  {"reference frame", FaceCommand(FDUtils::CMD_UPDATE_REFERENCE_FRAME_ROI, frame)},
                  {"stabilised rectangle", FaceCommand(FDUtils::CMD_UPDATE_STABILIZATION_ROI,
                                                       FDRectanglePack{{0, 0, 1920, 1080}, kParamTypeInput})},
                  {"smoothing, new face", FaceCommand(FDUtils::CMD_UPDATE_SMOOTH_FACE_ROI,
                                                      FDSmoothFacePack{{100, 100, 50, 50, 1, 1}, kParamTypeInput})},
                  {"camera face ROI", FaceCommand(FDUtils::CMD_UPDATE_CAMERA_FACE_ROI, cameraFace)},
                  {"device orientation",
                   FaceCommand(FDUtils::CMD_UPDATE_DEVICE_ORIENTATION, FDDeviceOrientationPack{90, kParamTypeInput})},
                  {"scene queries", [](CommonUtils& registry, unsigned long key) {
                       registry.IsCurrSceneSpecificAlgorithm(SceneAlgoSEFace, UTILS_TYPE_FD, key);
                       registry.IsCurrSpecificSceneForROICropBound(UTILS_TYPE_FD, key);
                   }}});
    Sweep("FDUtils smoothing, known face", UTILS_TYPE_FD,
          {[this, withHistory](CommonUtils& registry, unsigned long key) {
               registry.Initialize(&m_faceFuncs, UTILS_TYPE_FD, key);
               withHistory(registry, key);
           },
           FaceCommand(FDUtils::CMD_UPDATE_SMOOTH_FACE_ROI,
                       FDSmoothFacePack{{110, 100, 50, 50, 2, 1}, kParamTypeInput})});
}

TEST_F(AllocationSweep, EisInitializationAndCommands)
{
    SweepUtility("EISUtils", UTILS_TYPE_EIS, &m_eisInit,
                 {{"cache margin",
                   [](CommonUtils& registry, unsigned long key) {
                       EisMarginInfo margin{20.0f, 10.0f};
                       registry.Execute(&margin, UTILS_TYPE_EIS, EISUtils::CMD_CACHE_EIS_MARGIN, key);
                   }},
                  {"margins and matrix",
                   [](CommonUtils& registry, unsigned long key) {
                       for (int i = 0; i < 3; ++i) {
                           EisMarginInfo margin{20.0f, 10.0f};
                           registry.Execute(&margin, UTILS_TYPE_EIS, EISUtils::CMD_CACHE_EIS_MARGIN, key);
                       }
                       float matrix[9] = {1, 0, 40, 0, 1, -40, 0, 0, 1};
                       SatTransformWarpHead warp{};
                       warp.pMatrix = matrix;
                       registry.Execute(&warp, UTILS_TYPE_EIS, EISUtils::CMD_UPDATE_MATRIX, key);
                       registry.Execute(nullptr, UTILS_TYPE_EIS, EISUtils::CMD_CLEAR_CACHE, key);
                   }},
                  {"offset", [](CommonUtils& registry, unsigned long key) {
                       EISOffsetCommandPack pack{0, kParamTypeInput};
                       void* out = nullptr;
                       registry.Execute(&pack, out, UTILS_TYPE_EIS, EISUtils::CMD_GET_OFFSET, key);
                   }}});
}

TEST_F(AllocationSweep, IfeAndImageBufferCommands)
{
    uint32_t pattern[2] = {1, 5};
    host_standin::CropRecord values{1, 5, 1, 5, 0, 640, 0, 480};
    SweepUtility("HWLIFEUtils", UTILS_TYPE_HWL_IFE, nullptr,
                 {{"filter pattern",
                   [&pattern](CommonUtils& registry, unsigned long key) {
                       FilterPatternParams params{&pattern[0], &pattern[1]};
                       registry.Execute(&params, UTILS_TYPE_HWL_IFE, HWLIFEUtils::CMD_UPDATE_FILTER_PATTERN, key);
                   }},
                  {"crop", [&values](CommonUtils& registry, unsigned long key) {
                       CropParams crop = values.Params();
                       registry.Execute(&crop, UTILS_TYPE_HWL_IFE, HWLIFEUtils::CMD_UPDATE_CROP, key);
                   }}});
    SweepUtility("ImageBufferUtils", UTILS_TYPE_IMAGE_BUFFER, nullptr,
                 {{"size", [](CommonUtils& registry, unsigned long key) {
                       uint64_t size = 1000;
                       uint32_t reduce = 10;
                       uint32_t keep = 0;
                       ImageBufferSizeParams params{&reduce, &size, &keep};
                       registry.Execute(&params, UTILS_TYPE_IMAGE_BUFFER, 0, key);
                   }}});
}

// The stage-record command's first call builds the process-wide vendor-tag
// relation, so it is swept in a process of its own where the relation does not
// exist yet, without a warm-up call; each refused call leaves it unbuilt for the
// next. The stand-in's lookups then allocate under the refusals too, and the
// relation takes their failures as its own.
TEST_F(AllocationSweep, IfeStageRecordCommandBuildsTheRelation)
{
    test_support::RunInFreshProcess([this] {
        host_standin::SfeStageRecord stage{};
        stage.cap = 0x40;
        stage.frameType = 2;
        auto ispData = host_standin::MakeIspRequestData();
        // The record is built before the sweep: its callables are the host's.
        SFEOverrideParams params{HostSide(host_standin::MakeGetDataList()),
                                 host_standin::MakeStageRecordReader(&stage),
                                 ispData.get(),
                                 0,
                                 2,
                                 0,
                                 kStageTag};
        Sweep("HWLIFEUtils stage record", UTILS_TYPE_HWL_IFE,
              {nullptr,
               [&params](CommonUtils& registry, unsigned long key) {
                   registry.Execute(&params, UTILS_TYPE_HWL_IFE, HWLIFEUtils::CMD_OVERRIDE_SFE_DATA, key);
               },
               false});
    });
}

// The host may create a utility itself, through the factory or a class's
// Create(): a refused allocation gives an empty pointer, never an exception.
TEST(AllocationSweepEntry, DirectCreationGivesAnEmptyPointerWhenMemoryRunsOut)
{
    __android_log_set_logger(&DropLine);
    struct Row {
        const char* name;
        std::shared_ptr<UtilsBase> (*create)();
    };
    const Row rows[] = {
        {"factory", [] { return UtilsBaseFactory::CreateUtils(UTILS_TYPE_FD); }},
        {"JPEGUtils::Create", [] { return std::shared_ptr<UtilsBase>(JPEGUtils::Create()); }},
        {"FDUtils::Create", [] { return std::shared_ptr<UtilsBase>(FDUtils::Create()); }},
        {"EISUtils::Create", [] { return std::shared_ptr<UtilsBase>(EISUtils::Create()); }},
        {"ImageBufferUtils::Create", [] { return std::shared_ptr<UtilsBase>(ImageBufferUtils::Create()); }},
        {"HWLIFEUtils::Create", [] { return std::shared_ptr<UtilsBase>(HWLIFEUtils::Create()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (size_t successes = 0; successes < kAllocationLimit; ++successes) {
            std::shared_ptr<UtilsBase> utils;
            size_t refused = 0;
            try {
                AllocationFailure failure(successes, 1);
                utils = row.create();
                refused = failure.Refused();
            } catch (...) {
                ADD_FAILURE() << "an exception left the library with allocation " << successes + 1 << " refused";
                break;
            }
            if (refused == 0) {
                EXPECT_NE(utils, nullptr);
                break;
            }
            EXPECT_EQ(utils, nullptr) << "allocation " << successes + 1 << " refused";
        }
    }
    __android_log_set_logger(&__android_log_stderr_logger);
}

// The singletons' first calls, in a process where neither exists yet.
TEST(AllocationSweepEntry, FirstCallsOfTheSingletonsAllocateNothing)
{
    test_support::RunInFreshProcess([] {
        QxNimb::Platform::PlatformAdapter* adapter = nullptr;
        size_t refused = 0;
        {
            AllocationFailure failure(0);
            adapter = QxNimb::Platform::PlatformAdapter::GetInstance();
            EXPECT_NE(adapter->GetCommonUtils(), nullptr);
            refused = failure.Refused();
        }
        EXPECT_EQ(refused, 0u);
        EXPECT_EQ(adapter->GetCommonUtils(), CommonUtils::GetInstance());
    });
}

}  // namespace
