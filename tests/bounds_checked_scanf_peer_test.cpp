// sscanf_s against glibc's scanf format tables (PA_PEER_CASES_DIR, a folder
// beside the checkout that a fresh clone lacks: the test then skips, or fails
// under PA_REQUIRE_ALL_TESTS; one TSV per table: format, input, result, count, match, mark). Every row
// appends "%lln" to its format and ':' to its input. An unmarked row must give
// the table's answer. A marked row is one where this library reads less text
// on purpose (no inf, nan or hexadecimal floating text, no 0b prefix, an 'e'
// taken without exponent digits); its answer comes from a model of the
// library's field grammar written here: the text the field takes, converted by
// strtod / strtold.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bounds_checked/bounds_checked.h"
#include "tests/support/RequiredFacility.h"

namespace {

struct PeerRow {
    std::string table;
    int line;
    std::string format;
    std::string input;
    int result;
    long long count;
    std::string match;
    std::string mark;
};

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream stream(line);
    while (std::getline(stream, field, '\t')) {
        fields.push_back(field);
    }
    if (!line.empty() && line.back() == '\t') {
        fields.emplace_back();
    }
    return fields;
}

std::vector<PeerRow> ReadTables(const std::string& dir)
{
    std::vector<PeerRow> rows;
    std::vector<std::string> names;
    if (DIR* folder = opendir(dir.c_str())) {
        while (const dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tsv") == 0) {
                names.push_back(name);
            }
        }
        closedir(folder);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::ifstream file(dir + "/" + name);
        std::string line;
        int number = 0;
        while (std::getline(file, line)) {
            ++number;
            if (line.empty() || line[0] == '#') {
                continue;
            }
            std::vector<std::string> fields = SplitTabs(line);
            fields.resize(6);
            rows.push_back(PeerRow{name.substr(0, name.size() - 4), number, fields[0], fields[1],
                                   std::atoi(fields[2].c_str()), std::atoll(fields[3].c_str()), fields[4], fields[5]});
        }
    }
    return rows;
}

// What a table's destination is, from the table name's first part.
enum class Kind { kChars, kInteger, kFloat, kDouble, kLongDouble };

struct TableType {
    const char* stem;
    Kind kind;
    size_t bytes;
    bool isSigned;
};

constexpr TableType kTableTypes[] = {
    {"c", Kind::kChars, 0, false},
    {"char", Kind::kInteger, 1, true},
    {"uchar", Kind::kInteger, 1, false},
    {"short", Kind::kInteger, 2, true},
    {"ushort", Kind::kInteger, 2, false},
    {"int", Kind::kInteger, 4, true},
    {"uint", Kind::kInteger, 4, false},
    {"long", Kind::kInteger, 8, true},
    {"ulong", Kind::kInteger, 8, false},
    {"llong", Kind::kInteger, 8, true},
    {"ullong", Kind::kInteger, 8, false},
    {"float", Kind::kFloat, sizeof(float), true},
    {"double", Kind::kDouble, sizeof(double), true},
    {"ldouble", Kind::kLongDouble, sizeof(long double), true},
};

const TableType* TypeOf(const std::string& table)
{
    const std::string stem = table.substr(0, table.rfind('-'));
    for (const TableType& type : kTableTypes) {
        if (stem == type.stem) {
            return &type;
        }
    }
    return nullptr;
}

constexpr size_t kTextBytes = 4096;
constexpr unsigned char kGuard = 0xA5;
constexpr long long kCountUntouched = -1;

// What one scan gave: the result, the %lln count and the destination's bytes.
struct Outcome {
    int result;
    long long count;
    unsigned char dest[kTextBytes];
};

void Scan(const PeerRow& row, const TableType& type, Outcome* outcome)
{
    const std::string format = row.format + "%lln";
    const std::string input = row.input + ":";
    std::memset(outcome->dest, kGuard, sizeof outcome->dest);
    outcome->count = kCountUntouched;
    const bool suppressed = row.format.size() > 1 && row.format[1] == '*';
    if (suppressed) {
        outcome->result = sscanf_s(input.c_str(), format.c_str(), &outcome->count);
    } else if (type.kind == Kind::kChars) {
        outcome->result = sscanf_s(input.c_str(), format.c_str(), outcome->dest,
                                   static_cast<unsigned>(sizeof outcome->dest), &outcome->count);
    } else {
        outcome->result = sscanf_s(input.c_str(), format.c_str(), outcome->dest, &outcome->count);
    }
}

