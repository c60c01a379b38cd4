// The eight sizes an IFE crop command works on, held by the host, and the
// command record that points at each of them.
#ifndef HOST_STANDIN_CROPRECORD_H
#define HOST_STANDIN_CROPRECORD_H

#include <cstdint>

#include "platform_adapter/utils/ife/HWLIFEParams.h"

namespace host_standin {

struct CropRecord {
    uint32_t testWidth;
    uint32_t limitWidth;
    uint32_t testHeight;
    uint32_t limitHeight;
    uint32_t cropWidth;
    uint32_t sourceWidth;
    uint32_t cropHeight;
    uint32_t sourceHeight;

    // The record handed to the crop command; the command writes the crop sizes here.
    QxNimb::Platform::Utils::CropParams Params()
    {
        return {&testWidth, &limitWidth,  &testHeight, &limitHeight,
                &cropWidth, &sourceWidth, &cropHeight, &sourceHeight};
    }
};

}  // namespace host_standin

#endif
