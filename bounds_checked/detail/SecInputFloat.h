// The floating fields of the formatted-input engine (e, f and g): a text read
// straight from the input where its value is certain to be strtod's, any other
// collected into the floating text and handed to strtod or strtold. Included
// by SecInputS.cpp alone, so that the field's hot path is inlined into the
// engine's loop.
#ifndef BOUNDS_CHECKED_DETAIL_SEC_INPUT_FLOAT_H
#define BOUNDS_CHECKED_DETAIL_SEC_INPUT_FLOAT_H

#include <cfenv>
#include <cstdlib>
#include <cstring>
#include <new>

#include "bounds_checked/bounds_checked.h"
#include "bounds_checked/detail/CharConvSupport.h"
#include "bounds_checked/detail/DecimalPoint.h"
#include "bounds_checked/detail/SecExactDecimal.h"
#include "bounds_checked/detail/SecScanDirective.h"
#include "bounds_checked/detail/SecScanState.h"

namespace bounds_checked::detail {

// A heap buffer doubles the floating text while twice the capacity stays below
// this: ten times the width limit.
constexpr size_t kFloatGrowLimit = size_t{kDigitNumberLimit} * 10;

// Replaces a full floating-text buffer by a heap buffer of twice its capacity
// plus one; false when it may not or cannot grow.
inline bool SecGrowFloatText(FloatText* text)
{
    if (text->m_capacity * 2 >= kFloatGrowLimit) {
        return false;
    }
    const size_t capacity = text->m_capacity * 2 + 1;
    // The non-throwing new: a failed allocation ends the field, never the caller.
    char* grown = new (std::nothrow) char[capacity];
    if (grown == nullptr) {
        return false;
    }
    (void)memcpy_s(grown, capacity, text->m_text, text->m_length);
    (void)memset_s(text->m_text, text->m_capacity, 0, text->m_capacity);
    delete[] text->m_heap;
    text->m_text = grown;
    text->m_heap = grown;
    text->m_capacity = capacity;
    return true;
}

// Appends one character to the floating text, keeping room for the terminator.
inline bool SecUpdateFloatString(FloatText* text, char ch)
{
    if (text->m_length + 1 >= text->m_capacity && !SecGrowFloatText(text)) {
        return false;
    }
    text->m_text[text->m_length++] = ch;
    if (text->m_heap == nullptr && text->m_length >= text->m_frameUsed) {
        text->m_frameUsed = text->m_length + 1;
    }
    return true;
}

// Collects the text of a floating field: digits, a fraction, and after at
// least one digit an exponent. Every character read uses one of the width; a
// '+' is dropped, 'E' is kept as 'e'. False when no digit was collected or the
// text cannot grow.
inline bool SecCollectFloatText(ScanState& state, const ScanDirective& directive)
{
    FloatText* text = &state.m_float;
    text->m_length = 0;
    FieldCursor cursor(state, directive, kUnboundedWidth);
    int ch = cursor.m_position.m_lastChar;
    bool grew = true;
    if (ch == '+' || ch == '-') {
        if (ch == '-') {
            grew = SecUpdateFloatString(text, '-');
        }
        ch = cursor.Next();
    }
    size_t digits = 0;
    for (; grew && SecIsDecimalDigit(ch); ch = cursor.Next()) {
        grew = SecUpdateFloatString(text, static_cast<char>(ch));
        ++digits;
    }
    if (grew && ch == '.') {
        grew = SecUpdateFloatString(text, '.');
        for (ch = cursor.Next(); grew && SecIsDecimalDigit(ch); ch = cursor.Next()) {
            grew = SecUpdateFloatString(text, static_cast<char>(ch));
            ++digits;
        }
    }
    if (grew && digits > 0 && (ch == 'e' || ch == 'E')) {
        grew = SecUpdateFloatString(text, 'e');
        ch = cursor.Next();
        if (grew && (ch == '+' || ch == '-')) {
            if (ch == '-') {
                grew = SecUpdateFloatString(text, '-');
            }
            ch = cursor.Next();
        }
        for (; grew && SecIsDecimalDigit(ch); ch = cursor.Next()) {
            grew = SecUpdateFloatString(text, static_cast<char>(ch));
        }
    }
    if (!grew) {
        return false;
    }
    SecPushBack(cursor.m_position, ch);
    text->m_text[text->m_length] = '\0';
    return digits > 0;
}

// The longest floating text the collecting path can hold: the capacity the
// growth stops at, less the terminator.
constexpr size_t SecFloatTextLimit()
{
    size_t capacity = kFloatFrameSize;
    while (capacity * 2 < kFloatGrowLimit) {
        capacity = capacity * 2 + 1;
    }
    return capacity - 1;
}

constexpr size_t kFloatTextLimit = SecFloatTextLimit();

// Whether the text before end holds an exponent: digits that a sign and an
// 'e' or 'E' come before.
inline bool SecEndsInExponent(const char* first, const char* end)
{
    while (end > first && SecIsDecimalDigit(end[-1])) {
        --end;
    }
    if (end > first && (end[-1] == '+' || end[-1] == '-')) {
        --end;
    }
    return end > first && (end[-1] == 'e' || end[-1] == 'E');
}

// Rounding to nearest: std::from_chars reads the field's text from the first
// length bytes of text and gives what strtod gives where it gives a value. It
// refuses a text whose value overflows or rounds to zero (strtod gives inf or
// 0 there; subnormal values it does give, as strtod does), and rounds to
// nearest whatever the rounding mode. Its grammar is the field's but for a
// leading '+', passed over here, and an 'e' without exponent digits, which the
// field takes with its sign and from_chars leaves. Sets *consumed to what the
// field takes.
__attribute__((always_inline)) inline bool SecConvertToNearest(const unsigned char* text, size_t length,
                                                               size_t* consumed, double* value)
{
    const char* first = reinterpret_cast<const char*>(text);
    const char* last = first + length;
    const char* digits = first;
    if (digits < last && (*digits == '+' || *digits == '-')) {
        ++digits;
    }
    // from_chars would also take inf and nan, which no field does.
    if (digits == last || !(SecIsDecimalDigit(*digits) || *digits == '.')) {
        return false;
    }
    double converted = 0;
#if PA_HAVE_FLOAT_FROM_CHARS
    const std::from_chars_result result = std::from_chars(*first == '+' ? first + 1 : first, last, converted);
#else
    const std::from_chars_result result{first, std::errc::not_supported};
#endif
    if (result.ec != std::errc()) {
        return false;
    }
    const char* end = result.ptr;
    if (end < last && (*end == 'e' || *end == 'E') && !SecEndsInExponent(digits, end)) {
        ++end;
        if (end < last && (*end == '+' || *end == '-')) {
            ++end;
        }
    }
    *consumed = static_cast<size_t>(end - first);
    *value = converted;
    return true;
}

// Reads a floating field of double or float straight from the input when its
// value is known to be the one strtod would give the collected text (a text
// that converts exactly, in any rounding mode; in rounding to nearest any
// other through std::from_chars), where the locale's decimal point is '.' and
// the collecting path could hold the text, leaving the position as
// SecCollectFloatText would; false, with the position untouched, for any other
// text.
__attribute__((always_inline)) inline bool SecTakeDirectDecimal(ScanState& state, const ScanDirective& directive,
                                                                double* value)
{
    // strtod stops at a '.' that is not the locale's decimal point.
    if (!SecDecimalPointIsDot()) {
        return false;
    }
    FieldCursor cursor(state, directive, kUnboundedWidth);
    size_t length = 0;
    const unsigned char* text = cursor.Window(&length);
    size_t consumed = 0;
    const bool converted = SecScanExactDecimal(text, length, &consumed, value) ||
                           (PA_HAVE_FLOAT_FROM_CHARS && kDoubleRoundsOnce && std::fegetround() == FE_TONEAREST &&
                            SecConvertToNearest(text, length, &consumed, value));
    // The collected text drops the '+' signs of what was consumed; a text
    // about as long as the limit is left to the collecting path to decide.
    if (!converted || consumed > kFloatTextLimit) {
        return false;
    }
    SecPushBack(cursor.m_position, cursor.TakeRun(consumed));
    return true;
}

// Stores a double as the field's float or double.
inline void SecStoreDouble(void* dest, double value, int storageWidth)
{
    if (storageWidth == kStorageLong) {
        std::memcpy(dest, &value, sizeof value);
    } else {
        const auto narrow = static_cast<float>(value);
        std::memcpy(dest, &narrow, sizeof narrow);
    }
}

// e, f and g: a double or float text converts in place where that is known
// to give strtod's value; any other is collected and goes to the platform's
// conversion.
__attribute__((always_inline)) inline FieldResult SecInputFloat(ScanState& state, const ScanDirective& directive)
{
    double direct = 0;
    const bool isDirect = directive.storageWidth != kStorageLongLong && SecTakeDirectDecimal(state, directive, &direct);
    if (!isDirect && !SecCollectFloatText(state, directive)) {
        return FieldResult::kStop;
    }
    void* dest = nullptr;
    const FieldResult taken = SecTakeDest(state, directive.suppress, &dest);
    if (taken != FieldResult::kAssigned) {
        return taken;
    }
    const char* text = state.m_float.m_text;
    if (isDirect) {
        SecStoreDouble(dest, direct, directive.storageWidth);
    } else if (directive.storageWidth == kStorageLongLong) {
        const long double value = std::strtold(text, nullptr);
        std::memcpy(dest, &value, sizeof value);
    } else {
        SecStoreDouble(dest, std::strtod(text, nullptr), directive.storageWidth);
    }
    return FieldResult::kAssigned;
}

}  // namespace bounds_checked::detail

#endif
