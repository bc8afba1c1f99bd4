// Groups: counts, positions, membership, settings and orders.
#include <algorithm>
#include <cmath>

#include "engine_sim/api_support.h"
#include "engine_sim/nearest_index.h"

using namespace sim;

// --- pGroup

bool pGroup::Valid() const
{
    // A handle is valid only while a world exists and holds a group with its id.
    return world() && world()->group(m_id);
}

const char* pGroup::getName() const
{
    const UnitSet* set = world() ? world()->group(m_id) : nullptr;
    // An unknown group has an empty name, never a null pointer.
    return set ? set->name.c_str() : "";
}

void pGroup::CreateLocal(const char* name)
{
    record("CreateLocal", name);
    // Without a world the handle becomes -1; a null name is created as an empty one.
    m_id = world() ? world()->createUnitSet(true, name ? name : "", true) : -1;
}

int32_t pGroup::getUN() const
{
    record(on(*this, "getUN"));
    return countMembers(m_id, [](const Unit&) { return true; });
}

int32_t pGroup::getDeadUN() const
{
    record(on(*this, "getDeadUN"));
    const UnitSet* set = world() ? world()->group(m_id) : nullptr;
    // This reads the counter kept on the group rather than testing its members.
    return set ? set->dead : 0;
}

int32_t pGroup::getNO_ORDERS_UN() const
{
    record(on(*this, "getNO_ORDERS_UN"));
    return countMembers(m_id, [](const Unit& unit) { return unit.orders.empty(); });
}

int32_t pGroup::getMOVE_UN() const
{
    record(on(*this, "getMOVE_UN"));
    return countMembers(m_id, [](const Unit& unit) { return currentOrder(unit) == kOrderMove; });
}

int32_t pGroup::getATTACK_UN() const
{
    record(on(*this, "getATTACK_UN"));
    return countMembers(m_id, [](const Unit& unit) { return currentOrder(unit) == kOrderAttack; });
}

int32_t pGroup::getHP() const
{
    record(on(*this, "getHP"));
    // The member sum is clamped into int32, so three members at the highest hit points give
    // kHighest instead of wrapping.
    return int_range::saturate(sumMembers(m_id, [](const Unit& unit) { return unit.hp; }));
}

int32_t pGroup::getXc() const
{
    record(on(*this, "getXc"));
    const int32_t count = countMembers(m_id, [](const Unit&) { return true; });
    return meanOfMembers(m_id, count, xOf);
}

int32_t pGroup::getYc() const
{
    record(on(*this, "getYc"));
    const int32_t count = countMembers(m_id, [](const Unit&) { return true; });
    return meanOfMembers(m_id, count, yOf);
}

namespace {
// The member at an index the caller chose; refused outside the group.
Unit* chosenMember(int32_t group, int32_t index, const char* operation)
{
    return unitOf(memberChosen(world() ? world()->group(group) : nullptr, index, operation));
}
}  // namespace

int32_t pGroup::getXi(int32_t index) const
{
    // A refused index reads as 0, the same as a unit at the origin.
    const Unit* member = chosenMember(m_id, index, "getXi");
    return member ? member->x : 0;
}

int32_t pGroup::getYi(int32_t index) const
{
    const Unit* member = chosenMember(m_id, index, "getYi");
    return member ? member->y : 0;
}

int32_t pGroup::getDIRi(int32_t index) const
{
    const Unit* member = chosenMember(m_id, index, "getDIRi");
    return member ? member->dir : 0;
}

// "No unit" (-1) is an answer a caller can tell apart: the first unit of a group that may be empty is
// asked for this way.
int32_t pGroup::getGIDi(int32_t index) const
{
    const UnitSet* set = world() ? world()->group(m_id) : nullptr;
    // memberAt is used instead of memberChosen, so an index outside the group gives -1 without a
    // refusal, and the call is not journalled.
    return memberAt(m_id, index) ? set->units[static_cast<std::size_t>(index)] : -1;
}

int32_t pGroup::getORDERi(int32_t index) const
{
    record(on(*this, "getORDERi"), index);
    const Unit* member = chosenMember(m_id, index, "getORDERi");
    // A refused index gives kOrderNone.
    return member ? currentOrder(*member) : kOrderNone;
}

int32_t pGroup::getNation() const
{
    record(on(*this, "getNation"));
    const Unit* first = memberAt(m_id, 0);
    // A group's nation is that of its first member; an empty group gives -1.
    return first ? first->nation : -1;
}

