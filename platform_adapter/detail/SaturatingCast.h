// Conversions to 32-bit integers that stay defined for every input: values
// beyond the target range give its nearest limit and NaN gives 0, where a plain
// conversion would be undefined behaviour.
#ifndef PLATFORM_ADAPTER_DETAIL_SATURATINGCAST_H
#define PLATFORM_ADAPTER_DETAIL_SATURATINGCAST_H

#include <cstdint>
#include <limits>
#include <type_traits>

namespace QxNimb::Platform::detail {

// Truncates a float or double toward zero into Int (int32_t or uint32_t).
template <typename Int, typename Float>
constexpr Int SaturatingTrunc(Float value)
{
    static_assert(std::is_floating_point_v<Float>, "from a floating-point value");
    static_assert(std::is_same_v<Int, int32_t> || std::is_same_v<Int, uint32_t>, "to a 32-bit integer");
    // One past the largest value (2^31 or 2^32), exact in float and double.
    constexpr Float kUpper = static_cast<Float>(std::numeric_limits<Int>::max() / 2 + 1) * 2;
    constexpr Float kLower = static_cast<Float>(std::numeric_limits<Int>::min());
    if (value != value) {
        return 0;
    }
    if (value < kLower) {
        return std::numeric_limits<Int>::min();
    }
    if (value >= kUpper) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(value);
}

// Narrows a 64-bit intermediate result to int32.
constexpr int32_t SaturateToInt32(int64_t value)
{
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

}  // namespace QxNimb::Platform::detail

#endif
