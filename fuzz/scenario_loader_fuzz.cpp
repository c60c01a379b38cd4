// Fuzz target for the capture simulator's scenario loader.
//
// Input: the text of a scenario file. The loader either returns a checked
// scenario or throws ScenarioError with "file:line:column: message"; any other
// exception, a crash, a sanitizer report or a message without its position is
// a fault. Nothing runs and nothing is written: only the loader is exercised.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/pa_sim/ScenarioLoader.h"
#include "tools/pa_sim/ScenarioNode.h"

namespace {

constexpr char kPath[] = "fuzz.json";

// "fuzz.json:" then digits, ':', digits, ": ".
bool HasPosition(const std::string& message)
{
    const std::string prefix = std::string(kPath) + ":";
    if (message.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    size_t i = prefix.size();
    for (int part = 0; part < 2; ++part) {
        const size_t digits = i;
        while (i < message.size() && message[i] >= '0' && message[i] <= '9') {
            ++i;
        }
        if (i == digits || i >= message.size() || message[i] != ':') {
            return false;
        }
        ++i;
    }
    return i < message.size() && message[i] == ' ';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        pa_sim::ParseScenario(
            pa_sim::ScenarioSource::FromText(kPath, std::string(reinterpret_cast<const char*>(data), size)));
    } catch (const pa_sim::ScenarioError& error) {
        if (!HasPosition(error.what())) {
            std::abort();
        }
    }
    return 0;
}
