// Passes over the raw text of a JSON document, without building a tree: the
// caps checked before the document is parsed, the duplicate-key check, and the
// steps that walk a well-formed text to the value a JSON pointer names.
//
// Every pass is a loop over the text with at most a stack as deep as the
// document (which the nesting cap bounds), so none of them recurses and their
// memory stays linear in the text's size.
#ifndef TOOLS_PA_SIM_JSONTEXT_H
#define TOOLS_PA_SIM_JSONTEXT_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace pa_sim {

// The offset of the first '[' or '{' that opens a level deeper than
// `maxDepth`, outside strings; nothing when the text stays within it. The text
// need not be well formed.
std::optional<size_t> FirstTooDeep(const std::string& text, size_t maxDepth);

// A key that an object holds twice: the offset of its second occurrence, the
// key as decoded, and the reference tokens of the path to it (member names and
// element indexes, the key last). The text must be well formed.
struct DuplicateKey {
    size_t offset;
    std::string key;
    std::vector<std::string> path;
};
std::optional<DuplicateKey> FirstDuplicateKey(const std::string& text);

// Steps over a well-formed text; each takes the offset of a token and returns
// the offset just past it.
size_t SkipSpace(const std::string& text, size_t offset);
size_t SkipString(const std::string& text, size_t offset);
size_t SkipValue(const std::string& text, size_t offset);
// The decoded text of the string token at `offset`.
std::string DecodeString(const std::string& text, size_t offset);

}  // namespace pa_sim

#endif
