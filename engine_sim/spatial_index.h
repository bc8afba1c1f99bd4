// A uniform grid over unit positions, so that a search of a circle looks only at the units filed in the
// cells the circle touches instead of at every unit of the world.
//
// It files every unit whatever its state (dead, hidden, held in a container): a search hands back every
// unit that may lie in the circle, in ascending id order, and the caller applies its own exact test, so
// the answers and their order are those of a walk over the whole table.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace sim {

class SpatialIndex {
public:
    void clear();
    void file(int32_t gid, int32_t x, int32_t y);
    void move(int32_t gid, int32_t fromX, int32_t fromY, int32_t x, int32_t y);
    void remove(int32_t gid, int32_t x, int32_t y);
    // The ids filed in the cells that a circle of radius r around (x, y) touches, in ascending order;
    // none for a negative radius, which holds no point.
    std::vector<int32_t> near(int32_t x, int32_t y, int32_t r) const;

private:
    using Key = uint64_t;
    static int64_t cellOf(int64_t coordinate);
    static Key key(int64_t cellX, int64_t cellY);
    std::unordered_map<Key, std::vector<int32_t>> m_cells;
};

}  // namespace sim
