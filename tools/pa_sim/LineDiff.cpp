#include "tools/pa_sim/LineDiff.h"

#include <algorithm>
#include <cstdint>

namespace pa_sim {

namespace {

// Above this many cells (lines left times lines right, once the common start
// and end are set apart) the middle is shown as all removed and all added
// rather than aligned, which keeps the table's memory bounded.
constexpr size_t kMaxAlignedCells = size_t{1} << 22;

struct Edit {
    char op;  // ' ', '-' or '+'
    const std::string* line;
};

// The edits of `before` to `after`: a longest common subsequence over the
// middle part, computed by the usual table of suffix lengths.
std::vector<Edit> Edits(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) {
        ++head;
    }
    size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    std::vector<Edit> edits;
    for (size_t i = 0; i < head; ++i) {
        edits.push_back({' ', &before[i]});
    }
    const size_t n = before.size() - head - tail;
    const size_t m = after.size() - head - tail;
    if (n != 0 && m != 0 && n <= kMaxAlignedCells / m) {
        // common[i][j]: the longest common run of before[head+i..] and after[head+j..].
        std::vector<uint32_t> common((n + 1) * (m + 1), 0);
        const auto at = [m](size_t i, size_t j) { return i * (m + 1) + j; };
        for (size_t i = n; i-- > 0;) {
            for (size_t j = m; j-- > 0;) {
                common[at(i, j)] = before[head + i] == after[head + j]
                                       ? common[at(i + 1, j + 1)] + 1
                                       : std::max(common[at(i + 1, j)], common[at(i, j + 1)]);
            }
        }
        size_t i = 0;
        size_t j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && before[head + i] == after[head + j]) {
                edits.push_back({' ', &before[head + i]});
                ++i;
                ++j;
            } else if (j == m || (i < n && common[at(i + 1, j)] >= common[at(i, j + 1)])) {
                edits.push_back({'-', &before[head + i++]});
            } else {
                edits.push_back({'+', &after[head + j++]});
            }
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            edits.push_back({'-', &before[head + i]});
        }
        for (size_t j = 0; j < m; ++j) {
            edits.push_back({'+', &after[head + j]});
        }
    }
    for (size_t i = before.size() - tail; i < before.size(); ++i) {
        edits.push_back({' ', &before[i]});
    }
    return edits;
}

}  // namespace

std::string UnifiedLines(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    const std::vector<Edit> edits = Edits(before, after);
    // Each edit is shown when a change lies within kContextLines of it.
    std::vector<bool> shown(edits.size(), false);
    for (size_t k = 0; k < edits.size(); ++k) {
        if (edits[k].op != ' ') {
            const size_t first = k > kContextLines ? k - kContextLines : 0;
            const size_t last = std::min(edits.size() - 1, k + kContextLines);
            std::fill(shown.begin() + static_cast<std::ptrdiff_t>(first),
                      shown.begin() + static_cast<std::ptrdiff_t>(last) + 1, true);
        }
    }
    std::string text;
    bool gap = false;
    for (size_t k = 0; k < edits.size(); ++k) {
        if (!shown[k]) {
            gap = !text.empty();
            continue;
        }
        if (gap) {
            text += "...\n";
            gap = false;
        }
        text += edits[k].op;
        text += *edits[k].line;
        text += '\n';
    }
    return text;
}

}  // namespace pa_sim
