// Fuzz target for the formatted-output entry points.
//
// Input: one byte for the destination size (1 to 256), the format up to a NUL,
// then the bytes the argument values are taken from. The target walks the format
// with the engine's own class and next-state tables to learn which arguments it
// reads, so every call passes exactly the arguments of matching types (formats
// needing more than kMaxArgs are skipped). It checks that no entry point writes
// past its destination, that every result is -1 or the length of the terminated
// text, and, for formats the C standard defines, that the text equals the
// platform's snprintf.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "bounds_checked/bounds_checked.h"
#include "bounds_checked/detail/FormatTables.h"

namespace {

using namespace bounds_checked::detail;

constexpr size_t kMaxArgs = 3;
constexpr size_t kGuardSize = 32;
constexpr char kGuard = '\xA5';
// Standard formats are compared only while every width and precision stays
// within the engine's integer precision cap.
constexpr int kMaxComparedField = 512;
// A floating field is formatted whole by the platform before it is cut to the
// destination; inputs with wider floating fields are skipped to keep runs fast.
constexpr int kMaxFloatingField = 4096;

enum class ArgKind { kStar, kInt, kInt64, kDouble, kLongDouble, kNarrowText, kWideText, kPointer };

struct Arg {
    ArgKind kind;
    int64_t bits;
};

const char* const kNarrowTexts[] = {"", "a", "camera", "a text of thirty-one characters", "\xc3\xa9t\xc3\xa9"};
const wchar_t* const kWideTexts[] = {L"", L"w", L"wide text", L"\u00e9t\u00e9"};

// What the walk of a format found.
struct FormatPlan {
    std::vector<ArgKind> args;
    bool tooManyArgs = false;
    bool standard = true;  // every conversion is one the C standard defines
    bool floating = false;
};

class Walker {
public:
    explicit Walker(const std::string& format) : mFormat(format) {}

    FormatPlan Walk()
    {
        uint8_t state = kStateText;
        for (size_t i = 0; i < mFormat.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(mFormat[i]);
            const uint8_t next = kNextState[kCharClass[c]][state];
            switch (next) {
            case kStatePercent:
                mStart = i;
                mSizeLetters.clear();
                break;
            case kStateFlag:
                if (state == kStateWidth) {
                    mPlan.standard = false;  // a flag after width digits
                }
                break;
            case kStateWidth:
            case kStatePrecision:
                if (c == '*') {
                    Need(ArgKind::kStar);
                }
                break;
            case kStateSize:
                if (c == 'I') {
                    mPlan.standard = false;
                    const bool sized = (mFormat.compare(i + 1, 2, "64") == 0) || (mFormat.compare(i + 1, 2, "32") == 0);
                    if (sized) {
                        mSizeLetters += "ll";
                        i += 2;
                    } else if (i + 1 < mFormat.size() && std::strchr("diouxX", mFormat[i + 1]) != nullptr) {
                        mSizeLetters += "ll";
                    } else {
                        state = kStateText;
                        continue;
                    }
                } else {
                    mSizeLetters += static_cast<char>(c);
                }
                break;
            case kStateConversion:
                Convert(static_cast<char>(c), mFormat.substr(mStart, i + 1 - mStart));
                break;
            case kStateInvalid:
                mPlan.standard = false;
                return mPlan;
            default:
                break;
            }
            state = next;
        }
        if (state != kStateText && state != kStateConversion) {
            mPlan.standard = false;
        }
        return mPlan;
    }

private:
    void Need(ArgKind kind)
    {
        if (mPlan.args.size() == kMaxArgs) {
            mPlan.tooManyArgs = true;
        } else {
            mPlan.args.push_back(kind);
        }
    }

    bool HasAny(const char* letters) const { return mSizeLetters.find_first_of(letters) != std::string::npos; }

    void Convert(char c, const std::string& text)
    {
        const bool isWideLetter = c == 'C' || c == 'S';
        const bool wide = isWideLetter ? !HasAny("h") : HasAny("lw");
        switch (c) {
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            Need(HasAny("lLqjzZtI") ? ArgKind::kInt64 : ArgKind::kInt);
            break;
        case 'p':
            Need(ArgKind::kPointer);
            break;
        case 'c':
        case 'C':
            Need(ArgKind::kInt);
            break;
        case 's':
        case 'S':
            Need(wide ? ArgKind::kWideText : ArgKind::kNarrowText);
            break;
        default:
            Need(HasAny("Lq") ? ArgKind::kLongDouble : ArgKind::kDouble);
            mPlan.floating = true;
            break;
        }
        if (!IsStandard(c, text, wide)) {
            mPlan.standard = false;
        }
    }

