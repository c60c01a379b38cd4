// The input/answer pack of the out-parameter commands: the payload by value,
// followed by m_paramType (1 in an input pack, 0 in an answer pack).
#ifndef PLATFORM_ADAPTER_UTILS_EXINPARAMPACK_H
#define PLATFORM_ADAPTER_UTILS_EXINPARAMPACK_H

#include <cstdint>

namespace QxNimb::Platform::Utils {

constexpr int32_t kParamTypeInput = 1;
constexpr int32_t kParamTypeAnswer = 0;

template <typename Payload>
struct ExInParamPack {
    Payload payload;
    int32_t m_paramType;
};

}  // namespace QxNimb::Platform::Utils

#endif
