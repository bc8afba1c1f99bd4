#include "engine_sim/nearest_index.h"

#include <algorithm>

#include "common/int_range.h"

namespace sim {

namespace {
int32_t along(const NearestIndex::Point& point, int depth)
{
    return depth % 2 == 0 ? point.x : point.y;
}
}  // namespace

struct NearestIndex::Best {
    uint64_t distance = 0;
    int32_t rank = -1;
    // Whether a point at `distance` with the least rank `rank` could still win.
    bool beatenBy(uint64_t otherDistance, int32_t otherRank) const
    {
        return rank < 0 || otherDistance < distance || (otherDistance == distance && otherRank < rank);
    }
};

NearestIndex::NearestIndex(std::vector<Point> points) : m_points(std::move(points)), m_minRank(m_points.size())
{
    build(0, m_points.size(), 0);
}

void NearestIndex::build(std::size_t begin, std::size_t end, int depth)
{
    if (begin >= end)
        return;
    const std::size_t middle = begin + (end - begin) / 2;
    const auto first = m_points.begin();
    std::nth_element(first + static_cast<std::ptrdiff_t>(begin), first + static_cast<std::ptrdiff_t>(middle),
                     first + static_cast<std::ptrdiff_t>(end),
                     [depth](const Point& a, const Point& b) { return along(a, depth) < along(b, depth); });
    build(begin, middle, depth + 1);
    build(middle + 1, end, depth + 1);
    int32_t least = m_points[middle].rank;
    if (middle > begin)
        least = std::min(least, m_minRank[begin + (middle - begin) / 2]);
    if (end > middle + 1)
        least = std::min(least, m_minRank[middle + 1 + (end - middle - 1) / 2]);
    m_minRank[middle] = least;
}

int32_t NearestIndex::nearest(int32_t x, int32_t y) const
{
    Best best;
    search(0, m_points.size(), 0, x, y, best);
    return best.rank;
}

// Points below a root lie at or before it along the split axis, points above it at or after: the far
// side is at least the axis gap away, and is searched while that could still win, ties included.
void NearestIndex::search(std::size_t begin, std::size_t end, int depth, int32_t x, int32_t y, Best& best) const
{
    if (begin >= end)
        return;
    const std::size_t middle = begin + (end - begin) / 2;
    if (best.rank >= 0 && best.distance == 0 && m_minRank[middle] > best.rank)
        return;  // nothing here is nearer than nothing, nor first
    const Point& root = m_points[middle];
    const uint64_t distance = int_range::squaredDistance(x, y, root.x, root.y);
    if (best.beatenBy(distance, root.rank)) {
        best.distance = distance;
        best.rank = root.rank;
    }
    const int32_t query = depth % 2 == 0 ? x : y;
    const int32_t split = along(root, depth);
    const bool belowFirst = query < split;
    const std::size_t farBegin = belowFirst ? middle + 1 : begin;
    const std::size_t farEnd = belowFirst ? end : middle;
    search(belowFirst ? begin : middle + 1, belowFirst ? middle : end, depth + 1, x, y, best);
    if (farBegin >= farEnd)
        return;
    const uint64_t gap = depth % 2 == 0 ? int_range::squaredDistance(x, 0, split, 0)
                                        : int_range::squaredDistance(0, y, 0, split);
    if (best.beatenBy(gap, m_minRank[farBegin + (farEnd - farBegin) / 2]))
        search(farBegin, farEnd, depth + 1, x, y, best);
}

}  // namespace sim
