// The world's own motion at each update: units walk towards their orders, mark time, and fight.
#include <algorithm>
#include <cmath>

#include "common/int_range.h"
#include "engine_sim/world.h"

namespace sim {

namespace {

using int_range::squaredDistance;

uint64_t reachOf(const Unit& unit)
{
    const uint64_t range = static_cast<uint64_t>(std::max(unit.kind.range, 0));
    return range * range;
}

bool targetable(const Unit* target)
{
    return target && target->alive && !target->hidden && target->container < 0;
}

// Whether the unit may strike the target now: one it can reach at all, and at war with it.
bool mayStrike(const Unit& unit, const Unit* target)
{
    return targetable(target) && target->attackable &&
           atWar(unit.nation, unit.nationMask, target->nation, target->nationMask);
}

}  // namespace

bool atWar(int32_t nationA, int32_t maskA, int32_t nationB, int32_t maskB)
{
    const auto bit = [](int32_t nation) { return nation >= 0 && nation < kNations ? 1 << nation : 0; };
    return nationA != nationB && (maskA & bit(nationB)) == 0 && (maskB & bit(nationA)) == 0;
}

// One update's walk towards a point; true on arrival.
bool World::walkTowards(int32_t gid, Unit& unit, int32_t x, int32_t y)
{
    const double distance = std::sqrt(static_cast<double>(squaredDistance(unit.x, unit.y, x, y)));
    const int32_t speed = unit.kind.speed;
    if (distance <= speed) {
        placeUnit(gid, unit, x, y);
        return true;
    }
    // A step shorter than the way left stays between the unit and the point, inside the range.
    placeUnit(gid, unit, unit.x + static_cast<int32_t>((static_cast<double>(x) - unit.x) * speed / distance),
              unit.y + static_cast<int32_t>((static_cast<double>(y) - unit.y) * speed / distance));
    return false;
}

void World::stepUnits()
{
    std::vector<int32_t> moving;
    m_units.forEach([&](int32_t gid, const Unit& unit) {
        if (unit.alive && unit.container < 0)
            moving.push_back(gid);
    });
    for (int32_t gid : moving)
        if (Unit* unit = this->unit(gid); unit && unit->alive && unit->container < 0)
            stepUnit(gid, *unit);
}

void World::stepUnit(int32_t gid, Unit& unit)
{
    if (unit.orders.empty()) {
        if (const int32_t target = idleTarget(gid, unit); target >= 0) {
            const Unit& enemy = *this->unit(target);
            unit.orders.push_back(Order{kOrderAttack, enemy.x, enemy.y, target});
        }
        return;
    }
    Order& order = unit.orders.front();
    switch (order.code) {
    case kOrderMove:
        if (!walkTowards(gid, unit, order.x, order.y))
            return;
        if (order.dir >= 0)
            unit.dir = order.dir;
        if (order.target >= 0)
            putInside(gid, order.target);
        else
            unit.orders.erase(unit.orders.begin());
        return;
    case kOrderMarkTime:
        if (--order.time <= 0)
            unit.orders.erase(unit.orders.begin());
        return;
    case kOrderAttack:
        strike(gid, order.target);
        return;
    case kOrderProduce:
        return;  // the producer's work goes on in stepProduction
    case kOrderNone:
        unit.orders.erase(unit.orders.begin());
        return;
    }
}

// What an idle unit takes on of its own accord: the unit that struck it last, while it may strike that
// one; else the first enemy, by id, within reach of its weapon; else, in an attack force, the nearest
// enemy wherever it is; else, when its groups search for enemies, the nearest within sight, looked for
// once in kLookInterval updates.
int32_t World::idleTarget(int32_t gid, const Unit& unit)
{
    if (mayStrike(unit, this->unit(unit.lastAttacker)))
        return unit.lastAttacker;
    if (const int32_t inReach = firstEnemyInReach(unit); inReach >= 0)
        return inReach;
    if (unit.marching)
        return nearestEnemyAnywhere(unit);
    const bool lookingNow = (m_clock / kTickLength + gid) % kLookInterval == 0;
    return lookingNow && searches(gid) ? nearestEnemy(unit, kSight) : -1;
}

// The lowest id that qualifies, found without sorting the candidates.
int32_t World::firstEnemyInReach(const Unit& unit)
{
    const uint64_t reach = reachOf(unit);
    int32_t first = -1;
    refreshSpatial();
    m_spatial.visitNearOthers(unit.x, unit.y, unit.kind.range, unit.nation, [&](const Filed& other) {
        if (other.nation == unit.nation || (first >= 0 && other.id > first) ||
            squaredDistance(unit.x, unit.y, other.x, other.y) > reach)
            return;
        if (mayStrike(unit, this->unit(other.id)))
            first = other.id;
    });
    return first;
}

int32_t World::nearestEnemy(const Unit& unit, int32_t radius)
{
    const uint64_t within = squaredDistance(0, 0, 0, std::max(radius, 0));
    int32_t nearest = -1;
    uint64_t nearestDistance = 0;
    refreshSpatial();
    m_spatial.visitNearOthers(unit.x, unit.y, radius, unit.nation, [&](const Filed& other) {
        if (other.nation == unit.nation)
            return;  // never at war with its own nation
        const uint64_t distance = squaredDistance(unit.x, unit.y, other.x, other.y);
        if (distance > within || (nearest >= 0 && (distance > nearestDistance ||
                                                   (distance == nearestDistance && other.id > nearest))))
            return;
        if (mayStrike(unit, this->unit(other.id))) {
            nearest = other.id;
            nearestDistance = distance;
        }
    });
    return nearest;
}

// A walk over every unit: only attack forces that have run out of enemies in sight ask.
int32_t World::nearestEnemyAnywhere(const Unit& unit)
{
    int32_t nearest = -1;
    uint64_t nearestDistance = 0;
    m_units.forEach([&](int32_t gid, const Unit& other) {
        const uint64_t distance = squaredDistance(unit.x, unit.y, other.x, other.y);
        if ((nearest < 0 || distance < nearestDistance) && mayStrike(unit, &other)) {
            nearest = gid;
            nearestDistance = distance;
        }
    });
    return nearest;
}

// A unit searches unless a group holding it has been told not to.
bool World::searches(int32_t gid)
{
    const std::vector<int32_t> groups = groupsOf(gid);
    return std::all_of(groups.begin(), groups.end(), [&](int32_t id) { return group(id)->searchEnemy; });
}

void World::strike(int32_t attacker, int32_t target)
{
    Unit& unit = *this->unit(attacker);
    Unit* victim = this->unit(target);
    if (!mayStrike(unit, victim)) {
        unit.orders.erase(unit.orders.begin());
        return;
    }
    if (squaredDistance(unit.x, unit.y, victim->x, victim->y) > reachOf(unit)) {
        walkTowards(attacker, unit, victim->x, victim->y);
        return;
    }
    victim->hp = int_range::widen(victim->hp, -int64_t{unit.kind.blow});  // a script may have set any hit points
    victim->lastAttacker = attacker;
    for (int32_t id : groupsOf(target))
        group(id)->underAttack = true;
    if (victim->hp <= 0)
        killUnit(target, unit.nation);
}

}  // namespace sim

