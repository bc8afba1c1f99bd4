#include "engine_sim/spatial_index.h"

#include <algorithm>

namespace sim {

namespace {
// About the reach of a weapon and the radius of a small node: most searches touch a handful of cells.
constexpr int64_t kCellSize = 256;
}  // namespace

int64_t SpatialIndex::cellOf(int64_t coordinate)
{
    return coordinate >= 0 ? coordinate / kCellSize : -((-coordinate + kCellSize - 1) / kCellSize);
}

SpatialIndex::Key SpatialIndex::key(int64_t cellX, int64_t cellY)
{
    // A circle around an int32 point with an int32 radius spans cells that fit in 32 bits each way.
    return (static_cast<uint64_t>(cellX) << 32) | static_cast<uint32_t>(cellY);
}

// Cells keep their storage from one filing to the next: the index is filed afresh at every update.
void SpatialIndex::clear()
{
    for (auto& [cell, ids] : m_cells)
        ids.clear();
}

void SpatialIndex::file(int32_t gid, int32_t x, int32_t y)
{
    m_cells[key(cellOf(x), cellOf(y))].push_back(gid);
}

void SpatialIndex::remove(int32_t gid, int32_t x, int32_t y)
{
    auto cell = m_cells.find(key(cellOf(x), cellOf(y)));
    if (cell == m_cells.end())
        return;
    std::vector<int32_t>& ids = cell->second;
    auto found = std::find(ids.begin(), ids.end(), gid);
    if (found == ids.end())
        return;
    *found = ids.back();
    ids.pop_back();
}

void SpatialIndex::move(int32_t gid, int32_t fromX, int32_t fromY, int32_t x, int32_t y)
{
    if (cellOf(fromX) == cellOf(x) && cellOf(fromY) == cellOf(y))
        return;
    remove(gid, fromX, fromY);
    file(gid, x, y);
}

std::vector<int32_t> SpatialIndex::near(int32_t x, int32_t y, int32_t r) const
{
    std::vector<int32_t> found;
    visitNear(x, y, r, [&](int32_t id) { found.push_back(id); });
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace sim
