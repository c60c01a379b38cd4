/*
 * Loads a JSON scenario and gives typed, position-aware access to its values. ScenarioSource
 * checks the text, parses it and indexes its positions; a ScenarioNode then pairs one value in
 * that document with its JSON pointer. Nodes share ownership of the source, so the values they
 * point to outlive every copy of a node. Readers either return a value of the asked type or throw
 * a ScenarioError, whose line and column are looked up from the pointer.
 */
#include "tools/pa_sim/ScenarioNode.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>

#include "tools/pa_sim/JsonText.h"
#include "tools/pa_sim/KnownNames.h"

namespace pa_sim {

namespace {

constexpr size_t kReadPiece = 64 * 1024;

// "file:line:column: /json/pointer: message"; the document itself has no pointer.
std::string Located(const std::string& path, const SourcePosition& position, const std::string& pointer,
                    const std::string& message)
{
    return path + ":" + std::to_string(position.line) + ":" + std::to_string(position.column) + ": " +
           (pointer.empty() ? "" : pointer + ": ") + message;
}

// The hexadecimal form an integer field also takes: "0x" and 1 to 16 hex digits.
std::optional<uint64_t> HexInteger(const std::string& text)
{
    constexpr size_t kPrefix = 2;
    constexpr size_t kMaxDigits = 16;
    if (text.size() <= kPrefix || text.size() > kPrefix + kMaxDigits || text[0] != '0' ||
        (text[1] != 'x' && text[1] != 'X') ||
        text.find_first_not_of("0123456789abcdefABCDEF", kPrefix) != std::string::npos) {
        return std::nullopt;
    }
    return std::strtoull(text.c_str() + kPrefix, nullptr, 16);
}

}  // namespace

std::shared_ptr<const ScenarioSource> ScenarioSource::Load(const std::string& path)
{
    // Binary mode keeps the bytes as they are in the file, so offsets into the text match it.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ScenarioError(path + ":1:1: cannot open the scenario file");
    }
    // Read in pieces up to one byte past the cap, so an endless or huge file
    // stops here without being held whole.
    std::string text;
    char piece[kReadPiece];
    // Tests gcount and not the stream's state: the last, short piece sets the fail bit but still
    // holds bytes to append.
    while (text.size() <= kMaxScenarioBytes && in.read(piece, sizeof(piece)).gcount() > 0) {
        text.append(piece, static_cast<size_t>(in.gcount()));
    }
    // Reaching the end of the file sets only the eof and fail bits, so bad alone marks a real read
    // error.
    if (in.bad()) {
        throw ScenarioError(path + ":1:1: cannot read the scenario file");
    }
    return FromText(path, std::move(text));
}

// The order of the checks matters: size, depth and NUL bytes before the parse, duplicate keys
// after it, and the position index last. Each failure throws, so a source that is returned has
// passed them all.
std::shared_ptr<const ScenarioSource> ScenarioSource::FromText(const std::string& path, std::string text)
{
    // The caps come before every other pass over the text.
    if (text.size() > kMaxScenarioBytes) {
        throw ScenarioError(path + ":1:1: the file is larger than " + std::to_string(kMaxScenarioBytes >> 20) +
                            " MiB, the most a scenario may hold");
    }
    if (const std::optional<size_t> deep = FirstTooDeep(text, kMaxScenarioDepth)) {
        throw ScenarioError(Located(path, SourcePositions::LineColumn(text, *deep), "",
                                    "values nested deeper than " + std::to_string(kMaxScenarioDepth) +
                                        " levels, the most a scenario may hold"));
    }
    // The parser takes a NUL byte for the end of the text, while the passes
    // over the text would read on past it; JSON has no place for one.
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
        throw ScenarioError(Located(path, SourcePositions::LineColumn(text, nul), "",
                                    "a NUL byte, which a JSON text cannot hold (write \\u0000 in a string)"));
    }
    auto source = std::make_shared<ScenarioSource>();
    source->path = path;
    // From here on `text` is moved from; the parse, the duplicate check and the positions all use
    // the source's own copy, so their offsets agree.
    source->text = std::move(text);
    try {
        source->document = nlohmann::json::parse(source->text);
    } catch (const nlohmann::json::parse_error& error) {
        // nlohmann reports the byte just past the offending character.
        const size_t offset = error.byte > 0 ? error.byte - 1 : 0;
        std::string message = error.what();
        // The library puts its own prefix and position before "syntax error"; these are cut
        // because Located adds the position.
        const size_t detail = message.find("syntax error");
        throw ScenarioError(Located(path, SourcePositions::LineColumn(source->text, offset), "",
                                    detail != std::string::npos ? message.substr(detail) : message));
    } catch (const nlohmann::json::out_of_range& error) {
        // A number beyond a double's range; the parser names it but not where it is.
        const std::string message = error.what();
        const size_t open = message.find('\'');
        const size_t close = message.rfind('\'');
        // The library quotes the number in its message. With no quotes, or just one, open is not
        // less than close and the number stays empty.
        const std::string number = open < close ? message.substr(open + 1, close - open - 1) : "";
        // An empty number, or one not found in the text, is reported at the start of the file.
        const size_t at = number.empty() ? 0 : source->text.find(number);
        throw ScenarioError(Located(path, SourcePositions::LineColumn(source->text, at == std::string::npos ? 0 : at),
                                    "", "a number beyond the range of a double: " + number));
    }
    // The parser keeps the last of two equal keys; a scenario must not hold both.
    if (const std::optional<DuplicateKey> duplicate = FirstDuplicateKey(source->text)) {
        // Rebuilds the pointer of the duplicate from the root, one path token at a time.
        std::string pointer;
        for (const std::string& token : duplicate->path) {
            pointer = SourcePositions::Child(pointer, token);
        }
        throw ScenarioError(Located(path, SourcePositions::LineColumn(source->text, duplicate->offset), pointer,
                                    "duplicate key \"" + duplicate->key + "\" (an object holds each key once)"));
    }
    source->positions = std::make_unique<SourcePositions>(source->text);
    return source;
}

