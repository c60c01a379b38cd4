#include "platform_adapter/CommonUtils.h"

#include <cutils/trace.h>

#include <new>
#include <optional>
#include <utility>

#include "platform_adapter/detail/HostExceptions.h"
#include "platform_adapter/detail/Log.h"
#include "platform_adapter/utils/UtilsBaseFactory.h"
#include "platform_adapter/utils/detail/FactoryTypes.h"

// libcutils declares these only inside its inline trace helpers.
extern "C" void atrace_begin_body(const char* name);
extern "C" void atrace_end_body();

namespace QxNimb::Platform::Utils {

namespace {

constexpr char kTag[] = "platform_comm";
constexpr uint64_t kTraceTagCamera = ATRACE_TAG_CAMERA;
static_assert(kTraceTagCamera == 0x400, "the camera trace tag");

// The traced Execute forms open a section only while the camera tag is enabled,
// and test the tag again before closing, as the trace macros do.
void TraceBegin(const char* name)
{
    if ((atrace_get_enabled_tags() & kTraceTagCamera) != 0) {
        atrace_begin_body(name);
    }
}

void TraceEnd()
{
    if ((atrace_get_enabled_tags() & kTraceTagCamera) != 0) {
        atrace_end_body();
    }
}

// A forwarded call, as its ERROR line names it when a host callable's exception
// interrupts it: the entry point, the type code, and the command code and
// instance key of the forms that take them.
struct ForwardedCall {
    const char* pOperation;
    int type;
    std::optional<int> cmd;
    std::optional<unsigned long> inst;
};

void LogHostException(const ForwardedCall& call, const char* pWhat)
{
    if (call.cmd.has_value() && call.inst.has_value()) {
        PA_LOGE(kTag, call.pOperation, "%s<%d>: %s thrown by a host callable in command %d, type %d, inst %p", pWhat,
                *call.cmd, call.type, reinterpret_cast<void*>(*call.inst));
    } else if (call.cmd.has_value()) {
        PA_LOGE(kTag, call.pOperation, "%s<%d>: %s thrown by a host callable in command %d, type %d", pWhat, *call.cmd,
                call.type);
    } else if (call.inst.has_value()) {
        PA_LOGE(kTag, call.pOperation, "%s<%d>: %s thrown by a host callable, type %d, inst %p", pWhat, call.type,
                reinterpret_cast<void*>(*call.inst));
    } else {
        PA_LOGE(kTag, call.pOperation, "%s<%d>: %s thrown by a host callable, type %d", pWhat, call.type);
    }
}

// Runs the utility's part of a forwarded call. An exception a host callable
// throws through it stops there with one ERROR line, and the call returns as a
// failed command does (a query answers false).
template <typename Work>
void RunForwarded(const ForwardedCall& call, Work&& work)
{
    (void)Platform::detail::RunContained(std::forward<Work>(work),
                                         [&call](const char* pWhat) { LogHostException(call, pWhat); });
}

}  // namespace

CommonUtils::CommonUtils() = default;

// The process-wide registry is never destroyed; the destructor serves only the
// exported virtual table.
CommonUtils::~CommonUtils() = default;

CommonUtils* CommonUtils::GetInstance()
{
    // Built in static storage and never destroyed, like the adapter: host
    // threads still running while the process exits find it intact. Building it
    // allocates nothing (empty hash maps take no memory).
    alignas(CommonUtils) static unsigned char storage[sizeof(CommonUtils)];
    static CommonUtils* const instance = new (storage) CommonUtils();
    return instance;
}

// In both lookups `created` is declared before the lock, so a utility that could
// not be stored is destroyed after the lock is released. A type code the factory
// rejects is stored nowhere: the factory is asked (and logs its message) on every
// call, and bad codes cost no memory however many the host sends. A creation
// that failed for want of memory leaves no entry either, so the next call for
// the key creates and stores it.
std::shared_ptr<UtilsBase> CommonUtils::GetIUtils(int type, unsigned long inst)
{
    if (!detail::IsFactoryType(type)) {
        return UtilsBaseFactory::CreateUtils(type);
    }
    std::shared_ptr<UtilsBase> created;
    std::lock_guard<std::mutex> lock(m_utilsMutex);
    try {
        InstanceMap& instances = m_instUtilsMap[type];
        auto found = instances.find(inst);
        if (found != instances.end()) {
            return found->second;
        }
        created = UtilsBaseFactory::CreateUtils(type);
        if (created != nullptr) {
            instances.emplace(inst, created);
        }
        return created;
    } catch (const std::bad_alloc&) {
        PA_LOGE(kTag, "GetIUtils", "%s<%d>: out of memory, type %d, inst %p", type, reinterpret_cast<void*>(inst));
        return nullptr;
    }
}

std::shared_ptr<UtilsBase> CommonUtils::GetIUtils(int type)
{
    if (!detail::IsFactoryType(type)) {
        return UtilsBaseFactory::CreateUtils(type);
    }
    std::shared_ptr<UtilsBase> created;
    std::lock_guard<std::mutex> lock(m_utilsMutex);
    auto found = m_typeUtilsMap.find(type);
    if (found != m_typeUtilsMap.end()) {
        return found->second;
    }
    created = UtilsBaseFactory::CreateUtils(type);
    if (created == nullptr) {
        return nullptr;
    }
    try {
        m_typeUtilsMap.emplace(type, created);
    } catch (const std::bad_alloc&) {
        PA_LOGE(kTag, "GetIUtils", "%s<%d>: out of memory, type %d", type);
        return nullptr;
    }
    return created;
}

void CommonUtils::Initialize(void* params, int type, unsigned long inst)
{
    if (std::shared_ptr<UtilsBase> utils = GetIUtils(type, inst)) {
        RunForwarded({"Initialize", type, std::nullopt, inst}, [&] { utils->InitializeCmd(params); });
    }
}

void CommonUtils::Initialize(void* params, int type)
{
    if (std::shared_ptr<UtilsBase> utils = GetIUtils(type)) {
        RunForwarded({"Initialize", type, std::nullopt, std::nullopt}, [&] { utils->InitializeCmd(params); });
    }
}

void CommonUtils::Execute(void* params, int type, int cmd, unsigned long inst)
{
    TraceBegin("CommonUtils::Execute1");
    std::shared_ptr<UtilsBase> utils = GetIUtils(type, inst);
    if (utils == nullptr) {
        TraceEnd();
        PA_LOGE(kTag, "Execute", "%s<%d>: invalid type %d, inst %p", type, reinterpret_cast<void*>(inst));
        return;
    }
    RunForwarded({"Execute", type, cmd, inst}, [&] { utils->ExecuteCmd(params, cmd); });
    TraceEnd();
}

void CommonUtils::Execute(void* params, int type, int cmd)
{
    if (std::shared_ptr<UtilsBase> utils = GetIUtils(type)) {
        RunForwarded({"Execute", type, cmd, std::nullopt}, [&] { utils->ExecuteCmd(params, cmd); });
    }
}

void CommonUtils::Execute(void* params, void*& out, int type, int cmd, unsigned long inst)
{
    TraceBegin("CommonUtils::Execute2");
    std::shared_ptr<UtilsBase> utils = GetIUtils(type, inst);
    if (utils == nullptr) {
        TraceEnd();
        return;
    }
    RunForwarded({"Execute", type, cmd, inst}, [&] { utils->ExecuteCmd(params, out, cmd); });
    TraceEnd();
}

void CommonUtils::UpdateMetadata(std::shared_ptr<Nimb::Frameworks::DataTableManager> manager, int type,
                                 unsigned long inst)
{
    if (std::shared_ptr<UtilsBase> utils = GetIUtils(type, inst)) {
        RunForwarded({"UpdateMetadata", type, std::nullopt, inst}, [&] { utils->UpdateMetadata(manager); });
    }
}

bool CommonUtils::IsCurrSceneSpecificAlgorithm(QxSceneSpecificAlgo algo, int type, unsigned long inst)
{
    std::shared_ptr<UtilsBase> utils = GetIUtils(type, inst);
    bool answer = false;
    if (utils != nullptr) {
        RunForwarded({"IsCurrSceneSpecificAlgorithm", type, std::nullopt, inst},
                     [&] { answer = utils->IsCurrSceneSpecificAlgorithm(algo); });
    }
    return answer;
}

bool CommonUtils::IsCurrSpecificSceneForROICropBound(int type, unsigned long inst)
{
    std::shared_ptr<UtilsBase> utils = GetIUtils(type, inst);
    if (utils == nullptr) {
        PA_LOGE(kTag, "IsCurrSpecificSceneForROICropBound", "%s<%d>: invalid type %d, inst %p", type,
                reinterpret_cast<void*>(inst));
        return false;
    }
    bool answer = false;
    RunForwarded({"IsCurrSpecificSceneForROICropBound", type, std::nullopt, inst},
                 [&] { answer = utils->IsSpecificSceneForROICropBound(); });
    return answer;
}

std::shared_ptr<UtilsBase> CommonUtils::CreateIUtils(int type)
{
    return UtilsBaseFactory::CreateUtils(type);
}

void CommonUtils::UnInitialize(int type, unsigned long inst)
{
    // The entry leaves the map under the lock; the node, and with it the
    // registry's reference, is released after the lock, so a utility whose
    // destruction calls the registry (a host callable's captured state) finds it
    // unlocked.
    InstanceMap::node_type removed;
    std::lock_guard<std::mutex> lock(m_utilsMutex);
    auto instances = m_instUtilsMap.find(type);
    if (instances == m_instUtilsMap.end()) {
        return;
    }
    removed = instances->second.extract(inst);
}

}  // namespace QxNimb::Platform::Utils
