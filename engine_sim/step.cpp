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

}  // namespace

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
        // An idle unit strikes back at the first enemy, by id, within reach of its weapon: the lowest id
        // that qualifies, found without sorting the candidates.
        const uint64_t reach = reachOf(unit);
        int32_t first = -1;
        refreshSpatial();
        m_spatial.visitNear(unit.x, unit.y, unit.kind.range, [&](const Filed& other) {
            if ((first >= 0 && other.id > first) || squaredDistance(unit.x, unit.y, other.x, other.y) > reach)
                return;
            const Unit* enemy = this->unit(other.id);
            if (enemy && atWar(unit.nation, unit.nationMask, enemy->nation, enemy->nationMask) && targetable(enemy) &&
                enemy->attackable)
                first = other.id;
        });
        if (first >= 0) {
            const Unit& enemy = *this->unit(first);
            unit.orders.push_back(Order{kOrderAttack, enemy.x, enemy.y, first});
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

void World::strike(int32_t attacker, int32_t target)
{
    Unit& unit = *this->unit(attacker);
    Unit* victim = this->unit(target);
    if (!targetable(victim) || !victim->attackable ||
        !atWar(unit.nation, unit.nationMask, victim->nation, victim->nationMask)) {
        unit.orders.erase(unit.orders.begin());
        return;
    }
    if (squaredDistance(unit.x, unit.y, victim->x, victim->y) > reachOf(unit)) {
        walkTowards(attacker, unit, victim->x, victim->y);
        return;
    }
    victim->hp = int_range::widen(victim->hp, -int64_t{unit.kind.blow});  // a script may have set any hit points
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
