// The autofocus burst MakerNote text (GETEXIFBurst, called by the host directly).
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

#include "platform_adapter/detail/HostExceptions.h"
#include "platform_adapter/detail/Log.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"
#include "platform_adapter/utils/JPEG/detail/ExifText.h"
#include "platform_adapter/utils/JPEG/detail/HostValue.h"
#include "platform_adapter/utils/JPEG/detail/JPEGCommon.h"

namespace QxNimb::Platform::Utils {

namespace {

// Four labelled lines: six 20-digit counters and eight 5-digit values at most.
constexpr size_t kBurstTextSize = 256;
using BurstText = detail::ExifText<kBurstTextSize>;

// A label, its numbers in record order separated by one space, and a newline.
template <typename T, size_t N>
void AppendLine(BurstText& text, std::string_view label, const T (&values)[N])
{
    text.Append(label);
    for (size_t i = 0; i < N; ++i) {
        if (i != 0) {
            text.Append(" ");
        }
        text.AppendDecimal(values[i]);
    }
    text.Append("\n");
}

}  // namespace

// The host calls this member itself, not through the registry, so it contains
// what the host's getDataList or setEXIFTagInfo throws: one ERROR line, and the
// burst text is not written.
void JPEGUtils::GETEXIFBurst(void*)
{
    constexpr char kOperation[] = "GETEXIFBurst";
    constexpr char kLargoAfTag[] = "largoAfTag";
    const auto writeBurstText = [this, kOperation, kLargoAfTag] {
        const std::optional<LargoAfData> largoAf =
            detail::SlotValue<LargoAfData>(ReadFreshTag(kLargoAfTag), kOperation, kLargoAfTag);
        if (!largoAf.has_value()) {
            detail::LogCamxError("[ERROR]%s %s %s() get largoAfTag failed", kOperation);
            return;
        }
        const LargoAfData& data = *largoAf;
        BurstText text;
        AppendLine(text, "afTime: ", data.afTime);
        AppendLine(text, "largoMoveStep: ", data.largoMoveStep);
        AppendLine(text, "lenPos: ", data.lenPos);
        AppendLine(text, "pdData: ", data.pdData);
        // The MakerNote count has no terminating NUL.
        WriteExifTag(ExifTagId::kAfModeMakerNote, EXIF_TYPE_UNDEFINED, kExifValueCopied,
                     static_cast<uint32_t>(text.Length()), text.CStr());
    };
    (void)Platform::detail::RunContained(writeBurstText, [kOperation](const char* pWhat) {
        PA_LOGE(detail::kJpegTag, kOperation, "%s<%d>: %s thrown by a host callable", pWhat);
    });
}

}  // namespace QxNimb::Platform::Utils
