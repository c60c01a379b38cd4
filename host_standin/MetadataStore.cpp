/*
 * Keeps metadata values in one mutex-guarded map keyed by scope and flag-free tag id, and serves
 * them through callables that read and write lists of tags. Setters either copy bytes into owned
 * storage or record a lent pointer, and both routes end in Store. The vendor variants first turn a
 * section and name into an id through VendorTagRegistry. Find and FindReported hand out the stored
 * address, which is used after the lock is released, so a caller must not replace, erase or clear
 * a value while its pointer is in use.
 */
#include "host_standin/MetadataStore.h"

#include <atomic>

#include "host_standin/VendorTagRegistry.h"

namespace host_standin {

namespace {
constexpr uint32_t kFlagMask = kRequestMetadataFlag | kStaticMetadataFlag;
constexpr size_t kDefaultElementSize = sizeof(int32_t);

std::atomic<uint64_t> g_getCalls{0};
std::atomic<uint64_t> g_writeCalls{0};
}  // namespace

MetadataStore& MetadataStore::Instance()
{
    // Never destroyed, as a host's services outlive the threads that call them.
    static MetadataStore& store = *new MetadataStore();
    return store;
}

uint32_t MetadataStore::BaseId(uint32_t tagId)
{
    // Bit 31 is outside the mask, so vendor ids keep it: 0xF0010000 becomes 0x80010000, and
    // 0x08010003 becomes 0x00010003.
    return tagId & ~kFlagMask;
}

Scope MetadataStore::ScopeOf(uint32_t tagId)
{
    // The static flag spans several bits and all of them must be set. An id with just some, such
    // as 0x10010003, counts as a request id.
    return (tagId & kStaticMetadataFlag) == kStaticMetadataFlag ? Scope::Static : Scope::Request;
}

void MetadataStore::Set(Scope scope, uint32_t tagId, const void* data, size_t size)
{
    Value value;
    // Rounds up to whole max_align_t units so that the stored bytes are aligned for ordinary
    // types. With 16-byte units, 20 bytes need (20 + 15) / 16 = 2 units.
    const size_t words = (size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    // An empty value still gets one unit, so its address is non-null and the tag reads as present
    // with size 0.
    value.storage = std::make_unique<std::max_align_t[]>(words == 0 ? 1 : words);
    // Lets a caller pass null data with size 0, which memcpy need not accept.
    if (size != 0) {
        std::memcpy(value.storage.get(), data, size);
    }
    value.size = size;
    Store(scope, tagId, std::move(value));
}

void MetadataStore::SetBorrowed(Scope scope, uint32_t tagId, const void* data, size_t size)
{
    Value value;
    value.borrowed = data;
    value.size = size;
    Store(scope, tagId, std::move(value));
}

void MetadataStore::SetVendorBorrowed(Scope scope, const std::string& section, const std::string& name,
                                      const void* data, size_t size)
{
    SetBorrowed(scope, VendorTagRegistry::Instance().Id(section, name), data, size);
}

void MetadataStore::Store(Scope scope, uint32_t tagId, Value value)
{
    // Storing resets the reported size to the true one, so ReportSize has to follow the Set it is
    // meant to distort.
    value.reportedSize = value.size;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replacing a value frees its old owned storage, which ends the life of pointers handed out
    // for it. Moving the new value in does not move its heap block.
    m_values[Key(scope, BaseId(tagId))] = std::move(value);
}

void MetadataStore::ReportSize(Scope scope, uint32_t tagId, uint64_t size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_values.find(Key(scope, BaseId(tagId)));
    // An absent tag is ignored, and the size is not remembered for a later Set.
    if (found != m_values.end()) {
        found->second.reportedSize = size;
    }
}

void MetadataStore::ReportVendorSize(Scope scope, const std::string& section, const std::string& name, uint64_t size)
{
    ReportSize(scope, VendorTagRegistry::Instance().Id(section, name), size);
}

void MetadataStore::SetSizesReported(bool reported)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sizesReported = reported;
}

void MetadataStore::SetVendor(Scope scope, const std::string& section, const std::string& name, const void* data,
                              size_t size)
{
    Set(scope, VendorTagRegistry::Instance().Id(section, name), data, size);
}

void MetadataStore::SetVendorText(Scope scope, const std::string& section, const std::string& name,
                                  const std::string& text)
{
    // The extra byte is the terminator: "abc" is stored as 4 bytes.
    SetVendor(scope, section, name, text.c_str(), text.size() + 1);
}

void MetadataStore::Erase(Scope scope, uint32_t tagId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values.erase(Key(scope, BaseId(tagId)));
}

void MetadataStore::EraseVendor(Scope scope, const std::string& section, const std::string& name)
{
    Erase(scope, VendorTagRegistry::Instance().Id(section, name));
}

// Declared element sizes survive, since they describe tags rather than stored values.
void MetadataStore::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values.clear();
    m_sizesReported = true;
}