    // %[flags][width][.precision][size]letter with a size the letter allows and
    // no flag or precision the standard leaves undefined for it.
    bool IsStandard(char c, const std::string& text, bool wide) const
    {
        const size_t flagsEnd = text.find_first_not_of("-+ #0", 1);
        const std::string flags = text.substr(1, flagsEnd - 1);
        const bool precision = text.find('.') != std::string::npos;
        const bool integer = std::strchr("diouxX", c) != nullptr;
        const bool floating = std::strchr("eEfFgG", c) != nullptr;
        if (wide || c == 'C' || c == 'S') {
            return false;
        }
        const size_t star = text.find('*');
        if (star != std::string::npos && text.find_first_of("0123456789", star) < text.find('.', star)) {
            return false;  // width digits after a '*' width
        }
        const size_t dot = text.find('.');
        if (dot != std::string::npos && text.compare(dot, 2, ".*") == 0 &&
            text.find_first_of("0123456789", dot) != std::string::npos) {
            return false;  // precision digits after a '*' precision
        }
        static const char* const kIntegerSizes[] = {"", "hh", "h", "l", "ll", "z", "j", "t"};
        bool sizeAllowed = mSizeLetters.empty() || (floating && mSizeLetters == "L");
        for (const char* size : kIntegerSizes) {
            sizeAllowed = sizeAllowed || (integer && mSizeLetters == size);
        }
        if (!sizeAllowed) {
            return false;
        }
        if (flags.find('#') != std::string::npos && !(floating || c == 'o' || c == 'x' || c == 'X')) {
            return false;
        }
        if (flags.find('0') != std::string::npos && !(integer || floating)) {
            return false;
        }
        if (precision && (c == 'c' || c == 'p')) {
            return false;
        }
        if (c == 'p' && flags.find_first_of("+ ") != std::string::npos) {
            return false;
        }
        return true;
    }

