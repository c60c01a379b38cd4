// Fuzz target for the formatted-input entry point vsscanf_s.
//
// Input: four bytes giving the declared sizes of up to four destinations, the
// format up to a NUL, then the text. The target walks the format with the
// engine's own directive decoder to learn which arguments it reads, so each
// call passes exactly those arguments (formats needing more than four
// destinations are skipped): a pointer to a guarded slot for numbers and %n, a
// pointer and a size for %c, %s and %[. It checks that nothing is written past
// any declared size, that the result lies in -1..the number of fields, and that
// the destinations after the last assigned one stay untouched. Each input runs
// in the C locale and again in a UTF-8 one.
#include <locale.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bounds_checked/bounds_checked.h"
#include "bounds_checked/detail/SecScanDirective.h"
#include "bounds_checked/detail/SecScanSet.h"

namespace {

using bounds_checked::detail::ScanDirective;
using bounds_checked::detail::ScanSet;
using bounds_checked::detail::SecDecodeScanFlag;
using bounds_checked::detail::SecParseScanSet;

constexpr size_t kMaxDests = 4;
constexpr size_t kMaxElements = 64;
constexpr size_t kNumberSlot = 16;  // the widest store: a long double
constexpr size_t kGuardSize = 32;
constexpr unsigned char kGuard = 0xA5;
// Size bytes at these values declare the size 0 and a size over the limit.
constexpr uint8_t kSizeZeroByte = 0;
constexpr uint8_t kSizeOverLimitByte = 0xFF;
constexpr unsigned kNarrowOverLimit = 0x80000000u;
constexpr unsigned kWideOverLimit = 0x20000000u;

struct Dest {
    bool sized = false;  // c, s, [: a size argument follows the pointer
    bool wide = false;
    bool counted = true;  // false for %n, which is not a field
    unsigned size = 0;    // the declared size in elements
    size_t usable = 0;    // bytes the engine may write
    std::vector<unsigned char> bytes;
};

// The destinations the format reads, in order, as the engine walks it; false
// when it needs more than kMaxDests.
bool PlanDests(const std::string& format, std::vector<Dest>* dests)
{
    const auto* at = reinterpret_cast<const unsigned char*>(format.c_str());
    while (*at != '\0') {
        if (*at++ != '%') {
            continue;
        }
        ScanDirective directive;
        const unsigned char* next = SecDecodeScanFlag(at, directive);
        if (next == nullptr) {
            return true;  // the engine stops here
        }
        const unsigned char conversion = directive.conversion;
        const bool text = conversion == 'c' || conversion == 's' || conversion == '[' || conversion == '{';
        const bool number = std::strchr("diouxpefgn", conversion) != nullptr && conversion != '\0';
        if ((text || number) && !directive.suppress) {
            if (dests->size() == kMaxDests) {
                return false;
            }
            Dest dest;
            dest.sized = text;
            dest.wide = text && directive.isWide;
            dest.counted = conversion != 'n';
            dests->push_back(dest);
        }
        if (conversion == '[') {
            ScanSet set;
            next = SecParseScanSet(next, &set);
            if (next == nullptr) {
                return true;
            }
        }
        if (conversion == '{') {
            return true;
        }
        at = next;
    }
    return true;
}

int ScanV(const char* text, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = vsscanf_s(text, format, args);
    va_end(args);
    return result;
}

// Passes each destination's pointer, and its size where it has one, in order.
template <typename... Args>
int CallWith(const char* text, const char* format, std::vector<Dest>& dests, size_t index, Args... args)
{
    if constexpr (sizeof...(Args) >= 2 * kMaxDests) {
        return ScanV(text, format, args...);
    } else {
        if (index == dests.size()) {
            return ScanV(text, format, args...);
        }
        Dest& dest = dests[index];
        if (dest.sized) {
            return CallWith(text, format, dests, index + 1, args..., static_cast<void*>(dest.bytes.data()), dest.size);
        }
        return CallWith(text, format, dests, index + 1, args..., static_cast<void*>(dest.bytes.data()));
    }
}

void Prepare(Dest* dest, uint8_t sizeByte)
{
    const size_t element = dest->wide ? sizeof(wchar_t) : 1;
    if (!dest->sized) {
        dest->usable = kNumberSlot;
    } else if (sizeByte == kSizeOverLimitByte) {
        // The engine refuses the size; a refused empty text still empties the
        // first element, which lies within any nonzero size.
        dest->size = dest->wide ? kWideOverLimit : kNarrowOverLimit;
        dest->usable = element;
    } else if (sizeByte == kSizeZeroByte) {
        dest->size = 0;
        dest->usable = 0;
    } else {
        dest->size = 1 + sizeByte % kMaxElements;
        dest->usable = dest->size * element;
    }
    const size_t buffer = dest->sized ? kMaxElements * element : kNumberSlot;
    dest->bytes.assign(buffer + kGuardSize, kGuard);
}

bool Untouched(const Dest& dest)
{
    for (unsigned char byte : dest.bytes) {
        if (byte != kGuard) {
            return false;
        }
    }
    return true;
}

// One scan of text with format and its checks.
void ScanAndCheck(const uint8_t* sizeBytes, const std::string& format, const std::string& text)
{
    std::vector<Dest> dests;
    if (!PlanDests(format, &dests)) {
        return;
    }
    for (size_t i = 0; i < dests.size(); ++i) {
        Prepare(&dests[i], sizeBytes[i]);
    }
    const int result = CallWith(text.c_str(), format.c_str(), dests, 0);

    int fields = 0;
    for (const Dest& dest : dests) {
        fields += dest.counted ? 1 : 0;
    }
    if (result < -1 || result > fields) {
        std::abort();
    }
    int ordinal = 0;  // counted destinations before this one
    for (const Dest& dest : dests) {
        for (size_t i = dest.usable; i < dest.bytes.size(); ++i) {
            if (dest.bytes[i] != kGuard) {
                std::abort();  // written past the declared size
            }
        }
        // Fields after the one the scan ended in were never reached.
        if (result >= 0 && ordinal > result && !Untouched(dest)) {
            std::abort();
        }
        ordinal += dest.counted ? 1 : 0;
    }
}

// The platform's UTF-8 locale for character types: wide fields read multibyte
// sequences there, in the C locale every byte is one character.
locale_t Utf8Locale()
{
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (locale == nullptr) {
        std::abort();
    }
    return locale;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kMaxDests) {
        return 0;
    }
    const uint8_t* sizeBytes = data;
    const char* rest = reinterpret_cast<const char*>(data + kMaxDests);
    const size_t restSize = size - kMaxDests;
    const size_t formatLength = strnlen(rest, restSize);
    const std::string format(rest, formatLength);
    const std::string text =
        formatLength < restSize ? std::string(rest + formatLength + 1, restSize - formatLength - 1) : std::string();
    ScanAndCheck(sizeBytes, format, text);
    uselocale(Utf8Locale());
    ScanAndCheck(sizeBytes, format, text);
    uselocale(LC_GLOBAL_LOCALE);
    return 0;
}
