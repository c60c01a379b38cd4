// Shortens an image buffer's size on the host's request (utility type code 4).
#ifndef PLATFORM_ADAPTER_UTILS_IMAGE_BUFFER_IMAGEBUFFERUTILS_H
#define PLATFORM_ADAPTER_UTILS_IMAGE_BUFFER_IMAGEBUFFERUTILS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform_adapter/Export.h"
#include "platform_adapter/utils/UtilsBase.h"

namespace QxNimb::Platform::Utils {

// The record behind `params` of command 0.
struct ImageBufferSizeParams {
    uint32_t* pReduceBytes;  // amount to take off the size
    uint64_t* pBufferSize;   // adjusted in place
    uint32_t* pKeepSize;     // nonzero keeps the size unchanged
};
static_assert(offsetof(ImageBufferSizeParams, pReduceBytes) == 0, "host layout");
static_assert(offsetof(ImageBufferSizeParams, pBufferSize) == sizeof(void*), "host layout");
static_assert(offsetof(ImageBufferSizeParams, pKeepSize) == 2 * sizeof(void*), "host layout");
static_assert(sizeof(ImageBufferSizeParams) == 3 * sizeof(void*), "host layout");

class PA_EXPORT ImageBufferUtils : public UtilsBase {
public:
    enum Command : int {
        CMD_UPDATE_SIZE = 0,
    };

    static std::shared_ptr<ImageBufferUtils> Create();

    ImageBufferUtils();
    ~ImageBufferUtils() override;

    void ExecuteCmd(void* params, int cmd) override;
    std::string& GetUtilsName() override;
    using UtilsBase::ExecuteCmd;

    // Takes *pReduceBytes off *pBufferSize unless the camera flag is set, the size
    // would not stay positive, or *pKeepSize asks to keep it.
    void UpdateSize(void* params);

private:
    std::string m_utilsName;
};

}  // namespace QxNimb::Platform::Utils

#endif
