/*
 * Turns a type code into a new utility by scanning one constant table. IsFactoryType and
 * CreateUtils both read that table, so they cannot disagree on which codes are valid, and a new
 * utility needs just one more row.
 */
#include "platform_adapter/utils/UtilsBaseFactory.h"

#include "platform_adapter/detail/Log.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"
#include "platform_adapter/utils/detail/FactoryTypes.h"
#include "platform_adapter/utils/detail/MakeUtility.h"
#include "platform_adapter/utils/eis/EISUtils.h"
#include "platform_adapter/utils/face/FDUtils.h"
#include "platform_adapter/utils/ife/HWLIFEUtils.h"
#include "platform_adapter/utils/image_buffer/ImageBufferUtils.h"

namespace QxNimb::Platform::Utils {

namespace {

using CreateFunc = std::shared_ptr<UtilsBase> (*)();

// The lambdas stored in `create` capture nothing, so they convert to plain function pointers and
// the table can be constexpr.
struct FactoryRow {
    int utilsType;
    CreateFunc create;
};

// One row per valid type code; every other code is rejected.
constexpr FactoryRow kFactoryTable[] = {
    // clang-format off
    {UTILS_TYPE_JPEG,         [] { return std::shared_ptr<UtilsBase>(JPEGUtils::Create()); }},
    {UTILS_TYPE_FD,           [] { return std::shared_ptr<UtilsBase>(FDUtils::Create()); }},
    {UTILS_TYPE_EIS,          [] { return std::shared_ptr<UtilsBase>(EISUtils::Create()); }},
    // clang-format on
    {UTILS_TYPE_IMAGE_BUFFER, [] { return std::shared_ptr<UtilsBase>(ImageBufferUtils::Create()); }},
    {UTILS_TYPE_HWL_IFE, [] { return std::shared_ptr<UtilsBase>(HWLIFEUtils::Create()); }},
};

}  // namespace

bool detail::IsFactoryType(int utilsType)
{
    for (const FactoryRow& row : kFactoryTable) {
        if (row.utilsType == utilsType) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<UtilsBase> UtilsBaseFactory::CreateUtils(int utilsType)
{
    for (const FactoryRow& row : kFactoryTable) {
        if (row.utilsType == utilsType) {
            // Can still be empty for a valid code: EISUtils::Create, for one, returns null when
            // memory runs out.
            return row.create();
        }
    }
    // Reached when no row matches, as with the unassigned code 5.
    PA_LOGE(detail::kFactoryLogTag, "CreateUtils", "%s<%d>: invalid utilsType = %d", utilsType);
    return nullptr;
}

}  // namespace QxNimb::Platform::Utils
