// The host's proxy singleton (defined by the host process).
#ifndef PLATFORM_ADAPTER_UTILS_HOST_NIMBPROXY_H
#define PLATFORM_ADAPTER_UTILS_HOST_NIMBPROXY_H

#include "platform_adapter/Export.h"
#include "platform_adapter/utils/host/CamxCustomEntry.h"

class PA_HOST_API NIMBProxy {
public:
    // The process-wide proxy; never null.
    static NIMBProxy* GetInstance();

    // Lens-facing value; the flash command uses bit 0.
    int GetLensFacing();

    // Fillers of the host tables; a null member means the host cannot supply the table.
    void (*LoadCustomEntry)(CamxCustomEntry* pTable);
    void (*LoadChiContextOps)(ChiContextOps* pOps);
};

#endif
