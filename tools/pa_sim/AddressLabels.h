// Addresses in log texts replaced by labels, for output that does not depend on
// where the process placed its objects: each distinct address gets the label
// "<address N>" in order of first appearance, so a handle logged at creation
// and at destruction still reads as the same one.
//
// An address is a "0x…" hex number above 32 bits (the simulator runs as a 64-bit
// process, whose heap and stack lie far above that) that is not one of the
// scenario's instance keys, which the library prints the same way.
#ifndef TOOLS_PA_SIM_ADDRESSLABELS_H
#define TOOLS_PA_SIM_ADDRESSLABELS_H

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace pa_sim {

class AddressLabels {
public:
    explicit AddressLabels(std::set<uint64_t> keys) : m_keys(std::move(keys)) {}

    std::string Replace(const std::string& text);

private:
    std::set<uint64_t> m_keys;
    std::map<uint64_t, std::string> m_labels;
};

}  // namespace pa_sim

#endif
