// The interface every utility implements. The order of the virtual operations is
// the host's ABI (it is the order of the virtual table) and must not change.
#ifndef PLATFORM_ADAPTER_UTILS_UTILSBASE_H
#define PLATFORM_ADAPTER_UTILS_UTILSBASE_H

#include <memory>
#include <string>

#include "platform_adapter/Export.h"
#include "platform_adapter/utils/UtilsType.h"
#include "platform_adapter/utils/host/HostTypes.h"

namespace QxNimb::Platform::Utils {

class PA_EXPORT UtilsBase {
public:
    UtilsBase();

    virtual void UpdateMetadata(std::shared_ptr<Nimb::Frameworks::DataTableManager> manager);
    virtual void UpdateMetadata(ChiMetadata* metadata);
    virtual void UpdateMetadata(MetaBuffer* metadata);
    virtual void ExecuteCmd(void* params, int cmd);
    virtual void InitializeCmd(void* params);
    virtual std::string& GetUtilsName();
    virtual ~UtilsBase();
    // Out-parameter form: a utility may point `out` at a result record it owns.
    virtual void ExecuteCmd(void* params, void*& out, int cmd);
    virtual bool IsSpecificSceneForROICropBound();
    virtual bool IsCurrSceneSpecificAlgorithm(QxSceneSpecificAlgo algo);

    UtilsBase(const UtilsBase&) = delete;
    UtilsBase& operator=(const UtilsBase&) = delete;

protected:
    std::string m_baseName;
};

}  // namespace QxNimb::Platform::Utils

#endif
