// An object with static storage that is built where it is first used and never
// destroyed: host threads may still call the library while the process exits or
// the library unloads, and must find every process-wide object intact. Declared
// as a function-local static, so building it is thread-safe, and trivially
// destructible itself, so nothing is registered to run at exit.
#ifndef PLATFORM_ADAPTER_DETAIL_NEVERDESTROYED_H
#define PLATFORM_ADAPTER_DETAIL_NEVERDESTROYED_H

#include <new>
#include <utility>

namespace QxNimb::Platform::detail {

template <typename T>
class NeverDestroyed {
public:
    template <typename... Args>
    explicit NeverDestroyed(Args&&... args)
    {
        new (m_storage) T(std::forward<Args>(args)...);
    }

    NeverDestroyed(const NeverDestroyed&) = delete;
    NeverDestroyed& operator=(const NeverDestroyed&) = delete;

    T& Get() { return *std::launder(reinterpret_cast<T*>(m_storage)); }

private:
    alignas(T) unsigned char m_storage[sizeof(T)];
};

}  // namespace QxNimb::Platform::detail

#endif
