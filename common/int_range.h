// Arithmetic on the integers scripts hand over: parameters, and the node and unit coordinates a script
// can set. They reach the whole int32 range, so sums, doublings and differences of them are taken in
// 64 bits and brought back by clamping at the ends of the range. Ordinary values come out exactly as
// plain int32 arithmetic gives them. Shared by the plug-in and the simulated engine.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace int_range {

constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
constexpr int32_t kHighest = std::numeric_limits<int32_t>::max();

constexpr int32_t saturate(int64_t value)
{
    return value < kLowest ? kLowest : value > kHighest ? kHighest : static_cast<int32_t>(value);
}

// Truncated towards zero as a cast does, clamped into the range (NaN gives 0). Floats convert exactly.
inline int32_t saturate(double value)
{
    if (std::isnan(value))
        return 0;
    return value <= kLowest ? kLowest : value >= kHighest ? kHighest : static_cast<int32_t>(value);
}

constexpr int32_t twice(int32_t value)
{
    return saturate(2 * int64_t{value});
}

// A radius widened by `extra` (narrowed when it is negative); past the top the zone reaches everywhere.
constexpr int32_t widen(int64_t radius, int64_t extra)
{
    return saturate(radius + extra);
}

// A count-down that a script may start anywhere: it stays at the lowest value instead of wrapping.
constexpr int32_t countDown(int32_t value)
{
    return value == kLowest ? value : value - 1;
}

// The square of the distance between two points, exact; a sum past 64 bits gives the largest value.
inline uint64_t squaredDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const auto magnitude = [](int64_t d) { return static_cast<uint64_t>(d < 0 ? -d : d); };
    const uint64_t dx = magnitude(int64_t{x2} - x1);
    const uint64_t dy = magnitude(int64_t{y2} - y1);
    const uint64_t a = dx * dx;
    const uint64_t b = dy * dy;
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

// True when the points are at most `r` apart; never for a negative radius.
inline bool withinDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r)
{
    return r >= 0 && squaredDistance(x1, y1, x2, y2) <= static_cast<uint64_t>(r) * static_cast<uint64_t>(r);
}

}  // namespace int_range
