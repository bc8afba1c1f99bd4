// A uniform grid over unit positions, so that a search of a circle looks only at the units filed in the
// cells the circle touches instead of at every unit of the world.
//
// It files every unit whatever its state (dead, hidden, held in a container), with the position it was
// filed at: a search hands back every unit standing in the square around the circle, and the caller
// applies its own exact test, so the answers are those of a walk over the whole table. The grid spans
// the units filed together by `fileAll`, its cells as small as the number of units allows; a unit filed
// or moved beyond it later waits in a list of its own that every search also looks through.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace sim {

// A unit as the index holds it: its id, where it stands and its nation, so that a search for enemies
// passes over a unit's own people without looking them up.
struct Filed {
    int32_t id;
    int32_t x;
    int32_t y;
    int32_t nation;
};

class SpatialIndex {
public:
    // Files these units alone, on a grid spanning them.
    void fileAll(const std::vector<Filed>& units);
    void file(int32_t gid, int32_t x, int32_t y, int32_t nation);
    void setNation(int32_t gid, int32_t x, int32_t y, int32_t nation);
    void move(int32_t gid, int32_t fromX, int32_t fromY, int32_t x, int32_t y);
    void remove(int32_t gid, int32_t x, int32_t y);
    // The ids filed in the square around a circle of radius r around (x, y), in ascending order; none for a
    // negative radius, which holds no point.
    std::vector<int32_t> near(int32_t x, int32_t y, int32_t r) const;
    // Visits the same units as near() in no particular order, building nothing.
    template <class Visit>
    void visitNear(int32_t x, int32_t y, int32_t r, Visit&& visit) const
    {
        visitCells(x, y, r, 0, visit);
    }
    // The same, passing over cells that have held units of the nation alone since the last filing: a
    // search for the nation's enemies. Every unit of another nation in the square is visited.
    template <class Visit>
    void visitNearOthers(int32_t x, int32_t y, int32_t r, int32_t nation, Visit&& visit) const
    {
        visitCells(x, y, r, ownNation(nation), visit);
    }

private:
    // The bit of a search's own nation, which lets it pass over a cell; none for the nations that share one.
    static uint64_t ownNation(int32_t nation);
    // Visits the units in the square of the cells holding a nation besides `own` (any unit at all for 0).
    template <class Visit>
    void visitCells(int32_t x, int32_t y, int32_t r, uint64_t own, Visit& visit) const;
    void noteNation(int32_t x, int32_t y, int32_t nation);
    // A cell index along one axis, from 0; negative or past the last cell when outside the grid.
    int64_t column(int64_t x) const { return (x - m_originX) >> m_shift; }
    int64_t row(int64_t y) const { return (y - m_originY) >> m_shift; }
    // The index of the cell holding (x, y), or -1 outside the grid.
    int64_t cellIndex(int32_t x, int32_t y) const;
    std::vector<Filed>& cellAt(int32_t x, int32_t y);

    int64_t m_originX = 0;
    int64_t m_originY = 0;
    int m_shift = 0;  // cells are 2^m_shift wide
    int64_t m_columns = 0;
    int64_t m_rows = 0;
    std::vector<std::vector<Filed>> m_cells;  // by row, then column
    std::vector<uint64_t> m_cellNations;      // of each cell, the nations filed or moved there; 0: no unit
    std::vector<Filed> m_outside;             // filed beyond the grid since it was laid out
};

template <class Visit>
void SpatialIndex::visitCells(int32_t x, int32_t y, int32_t r, uint64_t own, Visit& visit) const
{
    if (r < 0)
        return;
    const int64_t left = int64_t{x} - r;
    const int64_t right = int64_t{x} + r;
    const int64_t bottom = int64_t{y} - r;
    const int64_t top = int64_t{y} + r;
    const auto take = [&](const std::vector<Filed>& units) {
        for (const Filed& unit : units)
            if (unit.x >= left && unit.x <= right && unit.y >= bottom && unit.y <= top)
                visit(unit);
    };
    const int64_t lastColumn = std::min(column(right), m_columns - 1);
    const int64_t lastRow = std::min(row(top), m_rows - 1);
    for (int64_t cellY = std::max<int64_t>(row(bottom), 0); cellY <= lastRow; ++cellY)
        for (int64_t cellX = std::max<int64_t>(column(left), 0); cellX <= lastColumn; ++cellX) {
            const auto cell = static_cast<std::size_t>(cellY * m_columns + cellX);
            if ((m_cellNations[cell] & ~own) != 0)
                take(m_cells[cell]);
        }
    take(m_outside);
}

}  // namespace sim
