// Which type codes the factory builds a utility for, so the registry can tell a
// rejected code (remembered as an empty entry) from a creation that failed for
// want of memory (remembered not at all, so the next call creates again).
#ifndef PLATFORM_ADAPTER_UTILS_DETAIL_FACTORYTYPES_H
#define PLATFORM_ADAPTER_UTILS_DETAIL_FACTORYTYPES_H

namespace QxNimb::Platform::Utils::detail {

bool IsFactoryType(int utilsType);

}  // namespace QxNimb::Platform::Utils::detail

#endif
