// CamX's ISP types that the IFE utility's static queries receive. Their layouts
// are the host's: this library only reads fields at fixed byte offsets (see
// platform_adapter/utils/ife/detail/CamxIspFields.h).
#ifndef PLATFORM_ADAPTER_UTILS_HOST_CAMXISPTYPES_H
#define PLATFORM_ADAPTER_UTILS_HOST_CAMXISPTYPES_H

#include <cstdint>

namespace CamX {

struct ISPInputData;
struct ISPIQModule;
// An IFE pipeline path number; path 0 is the one whose ISP data is fetched.
enum class IFEPipelinePath : uint32_t;

}  // namespace CamX

#endif
