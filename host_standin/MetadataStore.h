// The host stand-in's metadata: request metadata and static (capability) metadata.
//
// Values are stored by tag id with the metadata flags stripped. A read with the
// static flag (0x70000000) looks in the static metadata, every other read (the
// request flag 0x08000000, or an id passed as looked up) in the request metadata.
// A stored value keeps its address until it is replaced, erased or cleared, so a
// data pointer handed out by getDataList stays readable for the request.
//
// getDataList writes each found value's size in bytes into the tag's 64-bit word.
// A test may withhold the sizes (the words stay 0), report a wrong size for one
// tag, or lend the store a value that lives elsewhere (for example against a
// guard page), which the store hands out without copying it.
#ifndef HOST_STANDIN_METADATASTORE_H
#define HOST_STANDIN_METADATASTORE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform_adapter/utils/host/HostCallables.h"

namespace host_standin {

enum class Scope { Request, Static };

// Standard Android camera metadata tags (section << 16 | index), without flags.
namespace AndroidTag {
constexpr uint32_t kControlAeMode = 0x00010003;
constexpr uint32_t kControlAfMode = 0x00010007;
constexpr uint32_t kControlAwbMode = 0x0001000B;
constexpr uint32_t kControlZoomRatio = 0x0001002F;
constexpr uint32_t kFlashMode = 0x00040002;
constexpr uint32_t kSensorReferenceIlluminant1 = 0x000E0003;
constexpr uint32_t kSensorTestPatternMode = 0x000E0018;
}  // namespace AndroidTag

class MetadataStore {
public:
    static MetadataStore& Instance();

    // Strips the metadata flags from a tag id.
    static uint32_t BaseId(uint32_t tagId);
    // The scope a flagged id reads from.
    static Scope ScopeOf(uint32_t tagId);

    void Set(Scope scope, uint32_t tagId, const void* data, size_t size);
    template <typename T>
    void SetValue(Scope scope, uint32_t tagId, const T& value)
    {
        Set(scope, tagId, &value, sizeof(T));
    }
    // A vendor tag by (section, name), resolved through the vendor-tag registry.
    void SetVendor(Scope scope, const std::string& section, const std::string& name, const void* data, size_t size);
    template <typename T>
    void SetVendorValue(Scope scope, const std::string& section, const std::string& name, const T& value)
    {
        SetVendor(scope, section, name, &value, sizeof(T));
    }
    // A NUL-terminated text, stored with its terminator.
    void SetVendorText(Scope scope, const std::string& section, const std::string& name, const std::string& text);

    // A value the caller owns and keeps alive while it is stored: handed out as is.
    void SetBorrowed(Scope scope, uint32_t tagId, const void* data, size_t size);
    void SetVendorBorrowed(Scope scope, const std::string& section, const std::string& name, const void* data,
                           size_t size);
    // The size getDataList reports for a stored tag instead of its true size.
    void ReportSize(Scope scope, uint32_t tagId, uint64_t size);
    void ReportVendorSize(Scope scope, const std::string& section, const std::string& name, uint64_t size);
    // Whether getDataList writes sizes at all (true until changed; Clear restores it).
    void SetSizesReported(bool reported);

    void Erase(Scope scope, uint32_t tagId);
    void EraseVendor(Scope scope, const std::string& section, const std::string& name);
    void Clear();

    // The stored value for a flagged id, or null when absent.
    const void* Find(uint32_t flaggedTagId) const;
    // The stored value with the size getDataList reports for it (0 when sizes are withheld).
    HostTagValue FindReported(uint32_t flaggedTagId) const;
    // A copy of the stored bytes (empty when absent).
    std::vector<uint8_t> Bytes(Scope scope, uint32_t tagId) const;
    std::vector<uint8_t> VendorBytes(Scope scope, const std::string& section, const std::string& name) const;

    // Element size used for WriteDataList counts of a tag (4 bytes unless declared).
    void DeclareElementSize(uint32_t tagId, size_t elementSize);
    size_t ElementSize(uint32_t tagId) const;

private:
    MetadataStore() = default;

    struct Value {
        std::unique_ptr<std::max_align_t[]> storage;
        const void* borrowed = nullptr;  // set instead of storage for a lent value
        size_t size = 0;
        uint64_t reportedSize = 0;
        const void* Data() const { return borrowed != nullptr ? borrowed : storage.get(); }
    };
    void Store(Scope scope, uint32_t tagId, Value value);
    using Key = std::pair<Scope, uint32_t>;

    mutable std::mutex m_mutex;
    std::map<Key, Value> m_values;
    std::map<uint32_t, size_t> m_elementSizes;
    bool m_sizesReported = true;
};

// The host callables bound to the metadata store.
struct DataListStats {
    uint64_t getCalls = 0;
    uint64_t writeCalls = 0;
};

// getDataList over MetadataStore, writing each found value's reported size into
// its word. `result` is what every call returns.
GetDataListFunc MakeGetDataList(int result = 0);
// WriteDataList into the request metadata (count elements of ElementSize bytes).
WriteDataListFunc MakeWriteDataList(int result = 0);
// Calls made through the bound callables since the process started.
DataListStats DataListCallStats();

}  // namespace host_standin

#endif
