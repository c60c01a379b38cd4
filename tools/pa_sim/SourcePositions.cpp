/*
 * Finds the line and column of a JSON value or key by rescanning the text along a pointer. Value
 * and Key both go through Locate, which enters one object or array per pointer token and steps
 * over the earlier members or elements; LineColumn then turns the byte offset it reaches into a
 * position. The Child overloads build such pointers, so their escaping has to stay the inverse of
 * the decoding in PointerTokens. The text is held by reference and has to outlive the object.
 */
#include "tools/pa_sim/SourcePositions.h"

#include <algorithm>
#include <vector>

#include "tools/pa_sim/JsonText.h"

namespace pa_sim {

namespace {

// The reference tokens of a JSON pointer, "~1" and "~0" decoded.
std::vector<std::string> PointerTokens(const std::string& pointer)
{
    std::vector<std::string> tokens;
    // Each '/' opens a new token, so "" yields none, which stands for the whole document, and
    // "/a~1b/0" yields "a/b" and "0".
    for (size_t i = 0; i < pointer.size(); ++i) {
        if (pointer[i] == '/') {
            tokens.emplace_back();
        } else if (pointer[i] == '~' && i + 1 < pointer.size()) {
            tokens.back() += pointer[++i] == '1' ? '/' : '~';
        } else if (!tokens.empty()) {
            tokens.back() += pointer[i];
        }
    }
    return tokens;
}

// Past the ',' that may follow a member or element.
size_t NextItem(const std::string& text, size_t offset)
{
    offset = SkipSpace(text, offset);
    return offset < text.size() && text[offset] == ',' ? SkipSpace(text, offset + 1) : offset;
}

}  // namespace

SourcePositions::Location SourcePositions::Locate(const std::string& pointer) const
{
    Location at{std::nullopt, SkipSpace(m_text, 0)};
    for (const std::string& token : PointerTokens(pointer)) {
        if (at.value >= m_text.size()) {
            break;
        }
        size_t offset = SkipSpace(m_text, at.value + 1);
        if (m_text[at.value] == '{') {
            std::optional<Location> member;
            while (!member && offset < m_text.size() && m_text[offset] == '"') {
                const size_t keyStart = offset;
                const bool match = DecodeString(m_text, keyStart) == token;
                // The inner calls stop at the ':', the + 1 steps over it and the outer SkipSpace
                // reaches the value: in {"a": 5} the key starts at 1, the ':' is at 4 and the
                // value at 6.
                offset = SkipSpace(m_text, SkipSpace(m_text, SkipString(m_text, keyStart)) + 1);  // past ':'
                if (match) {
                    member = Location{keyStart, offset};
                } else {
                    offset = NextItem(m_text, SkipValue(m_text, offset));
                }
            }
            // Without a matching member, `at` stays on the enclosing object, so the caller still
            // gets the nearest place that exists.
            if (!member) {
                break;
            }
            at = *member;
        } else if (m_text[at.value] == '[' && !token.empty() &&
                   token.find_first_not_of("0123456789") == std::string::npos) {
            const size_t index = std::stoul(token);
            // An index past the last element stops at the ']', which then becomes the location.
            for (size_t i = 0; i < index && offset < m_text.size() && m_text[offset] != ']'; ++i) {
                offset = NextItem(m_text, SkipValue(m_text, offset));
            }
            at = Location{std::nullopt, offset};
        } else {
            break;
        }
    }
    return at;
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
    return LineColumn(m_text, Locate(pointer).value);
}

SourcePosition SourcePositions::Key(const std::string& pointer) const
{
    const Location at = Locate(pointer);
    return LineColumn(m_text, at.key.value_or(at.value));
}

std::string SourcePositions::Child(const std::string& parent, const std::string& key)
{
    // One pass over the characters keeps the '~' of an inserted "~1" from being escaped again:
    // "a/b~" becomes "a~1b~0".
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
