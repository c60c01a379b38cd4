/*
 * Builds the text of an "unknown name" error from the rejected name and the accepted ones.
 * UnknownNameMessage asks NearestName for a suggestion and, for a shown list, NameList for the
 * choices. NearestName compares bytes, so a difference in case counts as an edit.
 */
#include "tools/pa_sim/KnownNames.h"

#include <algorithm>
#include <numeric>

namespace pa_sim {

namespace {

// Swapping two neighbouring letters costs two edits ("iso" to "ios"), so the minimum of two still
// catches that slip in a short name.
constexpr size_t kMinSlipEdits = 2;
constexpr size_t kNameLengthPerEdit = 3;

// Levenshtein distance over bytes, one row at a time.
size_t EditDistance(const std::string& from, const std::string& to)
{
    std::vector<size_t> row(to.size() + 1);
    std::iota(row.begin(), row.end(), size_t{0});
    for (size_t i = 1; i <= from.size(); ++i) {
        // Holds the previous row's value at j - 1, which row[j - 1] has already overwritten.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= to.size(); ++j) {
            const size_t above = row[j];
            // The cheapest of dropping a byte of from, adding a byte of to, or matching or
            // replacing one.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (from[i - 1] == to[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[to.size()];
}

}  // namespace

std::string NameList(const std::vector<std::string>& known)
{
    std::vector<std::string> listed;
    std::string names;
    for (const std::string& name : known) {
        if (std::find(listed.begin(), listed.end(), name) == listed.end()) {
            names += (listed.empty() ? "" : ", ") + name;
            listed.push_back(name);
        }
    }
    return names;
}

std::string NearestName(const std::string& name, const std::vector<std::string>& known)
{
    // A name of 5 bytes allows 2 edits, one of 12 bytes allows 4.
    const size_t allowed = std::max(kMinSlipEdits, name.size() / kNameLengthPerEdit);
    std::string nearest;
    size_t best = allowed + 1;
    for (const std::string& candidate : known) {
        const size_t distance = EditDistance(name, candidate);
        // The strict comparison lets the earliest of equally near names win and rejects distances
        // above the allowance.
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

std::string UnknownNameMessage(const std::string& what, const std::string& name, const std::vector<std::string>& known,
                               KnownList list, const std::string& where)
{
    std::string message = "unknown " + what + " \"" + name + "\"" + where;
    const std::string nearest = NearestName(name, known);
    if (!nearest.empty()) {
        message += ", did you mean \"" + nearest + "\"?";
    }
    if (list == KnownList::Shown) {
        message += " (expected one of: " + NameList(known) + ")";
    }
    return message;
}

}  // namespace pa_sim
