// One conversion specification of a scan format, as SecDecodeScanFlag reads it
// from the text after a '%'.
#ifndef BOUNDS_CHECKED_DETAIL_SEC_SCAN_SPEC_H
#define BOUNDS_CHECKED_DETAIL_SEC_SCAN_SPEC_H

#include <cstring>

namespace bounds_checked::detail {

// Storage widths: h lowers the default by one per letter (h short, hh char).
constexpr int kStorageInt = 1;
constexpr int kStorageLong = 2;      // l: long (64-bit), double
constexpr int kStorageLongLong = 3;  // ll, L, j, q, t, z: 64-bit, long double

struct SecScanSpec {
    int m_width = 0;
    bool m_widthGiven = false;
    bool m_suppress = false;          // '*': read, not stored, not counted
    bool m_is64Bit = false;
    bool m_isWide = false;            // c, s and [ store 32-bit wide characters
    int m_storageWidth = kStorageInt;
    unsigned char m_letter = 0;       // the conversion letter as written
    unsigned char m_conversion = 0;   // the letter folded to lower case
};

// Decodes the specification that starts at format (the byte after '%') into
// spec. Returns the position after the conversion letter, or nullptr when the
// specification is invalid (a width beyond its limit, or the format ends).
const unsigned char* SecDecodeScanFlag(const unsigned char* format, SecScanSpec* spec);

// Empties a string destination: a NUL, or a 32-bit zero for a wide one.
inline void SecClearDestElement(void* dest, bool isWide)
{
    const wchar_t zero = 0;
    if (isWide) {
        std::memcpy(dest, &zero, sizeof zero);
    } else {
        *static_cast<char*>(dest) = '\0';
    }
}

}  // namespace bounds_checked::detail

#endif
