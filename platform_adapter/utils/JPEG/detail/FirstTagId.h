// A vendor-tag id kept for the process from the first lookup that succeeded.
// Concurrent first readers agree on one id (the first stored wins); a reader
// whose lookup failed keeps nothing, so a transient host failure does not fix a
// wrong id for every later capture. Constant-initialised and trivially
// destructible: nothing to build at load or destroy at exit.
#ifndef PLATFORM_ADAPTER_UTILS_JPEG_DETAIL_FIRSTTAGID_H
#define PLATFORM_ADAPTER_UTILS_JPEG_DETAIL_FIRSTTAGID_H

#include <atomic>
#include <cstdint>
#include <optional>

namespace QxNimb::Platform::Utils::detail {

class FirstTagId {
public:
    // The kept id, after keeping `lookedUpId` OR `flag` when that is the first
    // id a lookup gave; nothing while no lookup has succeeded (`lookedUpId` is
    // empty for a failed one).
    std::optional<uint32_t> Resolve(std::optional<uint32_t> lookedUpId, uint32_t flag)
    {
        uint64_t kept = m_id.load(std::memory_order_acquire);
        if (kept == kNone && lookedUpId.has_value()) {
            const uint64_t candidate = kKept | (*lookedUpId | flag);
            kept = m_id.compare_exchange_strong(kept, candidate, std::memory_order_acq_rel) ? candidate : kept;
        }
        if (kept == kNone) {
            return std::nullopt;
        }
        return static_cast<uint32_t>(kept);
    }

private:
    // An id is 32 bits; bit 32 marks one as kept.
    static constexpr uint64_t kNone = 0;
    static constexpr uint64_t kKept = uint64_t{1} << 32;

    std::atomic<uint64_t> m_id{kNone};
};

}  // namespace QxNimb::Platform::Utils::detail

#endif
