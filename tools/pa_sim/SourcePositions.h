// Where a value of a JSON text starts, found from its JSON pointer.
//
// The text is parsed by nlohmann::json first; positions are looked up in the
// same text afterwards (so the walk may assume it is well formed) and only
// when a scenario error names the line and column of a value or key. The walk
// goes along the pointer, stepping over the values before each step, so it
// keeps no index and its memory does not grow with the document.
#ifndef TOOLS_PA_SIM_SOURCEPOSITIONS_H
#define TOOLS_PA_SIM_SOURCEPOSITIONS_H

#include <cstddef>
#include <optional>
#include <string>

namespace pa_sim {

struct SourcePosition {
    size_t line = 1;    // 1-based
    size_t column = 1;  // 1-based, in bytes
};

class SourcePositions {
public:
    explicit SourcePositions(const std::string& text) : m_text(text) {}

    // The start of the value at `pointer` ("" is the whole document).
    SourcePosition Value(const std::string& pointer) const;
    // The start of the key of the object member at `pointer` (the value's
    // position for array elements and the document).
    SourcePosition Key(const std::string& pointer) const;
    // Line and column of a byte offset of `text`.
    static SourcePosition LineColumn(const std::string& text, size_t offset);

    // The JSON pointer of member `key` / element `index` under `parent`.
    static std::string Child(const std::string& parent, const std::string& key);
    static std::string Child(const std::string& parent, size_t index);

private:
    struct Location {
        std::optional<size_t> key;
        size_t value;
    };
    // As far along `pointer` as the text goes.
    Location Locate(const std::string& pointer) const;

    const std::string& m_text;
};

}  // namespace pa_sim

#endif
