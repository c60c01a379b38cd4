// Exceptions that host callables throw (the host's own std::bad_alloc, or a type
// of any kind) stop at the library's entry points: each entry that calls a host
// callable logs one ERROR line naming the command and returns as for a failed
// command; the traced forms leave no trace section open.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cutils/trace.h>

#include <cstdio>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "host_standin/FaceHost.h"
#include "host_standin/HostProxy.h"
#include "host_standin/LogCapture.h"
#include "host_standin/MetadataStore.h"
#include "platform_adapter/PlatformAdapter.h"
#include "platform_adapter/utils/JPEG/JPEGParams.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"
#include "platform_adapter/utils/face/FDParamPacks.h"
#include "platform_adapter/utils/face/FDUtils.h"
#include "platform_adapter/utils/ife/HWLIFEUtils.h"
#include "platform_adapter/utils/image_buffer/ImageBufferUtils.h"
#include "tests/support/TraceCapture.h"

namespace {

using host_standin::LogCapture;
using host_standin::LogLine;
using namespace QxNimb::Platform::Utils;
using test_support::TraceCapture::BegunOnThisThread;
using test_support::TraceCapture::EndedOnThisThread;

// The tests pass this key to the registry, and WithInstance prints the same constant, so the
// expected log text follows if the value changes.
constexpr unsigned long kInstance = 0xE7C;

// What a host callable throws in a row.
enum class Thrown { BadAlloc, RuntimeError, NotAnException };

// The text a log line must carry for each kind of throw. "host refused" has to stay equal to the
// message Throw builds, because the expected lines are put together from this function alone.
const char* Description(Thrown thrown)
{
    switch (thrown) {
    case Thrown::BadAlloc:
        return "std::bad_alloc";
    case Thrown::RuntimeError:
        return "host refused";
    case Thrown::NotAnException:
        break;
    }
    // Reached by breaking out of the switch. With no default label there, a compiler can warn when
    // a new enumerator is left unhandled.
    return "an exception of unknown type";
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Thrown. It makes a failing row print its text instead of raw bytes.
void PrintTo(Thrown thrown, std::ostream* os)
{
    *os << Description(thrown);
}

// Each path has to throw, since returning from a [[noreturn]] function is undefined behaviour. The
// attribute also lets lambdas declared to return int end in this call without a return statement.
[[noreturn]] void Throw(Thrown thrown)
{
    switch (thrown) {
    case Thrown::BadAlloc:
        throw std::bad_alloc();
    case Thrown::RuntimeError:
        throw std::runtime_error("host refused");
    case Thrown::NotAnException:
        break;
    }
    // An int does not derive from std::exception, so a handler for that base misses it and a
    // catch-all is needed.
    throw 42;
}

// Builds the expected text for calls that name an instance. The forms called without one are
// compared with the bare text.
std::string WithInstance(const std::string& text)
{
    char inst[32];
    std::snprintf(inst, sizeof(inst), "%p", reinterpret_cast<void*>(kInstance));
    return text + ", inst " + inst;
}

// A setEXIFTagInfo whose copies throw once armed: the JPEG utility copies both
// callables when it is initialised.
struct ThrowingCopy {
    // Starts disarmed, because wrapping the object in a std::function already copies it and must
    // succeed.
    explicit ThrowingCopy(Thrown what) : thrown(what) {}
    // The armed flag travels with each copy. Declaring this constructor also removes the implicit
    // move, so a move of the object runs this code as well and throws once armed.
    ThrowingCopy(const ThrowingCopy& other) : thrown(other.thrown), armed(other.armed)
    {
        if (armed) {
            Throw(thrown);
        }
    }
    ThrowingCopy& operator=(const ThrowingCopy&) = delete;
    int operator()(EXIFTagInfo) const { return 0; }

    Thrown thrown;
    bool armed = false;
};

// Each test runs once per Thrown value. The registry, the capability hooks, the trace capture and
// the metadata store outlive a single test, so SetUp and TearDown put them back to a known state.
class HostExceptionsTest : public testing::TestWithParam<Thrown> {
protected:
    void SetUp() override
    {
        // The camera tag is switched on before the call under test so that its sections can be
        // counted, and Reset starts both counts afresh.
        test_support::TraceCapture::SetEnabledTags(ATRACE_TAG_CAMERA);
        test_support::TraceCapture::Reset();
        host_standin::MetadataStore::Instance().Clear();
    }
    void TearDown() override
    {
        // The hooks are static. One left in place would go on throwing in whichever test runs
        // next.
        host_standin::Capability::SetCameraFlagHook(nullptr);
        host_standin::Capability::SetSceneModeHook(nullptr);
        // Runs for both types whichever of them the test initialised, so no utility holding a
        // throwing callable stays registered under kInstance.
        registry.UnInitialize(UTILS_TYPE_FD, kInstance);
        registry.UnInitialize(UTILS_TYPE_JPEG, kInstance);
        test_support::TraceCapture::SetEnabledTags(0);
    }

    // The one ERROR line every row expects, and nothing else at ERROR.
    void ExpectOneError(const char* tag, const std::string& text)
    {
        std::vector<LogLine> errors;
        for (const LogLine& line : log.MaskedLines()) {
            if (line.priority == ANDROID_LOG_ERROR) {
                errors.push_back(line);
            }
        }
        // ElementsAre with one matcher fails on an empty list and on a second ERROR line alike, so
        // both a silent failure and double logging are caught.
        EXPECT_THAT(errors, testing::ElementsAre(testing::AllOf(testing::Field(&LogLine::tag, tag),
                                                                testing::Field(&LogLine::text, text))));
    }
    // Compares how many sections were begun and ended on this thread since Reset. A section
    // skipped by the exception would leave the ended count behind.
    void ExpectNoSectionOpen() { EXPECT_EQ(static_cast<size_t>(EndedOnThisThread()), BegunOnThisThread().size()); }

    // The face utility of kInstance, its getDataList throwing.
    void ThrowingFaceUtility()
    {
        FDRegisteredFuncs* pFuncs = faceHost.Funcs();
        // GetParam() is evaluated now and stored, as the callable runs later. The int return type
        // is spelled out because a body that only throws would deduce void.
        pFuncs->getDataList = [thrown = GetParam()](uint32_t*, void**, uint64_t*, uint32_t, uint32_t, uint32_t) -> int {
            Throw(thrown);
        };
        // The log is not cleared afterwards, so ExpectOneError in the calling test also shows that
        // initialising with this callable logs no ERROR.
        registry.Initialize(pFuncs, UTILS_TYPE_FD, kInstance);
    }

    CommonUtils& registry = *QxNimb::Platform::PlatformAdapter::GetInstance()->GetCommonUtils();
    host_standin::FaceHost faceHost;
    LogCapture log;
};

// The image-buffer utility asks the host's NIMBCapability, which throws.
TEST_P(HostExceptionsTest, ExecuteBothFormsWithoutOut)
{
    // The hook throws for as long as it is set, so both forms of Execute below meet the exception.
    host_standin::Capability::SetCameraFlagHook([thrown = GetParam()] { Throw(thrown); });
    uint64_t size = 1000;
    uint32_t reduce = 100;
    uint32_t keep = 0;
    ImageBufferSizeParams params{&reduce, &size, &keep};
    const std::string expected =
        std::string("Execute<line>: ") + Description(GetParam()) + " thrown by a host callable in command 0, type 4";
    EXPECT_NO_THROW(registry.Execute(&params, UTILS_TYPE_IMAGE_BUFFER, 0, kInstance));
    ExpectOneError("platform_comm", WithInstance(expected));
    ExpectNoSectionOpen();
    // Without this the second check would see the ERROR lines of both calls.
    log.Clear();
    EXPECT_NO_THROW(registry.Execute(&params, UTILS_TYPE_IMAGE_BUFFER, 0));
    ExpectOneError("platform_comm", expected);
    // Neither failed call may have changed the size. The last call, with the hook cleared, takes
    // 100 off 1000 and gives 900.
    EXPECT_EQ(size, 1000u);

    host_standin::Capability::SetCameraFlagHook(nullptr);
    registry.Execute(&params, UTILS_TYPE_IMAGE_BUFFER, 0, kInstance);
    EXPECT_EQ(size, 900u) << "the utility works after the exception";
}

TEST_P(HostExceptionsTest, ExecuteWithOutLeavesOutAndClosesItsSection)
{
    ThrowingFaceUtility();
    ExInParamPack<FDResults> pack{};
    pack.m_paramType = kParamTypeInput;
    // A distinct non-null address, so the comparison after the call shows that out was neither
    // cleared nor replaced.
    int marker = 0;
    void* out = &marker;
    EXPECT_NO_THROW(registry.Execute(&pack, out, UTILS_TYPE_FD, FDUtils::CMD_UPDATE_UNSTABILIZATION_ROI, kInstance));
    EXPECT_EQ(out, &marker);
    ExpectOneError("platform_comm", WithInstance(std::string("Execute<line>: ") + Description(GetParam()) +
                                                 " thrown by a host callable in command 0, type 2"));
    ExpectNoSectionOpen();
}

TEST_P(HostExceptionsTest, InitializeBothForms)
{
    JPEGInitParams init;
    init.setEXIFTagInfo = ThrowingCopy(GetParam());
    init.getDataList = host_standin::MakeGetDataList();
    // target() reaches the object inside the std::function, so it is armed after the last copy the
    // test itself makes. The next copy, made by the utility, throws. The type has to match
    // exactly, or target() returns null.
    init.setEXIFTagInfo.target<ThrowingCopy>()->armed = true;
    // The utility takes a std::bad_alloc of its copies as running out of memory.
    const bool ownLine = GetParam() == Thrown::BadAlloc;
    const char* const kOutOfMemory = "InitializeCmd<line>: out of memory copying setEXIFTagInfo and getDataList";
    EXPECT_NO_THROW(registry.Initialize(&init, UTILS_TYPE_JPEG, kInstance));
    // A std::bad_alloc is expected to be logged by the utility under its own tag. The other two
    // kinds are expected under the registry's tag with the type and instance.
    ExpectOneError(ownLine ? "JPEGUtils" : "platform_comm",
                   ownLine ? kOutOfMemory
                           : WithInstance(std::string("Initialize<line>: ") + Description(GetParam()) +
                                          " thrown by a host callable, type 1"));
    log.Clear();
    EXPECT_NO_THROW(registry.Initialize(&init, UTILS_TYPE_JPEG));
    ExpectOneError(
        ownLine ? "JPEGUtils" : "platform_comm",
        ownLine ? kOutOfMemory
                : std::string("Initialize<line>: ") + Description(GetParam()) + " thrown by a host callable, type 1");
}

TEST_P(HostExceptionsTest, SceneQueriesAnswerFalse)
{
    ThrowingFaceUtility();
    EXPECT_FALSE(registry.IsCurrSceneSpecificAlgorithm(SceneAlgoEIS, UTILS_TYPE_FD, kInstance));
    ExpectOneError("platform_comm", WithInstance(std::string("IsCurrSceneSpecificAlgorithm<line>: ") +
                                                 Description(GetParam()) + " thrown by a host callable, type 2"));
    log.Clear();
    EXPECT_FALSE(registry.IsCurrSpecificSceneForROICropBound(UTILS_TYPE_FD, kInstance));
    ExpectOneError("platform_comm", WithInstance(std::string("IsCurrSpecificSceneForROICropBound<line>: ") +
                                                 Description(GetParam()) + " thrown by a host callable, type 2"));
}

// Members the host calls itself, not through the registry.
TEST_P(HostExceptionsTest, JpegBurstCalledDirectly)
{
    const std::shared_ptr<JPEGUtils> utils = JPEGUtils::Create();
    JPEGInitParams init;
    init.setEXIFTagInfo = [](EXIFTagInfo) { return 0; };
    init.getDataList = [thrown = GetParam()](uint32_t*, void**, uint64_t*, uint32_t, uint32_t, uint32_t) -> int {
        Throw(thrown);
    };
    // Copying this lambda does not throw, only calling it does, so the exception first appears in
    // GETEXIFBurst.
    utils->InitializeCmd(&init);
    EXPECT_NO_THROW(utils->GETEXIFBurst(nullptr));
    // The expected line names the member but no command, type or instance, unlike those for calls
    // through the registry.
    ExpectOneError("JPEGUtils",
                   std::string("GETEXIFBurst<line>: ") + Description(GetParam()) + " thrown by a host callable");
}

TEST_P(HostExceptionsTest, IfeStaticQueriesAnswerFalse)
{
    host_standin::Capability::SetSceneModeHook([thrown = GetParam()] { Throw(thrown); });
    EXPECT_FALSE(HWLIFEUtils::IsNeedDualIFE());
    ExpectOneError("ISPHVX",
                   std::string("IsNeedDualIFE<line>: ") + Description(GetParam()) + " thrown by a host callable");
    log.Clear();
    EXPECT_FALSE(HWLIFEUtils::IspIQstatus(nullptr, nullptr, CamX::IFEPipelinePath{}));
    ExpectOneError("ISPHVX",
                   std::string("IspIQstatus<line>: ") + Description(GetParam()) + " thrown by a host callable");
}

// The last argument names each row. GoogleTest requires these names to be unique and made of
// letters and digits, so the description texts with their spaces could not serve.
INSTANTIATE_TEST_SUITE_P(Thrown, HostExceptionsTest,
                         testing::Values(Thrown::BadAlloc, Thrown::RuntimeError, Thrown::NotAnException),
                         [](const testing::TestParamInfo<Thrown>& info) {
                             switch (info.param) {
                             case Thrown::BadAlloc:
                                 return std::string("BadAlloc");
                             case Thrown::RuntimeError:
                                 return std::string("RuntimeError");
                             case Thrown::NotAnException:
                                 break;
                             }
                             return std::string("NotAnException");
                         });

}  // namespace
