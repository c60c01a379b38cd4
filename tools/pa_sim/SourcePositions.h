// Where each value of a JSON text starts: JSON pointer -> line and column.
//
// The text is parsed by nlohmann::json first; this index is built over the same
// text afterwards (so it may assume the text is well formed) and lets every
// scenario error name the line and column of the value or key it is about.
#ifndef TOOLS_PA_SIM_SOURCEPOSITIONS_H
#define TOOLS_PA_SIM_SOURCEPOSITIONS_H

#include <cstddef>
#include <string>
#include <unordered_map>

namespace pa_sim {

struct SourcePosition {
    size_t line = 1;    // 1-based
    size_t column = 1;  // 1-based, in bytes
};

class SourcePositions {
public:
    explicit SourcePositions(const std::string& text);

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
    void ScanValue(const std::string& pointer);
    void ScanString();
    void SkipSpace();

    const std::string& m_text;
    size_t m_offset = 0;
    std::unordered_map<std::string, size_t> m_values;
    std::unordered_map<std::string, size_t> m_keys;
};

}  // namespace pa_sim

#endif
