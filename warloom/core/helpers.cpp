/*
 * Geometry, counting and target helpers used by the behaviours and commands. Route helpers send a
 * group along an array of nodes, find the index a point should head for, and project a group onto
 * the legs around a route node. Counting helpers gather units in a round zone, drop those matching
 * a nation mask and dead ones, then count the rest. The smart-object helpers free an emptied group
 * and answer kIsFree queries. The weakest-area search backs PickTargetArea. GetNodeWrapped keeps
 * its result in g_currentNode, so repeated calls share that one node.
 */
#include "warloom/core/helpers.h"

#include <cmath>
#include <cstring>

#include "common/int_range.h"
#include "warloom/core/names.h"

namespace warloom {

namespace {

using int_range::saturate;
using int_range::squaredDistance;
using int_range::widen;

// The current node of GetNodeWrapped.
iNode g_currentNode;

// The number of nations FindWeakestEnemyArea walks through.
constexpr int32_t kNations = 8;

iVector2D between(const iNode& from, const iNode& to)
{
    return span(from.getX(), from.getY(), to.getX(), to.getY());
}

// Units whose nation matches the mask are excluded, and so are dead ones.
int32_t countInZone(RoundZone& zone, int32_t nationMask, int32_t option)
{
    pUnitsList units;
    zone.CollectUnits(units, option);
    units.ExcludeByNMask(nationMask);
    units.RemoveDeadUnits();
    return units.Count();
}

bool insideSomeNode(pARRAY& nodes, pUnit& unit)
{
    const int32_t size = nodes.getSIZE();
    for (int32_t i = 0; i < size; ++i)
        if (nodes.getNODE(i).IsIn(unit))
            return true;
    return false;
}

// Parameter of the projection of w on the leg u; a leg of no length projects everything on its start.
float projection(float ux, float uy, float wx, float wy)
{
    const float length = ux * ux + uy * uy;
    return length == 0.0f ? 0.0f : (ux * wx + uy * wy) / length;
}

// A coordinate less another, in single precision as the projection works.
float offset(int32_t coordinate, int32_t origin)
{
    return static_cast<float>(int64_t{coordinate} - origin);
}

}  // namespace

// Differences are taken in 64 bits. If either one falls outside what saturate keeps, both are
// halved, so the direction is kept. For example, from x -2000000000 to 2000000000 the 4000000000
// difference becomes 2000000000; even the widest difference fits after one halving.
iVector2D span(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY)
{
    int64_t dx = int64_t{toX} - fromX;
    int64_t dy = int64_t{toY} - fromY;
    if (dx != saturate(dx) || dy != saturate(dy)) {
        dx /= 2;
        dy /= 2;
    }
    return iVector2D(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
}

// Gives -1, 0 or 1. For example, (5, -3, 2) gives -1, and any zero argument gives 0.
int32_t productSign(int32_t a, int32_t b, int32_t c)
{
    const auto sign = [](int32_t value) { return (value > 0) - (value < 0); };
    return sign(a) * sign(b) * sign(c);
}

int32_t SendGroupByRoute(pGroup& group, pARRAY& route)
{
    if (!group.Valid() || group.getUN() == 0)
        return 0;
    const int32_t x = group.getXc();
    const int32_t y = group.getYc();
    const int32_t size = route.getSIZE();
    if (size <= 0)
        return 0;  // no node to go to: nothing is sent, and no node is read past the route's end
    int32_t best = -1;
    int32_t bestDistance = -1;
    // Only starts lying ahead of the group along their own segment qualify, by a non-negative dot
    // product. Of those, the start nearest the group wins, and ties keep the earlier index. An
    // invalid node stops the search with 0.
    for (int32_t i = 0; i < size - 2; ++i) {
        iNode start = route.getNODE(i);
        iNode end = route.getNODE(i + 1);
        if (!start.Valid() || !end.Valid())
            return 0;
        iVector2D segment = between(start, end);
        iVector2D toStart = span(x, y, start.getX(), start.getY());
        if (GameInterface::DOT(segment, toStart) < 0)
            continue;
        const int32_t distance = GameInterface::NORMA(start.getX(), x, start.getY(), y);
        if (bestDistance == -1 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    // With no start ahead, the group goes straight to the last node.
    if (best == -1) {
        iNode last = route.getNODE(size - 1);
        group.Send(last, kSendFlags, kFirstOrder);
        return 1;
    }
    for (int32_t j = best; j < size; ++j) {
        iNode node = route.getNODE(j);
        if (!node.Valid())
            return 0;
        // The first order replaces what the group was doing; the later nodes are queued behind it.
        // An invalid node returns 0, and the orders already given stay.
        group.Send(node, kSendFlags, j == best ? kFirstOrder : kQueuedOrder);
    }
    return 1;
}

// True when the group is gone or empty. An empty group is also released from its behaviour, and
// the parameters are cleared.
bool SOGroupLost(pSMARTOBJECT& smartObject)
{
    pGroup group = smartObject.getOBJ_GROUP();
    if (!group.Valid())
        return true;
    if (group.getUN() != 0)
        return false;
    GameInterface::FreeSO_pVAR(group);
    pParamList params = smartObject.getPARAMS();
    params.CLEAR();
    return true;
}

int32_t CountUnitsInCircle(int32_t nationMask, int32_t x, int32_t y, int32_t r, int32_t extraRadius, int32_t option)
{
    RoundZone zone(x, y, r);
    // The zone's radius is grown by extraRadius through widen before counting.
    zone.setR(widen(zone.getR(), extraRadius));
    return countInZone(zone, nationMask, option);
}

int32_t CountUnitsInNode(int32_t nationMask, iNode& node, int32_t extraRadius, int32_t option)
{
    RoundZone zone(node);
    zone.setR(widen(zone.getR(), extraRadius));
    return countInZone(zone, nationMask, option);
}

int32_t GroupInsideNodes(pGroup& group, pARRAY& nodes)
{
    // An empty valid group gives 1, since no unit falls outside every node.
    if (!group.Valid() || !nodes.Valid())
        return 0;
    pUnit unit;
    group.ToBegin();
    while (group.Next(unit))
        if (!insideSomeNode(nodes, unit))
            return 0;
    return 1;
}

bool AnswerIsFree(pMSG& message, bool value)
{
    // Only a kIsFree message that carries a kFree entry is answered, and the value is written into
    // that entry.
    const char* name = message.str();
    if (!name || std::strcmp(name, msg::kIsFree) != 0)
        return false;
    pParamList params = message.getPARAMS();
    if (!params.Valid() || !params.check(var::kFree))
        return false;
    params.getBOOL(var::kFree) = value;
    return true;
}

int32_t SumPairCounts(pARRAY& pairs)
{
    if (!pairs.Valid() || pairs.getSIZE() <= 0)
        return 0;
    // The array is read as pairs, and the second value of each is summed. For size 5, pairCount is
    // 2, indices 1 and 3 are added, and the trailing element is ignored.
    const int32_t pairCount = pairs.getSIZE() / 2;
    int64_t sum = 0;
    for (int32_t i = 0; i < pairCount; ++i)
        sum += pairs.getINT(2 * i + 1);
    return saturate(sum);
}

iNode GetNodeWrapped(pARRAY& array, int32_t index)
{
    if (array.Valid()) {
        const int32_t size = array.getSIZE();
        // Any negative index goes to the last node, and any index at or past the end goes to the
        // first. With an invalid array, the node from the previous call is returned unchanged.
        if (index < 0)
            index = size - 1;
        else if (index >= size)
            index = 0;
        // A route without nodes has no node at any index: the current node becomes an empty one.
        g_currentNode = size > 0 ? array.getNODE(index) : iNode();
    }
    return g_currentNode;
}

int32_t FindRouteIndex(pARRAY& route, int32_t x, int32_t y, bool cyclic)
{
    const int32_t size = route.Valid() ? route.getSIZE() : 0;
    if (size <= 0)
        return -1;
    int32_t nearest = -1;
    int32_t nearestDistance = 0;
    // The scan runs from the last node down, and a tie keeps the higher index. The distance is a
    // float square root, saturated to int32.
    for (int32_t i = size - 1; i >= 0; --i) {
        const iNode node = route.getNODE(i);
        const float squared = static_cast<float>(squaredDistance(x, y, node.getX(), node.getY()));
        const int32_t distance = saturate(static_cast<double>(std::sqrt(squared)));
        if (nearest == -1 || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    const iNode nearestNode = route.getNODE(nearest);
    int32_t next = nearest + 1;
    if (next >= size)
        next = cyclic ? 0 : -1;
    if (next == -1)
        return nearest;
    iVector2D beyond = span(nearestNode.getX(), nearestNode.getY(), x, y);
    iVector2D leg = between(nearestNode, route.getNODE(next));
    // The leg out of the nearest node is taken once the point has passed that node along it. For
    // route (0,0),(100,0) and point (10,5), node 0 is nearest, and dot((10,5),(100,0)) = 1000 ≥ 0
    // gives 1. A non-cyclic last node returns itself.
    return GameInterface::DOT(beyond, leg) >= 0 ? next : nearest;
}

int32_t ProjectOnRoute(iNode& out, pGroup& group, iNode& previous, iNode& pivot, iNode& next)
{
    if (!out.Valid() || !group.Valid() || !previous.Valid() || !pivot.Valid() || !next.Valid())
        return 0;
    const float u1x = offset(previous.getX(), pivot.getX());
    const float u1y = offset(previous.getY(), pivot.getY());
    const float u2x = offset(next.getX(), pivot.getX());
    const float u2y = offset(next.getY(), pivot.getY());
    const float wx = offset(group.getXc(), pivot.getX());
    const float wy = offset(group.getYc(), pivot.getY());
    const float t1 = projection(u1x, u1y, wx, wy);
    const float t2 = projection(u2x, u2y, wx, wy);
    // The leg on which the group projects further is chosen, and ties go to the previous leg. For
    // pivot (0,0), previous (-100,0), next (0,100) and group (10,50), t1 = -0.1 and t2 = 0.5, so
    // out becomes (0,50).
    const bool nextSide = t1 < t2;
    float t = nextSide ? t2 : t1;
    // The parameter is clamped to 0 to 1, so the point stays on the chosen leg.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    out.setX(saturate(static_cast<double>(static_cast<float>(pivot.getX()) + (nextSide ? u2x : u1x) * t)));
    out.setY(saturate(static_cast<double>(static_cast<float>(pivot.getY()) + (nextSide ? u2y : u1y) * t)));
    return 1;
}

bool PickTargetArea(pSMARTOBJECT& smartObject, const char* variable)
{
    if (!smartObject.Valid())
        return false;  // nothing to read through a handle that names no smart object
    pGroup group = smartObject.getOBJ_GROUP();
    pParamList params = smartObject.getPARAMS();
    if (!group.Valid() || !params.Valid())
        return false;
    // The variable must exist and hold -1. Only then is an area looked up and written, and true
    // means it was written.
    if (!params.check(variable) || params.getINT(variable) != -1)
        return false;
    const int32_t area = FindWeakestEnemyArea(group, 1);
    if (area == -1)
        return false;
    params.getINT(variable) = area;
    return true;
}

int32_t FindWeakestEnemyArea(pGroup& group, int32_t mode)
{
    if (!group.Valid() || group.getUN() <= 0)
        return -1;
    wl_CAreaListPowerData reachable;
    if (!reachable.create(group))
        return -1;
    const int32_t lockType = group.getLockType();
    wl_CTotalALPD total;
    int32_t result = -1;
    // Nations sharing bits with the group's mask are skipped. Each other nation whose totals can
    // be built replaces result with its own weakest area.
    for (int32_t nation = 0; nation < kNations; ++nation) {
        if ((group.getNMASK() & GameInterface::GetNationMask(nation)) != 0)
            continue;
        if (total.create(lockType, nation, mode))
            result = FindWeakestAreaInTotal(total, -1);
    }
    return result;
}

int32_t FindWeakestAreaInTotal(wl_CTotalALPD& total, int32_t threshold)
{
    int32_t best = -1;
    for (int32_t i = 0; i < total.getN(); ++i) {
        const wl_CAreaListPowerData* entry = total.getALPD(i);
        if (!entry)
            continue;
        // A threshold of -1 means no bound at first. After that, only strictly lower defence power
        // replaces the best. For powers 30, 10, 10 the second entry wins.
        if (threshold == -1 || entry->getUnitsDefencePOWER() < threshold) {
            threshold = entry->getUnitsDefencePOWER();
            best = i;
        }
    }
    return best == -1 ? -1 : total.getALPD(best)->getWeakestAST_AID();
}

}  // namespace warloom