int32_t pGroup::getNMASK() const
{
    record(on(*this, "getNMASK"));
    const UnitSet* set = world() ? world()->group(m_id) : nullptr;
    // A mask set on the group itself (0 or more) wins. Otherwise the first member's mask is used,
    // and an empty group gives 0.
    if (set && set->nationMask >= 0)
        return set->nationMask;
    const Unit* first = memberAt(m_id, 0);
    return first ? first->nationMask : 0;
}

int32_t pGroup::getLockType() const
{
    record(on(*this, "getLockType"));
    const UnitSet* set = world() ? world()->group(m_id) : nullptr;
    return set ? set->lockType : 0;
}

void pGroup::setLockType(int32_t lockType)
{
    record(on(*this, "setLockType"), lockType);
    if (UnitSet* set = world() ? world()->group(m_id) : nullptr)
        set->lockType = lockType;
}

void pGroup::setNMASK(int32_t nationMask)
{
    record(on(*this, "setNMASK"), nationMask);
    UnitSet* set = world() ? world()->group(m_id) : nullptr;
    if (!set)
        return;
    // The mask is written to the group and to every current member; units that join later do not
    // receive it here.
    set->nationMask = nationMask;
    for (int32_t gid : set->units)
        unitOf(gid)->nationMask = nationMask;
}

void pGroup::AddUnitGID(int32_t gid)
{
    record(on(*this, "AddUnitGID"), gid);
    if (UnitSet* set = world() ? world()->group(m_id) : nullptr)
        world()->addToSet(*set, gid);
}

void pGroup::_add(pUnit& unit)
{
    record(on(*this, "_add"), unit);
    if (UnitSet* set = world() ? world()->group(m_id) : nullptr)
        world()->addToSet(*set, unit.id());
}

void pGroup::RemAllUnits()
{
    record(on(*this, "RemAllUnits"));
    // A test that accepts no unit makes filterSet empty the group.
    if (world() && world()->group(m_id))
        filterSet(m_id, [](const Unit&) { return false; });
}

void pGroup::ClearOrders()
{
    record(on(*this, "ClearOrders"));
    // Orders are cleared from every member, while the group's settings stay.
    if (UnitSet* set = world() ? world()->group(m_id) : nullptr)
        for (int32_t gid : set->units)
            unitOf(gid)->orders.clear();
}

void pGroup::Send(iNode& node, int32_t flags, int32_t mode)
{
    record(on(*this, "Send"), node, flags, mode);
    UnitSet* set = world() ? world()->group(m_id) : nullptr;
    if (!set || !node.Valid())
        return;
    // Mode 2 queues the move after the unit's orders; any other mode replaces them.
    for (int32_t gid : set->units) {
        Unit& member = *unitOf(gid);
        // Mode 2 appends, so a unit with two orders gets a third; mode 0 or 1 leaves the unit with
        // the move alone. flags is only journalled.
        if (mode != 2)
            member.orders.clear();
        member.orders.push_back({kOrderMove, node.getX(), node.getY(), -1});
    }
}

namespace {

UnitSet* groupOf(int32_t id)
{
    return world() ? world()->group(id) : nullptr;
}

// Gives every member an attack order on the nearest living unit of the target set; of targets equally
// near, the one that comes first in the set.
void attackNearest(UnitSet& attackers, const UnitSet* targets)
{
    if (!targets)
        return;
    // Only living targets enter the index, each carrying its position in the target set, so a
    // query returns the rank that picks the id back out.
    std::vector<NearestIndex::Point> living;
    for (std::size_t i = 0; i < targets->units.size(); ++i)
        if (const Unit* target = unitOf(targets->units[i]); target && target->alive)
            living.push_back({target->x, target->y, static_cast<int32_t>(i)});
    // The index is built once and then asked once per attacker.
    const NearestIndex index(std::move(living));
    for (int32_t gid : attackers.units) {
        Unit& attacker = *unitOf(gid);
        const int32_t rank = index.nearest(attacker.x, attacker.y);
        // With no living target, the attacker keeps the orders it had.
        if (rank < 0)
            continue;
        const int32_t nearest = targets->units[static_cast<std::size_t>(rank)];
        // The attack replaces all orders and aims at the point where the target stands when the
        // order is given.
        attacker.orders.assign(1, Order{kOrderAttack, unitOf(nearest)->x, unitOf(nearest)->y, nearest});
    }
}

// Adds a nation's living units (of one type, or of any for -1) in a zone; without `add` the group
// holds only the units found.
void addNationUnits(int32_t group, int32_t nation, int32_t type, const iNode& zone, bool add)
{
    UnitSet* set = groupOf(group);
    const Node* circle = nodeOf(zone.id());
    // An unknown group or zone node changes nothing, not even the clearing.
    if (!set || !circle)
        return;
    if (!add)
        filterSet(group, [](const Unit&) { return false; });
    addUnitsInCircle(*set, circle->x, circle->y, circle->r, [&](const Unit& unit) {
        return unit.alive && unit.nation == nation && (type < 0 || unit.type == type);
    });
}

// Adds the enemies of a nation standing in a circle, those hidden left out. Every form of
// AddEnemyUnitsInZone comes here rather than through another form, so that the journal holds only the
// call the plug-in made.
void addEnemyUnits(int32_t group, int32_t nation, int32_t x, int32_t y, int32_t r)
{
    if (UnitSet* set = groupOf(group))
        addUnitsInCircle(*set, x, y, r, [&](const Unit& unit) { return hostileTo(unit, nation) && !unit.hidden; });
}

}  // namespace

