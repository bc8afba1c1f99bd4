// What the implementations of the engine's API share: the current world, and journal entries for
// the operations a plug-in calls.
#pragma once

#include <string>

#include "common/int_range.h"
#include "engine_sim/journal.h"
#include "engine_sim/world.h"

namespace sim {

// The world the engine's API acts on, or nullptr.
inline World* world()
{
    return World::current();
}

// --- Lookups in the current world; nullptr without one.

inline Unit* unitOf(int32_t gid)
{
    return world() ? world()->unit(gid) : nullptr;
}

inline UnitSet* setOf(int32_t id)
{
    return world() ? world()->unitSet(id) : nullptr;
}

inline Node* nodeOf(int32_t id)
{
    return world() ? world()->node(id) : nullptr;
}

inline bool inCircle(const Unit& unit, int32_t x, int32_t y, int32_t r)
{
    return int_range::withinDistance(unit.x, unit.y, x, y, r);
}

// Keeps the members of a set for which `keep` holds.
template <class Keep>
void filterSet(int32_t id, Keep keep)
{
    UnitSet* set = setOf(id);
    if (!set)
        return;
    for (std::size_t i = set->units.size(); i-- > 0;) {
        const Unit* member = unitOf(set->units[i]);
        if (!member || !keep(*member))
            world()->removeFromSet(*set, i);
    }
}

// Counts the members of a group for which `counted` holds; 0 for an invalid group.
template <class Counted>
int32_t countMembers(int32_t group, Counted counted)
{
    const UnitSet* set = world() ? world()->group(group) : nullptr;
    if (!set)
        return 0;
    return static_cast<int32_t>(std::count_if(set->units.begin(), set->units.end(), [&](int32_t gid) {
        const Unit* member = unitOf(gid);
        return member && counted(*member);
    }));
}

// Sums a figure over the members of a group, in 64 bits; 0 for an invalid group.
template <class Figure>
int64_t sumMembers(int32_t group, Figure figure)
{
    const UnitSet* set = world() ? world()->group(group) : nullptr;
    int64_t total = 0;
    if (set)
        for (int32_t gid : set->units)
            if (const Unit* member = unitOf(gid))
                total += figure(*member);
    return total;
}

// The mean of a figure over a group's units, dividing the sum by `count`; 0 for no units.
template <class Figure>
int32_t meanOfMembers(int32_t group, int32_t count, Figure figure)
{
    return count > 0 ? static_cast<int32_t>(sumMembers(group, figure) / count) : 0;
}

inline int32_t xOf(const Unit& unit)
{
    return unit.x;
}

inline int32_t yOf(const Unit& unit)
{
    return unit.y;
}

inline OrderCode currentOrder(const Unit& unit)
{
    return unit.orders.empty() ? kOrderNone : unit.orders.front().code;
}

// True when the living unit is at war with a side of that nation and nation mask (see sim::atWar).
inline bool hostileTo(const Unit& unit, int32_t nation, int32_t nationMask)
{
    return unit.alive && atWar(nation, nationMask, unit.nation, unit.nationMask);
}

// A side named by its nation alone is at peace with that nation only.
inline bool hostileTo(const Unit& unit, int32_t nation)
{
    return hostileTo(unit, nation, GameInterface::GetNationMask(nation));
}

inline bool hostileTo(const Unit& unit, const Unit& side)
{
    return hostileTo(unit, side.nation, side.nationMask);
}

// Visits, in id order, every unit that may stand within r of (x, y): the visitor applies its own exact test,
// which must hold only inside that circle, and sees the units a walk over every unit would pass it.
template <class Visit>
void forEachUnitNear(int32_t x, int32_t y, int32_t r, Visit visit)
{
    for (int32_t gid : world()->unitsNear(x, y, r))
        if (const Unit* unit = world()->unit(gid))
            visit(gid, *unit);
}

// Adds to a set the units standing in a circle (not those held in containers) that pass the test.
template <class Test>
int32_t addUnitsInCircle(UnitSet& set, int32_t x, int32_t y, int32_t r, Test test)
{
    int32_t added = 0;
    forEachUnitNear(x, y, r, [&](int32_t gid, const Unit& unit) {
        if (unit.container < 0 && inCircle(unit, x, y, r) && test(unit)) {
            const std::size_t before = set.units.size();
            world()->addToSet(set, gid);
            added += static_cast<int32_t>(set.units.size() - before);
        }
    });
    return added;
}

inline Unit* memberAt(int32_t group, int32_t index)
{
    const UnitSet* set = world() ? world()->group(group) : nullptr;
    if (!set || index < 0 || static_cast<std::size_t>(index) >= set->units.size())
        return nullptr;
    return unitOf(set->units[static_cast<std::size_t>(index)]);
}

// The id of the unit at an index a caller chose in a set (a group or a unit list), or -1. An index
// outside the set's members is refused, with the operation named, as the engine promises nothing for it.
int32_t memberChosen(const UnitSet* set, int32_t index, const char* operation);

// --- Journal entries.

std::string describe(const pGroup& group);
std::string describe(const pUnitsList& list);
std::string describe(const pUnit& unit);
std::string describe(const iNode& node);
std::string describe(const pARRAY& array);
std::string describe(const pSMARTOBJECT& smartObject);
std::string describe(const pUnitType& type);
std::string describe(const pABILITY& ability);
std::string describe(const pCAMERA& camera);
std::string describe(const pWEAPONMOD& weapon);
std::string describe(const pSTR_DIALOG& line);
std::string describe(const _str& text);
std::string describe(const iVector2D& vector);

// An object named by its kind and id, as "list 3".
struct Numbered {
    const char* kind;
    int32_t id;
};
std::string describe(const Numbered& object);

// A round zone of the map, as "RoundZone(x, y, r)".
struct Circle {
    int32_t x;
    int32_t y;
    int32_t r;
};
std::string describe(const Circle& circle);

// "receiver.operation", put into words only when the journal takes it.
template <class Receiver>
struct Operation {
    const Receiver& receiver;
    const char* name;
};

template <class Receiver>
Operation<Receiver> on(const Receiver& receiver, const char* operation)
{
    return {receiver, operation};
}

inline const char* operationName(const char* operation) { return operation; }
template <class Receiver>
const char* operationName(const Operation<Receiver>& operation)
{
    return operation.name;
}

inline std::string operationText(const char* operation) { return operation; }
template <class Receiver>
std::string operationText(const Operation<Receiver>& operation)
{
    return describe(operation.receiver) + "." + operation.name;
}

// Appends "operation(arg, arg, ...)" to the current world's journal; nothing is put into words when
// the journal does not take the operation.
template <class Op, class... Args>
void record(const Op& operation, const Args&... args)
{
    World* world = World::current();
    if (!world || !world->journal.takes(operationName(operation)))
        return;
    std::string entry = operationText(operation) + "(";
    [[maybe_unused]] const char* separator = "";
    ((entry += separator, entry += describe(args), separator = ", "), ...);
    world->journal.add(entry + ")");
}

}  // namespace sim
