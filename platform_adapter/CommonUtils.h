// The registry of utility objects, by (type code, instance key) and by type code.
//
// Any call that names a utility creates it on first use through the factory.
// Each forwarded call takes its own shared reference under the lock, releases the
// lock and then calls the utility, so a utility removed by UnInitialize while in
// use lives until that use ends. The lock is held for lookups, creation and
// the map change of a removal only, never while a utility works or is destroyed.
#ifndef PLATFORM_ADAPTER_COMMONUTILS_H
#define PLATFORM_ADAPTER_COMMONUTILS_H

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform_adapter/Export.h"
#include "platform_adapter/utils/UtilsBase.h"
#include "platform_adapter/utils/UtilsType.h"
#include "platform_adapter/utils/host/HostTypes.h"

namespace QxNimb::Platform::Utils {

class PA_EXPORT CommonUtils {
public:
    // The process-wide registry, created on the first call and never destroyed,
    // so host threads still running at exit find it intact.
    static CommonUtils* GetInstance();

    virtual ~CommonUtils();

    void Initialize(void* params, int type, unsigned long inst);
    void Initialize(void* params, int type);
    std::shared_ptr<UtilsBase> GetIUtils(int type, unsigned long inst);
    std::shared_ptr<UtilsBase> GetIUtils(int type);
    void Execute(void* params, int type, int cmd, unsigned long inst);
    void Execute(void* params, int type, int cmd);
    void Execute(void* params, void*& out, int type, int cmd, unsigned long inst);
    void UpdateMetadata(std::shared_ptr<Nimb::Frameworks::DataTableManager> manager, int type, unsigned long inst);
    bool IsCurrSceneSpecificAlgorithm(QxSceneSpecificAlgo algo, int type, unsigned long inst);
    bool IsCurrSpecificSceneForROICropBound(int type, unsigned long inst);
    // A new utility from the factory; the registry stores nothing and takes no lock.
    std::shared_ptr<UtilsBase> CreateIUtils(int type);
    void UnInitialize(int type, unsigned long inst);

    CommonUtils(const CommonUtils&) = delete;
    CommonUtils& operator=(const CommonUtils&) = delete;

private:
    PA_HIDDEN CommonUtils();

    using InstanceMap = std::unordered_map<unsigned long, std::shared_ptr<UtilsBase>>;

    std::unordered_map<int, InstanceMap> m_instUtilsMap;
    std::unordered_map<int, std::shared_ptr<UtilsBase>> m_typeUtilsMap;
    std::mutex m_utilsMutex;
};

}  // namespace QxNimb::Platform::Utils

#endif