int32_t pGroup::getUN(int32_t nation) const
{
    record(on(*this, "getUN"), nation);
    return countMembers(m_id, [&](const Unit& unit) { return unit.nation == nation; });
}

int32_t pGroup::RemUnitsInZone(iNode& zone, pGroup& destination)
{
    record(on(*this, "RemUnitsInZone"), zone, destination);
    UnitSet* source = groupOf(m_id);
    UnitSet* target = groupOf(destination.id());
    const Node* circle = nodeOf(zone.id());
    // An unknown group or zone moves nothing and returns 0, and so does moving a group into
    // itself.
    if (!source || !target || !circle || source == target)
        return 0;
    int32_t moved = 0;
    // Walking from the back means removeFromSet(i) shifts only members already visited.
    for (std::size_t i = source->units.size(); i-- > 0;) {
        const int32_t gid = source->units[i];
        if (!inCircle(*unitOf(gid), circle->x, circle->y, circle->r))
            continue;
        world()->removeFromSet(*source, i);
        world()->addToSet(*target, gid);
        ++moved;
    }
    return moved;
}

int32_t pGroup::AddSelectedUnits(int32_t nation)
{
    record(on(*this, "AddSelectedUnits"), nation);
    UnitSet* set = groupOf(m_id);
    // When the world has no unit set for the nation's selection, nothing is added and the answer
    // is 0.
    const UnitSet* selected = world() ? world()->unitSet(world()->selection(nation, false)) : nullptr;
    if (!set || !selected)
        return 0;
    const std::size_t before = set->units.size();
    for (int32_t gid : selected->units)
        if (unitOf(gid) && unitOf(gid)->alive)
            world()->addToSet(*set, gid);
    // The answer is how much the member list grew, not a count of the selected units.
    return static_cast<int32_t>(set->units.size() - before);
}

void pGroup::AddUnitsInZone(int32_t nation, iNode& zone, bool add)
{
    record(on(*this, "AddUnitsInZone"), nation, zone, add);
    // -1 as the type accepts units of any type.
    addNationUnits(m_id, nation, -1, zone, add);
}

void pGroup::AddUnitsTypeInZone(int32_t nation, int32_t type, iNode& zone, bool add)
{
    record(on(*this, "AddUnitsTypeInZone"), nation, type, zone, add);
    addNationUnits(m_id, nation, type, zone, add);
}

void pGroup::AddEnemyUnitsInZone(int32_t nation, iNode& zone, bool onlyVisible)
{
    record(on(*this, "AddEnemyUnitsInZone"), nation, zone, onlyVisible);
    // onlyVisible is only journalled; hidden enemies are left out in every form.
    if (const Node* circle = nodeOf(zone.id()))
        addEnemyUnits(m_id, nation, circle->x, circle->y, circle->r);
}

void pGroup::AddEnemyUnitsInZone(int32_t nation, iNode& zone, int32_t extraRadius, bool onlyVisible)
{
    record(on(*this, "AddEnemyUnitsInZone"), nation, zone, extraRadius, onlyVisible);
    // The zone's radius is widened by extraRadius with clamping, so 300 and 200 search 500 around
    // the node.
    if (const Node* circle = nodeOf(zone.id()))
        addEnemyUnits(m_id, nation, circle->x, circle->y, int_range::widen(circle->r, extraRadius));
}

