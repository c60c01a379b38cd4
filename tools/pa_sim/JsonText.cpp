/*
 * Scans JSON text by byte offset, tracking only strings and bracket depth. The passes share
 * SkipString, which jumps over a whole string so that brackets, commas and colons inside it are
 * not taken for structure. FirstTooDeep tolerates malformed text and can therefore run before
 * parsing, while FirstDuplicateKey and DecodeString need well-formed text. FirstDuplicateKey keeps
 * its own stack of open containers, from which it builds the path it reports.
 */
#include "tools/pa_sim/JsonText.h"

#include <set>
#include <vector>

#include <nlohmann/json.hpp>

namespace pa_sim {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool EndsScalar(char c)
{
    return c == ',' || c == ']' || c == '}' || IsSpace(c);
}

}  // namespace

size_t SkipSpace(const std::string& text, size_t offset)
{
    while (offset < text.size() && IsSpace(text[offset])) {
        ++offset;
    }
    return offset;
}

size_t SkipString(const std::string& text, size_t offset)
{
    ++offset;  // opening quote
    while (offset < text.size() && text[offset] != '"') {
        // A backslash takes the next character with it, so an escaped quote does not end the
        // string: "a\"b" at offset 0 ends at offset 6.
        offset += text[offset] == '\\' ? 2 : 1;
    }
    // An unterminated string, even one cut off after a backslash, ends at the text's size and not
    // beyond it.
    return offset < text.size() ? offset + 1 : text.size();
}

size_t SkipValue(const std::string& text, size_t offset)
{
    if (offset >= text.size()) {
        return offset;
    }
    if (text[offset] == '"') {
        return SkipString(text, offset);
    }
    // A number, true, false or null runs up to the next separator, closing bracket or space.
    if (text[offset] != '{' && text[offset] != '[') {
        while (offset < text.size() && !EndsScalar(text[offset])) {
            ++offset;
        }
        return offset;
    }
    size_t depth = 0;
    // The first character is an opening bracket, so depth is 1 after the first pass and the loop
    // ends just past its match. Both bracket kinds share one counter, which is enough for
    // well-formed text.
    do {
        const char c = text[offset];
        if (c == '"') {
            offset = SkipString(text, offset);
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
        ++offset;
    } while (depth > 0 && offset < text.size());
    return offset;
}

std::string DecodeString(const std::string& text, size_t offset)
{
    const size_t end = SkipString(text, offset);
    const std::string token = text.substr(offset, end - offset);
    if (token.find('\\') == std::string::npos) {
        return token.substr(1, token.size() - 2);
    }
    // Escapes are rare in scenario keys; the JSON parser decodes them exactly.
    return nlohmann::json::parse(token).get<std::string>();
}

std::optional<size_t> FirstTooDeep(const std::string& text, size_t maxDepth)
{
    size_t depth = 0;
    size_t offset = 0;
    while (offset < text.size()) {
        const char c = text[offset];
        if (c == '"') {
            offset = SkipString(text, offset);
            continue;
        }
        if (c == '{' || c == '[') {
            if (++depth > maxDepth) {
                return offset;
            }
        } else if ((c == '}' || c == ']') && depth > 0) {
            // Unmatched closing brackets are ignored at depth 0, where the unsigned counter would
            // wrap.
            --depth;
        }
        ++offset;
    }
    return std::nullopt;
}

std::optional<DuplicateKey> FirstDuplicateKey(const std::string& text)
{
    // One entry per open object or array: an object's keys so far (the last
    // one is the member being read), an array's index of the element being read.
    struct Level {
        bool object;
        std::set<std::string> keys;
        std::string member;
        size_t index;
    };
    std::vector<Level> open;
    size_t offset = 0;
    while (offset < text.size()) {
        const char c = text[offset];
        if (c == '"') {
            const size_t end = SkipString(text, offset);
            const size_t next = SkipSpace(text, end);
            // Inside an object, only a string followed by a colon is a key; other strings are
            // values.
            const bool isKey = !open.empty() && open.back().object && next < text.size() && text[next] == ':';
            if (isKey) {
                std::string key = DecodeString(text, offset);
                if (!open.back().keys.insert(key).second) {
                    std::vector<std::string> path;
                    // The innermost level is left out because the key itself stands for it. In
                    // {"a":[0,{"b":1,"b":2}]} the second "b" is at offset 15 and its path is a, 1,
                    // b.
                    for (size_t i = 0; i + 1 < open.size(); ++i) {
                        path.push_back(open[i].object ? open[i].member : std::to_string(open[i].index));
                    }
                    // The path takes its copy before the key is moved from on the next line.
                    path.push_back(key);
                    return DuplicateKey{offset, std::move(key), std::move(path)};
                }
                open.back().member = std::move(key);
            }
            offset = end;
            continue;
        }
        if (c == '{' || c == '[') {
            open.push_back(Level{c == '{', {}, {}, 0});
        } else if ((c == '}' || c == ']') && !open.empty()) {
            open.pop_back();
        } else if (c == ',' && !open.empty() && !open.back().object) {
            ++open.back().index;
        }
        ++offset;
    }
    return std::nullopt;
}

}  // namespace pa_sim