namespace sim {

void World::stepProduction()
{
    std::vector<int32_t> producers;
    m_sets.forEach([&](int32_t id, const UnitSet& set) {
        if (set.group && !set.production.empty())
            producers.push_back(id);
    });
    for (int32_t id : producers)
        if (UnitSet* producer = group(id); producer && !producer->production.empty() && --producer->productionWait <= 0)
            produceOne(id, *producer);
}

// Makes the next unit of the producer's list beside it, sends it to the rally point, and reports it to
// the producer's smart objects with "MSG_NEW_UNIT" and its id in "inewGID".
void World::produceOne(int32_t group, UnitSet& producer)
{
    const Unit* workshop = producer.units.empty() ? nullptr : unit(producer.units.front());
    if (!workshop) {
        producer.production.clear();
        return;
    }
    auto& [type, left] = producer.production.front();
    const int32_t made =
        addUnit({type, workshop->nation, int_range::widen(workshop->x, 64), int_range::widen(workshop->y, 64)});
    this->unit(made)->nationMask = workshop->nationMask;
    if (producer.hasRallyPoint)
        giveOrder(made, Order{kOrderMove, producer.rallyX, producer.rallyY});
    if (--left <= 0)
        producer.production.erase(producer.production.begin());
    producer.productionWait = kProduceTicks;
    if (producer.production.empty())
        for (int32_t gid : producer.units)
            if (Unit* member = unit(gid); member && !member->orders.empty() &&
                                           member->orders.front().code == kOrderProduce)
                member->orders.erase(member->orders.begin());
    std::vector<int32_t> receivers;
    m_smartObjects.forEach([&](int32_t id, const SmartObject& so) {
        if (so.group == group)
            receivers.push_back(id);
    });
    for (int32_t receiver : receivers) {
        const int32_t news = createList(false);
        variable(addVariable(news, "inewGID", VarType::Int))->number = made;
        send(receiver, "MSG_NEW_UNIT", news);
        removeList(news);
    }
}

}  // namespace sim
