// The log tag of every EISUtils message.
#ifndef PLATFORM_ADAPTER_UTILS_EIS_DETAIL_EISLOG_H
#define PLATFORM_ADAPTER_UTILS_EIS_DETAIL_EISLOG_H

namespace QxNimb::Platform::Utils::detail {

constexpr char kEISLogTag[] = "ChiX";

}  // namespace QxNimb::Platform::Utils::detail

#endif
