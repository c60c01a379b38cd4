// The stand-in's node callbacks, the host table EISUtils receives at initialisation.
//
// QueryTagBase resolves (section, tag name) through VendorTagRegistry (so
// VendorTagRegistry::SetLookupFails makes it fail). GetMetadata answers only a
// well-formed request for kMetadataHandle: it points the tag data at the value
// MetadataStore holds for the tag in request scope with the size MetadataStore
// reports for it, and leaves both zero when the tag is absent.
#ifndef HOST_STANDIN_NODECALLBACKS_H
#define HOST_STANDIN_NODECALLBACKS_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform_adapter/utils/eis/EISRecords.h"

namespace host_standin::NodeCallbacks {

// The metadata handle GetMetadata answers.
constexpr uint64_t kMetadataHandle = 0x00005EED0000CAFEULL;

// A table with both callbacks set and every other entry zero.
QxNimb::Platform::Utils::EISNodeCallbacks Table();

// (section, tag name) of every QueryTagBase call since the last Reset, in order.
std::vector<std::pair<std::string, std::string>> QueriedTags();
// Number of GetMetadata calls since the last Reset.
size_t GetMetadataCalls();
void Reset();

}  // namespace host_standin::NodeCallbacks

#endif
