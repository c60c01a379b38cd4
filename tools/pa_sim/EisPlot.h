// The EIS frames of a run drawn as one SVG: per axis (x, y), against the
// frame's request number, the margin given with the frame (as a band of
// +/- margin), the shift the warp asked for and the shift the library left.
#ifndef TOOLS_PA_SIM_EISPLOT_H
#define TOOLS_PA_SIM_EISPLOT_H

#include <string>

#include <nlohmann/json.hpp>

namespace pa_sim {

// `frames`: RunSummary's "eis" rows. Writes `folder`/eis-shifts.svg and returns
// its name; throws std::runtime_error when it cannot.
std::string DrawEisPlot(const nlohmann::json& frames, const std::string& folder);

}  // namespace pa_sim

#endif