void pGroup::AddEnemyUnitsInZone(int32_t nation, int32_t x, int32_t y, int32_t radius, bool onlyVisible)
{
    record(on(*this, "AddEnemyUnitsInZone"), nation, x, y, radius, onlyVisible);
    addEnemyUnits(m_id, nation, x, y, radius);
}

void pGroup::setHP(int32_t hp)
{
    record(on(*this, "setHP"), hp);
    // Each member is set to the same value; the figure is not shared out among them.
    if (UnitSet* set = groupOf(m_id))
        for (int32_t gid : set->units)
            unitOf(gid)->hp = hp;
}

void pGroup::setAIGuard(int32_t on)
{
    // sim::on is spelt out because the parameter named on hides the function.
    record(sim::on(*this, "setAIGuard"), on);
    if (UnitSet* set = groupOf(m_id))
        set->aiGuard = on;
}

void pGroup::setStandGround(bool on)
{
    record(sim::on(*this, "setStandGround"), on);
    if (UnitSet* set = groupOf(m_id))
        set->standGround = on;
}

void pGroup::setCapturability(bool capturable)
{
    record(on(*this, "setCapturability"), capturable);
    if (UnitSet* set = groupOf(m_id))
        set->capturable = capturable;
}

void pGroup::Attack(pGroup& target, int32_t power)
{
    record(on(*this, "Attack"), target, power);
    // power is only journalled; Attack and AttackUseNearest give the same orders.
    if (UnitSet* set = groupOf(m_id))
        attackNearest(*set, groupOf(target.id()));
}

void pGroup::AttackUseNearest(pGroup& enemies)
{
    record(on(*this, "AttackUseNearest"), enemies);
    if (UnitSet* set = groupOf(m_id))
        attackNearest(*set, groupOf(enemies.id()));
}

void pGroup::ExploringMap()
{
    record(on(*this, "ExploringMap"));
    if (UnitSet* set = groupOf(m_id))
        set->exploring = true;
}

// --- Behaviour support: flags, counters, reach and orders given unit by unit

namespace {

// True when some unit in the circle is an enemy of the side's that can be attacked.
bool attackableEnemyIn(const Unit& side, int32_t x, int32_t y, int32_t r)
{
    bool found = false;
    // Each candidate is checked exactly with inCircle. A hostile unit counts only if it is
    // attackable, not hidden and not inside a container (container below 0).
    forEachUnitNear(x, y, r, [&](int32_t, const Unit& unit) {
        found = found || (hostileTo(unit, side) && unit.attackable && !unit.hidden && unit.container < 0 &&
                          inCircle(unit, x, y, r));
    });
    return found;
}

// A move order for the unit at an index of a group: mode 2 queues it, any other mode replaces.
void orderMove(int32_t group, int32_t index, const iNode& node, bool queue, int32_t dir)
{
    // Refusals name SendID, since both SendID forms come here.
    Unit* unit = chosenMember(group, index, "SendID");
    if (!unit || !node.Valid())
        return;
    if (!queue)
        unit->orders.clear();
    // The order stores the facing the caller gave, or the -1 that the second SendID form passes.
    unit->orders.push_back(Order{kOrderMove, node.getX(), node.getY(), -1, dir, 0});
}

// The engine's own choice of targets: kind 15 re-targets every unit, any other kind only the units
// without orders; each attacks the nearest enemy it can see.
void attackAsTheEngineChooses(int32_t group, int32_t kind)
{
    UnitSet* set = groupOf(group);
    if (!set)
        return;
    for (int32_t gid : set->units) {
        Unit& unit = *unitOf(gid);
        // Kind 15 re-targets busy units as well. The attack goes in front of their orders, which
        // are kept behind it.
        if (kind != 15 && !unit.orders.empty())
            continue;
        // The search reaches kSight, and a unit with no enemy in sight keeps its orders unchanged.
        const int32_t target = world()->nearestEnemy(unit, kSight);
        if (target >= 0)
            unit.orders.insert(unit.orders.begin(), Order{kOrderAttack, unitOf(target)->x, unitOf(target)->y, target});
    }
}

}  // namespace

