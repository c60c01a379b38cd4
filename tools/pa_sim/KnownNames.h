// The parts of an "unknown name" message: the known names listed once each, and
// the nearest of them by edit distance as a suggestion.
#ifndef TOOLS_PA_SIM_KNOWNNAMES_H
#define TOOLS_PA_SIM_KNOWNNAMES_H

#include <string>
#include <vector>

namespace pa_sim {

// "a, b, c" in the given order, each name once.
std::string NameList(const std::vector<std::string>& known);

// The known name closest to `name`, when it is close enough to be a slip
// (a third of the name's length in edits, at least two); empty otherwise.
std::string NearestName(const std::string& name, const std::vector<std::string>& known);

// How an "unknown name" message ends: the list of known names (for short
// lists), or only the suggestion (for long ones, which the docs list).
enum class KnownList { Shown, Omitted };

// `unknown WHAT "name"`, then `where` (e.g. ` in section "s"`), then
// `, did you mean "x"?` when a known name is near, then ` (expected one of: …)`.
std::string UnknownNameMessage(const std::string& what, const std::string& name, const std::vector<std::string>& known,
                               KnownList list = KnownList::Shown, const std::string& where = "");

}  // namespace pa_sim

#endif
