// Which type codes the factory builds a utility for, so the registry touches its
// maps only for those: a rejected code is stored nowhere and costs no memory.
#ifndef PLATFORM_ADAPTER_UTILS_DETAIL_FACTORYTYPES_H
#define PLATFORM_ADAPTER_UTILS_DETAIL_FACTORYTYPES_H

namespace QxNimb::Platform::Utils::detail {

bool IsFactoryType(int utilsType);

}  // namespace QxNimb::Platform::Utils::detail

#endif