    const std::string& mFormat;
    FormatPlan mPlan;
    size_t mStart = 0;
    std::string mSizeLetters;  // the size letters of the current conversion
};

// Passes the arguments as their own types.
template <typename Call, typename... Done>
int Dispatch(const Call& call, const Arg* args, size_t count, Done... done)
{
    if constexpr (sizeof...(Done) == kMaxArgs) {
        return call(done...);
    } else {
        if (count == 0) {
            return call(done...);
        }
        const int64_t bits = args->bits;
        double real = 0;
        std::memcpy(&real, &bits, sizeof(real));
        const size_t pick = static_cast<uint64_t>(bits) >> 8;
        switch (args->kind) {
        case ArgKind::kStar:
        case ArgKind::kInt:
            return Dispatch(call, args + 1, count - 1, done..., static_cast<int>(bits));
        case ArgKind::kInt64:
            return Dispatch(call, args + 1, count - 1, done..., static_cast<long long>(bits));
        case ArgKind::kDouble:
            return Dispatch(call, args + 1, count - 1, done..., real);
        case ArgKind::kLongDouble:
            return Dispatch(call, args + 1, count - 1, done..., static_cast<long double>(real));
        case ArgKind::kNarrowText:
            return Dispatch(
                call, args + 1, count - 1, done...,
                static_cast<const void*>((bits & 0xFF) == 0 ? nullptr : kNarrowTexts[pick % std::size(kNarrowTexts)]));
        case ArgKind::kWideText:
            return Dispatch(
                call, args + 1, count - 1, done...,
                static_cast<const void*>((bits & 0xFF) == 0 ? nullptr : kWideTexts[pick % std::size(kWideTexts)]));
        case ArgKind::kPointer:
            return Dispatch(call, args + 1, count - 1, done..., reinterpret_cast<const void*>(bits));
        }
        return 0;
    }
}

// A destination between guard bytes.
struct GuardedDest {
    explicit GuardedDest(size_t size) : bytes(size + 2 * kGuardSize, kGuard), size(size) {}
    char* Data() { return bytes.data() + kGuardSize; }
    void CheckGuards() const
    {
        for (size_t i = 0; i < kGuardSize; ++i) {
            if (bytes[i] != kGuard || bytes[kGuardSize + size + i] != kGuard) {
                std::abort();
            }
        }
    }
    std::vector<char> bytes;
    size_t size;
};

void CheckResult(int result, const char* dest, size_t destSize)
{
    if (result == -1) {
        return;
    }
    if (result < 0 || static_cast<size_t>(result) >= destSize || dest[result] != '\0') {
        std::abort();
    }
}

// Whether every width and precision, written or from '*', stays within limit.
bool FieldsWithin(const std::string& format, const std::vector<Arg>& args, int limit)
{
    for (const Arg& arg : args) {
        const int value = static_cast<int>(arg.bits);
        if (arg.kind == ArgKind::kStar && (value > limit || value < -limit)) {
            return false;
        }
    }
    int number = 0;
    for (char c : format) {
        if (c >= '0' && c <= '9') {
            number = number * 10 + (c - '0');
            if (number > limit) {
                return false;
            }
        } else {
            number = 0;
        }
    }
    return true;
}

bool HasNullText(const std::vector<Arg>& args)
{
    for (const Arg& arg : args) {
        if ((arg.kind == ArgKind::kNarrowText || arg.kind == ArgKind::kWideText) && (arg.bits & 0xFF) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The formats are the fuzzer's input by design.
#pragma clang diagnostic ignored "-Wformat-security"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const size_t destSize = static_cast<size_t>(data[0]) + 1;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t textSize = size - 1;
    const size_t formatLength = strnlen(text, textSize);
    const std::string format(text, formatLength);

    const FormatPlan plan = Walker(format).Walk();
    if (plan.tooManyArgs) {
        return 0;
    }
    std::vector<Arg> args;
    const uint8_t* values = data + 1 + formatLength + (formatLength < textSize ? 1 : 0);
    const uint8_t* valuesEnd = data + size;
    for (ArgKind kind : plan.args) {
        int64_t bits = 0;
        const size_t available = static_cast<size_t>(valuesEnd - values);
        const size_t taken = available < sizeof(bits) ? available : sizeof(bits);
        std::memcpy(&bits, values, taken);
        values += taken;
        args.push_back(Arg{kind, bits});
    }
    if (plan.floating && !FieldsWithin(format, args, kMaxFloatingField)) {
        return 0;
    }

    GuardedDest viaSprintf(destSize);
    const int sprintfResult =
        Dispatch([&](auto... a) { return sprintf_s(viaSprintf.Data(), destSize, format.c_str(), a...); }, args.data(),
                 args.size());
    viaSprintf.CheckGuards();
    CheckResult(sprintfResult, viaSprintf.Data(), destSize);

    GuardedDest viaTruncated(destSize);
    const int truncatedResult =
        Dispatch([&](auto... a) { return snprintf_truncated_s(viaTruncated.Data(), destSize, format.c_str(), a...); },
                 args.data(), args.size());
    viaTruncated.CheckGuards();
    CheckResult(truncatedResult, viaTruncated.Data(), destSize);

    const size_t count = destSize / 2;
    GuardedDest viaSnprintf(destSize);
    const int snprintfResult =
        Dispatch([&](auto... a) { return snprintf_s(viaSnprintf.Data(), destSize, count, format.c_str(), a...); },
                 args.data(), args.size());
    viaSnprintf.CheckGuards();
    CheckResult(snprintfResult, viaSnprintf.Data(), destSize);
    if (snprintfResult > static_cast<int>(count)) {
        std::abort();
    }

    // "(null)" is this library's text for a null string.
    if (plan.standard && !HasNullText(args) && FieldsWithin(format, args, kMaxComparedField)) {
        char platform[8192];
        const int platformLength =
            Dispatch([&](auto... a) { return snprintf(platform, sizeof(platform), format.c_str(), a...); }, args.data(),
                     args.size());
        if (platformLength >= 0 && static_cast<size_t>(platformLength) < destSize) {
            if (sprintfResult != platformLength ||
                std::memcmp(viaSprintf.Data(), platform, static_cast<size_t>(platformLength)) != 0) {
                std::fprintf(stderr, "format \"%s\": [%.*s] instead of [%s]\n", format.c_str(),
                             sprintfResult < 0 ? 0 : sprintfResult, viaSprintf.Data(), platform);
                std::abort();
            }
        }
    }
    return 0;
}
