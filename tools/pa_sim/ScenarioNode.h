// Typed, position-aware access to one value of a scenario file.
//
// Every accessor either returns the value in the type asked for or throws a
// ScenarioError naming the file, line and column, the value's JSON pointer and
// what was expected, so the loader reads like a description of the schema.
#ifndef TOOLS_PA_SIM_SCENARIONODE_H
#define TOOLS_PA_SIM_SCENARIONODE_H

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/pa_sim/SourcePositions.h"

namespace pa_sim {

// A malformed or inconsistent scenario; what() is "file:line:column: message".
class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The caps a scenario file is held to, checked before anything else reads it.
constexpr size_t kMaxScenarioBytes = size_t{16} << 20;
constexpr size_t kMaxScenarioDepth = 64;

// The forms an integer field takes, as messages name them.
constexpr const char* kIntegerForm = "an integer (a number or a \"0x…\" hex string)";
constexpr const char* kUnsignedForm = "an unsigned integer (a number or a \"0x…\" hex string)";

// The parsed file with its text and position lookup.
struct ScenarioSource {
    std::string path;
    std::string text;
    nlohmann::json document;
    std::unique_ptr<SourcePositions> positions;

    // Reads and parses `path`. Throws with the position of the first fault: a
    // file over kMaxScenarioBytes, values nested deeper than kMaxScenarioDepth,
    // a syntax error, an object holding a key twice.
    static std::shared_ptr<const ScenarioSource> Load(const std::string& path);
    // The same checks for a text already in memory, named `path` in messages.
    static std::shared_ptr<const ScenarioSource> FromText(const std::string& path, std::string text);
};

class ScenarioNode {
public:
    ScenarioNode(std::shared_ptr<const ScenarioSource> source, const nlohmann::json* value, std::string pointer);

    // The document's root value.
    static ScenarioNode Root(std::shared_ptr<const ScenarioSource> source);

    const nlohmann::json& Json() const { return *m_value; }
    const std::string& Pointer() const { return m_pointer; }
    // The last step of the pointer: the member name or element index.
    std::string Name() const;

    bool IsObject() const { return m_value->is_object(); }
    bool IsArray() const { return m_value->is_array(); }
    bool IsString() const { return m_value->is_string(); }
    bool IsNumber() const { return m_value->is_number(); }
    bool Has(const std::string& key) const;

    // A required member of an object ("missing field" when absent).
    ScenarioNode At(const std::string& key) const;
    // The elements of an array, the members of an object.
    std::vector<ScenarioNode> Items() const;
    std::vector<ScenarioNode> Members() const;
    // Fails on a member whose name is not in `allowed`.
    void AllowOnly(std::initializer_list<const char*> allowed) const;

    // An integer within [low, high]: a JSON integer or a "0x…" hex string
    // (no sign, no other base, no fraction).
    int64_t Int(int64_t low, int64_t high) const;
    uint64_t UInt64() const;
    double Number() const;
    bool Bool() const;
    std::string Text() const;

    // The same accessors for an optional member with a default.
    int64_t IntOr(const std::string& key, int64_t low, int64_t high, int64_t fallback) const;
    double NumberOr(const std::string& key, double fallback) const;
    bool BoolOr(const std::string& key, bool fallback) const;
    std::string TextOr(const std::string& key, const std::string& fallback) const;

    // Errors at the value, or at the key of an object member: "file:line:column:
    // /pointer: message" (no pointer for the document itself).
    [[noreturn]] void Fail(const std::string& message) const;
    [[noreturn]] void FailAtKey(const std::string& message) const;

    // What the value is, for "expected X, found Y" messages.
    std::string TypeName() const;

private:
    [[noreturn]] void Expected(const std::string& what) const;
    [[noreturn]] void OutOfRange(int64_t low, int64_t high) const;

    std::shared_ptr<const ScenarioSource> m_source;
    const nlohmann::json* m_value;
    std::string m_pointer;
};

}  // namespace pa_sim

#endif
