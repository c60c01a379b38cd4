/*
 * Turns keys, numbers, bytes and names into short text with independent functions that share no
 * state.
 */
#include "tools/pa_sim/TextFormat.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace pa_sim {

std::string KeyText(unsigned long key)
{
    char text[32];
    // The '#' flag adds "0x" except for zero, which prints as "0".
    std::snprintf(text, sizeof(text), "%#lx", key);
    return text;
}

std::string HexText(uint64_t value, int digits)
{
    char text[32];
    // `digits` is a minimum: a longer value is printed whole, so 0xABC with 2 digits gives
    // "0xABC".
    std::snprintf(text, sizeof(text), "0x%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

std::string HexBytes(const uint8_t* data, size_t size)
{
    std::string hex;
    for (size_t i = 0; i < size; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof(pair), "%02X", data[i]);
        hex += pair;
    }
    return hex;
}

double ShortFloat(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.6g", static_cast<double>(value));
    return std::strtod(text, nullptr);
}

std::string FileSafe(const std::string& text)
{
    std::string safe;
    for (const char c : text) {
        // The cast matters because isalnum is undefined for negative char values.
        safe += std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' ? c : '_';
    }
    return safe;
}

const char* NameLengthFault(const std::string& name)
{
    // Static, so the returned pointer stays valid after the call.
    static const std::string kFault = "a name longer than " + std::to_string(kMaxNameBytes) + " bytes";
    return name.size() > kMaxNameBytes ? kFault.c_str() : nullptr;
}

}  // namespace pa_sim
