/*
 * Lowers a buffer size in place: ExecuteCmd rejects a null record and routes command 0 to
 * UpdateSize, which writes only after all its checks pass.
 */
#include "platform_adapter/utils/image_buffer/ImageBufferUtils.h"

#include "platform_adapter/detail/Log.h"
#include "platform_adapter/utils/detail/MakeUtility.h"
#include "platform_adapter/utils/host/NIMBCapability.h"

namespace QxNimb::Platform::Utils {

namespace {
constexpr char kTag[] = "ImageBufferUtils";
}

std::shared_ptr<ImageBufferUtils> ImageBufferUtils::Create()
{
    return detail::MakeUtility<ImageBufferUtils>(UTILS_TYPE_IMAGE_BUFFER);
}

ImageBufferUtils::ImageBufferUtils() : m_utilsName("ImageBufferUtils") {}

ImageBufferUtils::~ImageBufferUtils() = default;

std::string& ImageBufferUtils::GetUtilsName()
{
    return m_utilsName;
}

void ImageBufferUtils::ExecuteCmd(void* params, int cmd)
{
    if (params == nullptr) {
        PA_LOGE(kTag, "ExecuteCmd", "%s<%d>: params = %p", params);
        return;
    }
    // Any other command code is ignored without a log line.
    if (cmd == CMD_UPDATE_SIZE) {
        UpdateSize(params);
    }
}

void ImageBufferUtils::UpdateSize(void* params)
{
    const auto* record = static_cast<const ImageBufferSizeParams*>(params);
    // UpdateSize is public, so a direct call bypasses the null check in ExecuteCmd.
    if (record == nullptr || record->pReduceBytes == nullptr || record->pBufferSize == nullptr ||
        record->pKeepSize == nullptr) {
        return;
    }
    if (NIMBCapability::GetInstance()->GetTaviqCameraFlag()) {
        return;
    }
    const uint64_t reduceBytes = *record->pReduceBytes;
    // Equality also returns, so the unsigned subtraction below can neither wrap nor leave zero:
    // taking off 1024 turns 4096 into 3072, but a size of 1024 stays 1024.
    if (*record->pBufferSize <= reduceBytes) {
        return;
    }
    if (*record->pKeepSize != 0) {
        return;
    }
    *record->pBufferSize -= reduceBytes;
}

}  // namespace QxNimb::Platform::Utils
