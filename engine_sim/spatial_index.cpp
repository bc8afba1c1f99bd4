#include "engine_sim/spatial_index.h"

#include <algorithm>

namespace sim {

namespace {
// About the reach of a weapon and the radius of a small node: most searches touch a handful of cells.
constexpr int kSmallestCellShift = 8;
// Cells a grid may have for each unit filed: a world spread thin gets larger cells, not more of them.
constexpr int64_t kCellsPerUnit = 2;
constexpr int64_t kFewestCells = 64;
// Nations 0 to 62 have a bit each; the rest share the last, which no search passes over.
constexpr uint64_t kOtherNations = uint64_t{1} << 63;

uint64_t nationBit(int32_t nation)
{
    return nation >= 0 && nation < 63 ? uint64_t{1} << nation : kOtherNations;
}

std::vector<Filed>::iterator findFiled(std::vector<Filed>& units, int32_t gid)
{
    return std::find_if(units.begin(), units.end(), [&](const Filed& unit) { return unit.id == gid; });
}
}  // namespace

// Cells keep their storage from one filing to the next: the index is filed afresh at every update.
void SpatialIndex::fileAll(const std::vector<Filed>& units)
{
    for (std::vector<Filed>& cell : m_cells)
        cell.clear();
    m_outside.clear();
    m_columns = m_rows = 0;
    if (units.empty())
        return;
    int64_t right = m_originX = units.front().x;
    int64_t top = m_originY = units.front().y;
    for (const Filed& unit : units) {
        m_originX = std::min<int64_t>(m_originX, unit.x);
        m_originY = std::min<int64_t>(m_originY, unit.y);
        right = std::max<int64_t>(right, unit.x);
        top = std::max<int64_t>(top, unit.y);
    }
    const int64_t most = std::max(kFewestCells, kCellsPerUnit * static_cast<int64_t>(units.size()));
    for (m_shift = kSmallestCellShift;; ++m_shift) {
        m_columns = column(right) + 1;
        m_rows = row(top) + 1;
        if (m_columns * m_rows <= most)
            break;
    }
    m_cells.resize(std::max(m_cells.size(), static_cast<std::size_t>(m_columns * m_rows)));
    m_cellNations.assign(m_cells.size(), 0);
    for (const Filed& unit : units) {
        cellAt(unit.x, unit.y).push_back(unit);
        noteNation(unit.x, unit.y, unit.nation);
    }
}

uint64_t SpatialIndex::ownNation(int32_t nation)
{
    const uint64_t bit = nationBit(nation);
    return bit == kOtherNations ? 0 : bit;
}

void SpatialIndex::noteNation(int32_t x, int32_t y, int32_t nation)
{
    if (const int64_t cell = cellIndex(x, y); cell >= 0)
        m_cellNations[static_cast<std::size_t>(cell)] |= nationBit(nation);
}

int64_t SpatialIndex::cellIndex(int32_t x, int32_t y) const
{
    const int64_t cellX = column(x);
    const int64_t cellY = row(y);
    if (cellX < 0 || cellX >= m_columns || cellY < 0 || cellY >= m_rows)
        return -1;
    return cellY * m_columns + cellX;
}

std::vector<Filed>& SpatialIndex::cellAt(int32_t x, int32_t y)
{
    const int64_t cell = cellIndex(x, y);
    return cell < 0 ? m_outside : m_cells[static_cast<std::size_t>(cell)];
}

void SpatialIndex::file(int32_t gid, int32_t x, int32_t y, int32_t nation)
{
    cellAt(x, y).push_back(Filed{gid, x, y, nation});
    noteNation(x, y, nation);
}

void SpatialIndex::setNation(int32_t gid, int32_t x, int32_t y, int32_t nation)
{
    std::vector<Filed>& units = cellAt(x, y);
    if (auto found = findFiled(units, gid); found != units.end()) {
        found->nation = nation;
        noteNation(x, y, nation);
    }
}

void SpatialIndex::remove(int32_t gid, int32_t x, int32_t y)
{
    std::vector<Filed>& units = cellAt(x, y);
    if (auto found = findFiled(units, gid); found != units.end()) {
        *found = units.back();
        units.pop_back();
    }
}

void SpatialIndex::move(int32_t gid, int32_t fromX, int32_t fromY, int32_t x, int32_t y)
{
    std::vector<Filed>& from = cellAt(fromX, fromY);
    std::vector<Filed>& to = cellAt(x, y);
    const auto found = findFiled(from, gid);
    if (found == from.end())
        return;
    found->x = x;
    found->y = y;
    if (&from != &to) {
        to.push_back(*found);
        noteNation(x, y, found->nation);
        remove(gid, fromX, fromY);
    }
}

std::vector<int32_t> SpatialIndex::near(int32_t x, int32_t y, int32_t r) const
{
    std::vector<int32_t> found;
    visitNear(x, y, r, [&](const Filed& unit) { found.push_back(unit.id); });
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace sim
