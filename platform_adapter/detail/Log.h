// The one logging helper of the library.
//
// PA_LOG(priority, tag, operation, format, ...) writes one Android log line. Every
// format starts with "%s<%d>: ", filled with the operation's name and the source
// line of the PA_LOG statement; the helper supplies both, the caller only the
// values that follow. A null tag is passed through as null (liblog then uses the
// process's default tag).
#ifndef PLATFORM_ADAPTER_DETAIL_LOG_H
#define PLATFORM_ADAPTER_DETAIL_LOG_H

#include <android/log.h>

namespace QxNimb::Platform::detail {

constexpr char kLinePrefix[] = "%s<%d>: ";

// True when `format` starts with kLinePrefix; checked at compile time.
constexpr bool HasLinePrefix(const char* format)
{
    for (int i = 0; kLinePrefix[i] != '\0'; ++i) {
        if (format[i] != kLinePrefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace QxNimb::Platform::detail

#define PA_LOG(priority, tag, operation, format, ...)                                                            \
    do {                                                                                                         \
        static_assert(::QxNimb::Platform::detail::HasLinePrefix(format), "log formats start with \"%s<%d>: \""); \
        __android_log_print((priority), (tag), format, (operation), __LINE__, ##__VA_ARGS__);                    \
    } while (0)

#define PA_LOGD(tag, operation, format, ...) PA_LOG(ANDROID_LOG_DEBUG, tag, operation, format, ##__VA_ARGS__)
#define PA_LOGI(tag, operation, format, ...) PA_LOG(ANDROID_LOG_INFO, tag, operation, format, ##__VA_ARGS__)
#define PA_LOGW(tag, operation, format, ...) PA_LOG(ANDROID_LOG_WARN, tag, operation, format, ##__VA_ARGS__)
#define PA_LOGE(tag, operation, format, ...) PA_LOG(ANDROID_LOG_ERROR, tag, operation, format, ##__VA_ARGS__)

#endif
