// Encodes a scenario's JSON value of a tag into the bytes the host stores.
#ifndef TOOLS_PA_SIM_METADATAENCODING_H
#define TOOLS_PA_SIM_METADATAENCODING_H

#include <cstdint>
#include <vector>

#include "tools/pa_sim/MetadataTags.h"
#include "tools/pa_sim/ScenarioNode.h"

namespace pa_sim {

// Scalars are numbers; arrays are JSON arrays of the exact count (or up to the
// capacity of a padded list); text is a string (stored with its NUL); bytes are
// an array of 0..255 or a hex string; records are objects of their fields
// (absent fields are zero). A value of the wrong shape throws ScenarioError.
std::vector<uint8_t> EncodeTagValue(const ScenarioNode& node, const TagShape& shape);

// Appends one element of `kind` (range-checked) to `out`.
void EncodeElement(const ScenarioNode& node, ValueKind kind, std::vector<uint8_t>& out);

}  // namespace pa_sim

#endif