// `value` must point into the source's document. The shared source keeps it alive, and being
// const, keeps it in place.
ScenarioNode::ScenarioNode(std::shared_ptr<const ScenarioSource> source, const nlohmann::json* value,
                           std::string pointer)
    : m_source(std::move(source)), m_value(value), m_pointer(std::move(pointer))
{}

ScenarioNode ScenarioNode::Root(std::shared_ptr<const ScenarioSource> source)
{
    // Taken before the move, which leaves `source` null; the document itself stays where it is on
    // the heap.
    const nlohmann::json* document = &source->document;
    return ScenarioNode(std::move(source), document, "");
}

// Decodes the last pointer token: "/static/a~1b" gives "a/b". For an array item this is its index,
// and for the root it is empty.
std::string ScenarioNode::Name() const
{
    const size_t slash = m_pointer.rfind('/');
    const std::string escaped = slash == std::string::npos ? m_pointer : m_pointer.substr(slash + 1);
    std::string name;
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '~' && i + 1 < escaped.size()) {
            // One pass from left to right decodes each escape once, so "~01" becomes "~1" and not
            // "/".
            name += escaped[++i] == '1' ? '/' : '~';
        } else {
            name += escaped[i];
        }
    }
    return name;
}

// A member set to null counts as present, so the readers with a fallback refuse it and do not fall
// back. A non-object has no members and gives false.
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
    const std::string pointer = SourcePositions::Child(m_pointer, key);
    if (found == m_value->end()) {
        // Named by the absent member's pointer, placed at the object that lacks it.
        throw ScenarioError(
            Located(m_source->path, m_source->positions->Value(m_pointer), pointer, "missing field \"" + key + "\""));
    }
    return ScenarioNode(m_source, &*found, pointer);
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

// The library's default object type sorts its keys, so members come in key order and not in file
// order. When several are faulty, the first by key is reported.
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

// Also refuses a value that is not an object, through Members.
void ScenarioNode::AllowOnly(std::initializer_list<const char*> allowed) const
{
    const std::vector<std::string> known(allowed.begin(), allowed.end());
    for (const ScenarioNode& member : Members()) {
        if (std::find(known.begin(), known.end(), member.Name()) == known.end()) {
            member.FailAtKey(UnknownNameMessage("field", member.Name(), known));
        }
    }
}

// Takes a JSON integer or a "0x" string. A fractional number is refused even when its value is
// whole, as in 5.0.
int64_t ScenarioNode::Int(int64_t low, int64_t high) const
{
    int64_t value = 0;
    const std::optional<uint64_t> hex = m_value->is_string() ? HexInteger(m_value->get<std::string>()) : std::nullopt;
    if (hex) {
        // Compared as unsigned before the cast: with a high of 100, "0xFFFFFFFFFFFFFFFF" fails
        // here and does not turn into -1.
        if (*hex > uint64_t(high)) {
            OutOfRange(low, high);
        }
        value = static_cast<int64_t>(*hex);
    } else if (m_value->is_number_unsigned()) {
        // The parser stores non-negative integers as unsigned, so one above the int64_t range must
        // be stopped before it is converted.
        if (m_value->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())) {
            OutOfRange(low, high);
        }
        value = m_value->get<int64_t>();
    } else if (m_value->is_number_integer()) {
        value = m_value->get<int64_t>();
    } else {
        Expected(kIntegerForm);
    }
    // The hex form comes through here as well, which checks it against the low bound.
    if (value < low || value > high) {
        OutOfRange(low, high);
    }
    return value;
}

// A negative number fails, and so does a decimal number in quotes; a string passes only in the
// "0x" form.
uint64_t ScenarioNode::UInt64() const
{
    if (m_value->is_number_unsigned()) {
        return m_value->get<uint64_t>();
    }
    if (m_value->is_string()) {
        if (const std::optional<uint64_t> hex = HexInteger(m_value->get<std::string>())) {
            return *hex;
        }
    }
    Expected(kUnsignedForm);
}

// Integers are accepted too and converted, so one beyond 2^53 may be rounded.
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

// The range applies only to a value that is given; the fallback is returned unchecked.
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

// Points at the value, for faults in what was written there; FailAtKey points at the member's key,
// for names that do not belong.
void ScenarioNode::Fail(const std::string& message) const
{
    throw ScenarioError(Located(m_source->path, m_source->positions->Value(m_pointer), m_pointer, message));
}

void ScenarioNode::FailAtKey(const std::string& message) const
{
    throw ScenarioError(Located(m_source->path, m_source->positions->Key(m_pointer), m_pointer, message));
}

std::string ScenarioNode::TypeName() const
{
    switch (m_value->type()) {
    case nlohmann::json::value_t::object:
        return "an object";
    case nlohmann::json::value_t::array:
        return "an array";
    case nlohmann::json::value_t::string:
        return "a string";
    case nlohmann::json::value_t::boolean:
        return "a boolean";
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::number_float:
        return "a fractional number";
    // Signed and unsigned integers both end here, so messages do not show how the parser stores
    // them.
    default:
        return "an integer";
    }
}

void ScenarioNode::Expected(const std::string& what) const
{
    Fail("expected " + what + ", found " + TypeName());
}

void ScenarioNode::OutOfRange(int64_t low, int64_t high) const
{
    Fail("expected an integer from " + std::to_string(low) + " to " + std::to_string(high) + ", found " +
         (m_value->is_string() ? m_value->get<std::string>() : m_value->dump()));
}

}  // namespace pa_sim