int32_t pGroup::getUN(iNode& zone) const
{
    record(on(*this, "getUN"), zone);
    const Node* circle = nodeOf(zone.id());
    // An unknown zone counts 0 members.
    return circle ? countMembers(m_id, [&](const Unit& unit) { return inCircle(unit, circle->x, circle->y, circle->r); })
                  : 0;
}

bool pGroup::getUnderAttack() const
{
    record(on(*this, "getUnderAttack"));
    const UnitSet* set = groupOf(m_id);
    return set && set->underAttack;
}

void pGroup::setUnderAttack(bool attacked)
{
    record(on(*this, "setUnderAttack"), attacked);
    if (UnitSet* set = groupOf(m_id))
        set->underAttack = attacked;
}

void pGroup::setSearchEnemy(bool on)
{
    record(sim::on(*this, "setSearchEnemy"), on);
    if (UnitSet* set = groupOf(m_id))
        set->searchEnemy = on;
}

void pGroup::setDestDelta(int32_t delta)
{
    record(on(*this, "setDestDelta"), delta);
    if (UnitSet* set = groupOf(m_id))
        set->destDelta = delta;
}

int32_t pGroup::getNew_UN(bool reset)
{
    record(on(*this, "getNew_UN"), reset);
    UnitSet* set = groupOf(m_id);
    // The counter is read before any reset, so the call returns the count since the last reset and
    // then starts a new one.
    const int32_t added = set ? set->added : 0;
    if (set && reset)
        set->added = 0;
    return added;
}

int32_t pGroup::getRem_UN(bool reset)
{
    record(on(*this, "getRem_UN"), reset);
    UnitSet* set = groupOf(m_id);
    const int32_t removed = set ? set->removed : 0;
    if (set && reset)
        set->removed = 0;
    return removed;
}

int32_t pGroup::getEnemyAround_UN(int32_t radius) const
{
    record(on(*this, "getEnemyAround_UN"), radius);
    const UnitSet* set = groupOf(m_id);
    // The first member decides which units are enemies; an empty group reports none.
    const Unit* first = memberAt(m_id, 0);
    if (!set || !first)
        return 0;
    const auto count = static_cast<int32_t>(set->units.size());
    const int32_t x = meanOfMembers(m_id, count, xOf);
    const int32_t y = meanOfMembers(m_id, count, yOf);
    int32_t enemies = 0;
    // Enemies are counted around the group's centre. Hidden ones are included, and those inside a
    // container are left out.
    forEachUnitNear(x, y, radius, [&](int32_t, const Unit& unit) {
        enemies += hostileTo(unit, *first) && unit.container < 0 && inCircle(unit, x, y, radius) ? 1 : 0;
    });
    return enemies;
}

bool pGroup::getAttackPossibility(iNode& zone, int32_t extraRadius) const
{
    record(on(*this, "getAttackPossibility"), zone, extraRadius);
    const Node* circle = nodeOf(zone.id());
    const Unit* first = memberAt(m_id, 0);
    // The zone is widened by extraRadius with clamping; an unknown zone or an empty group gives
    // false.
    return circle && first &&
           attackableEnemyIn(*first, circle->x, circle->y, int_range::widen(circle->r, extraRadius));
}

bool pGroup::getAttackPossibility(int32_t x, int32_t y, int32_t radius) const
{
    record(on(*this, "getAttackPossibility"), x, y, radius);
    const Unit* first = memberAt(m_id, 0);
    return first && attackableEnemyIn(*first, x, y, radius);
}

void pGroup::SendID(int32_t index, iNode& node, int32_t dir, int32_t flags, bool queue)
{
    record(on(*this, "SendID"), index, node, dir, flags, queue);
    orderMove(m_id, index, node, queue, dir);
}

void pGroup::SendID(iNode& node, int32_t kind, int32_t index, int32_t flags, int32_t mode, bool a, bool b)
{
    record(on(*this, "SendID"), node, kind, index, flags, mode, a, b);
    // This form queues only for mode 2 and leaves the facing at -1. kind, flags, a and b are only
    // journalled.
    orderMove(m_id, index, node, mode == 2, -1);
}

void pGroup::MarkTime(iNode& node, int32_t duration)
{
    record(on(*this, "MarkTime"), node, duration);
    UnitSet* set = groupOf(m_id);
    if (!set || !node.Valid())
        return;
    for (int32_t gid : set->units)
        unitOf(gid)->orders.assign(1, Order{kOrderMarkTime, node.getX(), node.getY(), -1, -1, duration});
}