// The field width of a row's format ("%*12lf" gives 12), or 0.
long long WidthOf(const std::string& format)
{
    size_t pos = 1;
    if (pos < format.size() && format[pos] == '*') {
        ++pos;
    }
    long long width = 0;
    for (; pos < format.size() && std::isdigit(static_cast<unsigned char>(format[pos])); ++pos) {
        width = width * 10 + (format[pos] - '0');
    }
    return width;
}

// The expected answer of a row: result, count, and the stored value as the
// table writes it (a number, a hexadecimal float, or the characters).
struct Expected {
    int result;
    long long count;
    std::string match;
    bool matchIsText;  // match holds the stored text, not a number
};

// The model of the library's floating field: digits, '.', digits, and after a
// digit 'e', a sign and digits, all within the width; '+' dropped.
Expected ModelFloat(const PeerRow& row, const TableType& type)
{
    const std::string& in = row.input;
    const long long width = WidthOf(row.format);
    size_t pos = 0;
    while (pos < in.size() && std::isspace(static_cast<unsigned char>(in[pos]))) {
        ++pos;
    }
    long long taken = 0;
    const auto more = [&] { return (width == 0 || taken < width) && pos < in.size(); };
    const auto take = [&] {
        ++pos;
        ++taken;
    };
    const auto isDigit = [&] { return std::isdigit(static_cast<unsigned char>(in[pos])) != 0; };
    std::string text;
    if (more() && (in[pos] == '+' || in[pos] == '-')) {
        if (in[pos] == '-') {
            text += '-';
        }
        take();
    }
    int digits = 0;
    for (; more() && isDigit(); take(), ++digits) {
        text += in[pos];
    }
    if (more() && in[pos] == '.') {
        text += '.';
        for (take(); more() && isDigit(); take(), ++digits) {
            text += in[pos];
        }
    }
    if (digits > 0 && more() && (in[pos] == 'e' || in[pos] == 'E')) {
        text += 'e';
        take();
        if (more() && (in[pos] == '+' || in[pos] == '-')) {
            if (in[pos] == '-') {
                text += '-';
            }
            take();
        }
        for (; more() && isDigit(); take()) {
            text += in[pos];
        }
    }
    if (digits == 0) {
        return Expected{0, kCountUntouched, "", false};
    }
    const bool suppressed = row.format[1] == '*';
    char value[64];
    if (type.kind == Kind::kLongDouble) {
        std::snprintf(value, sizeof value, "%La", std::strtold(text.c_str(), nullptr));
    } else if (type.kind == Kind::kFloat) {
        std::snprintf(value, sizeof value, "%a",
                      static_cast<double>(static_cast<float>(std::strtod(text.c_str(), nullptr))));
    } else {
        std::snprintf(value, sizeof value, "%a", std::strtod(text.c_str(), nullptr));
    }
    return Expected{suppressed ? 0 : 1, static_cast<long long>(pos), suppressed ? "" : value, false};
}

// The model of %i before a 0b prefix: the 0 is the field's one octal digit.
Expected ModelZeroBeforeB(const PeerRow& row)
{
    const std::string& in = row.input;
    const long long width = WidthOf(row.format);
    size_t pos = 0;
    while (pos < in.size() && std::isspace(static_cast<unsigned char>(in[pos]))) {
        ++pos;
    }
    const size_t start = pos;
    if (in[pos] == '+' || in[pos] == '-') {
        ++pos;
    }
    EXPECT_TRUE(in[pos] == '0' && (in[pos + 1] == 'b' || in[pos + 1] == 'B')) << "the model covers 0b texts only";
    if (width != 0 && static_cast<long long>(pos - start) >= width) {
        return Expected{0, kCountUntouched, "", false};  // the sign used the whole width
    }
    const bool suppressed = row.format[1] == '*';
    return Expected{suppressed ? 0 : 1, static_cast<long long>(pos + 1), suppressed ? "" : "0", false};
}

Expected ExpectedOf(const PeerRow& row, const TableType& type)
{
    if (row.mark.empty()) {
        return Expected{row.result, row.count, row.match, type.kind == Kind::kChars};
    }
    if (type.kind == Kind::kInteger) {
        return ModelZeroBeforeB(row);
    }
    return ModelFloat(row, type);
}

