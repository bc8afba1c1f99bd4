// The nearest of a fixed set of points to a query point, exactly as a walk over the points in their order
// finds it: the least squared distance, and of points equally near the one that comes first. A k-d tree
// built once for many queries (every attacker of a group looking for its nearest target).
#pragma once

#include <cstdint>
#include <vector>

namespace sim {

class NearestIndex {
public:
    struct Point {
        int32_t x = 0;
        int32_t y = 0;
        int32_t rank = 0;  // the point's place in the walk: the smaller wins a tie
    };
    explicit NearestIndex(std::vector<Point> points);
    // The rank of the nearest point, or -1 when there are none.
    int32_t nearest(int32_t x, int32_t y) const;

private:
    struct Best;
    void build(std::size_t begin, std::size_t end, int depth);
    void search(std::size_t begin, std::size_t end, int depth, int32_t x, int32_t y, Best& best) const;
    std::vector<Point> m_points;     // each range's median is its subtree's root
    std::vector<int32_t> m_minRank;  // by root: the least rank in its subtree
};

}  // namespace sim