const void* MetadataStore::Find(uint32_t flaggedTagId) const
{
    return FindReported(flaggedTagId).pData;
}

HostTagValue MetadataStore::FindReported(uint32_t flaggedTagId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_values.find(Key(ScopeOf(flaggedTagId), BaseId(flaggedTagId)));
    if (found == m_values.end()) {
        return HostTagValue{};
    }
    // Withholding sizes affects only the size; the data pointer is still returned.
    return HostTagValue{found->second.Data(), m_sizesReported ? found->second.reportedSize : 0};
}

std::vector<uint8_t> MetadataStore::Bytes(Scope scope, uint32_t tagId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_values.find(Key(scope, BaseId(tagId)));
    if (found == m_values.end()) {
        return {};
    }
    const auto* begin = static_cast<const uint8_t*>(found->second.Data());
    // Copies by the true size, so a false size set through ReportSize cannot make this read past
    // the value.
    return std::vector<uint8_t>(begin, begin + found->second.size);
}

std::vector<uint8_t> MetadataStore::VendorBytes(Scope scope, const std::string& section, const std::string& name) const
{
    return Bytes(scope, VendorTagRegistry::Instance().Id(section, name));
}

void MetadataStore::DeclareElementSize(uint32_t tagId, size_t elementSize)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_elementSizes[BaseId(tagId)] = elementSize;
}

size_t MetadataStore::ElementSize(uint32_t tagId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_elementSizes.find(BaseId(tagId));
    return found == m_elementSizes.end() ? kDefaultElementSize : found->second;
}

// The result is only returned: the outputs are filled in the same way when it signals failure.
GetDataListFunc MakeGetDataList(int result)
{
    return [result](uint32_t* pTagIds, void** ppData, uint64_t* pSizes, uint32_t tagCount, uint32_t, uint32_t) {
        g_getCalls.fetch_add(1, std::memory_order_relaxed);
        const MetadataStore& store = MetadataStore::Instance();
        for (uint32_t i = 0; i < tagCount; ++i) {
            // The lock is taken per tag, so another thread's write can fall between two entries of
            // one list.
            const HostTagValue value = store.FindReported(pTagIds[i]);
            ppData[i] = const_cast<void*>(value.pData);
            // An absent tag gets a null pointer but its size word keeps the caller's value. A
            // found tag with sizes withheld has 0 written.
            if (pSizes != nullptr && value.pData != nullptr) {
                pSizes[i] = value.size;
            }
        }
        return result;
    };
}

WriteDataListFunc MakeWriteDataList(int result)
{
    return [result](uint32_t* pTagIds, void** ppData, uint32_t* pCounts, uint32_t tagCount, uint32_t) {
        g_writeCalls.fetch_add(1, std::memory_order_relaxed);
        MetadataStore& store = MetadataStore::Instance();
        for (uint32_t i = 0; i < tagCount; ++i) {
            const uint32_t id = pTagIds[i];
            // The id's own flags choose the scope, so an id with the static flag writes static
            // metadata. A count of 3 at the default element size stores 12 bytes.
            store.Set(MetadataStore::ScopeOf(id), id, ppData[i], store.ElementSize(id) * pCounts[i]);
        }
        return result;
    };
}

DataListStats DataListCallStats()
{
    return DataListStats{g_getCalls.load(), g_writeCalls.load()};
}

}  // namespace host_standin