// The stored value as the table writes it, for a comparison with match.
std::string StoredText(const Outcome& outcome, const TableType& type, const std::string& format)
{
    switch (type.kind) {
    case Kind::kChars: {
        const char* text = reinterpret_cast<const char*>(outcome.dest);
        if (format.back() == 'c') {
            // %c stores no terminator: the characters up to the guard.
            size_t length = 0;
            while (length < kTextBytes && outcome.dest[length] != kGuard) {
                ++length;
            }
            return std::string(text, length);
        }
        return std::string(text, strnlen(text, kTextBytes));
    }
    case Kind::kInteger: {
        uint64_t bits = 0;
        std::memcpy(&bits, outcome.dest, type.bytes);
        if (type.bytes < sizeof bits) {
            bits &= (uint64_t{1} << (8 * type.bytes)) - 1;
        }
        if (type.isSigned) {
            const unsigned shift = static_cast<unsigned>(64 - 8 * type.bytes);
            const auto value = static_cast<int64_t>(bits << shift) >> shift;
            return std::to_string(value);
        }
        return std::to_string(bits);
    }
    case Kind::kFloat: {
        float value = 0;
        std::memcpy(&value, outcome.dest, sizeof value);
        char text[64];
        std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
        return text;
    }
    case Kind::kDouble: {
        double value = 0;
        std::memcpy(&value, outcome.dest, sizeof value);
        char text[64];
        std::snprintf(text, sizeof text, "%a", value);
        return text;
    }
    case Kind::kLongDouble: {
        long double value = 0;
        std::memcpy(&value, outcome.dest, sizeof value);
        char text[64];
        std::snprintf(text, sizeof text, "%La", value);
        return text;
    }
    }
    return "";
}

// The table's match in the same spelling as StoredText: hexadecimal floats are
// read and printed again, integers are read as numbers.
std::string Normalized(const std::string& match, const TableType& type)
{
    char text[64];
    switch (type.kind) {
    case Kind::kChars:
        return match;
    case Kind::kInteger:
        if (!type.isSigned) {
            return std::to_string(std::strtoull(match.c_str(), nullptr, 10));
        }
        return std::to_string(std::strtoll(match.c_str(), nullptr, 10));
    case Kind::kFloat:
        std::snprintf(text, sizeof text, "%a", static_cast<double>(std::strtof(match.c_str(), nullptr)));
        return text;
    case Kind::kDouble:
        std::snprintf(text, sizeof text, "%a", std::strtod(match.c_str(), nullptr));
        return text;
    case Kind::kLongDouble:
        std::snprintf(text, sizeof text, "%La", std::strtold(match.c_str(), nullptr));
        return text;
    }
    return match;
}

// The long double tables hold values of the x87 80-bit format. Where long
// double is another format (the 128-bit one of aarch64), the platform's own scan
// of the row is that target's answer for the value; result and count still come
// from the table.
constexpr bool kLongDoubleIsX87 = LDBL_MANT_DIG == 64;

std::string PlatformLongDouble(const PeerRow& row)
{
    long double value = 0;
    if (std::sscanf(row.input.c_str(), row.format.c_str(), &value) != 1) {
        return "the platform assigns nothing";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%La", value);
    return text;
}

TEST(ScanfPeerTables, EveryRowGivesItsAnswer)
{
    const std::string dir = PA_PEER_CASES_DIR "/glibc-scanf-format";
    struct stat folder {};
    PA_SKIP_UNLESS_AVAILABLE(stat(dir.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode),
                             "the peer tables " + dir + " (kept beside the repository)");
    const std::vector<PeerRow> rows = ReadTables(dir);
    ASSERT_FALSE(rows.empty()) << "no tables in " << dir;
    for (const PeerRow& row : rows) {
        const TableType* type = TypeOf(row.table);
        ASSERT_NE(type, nullptr) << "no destination type for table " << row.table;
        // The long tables are those of a 64-bit long.
        if (type->stem == std::string("long") || type->stem == std::string("ulong")) {
            if (sizeof(long) != 8) {
                continue;
            }
        }
        SCOPED_TRACE(row.table + ".tsv:" + std::to_string(row.line) + " " + row.format + " \"" + row.input + "\"" +
                     (row.mark.empty() ? "" : " (" + row.mark + ")"));
        auto outcome = std::make_unique<Outcome>();
        Scan(row, *type, outcome.get());
        const Expected expected = ExpectedOf(row, *type);
        EXPECT_EQ(outcome->result, expected.result);
        EXPECT_EQ(outcome->count, expected.count);
        if (expected.match.empty()) {
            EXPECT_EQ(outcome->dest[0], kGuard) << "a destination was written";
        } else if (type->kind == Kind::kLongDouble && !kLongDoubleIsX87 && row.mark.empty()) {
            EXPECT_EQ(StoredText(*outcome, *type, row.format), PlatformLongDouble(row));
        } else {
            EXPECT_EQ(StoredText(*outcome, *type, row.format), Normalized(expected.match, *type));
        }
    }
}

}  // namespace
