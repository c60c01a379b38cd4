// The exposure time (command 11): with the vendor flag, times up to a quarter
// second become 1/r with r a rounded shutter-speed denominator.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "bounds_checked/bounds_checked.h"
#include "platform_adapter/detail/SaturatingCast.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"
#include "platform_adapter/utils/JPEG/detail/HostValue.h"
#include "platform_adapter/utils/JPEG/detail/JPEGCommon.h"

namespace QxNimb::Platform::Utils {

using Platform::detail::LoadHostField;
using Platform::detail::StoreHostField;

namespace {

constexpr float kLongestConvertedTime = 0.25f;  // seconds
constexpr size_t kTimeTextSize = 20;
constexpr char kTimeFormat[] = "%.5f";  // the time rounded to five decimals

// Denominators from `first` up to `last` are rounded to a multiple of `step`,
// halves up; denominators in `kept` stay as they are.
struct DenominatorRow {
    int64_t first;
    int64_t last;
    int64_t step;
    int64_t kept[2];
};
constexpr DenominatorRow kDenominatorTable[] = {
    // clang-format off
    {101,   999,   10,   {125, 125}},
    {1001,  9999,  100,  {1250, 1250}},
    // clang-format on
    {10001, 99999, 1000, {12800, 25600}},
};

int64_t RoundedDenominator(int64_t r)
{
    for (const DenominatorRow& row : kDenominatorTable) {
        if (r < row.first || r > row.last) {
            continue;
        }
        if (r == row.kept[0] || r == row.kept[1]) {
            return r;
        }
        return (r + row.step / 2) / row.step * row.step;
    }
    return r;
}

}  // namespace

void JPEGUtils::UpdateTaviqExpo(void* params)
{
    const JPEGCmdParams* record = detail::RecordWithBothValues(params, "UpdateTaviqExpo");
    if (record == nullptr) {
        return;
    }
    const bool taviq = GetTaviqCameraFlag();
    const int32_t numerator = LoadHostField<int32_t>(record->value1);
    const int32_t denominator = LoadHostField<int32_t>(record->value2);
    // Only a positive time has a shutter-speed denominator; any other stays as it is.
    if (!taviq || numerator <= 0 || denominator <= 0) {
        return;
    }
    char text[kTimeTextSize];
    const float time = static_cast<float>(numerator) / static_cast<float>(denominator);
    if (snprintf_s(text, sizeof(text), sizeof(text) - 1, kTimeFormat, static_cast<double>(time)) < 0) {
        return;  // too long to print: far above a quarter second
    }
    const double roundedTime = std::atof(text);
    if (!(roundedTime <= kLongestConvertedTime)) {
        return;
    }
    const float r = std::round(static_cast<float>(denominator) / static_cast<float>(numerator));
    const int64_t newDenominator = RoundedDenominator(Platform::detail::SaturatingTrunc<int32_t>(r));
    StoreHostField<int32_t>(record->value1, 0, 1);
    StoreHostField<int32_t>(record->value2, 0, static_cast<int32_t>(newDenominator));
}

}  // namespace QxNimb::Platform::Utils
