// The line differences of two texts in unified form: each hunk is the changed
// lines ("-" removed, "+" added) with up to kContextLines unchanged lines (" ")
// around them, hunks closer than twice that merged.
#ifndef TOOLS_PA_SIM_LINEDIFF_H
#define TOOLS_PA_SIM_LINEDIFF_H

#include <string>
#include <vector>

namespace pa_sim {

constexpr size_t kContextLines = 3;

// The hunks of `before` to `after`, each line with its prefix and '\n', hunks
// separated by a line "...". Empty when the lists are equal.
std::string UnifiedLines(const std::vector<std::string>& before, const std::vector<std::string>& after);

}  // namespace pa_sim

#endif
