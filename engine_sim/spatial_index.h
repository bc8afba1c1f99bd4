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
    // Visits the same ids as near() in no particular order, building nothing.
    template <class Visit>
    void visitNear(int32_t x, int32_t y, int32_t r, Visit&& visit) const;

private:
    using Key = uint64_t;
    static int64_t cellOf(int64_t coordinate);
    static Key key(int64_t cellX, int64_t cellY);
    std::unordered_map<Key, std::vector<int32_t>> m_cells;
};

template <class Visit>
void SpatialIndex::visitNear(int32_t x, int32_t y, int32_t r, Visit&& visit) const
{
    if (r < 0)
        return;
    const int64_t left = cellOf(int64_t{x} - r);
    const int64_t right = cellOf(int64_t{x} + r);
    const int64_t bottom = cellOf(int64_t{y} - r);
    const int64_t top = cellOf(int64_t{y} + r);
    const auto take = [&](const std::vector<int32_t>& ids) {
        for (int32_t id : ids)
            visit(id);
    };
    // A circle covering more cells than are on file: walk those instead.
    if ((right - left + 1) * (top - bottom + 1) > static_cast<int64_t>(m_cells.size())) {
        for (const auto& [cell, ids] : m_cells) {
            const int64_t cellX = static_cast<int32_t>(cell >> 32);
            const int64_t cellY = static_cast<int32_t>(cell & 0xffffffff);
            if (cellX >= left && cellX <= right && cellY >= bottom && cellY <= top)
                take(ids);
        }
        return;
    }
    for (int64_t cellX = left; cellX <= right; ++cellX)
        for (int64_t cellY = bottom; cellY <= top; ++cellY)
            if (auto cell = m_cells.find(key(cellX, cellY)); cell != m_cells.end())
                take(cell->second);
}

}  // namespace sim
