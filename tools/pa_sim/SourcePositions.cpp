#include "tools/pa_sim/SourcePositions.h"

#include <algorithm>
#include <cctype>

namespace pa_sim {

SourcePositions::SourcePositions(const std::string& text) : m_text(text)
{
    SkipSpace();
    ScanValue("");
}

void SourcePositions::SkipSpace()
{
    while (m_offset < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_offset])) != 0) {
        ++m_offset;
    }
}

void SourcePositions::ScanString()
{
    ++m_offset;  // opening quote
    while (m_offset < m_text.size() && m_text[m_offset] != '"') {
        m_offset += m_text[m_offset] == '\\' ? 2 : 1;
    }
    ++m_offset;  // closing quote
}

void SourcePositions::ScanValue(const std::string& pointer)
{
    m_values[pointer] = m_offset;
    if (m_offset >= m_text.size()) {
        return;
    }
    const char first = m_text[m_offset];
    if (first == '{') {
        ++m_offset;
        SkipSpace();
        while (m_offset < m_text.size() && m_text[m_offset] == '"') {
            const size_t keyStart = m_offset;
            ScanString();
            // Keys in scenario files carry no escapes worth decoding for an index.
            const std::string key = m_text.substr(keyStart + 1, m_offset - keyStart - 2);
            const std::string child = Child(pointer, key);
            m_keys[child] = keyStart;
            SkipSpace();
            ++m_offset;  // ':'
            SkipSpace();
            ScanValue(child);
            SkipSpace();
            if (m_offset < m_text.size() && m_text[m_offset] == ',') {
                ++m_offset;
                SkipSpace();
            }
        }
        ++m_offset;  // '}'
    } else if (first == '[') {
        ++m_offset;
        SkipSpace();
        for (size_t index = 0; m_offset < m_text.size() && m_text[m_offset] != ']'; ++index) {
            ScanValue(Child(pointer, index));
            SkipSpace();
            if (m_offset < m_text.size() && m_text[m_offset] == ',') {
                ++m_offset;
                SkipSpace();
            }
        }
        ++m_offset;  // ']'
    } else if (first == '"') {
        ScanString();
    } else {
        while (m_offset < m_text.size() && std::string(",]} \t\r\n").find(m_text[m_offset]) == std::string::npos) {
            ++m_offset;
        }
    }
}

SourcePosition SourcePositions::LineColumn(const std::string& text, size_t offset)
{
    offset = std::min(offset, text.size());
    SourcePosition position;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++position.line;
            position.column = 1;
        } else {
            ++position.column;
        }
    }
    return position;
}

SourcePosition SourcePositions::Value(const std::string& pointer) const
{
    const auto found = m_values.find(pointer);
    return LineColumn(m_text, found != m_values.end() ? found->second : 0);
}

SourcePosition SourcePositions::Key(const std::string& pointer) const
{
    const auto found = m_keys.find(pointer);
    return found != m_keys.end() ? LineColumn(m_text, found->second) : Value(pointer);
}

std::string SourcePositions::Child(const std::string& parent, const std::string& key)
{
    std::string escaped;
    for (const char c : key) {
        if (c == '~') {
            escaped += "~0";
        } else if (c == '/') {
            escaped += "~1";
        } else {
            escaped += c;
        }
    }
    return parent + "/" + escaped;
}

std::string SourcePositions::Child(const std::string& parent, size_t index)
{
    return parent + "/" + std::to_string(index);
}

}  // namespace pa_sim
