// Small text forms shared by the loader, the session and the writers.
#ifndef TOOLS_PA_SIM_TEXTFORMAT_H
#define TOOLS_PA_SIM_TEXTFORMAT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace pa_sim {

// An instance key as the library's messages print it ("%p"-like: 0xca0).
std::string KeyText(unsigned long key);
// "0x" and `digits` upper-case hex digits.
std::string HexText(uint64_t value, int digits);
// Upper-case hex digits, two per byte, nothing between them.
std::string HexBytes(const uint8_t* data, size_t size);
// A float as a JSON number of six significant digits (1.8f reads 1.8, not
// 1.7999999523).
double ShortFloat(float value);
// Letters, digits and '-' kept, everything else '_'.
std::string FileSafe(const std::string& text);

// The most bytes a name may hold that becomes part of file names: a scenario's
// (out/<name>, its temporary sibling "<name>.tmp-XXXXXX"), a request's
// ("<request number>-<name>-<command number>.jpg"), a face sequence's
// ("faces-<name>-<first>-<last>.svg"). A file name holds at most 255 bytes; the
// rest is left for what pa-sim adds.
constexpr size_t kMaxNameBytes = 200;

// Why `name` cannot be part of a file name (longer than kMaxNameBytes), or null.
const char* NameLengthFault(const std::string& name);

}  // namespace pa_sim

#endif