void pGroup::AttackUseIDS(int32_t kind, bool useRoute, int32_t maxDistance, pARRAY& route)
{
    record(on(*this, "AttackUseIDS"), kind, useRoute, maxDistance, route);
    // The route and the maximum distance are only journalled; both forms choose targets the same
    // way.
    attackAsTheEngineChooses(m_id, kind);
}

void pGroup::AttackUseIDS(int32_t kind, bool useRoute, int32_t maxDistance)
{
    record(on(*this, "AttackUseIDS"), kind, useRoute, maxDistance);
    attackAsTheEngineChooses(m_id, kind);
}

// --- Production and hand-over

namespace {

// The count that asks for every unit.
constexpr int32_t kAllUnits = -1;

// Moves the first `count` members (all for kAllUnits) that pass the test into another group. A count
// below -1 means nothing the engine promises: refused.
template <class Test>
void moveMembers(const char* operation, int32_t from, int32_t to, int32_t count, Test test)
{
    if (count < kAllUnits) {
        if (world())
            world()->refuse(describe(pGroup(from)) + "." + operation + "(" + describe(pGroup(to)) + ", " +
                            describe(count) + "): a count below -1");
        return;
    }
    UnitSet* source = groupOf(from);
    UnitSet* destination = groupOf(to);
    if (!source || !destination || source == destination)
        return;
    // Members are chosen before any is moved, because removing them inside this loop would shift
    // the list under it. A count of 0 chooses none.
    std::vector<int32_t> moving;
    for (int32_t gid : source->units)
        if ((count == kAllUnits || static_cast<int32_t>(moving.size()) < count) && test(*unitOf(gid)))
            moving.push_back(gid);
    for (int32_t gid : moving) {
        // The position is looked up again for each unit, because each removal shifts the members
        // after it.
        auto at = std::find(source->units.begin(), source->units.end(), gid);
        world()->removeFromSet(*source, static_cast<std::size_t>(at - source->units.begin()));
        world()->addToSet(*destination, gid);
    }
}

// The group's composition as (type, count) pairs, in order of first appearance.
std::vector<std::pair<int32_t, int32_t>> composition(const UnitSet& set)
{
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int32_t gid : set.units) {
        // Member types 5, 7, 5 give (5, 2) and then (7, 1).
        const int32_t type = unitOf(gid)->type;
        auto found = std::find_if(pairs.begin(), pairs.end(), [&](const auto& pair) { return pair.first == type; });
        if (found == pairs.end())
            pairs.emplace_back(type, 1);
        else
            ++found->second;
    }
    return pairs;
}

void writePairs(pARRAY& array, const std::vector<std::pair<int32_t, int32_t>>& pairs)
{
    // The array is cleared and the pairs are written flat, so (5, 2) and (7, 1) become 5, 2, 7, 1.
    array.CLEAR();
    for (const auto& [type, count] : pairs) {
        world()->pushInt(array, type);
        world()->pushInt(array, count);
    }
}

}  // namespace

bool pGroup::getReady() const
{
    record(on(*this, "getReady"));
    const UnitSet* set = groupOf(m_id);
    // An empty group counts as ready, since 0 members without orders equals its 0 members.
    return set && countMembers(m_id, [](const Unit& unit) { return unit.orders.empty(); }) ==
                      static_cast<int32_t>(set->units.size());
}

void pGroup::Produce(int32_t type, int32_t count)
{
    record(on(*this, "Produce"), type, count);
    UnitSet* set = groupOf(m_id);
    // The first member is the workshop. A count of 0 or below queues nothing.
    Unit* workshop = memberAt(m_id, 0);
    if (!set || !workshop || count <= 0)
        return;
    // The wait starts only with an empty queue, so orders added while one is waiting do not
    // restart it.
    if (set->production.empty())
        set->productionWait = kProduceTicks;
    set->production.emplace_back(type, count);
    // A produce order is put first unless the workshop already has one there.
    if (workshop->orders.empty() || workshop->orders.front().code != kOrderProduce)
        workshop->orders.insert(workshop->orders.begin(), Order{kOrderProduce, workshop->x, workshop->y});
}

void pGroup::SetRallyPoint(iNode& node)
{
    record(on(*this, "SetRallyPoint"), node);
    UnitSet* set = groupOf(m_id);
    if (!set || !node.Valid())
        return;
    set->hasRallyPoint = true;
    // The rally point copies the node's point as it is now; moving the node later does not move
    // it.
    set->rallyX = node.getX();
    set->rallyY = node.getY();
}

