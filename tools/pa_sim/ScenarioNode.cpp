#include "tools/pa_sim/ScenarioNode.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace pa_sim {

namespace {

std::string Located(const std::string& path, const SourcePosition& position, const std::string& message)
{
    return path + ":" + std::to_string(position.line) + ":" + std::to_string(position.column) + ": " + message;
}

}  // namespace

std::shared_ptr<const ScenarioSource> ScenarioSource::Load(const std::string& path)
{
    auto source = std::make_shared<ScenarioSource>();
    source->path = path;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ScenarioError(path + ":1:1: cannot open the scenario file");
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    source->text = buffer.str();
    try {
        source->document = nlohmann::json::parse(source->text);
    } catch (const nlohmann::json::parse_error& error) {
        // nlohmann reports the byte just past the offending character.
        const size_t offset = error.byte > 0 ? error.byte - 1 : 0;
        std::string message = error.what();
        const size_t detail = message.find("syntax error");
        throw ScenarioError(Located(path, SourcePositions::LineColumn(source->text, offset),
                                    detail != std::string::npos ? message.substr(detail) : message));
    }
    source->positions = std::make_unique<SourcePositions>(source->text);
    return source;
}

ScenarioNode::ScenarioNode(std::shared_ptr<const ScenarioSource> source, const nlohmann::json* value,
                           std::string pointer)
    : m_source(std::move(source)), m_value(value), m_pointer(std::move(pointer))
{
}

ScenarioNode ScenarioNode::Root(std::shared_ptr<const ScenarioSource> source)
{
    const nlohmann::json* document = &source->document;
    return ScenarioNode(std::move(source), document, "");
}

std::string ScenarioNode::Name() const
{
    const size_t slash = m_pointer.rfind('/');
    const std::string escaped = slash == std::string::npos ? m_pointer : m_pointer.substr(slash + 1);
    std::string name;
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '~' && i + 1 < escaped.size()) {
            name += escaped[++i] == '1' ? '/' : '~';
        } else {
            name += escaped[i];
        }
    }
    return name;
}

bool ScenarioNode::Has(const std::string& key) const
{
    return m_value->is_object() && m_value->contains(key);
}

ScenarioNode ScenarioNode::At(const std::string& key) const
{
    if (!m_value->is_object()) {
        Expected("an object");
    }
    const auto found = m_value->find(key);
    if (found == m_value->end()) {
        Fail("missing field \"" + key + "\"");
    }
    return ScenarioNode(m_source, &*found, SourcePositions::Child(m_pointer, key));
}

std::vector<ScenarioNode> ScenarioNode::Items() const
{
    if (!m_value->is_array()) {
        Expected("an array");
    }
    std::vector<ScenarioNode> items;
    for (size_t i = 0; i < m_value->size(); ++i) {
        items.emplace_back(m_source, &(*m_value)[i], SourcePositions::Child(m_pointer, i));
    }
    return items;
}

std::vector<ScenarioNode> ScenarioNode::Members() const
{
    if (!m_value->is_object()) {
        Expected("an object");
    }
    std::vector<ScenarioNode> members;
    for (auto it = m_value->begin(); it != m_value->end(); ++it) {
        members.emplace_back(m_source, &it.value(), SourcePositions::Child(m_pointer, it.key()));
    }
    return members;
}

void ScenarioNode::AllowOnly(std::initializer_list<const char*> allowed) const
{
    for (const ScenarioNode& member : Members()) {
        bool known = false;
        std::string names;
        for (const char* name : allowed) {
            known = known || member.Name() == name;
            names += names.empty() ? "" : ", ";
            names += name;
        }
        if (!known) {
            member.FailAtKey("unknown field \"" + member.Name() + "\" (expected one of: " + names + ")");
        }
    }
}

int64_t ScenarioNode::Int(int64_t low, int64_t high) const
{
    int64_t value = 0;
    if (m_value->is_string()) {
        const std::string text = m_value->get<std::string>();
        char* end = nullptr;
        errno = 0;
        const long long parsed = std::strtoll(text.c_str(), &end, 0);
        if (text.empty() || *end != '\0' || errno == ERANGE) {
            Expected("an integer");
        }
        value = parsed;
    } else if (m_value->is_number_integer()) {
        value = m_value->is_number_unsigned() && m_value->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())
                    ? std::numeric_limits<int64_t>::max()
                    : m_value->get<int64_t>();
    } else {
        Expected("an integer");
    }
    if (value < low || value > high) {
        Fail("expected an integer from " + std::to_string(low) + " to " + std::to_string(high) + ", found " +
             std::to_string(value));
    }
    return value;
}

uint64_t ScenarioNode::UInt64() const
{
    if (m_value->is_number_unsigned()) {
        return m_value->get<uint64_t>();
    }
    if (m_value->is_string()) {
        const std::string text = m_value->get<std::string>();
        char* end = nullptr;
        errno = 0;
        const unsigned long long parsed = std::strtoull(text.c_str(), &end, 0);
        if (!text.empty() && text[0] != '-' && *end == '\0' && errno != ERANGE) {
            return parsed;
        }
    }
    Expected("an unsigned integer");
}

double ScenarioNode::Number() const
{
    if (!m_value->is_number()) {
        Expected("a number");
    }
    return m_value->get<double>();
}

bool ScenarioNode::Bool() const
{
    if (!m_value->is_boolean()) {
        Expected("true or false");
    }
    return m_value->get<bool>();
}

std::string ScenarioNode::Text() const
{
    if (!m_value->is_string()) {
        Expected("a string");
    }
    return m_value->get<std::string>();
}

int64_t ScenarioNode::IntOr(const std::string& key, int64_t low, int64_t high, int64_t fallback) const
{
    return Has(key) ? At(key).Int(low, high) : fallback;
}

double ScenarioNode::NumberOr(const std::string& key, double fallback) const
{
    return Has(key) ? At(key).Number() : fallback;
}

bool ScenarioNode::BoolOr(const std::string& key, bool fallback) const
{
    return Has(key) ? At(key).Bool() : fallback;
}

std::string ScenarioNode::TextOr(const std::string& key, const std::string& fallback) const
{
    return Has(key) ? At(key).Text() : fallback;
}

void ScenarioNode::Fail(const std::string& message) const
{
    throw ScenarioError(Located(m_source->path, m_source->positions->Value(m_pointer), message));
}

void ScenarioNode::FailAtKey(const std::string& message) const
{
    throw ScenarioError(Located(m_source->path, m_source->positions->Key(m_pointer), message));
}

std::string ScenarioNode::TypeName() const
{
    switch (m_value->type()) {
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::number_float: return "a fractional number";
    default: return "an integer";
    }
}

void ScenarioNode::Expected(const std::string& what) const
{
    Fail("expected " + what + ", found " + TypeName());
}

}  // namespace pa_sim
