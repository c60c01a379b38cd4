// How a conversion of the formatted-output engine reaches the caller's buffer:
// the step every part of the engine reports, the frame area conversions build
// their text in, and the writer that pads a conversion's text to its width,
// writing as much as the room holds. Shared by SecVsnprintfImpl.cpp and its
// floating conversions (detail/FloatConversion.h) alone; the writers are static,
// local to the engine's source like the rest of it.
#ifndef BOUNDS_CHECKED_DETAIL_CONVERSIONWRITER_H
#define BOUNDS_CHECKED_DETAIL_CONVERSIONWRITER_H

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "bounds_checked/detail/FormatDirective.h"
#include "bounds_checked/detail/OutputSink.h"

namespace bounds_checked::detail {

enum class Step : uint8_t { kContinue, kOverflow, kFormatError };

// Integer digits are built backwards from the end of this frame area; it also
// receives floating text that fits.
constexpr size_t kDigitAreaSize = 512;

constexpr size_t kWideCharAreaSize = 16;
static_assert(MB_LEN_MAX <= kWideCharAreaSize, "one multibyte character must fit its area");

static Step PutWideText(OutputSink& sink, const wchar_t* text, int length)
{
    char multibyte[kWideCharAreaSize + 1];
    for (int i = 0; i < length; ++i) {
        const int bytes = wctomb(multibyte, text[i]);
        if (bytes < 1) {
            return Step::kFormatError;
        }
        if (!sink.PutText(multibyte, static_cast<size_t>(bytes))) {
            return Step::kOverflow;
        }
    }
    return Step::kContinue;
}

// Pads a conversion's text to the width, writing as much as fits: spaces before
// the prefix, or zeros after it, or spaces after the text when left-justified.
static Step WriteConversion(OutputSink& sink, const ConversionText& text, uint32_t flags, int width)
{
    // A tail comes only with zeros after the text, so plain narrow text without
    // them needs no padding when the width is no more than its length.
    if (text.prefixLength == 0 && !text.isWide && text.zerosAfter == 0 && width <= text.length) {
        return sink.PutText(static_cast<const char*>(text.text), static_cast<size_t>(text.length)) ? Step::kContinue
                                                                                                   : Step::kOverflow;
    }
    const int64_t padding = int64_t{width} - text.length - text.prefixLength - text.zerosAfter - text.tailLength;
    const bool leftJustify = (flags & kFlagMinus) != 0;
    const bool zeroPad = !leftJustify && (flags & kFlagZeroPad) != 0;
    if (!leftJustify && !zeroPad && !sink.PutRepeated(kSpaceRun, padding)) {
        return Step::kOverflow;
    }
    if (!sink.PutText(text.prefix, static_cast<size_t>(text.prefixLength))) {
        return Step::kOverflow;
    }
    if (zeroPad && !sink.PutRepeated(kZeroRun, padding)) {
        return Step::kOverflow;
    }
    if (text.isWide) {
        const Step step = PutWideText(sink, static_cast<const wchar_t*>(text.text), text.length);
        if (step != Step::kContinue) {
            return step;
        }
    } else if (!sink.PutText(static_cast<const char*>(text.text), static_cast<size_t>(text.length))) {
        return Step::kOverflow;
    }
    if (text.zerosAfter > 0 && (!sink.PutRepeated(kZeroRun, text.zerosAfter) ||
                                !sink.PutText(text.tail, static_cast<size_t>(text.tailLength)))) {
        return Step::kOverflow;
    }
    if (leftJustify && !sink.PutRepeated(kSpaceRun, padding)) {
        return Step::kOverflow;
    }
    return Step::kContinue;
}

}  // namespace bounds_checked::detail

#endif