void pGroup::DeleteItemDrops()
{
    record(on(*this, "DeleteItemDrops"));
    if (UnitSet* set = groupOf(m_id))
        set->itemDrops = false;
}

void pGroup::setNation(int32_t nation)
{
    record(on(*this, "setNation"), nation);
    if (UnitSet* set = groupOf(m_id))
        for (int32_t gid : set->units)
            world()->setNation(gid, static_cast<uint8_t>(nation));
}

void pGroup::RemNUnitsToGroup(pGroup& destination, int32_t count)
{
    record(on(*this, "RemNUnitsToGroup"), destination, count);
    moveMembers("RemNUnitsToGroup", m_id, destination.id(), count, [](const Unit&) { return true; });
}

void pGroup::RemNReadyUnitsToGroup(pGroup& destination, int32_t count)
{
    record(on(*this, "RemNReadyUnitsToGroup"), destination, count);
    // Only members without orders move.
    moveMembers("RemNReadyUnitsToGroup", m_id, destination.id(), count,
                [](const Unit& unit) { return unit.orders.empty(); });
}

void pGroup::FillTN_array(pARRAY& pairs)
{
    record(on(*this, "FillTN_array"), pairs);
    const UnitSet* set = groupOf(m_id);
    // The array is written only when it is valid; an unknown group leaves it as it was.
    if (set && pairs.Valid())
        writePairs(pairs, composition(*set));
}

// The pairs the group lacks against the full list; the producers' count is the engine's to use.
void pGroup::FillDIFF_TN_array(pARRAY& full, pARRAY& missing, int32_t producers)
{
    record(on(*this, "FillDIFF_TN_array"), full, missing, producers);
    const UnitSet* set = groupOf(m_id);
    if (!set || !missing.Valid())
        return;
    const auto present = composition(*set);
    std::vector<std::pair<int32_t, int32_t>> lacking;
    // full is read as type, count pairs, and a trailing single value is ignored. producers is only
    // journalled.
    for (int32_t i = 0; i + 1 < full.getSIZE(); i += 2) {
        const int32_t type = full.getINT(i);
        auto found = std::find_if(present.begin(), present.end(), [&](const auto& pair) { return pair.first == type; });
        const int32_t have = found == present.end() ? 0 : found->second;
        // A type wanted 4 times, of which the group has 1, gives (type, 3); a type the group has
        // enough of gives nothing.
        if (have < full.getINT(i + 1))
            lacking.emplace_back(type, full.getINT(i + 1) - have);
    }
    // missing is rewritten even when nothing is lacking, which leaves it empty.
    writePairs(missing, lacking);
}

// Orders the group a leg of at most kLeg towards the cell's centre and writes the leg's end.
void pGroup::SendSmartly(int32_t cellX, int32_t cellY, int32_t steps, iNode& legEnd)
{
    record(on(*this, "SendSmartly"), cellX, cellY, steps, legEnd);
    constexpr int32_t kLeg = 800;
    constexpr int32_t kCell = 64;
    UnitSet* set = groupOf(m_id);
    Node* end = nodeOf(legEnd.id());
    // An unknown or empty group, or an unknown node for the leg's end, changes nothing.
    if (!set || set->units.empty() || !end)
        return;
    const int32_t count = static_cast<int32_t>(set->units.size());
    const int32_t x = meanOfMembers(m_id, count, xOf);
    const int32_t y = meanOfMembers(m_id, count, yOf);
    // The target is the centre of the cell, whose side is kCell, so cell (10, 0) lies at x 672.
    const double dx = static_cast<double>(cellX) * kCell + kCell / 2 - x;
    const double dy = static_cast<double>(cellY) * kCell + kCell / 2 - y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    // From a centre at (0, 0), cell (10, 0) is 672 away and reached in one leg. Cell (20, 0) is
    // 1312 away, so the leg covers 800/1312 of the way and ends about 800 along.
    const double share = distance <= kLeg ? 1.0 : kLeg / distance;
    end->x = int_range::saturate(x + dx * share);
    // The leg's end is written into the given node, so the caller sees where the group was sent.
    end->y = int_range::saturate(y + dy * share);
    // Every member is sent to the same point and its former orders are replaced; steps is only
    // journalled.
    for (int32_t gid : set->units)
        unitOf(gid)->orders.assign(1, Order{kOrderMove, end->x, end->y});
}
