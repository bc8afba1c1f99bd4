// Units, nodes, zones and unit lists.
#include <algorithm>
#include <cmath>

#include "engine_sim/api_support.h"

using namespace sim;

// --- pUnit

pUnit& pUnit::operator=(int32_t gid)
{
    m_id = gid;
    return *this;
}

// The handle keeps its id after the unit is gone, so GetGID reports -1 rather than that stale id.
bool pUnit::Valid() const { return unitOf(m_id) != nullptr; }
int32_t pUnit::GetGID() const { return Valid() ? m_id : -1; }

int32_t pUnit::GetNation() const
{
    const Unit* unit = unitOf(m_id);
    return unit ? unit->nation : -1;
}

int32_t pUnit::GetType() const
{
    const Unit* unit = unitOf(m_id);
    return unit ? unit->type : -1;
}

bool pUnit::isAlive() const
{
    const Unit* unit = unitOf(m_id);
    return unit && unit->alive;
}

bool pUnit::isHero() const
{
    // The entry is made before the lookup, so a call on a missing unit is still recorded.
    record(on(*this, "isHero"));
    const Unit* unit = unitOf(m_id);
    return unit && unit->hero;
}

int32_t pUnit::GetHeroLevel() const
{
    record(on(*this, "GetHeroLevel"));
    const Unit* unit = unitOf(m_id);
    return unit ? unit->heroLevel : 0;
}

// --- Zones and nodes

bool iZone::IsIn(pUnit& unit) const
{
    // False when either the node or the unit is gone; otherwise the node's centre and radius
    // decide.
    const Node* zone = nodeOf(m_id);
    const Unit* tested = unitOf(unit.id());
    return zone && tested && inCircle(*tested, zone->x, zone->y, zone->r);
}

bool iNode::Valid() const { return nodeOf(m_id) != nullptr; }

// Each getter looks the node up twice, and a missing node reads as 0.
int32_t iNode::getX() const { return nodeOf(m_id) ? nodeOf(m_id)->x : 0; }
int32_t iNode::getY() const { return nodeOf(m_id) ? nodeOf(m_id)->y : 0; }
int32_t iNode::getR() const { return nodeOf(m_id) ? nodeOf(m_id)->r : 0; }
int32_t iNode::getDIR() const { return nodeOf(m_id) ? nodeOf(m_id)->dir : 0; }
int32_t iNode::getSFR() const { return nodeOf(m_id) ? nodeOf(m_id)->sfr : 0; }

void iNode::setX(int32_t x)
{
    // Recorded even when the node is gone, in which case nothing changes.
    record(on(*this, "setX"), x);
    if (Node* node = nodeOf(m_id))
        node->x = x;
}

void iNode::setY(int32_t y)
{
    record(on(*this, "setY"), y);
    if (Node* node = nodeOf(m_id))
        node->y = y;
}

void iNode::setR(int32_t r)
{
    record(on(*this, "setR"), r);
    if (Node* node = nodeOf(m_id))
        node->r = r;
}

void iNode::setDIR(int32_t dir)
{
    record(on(*this, "setDIR"), dir);
    if (Node* node = nodeOf(m_id))
        node->dir = dir;
}

// --- Unit sets

void IUnitsIterator::ToBegin() { m_cursor = 0; }

bool IUnitsIterator::Next(pUnit& unit)
{
    const UnitSet* set = setOf(m_id);
    // The cursor advances only on success, so once past the last member Next keeps returning false
    // until ToBegin, unless members are added meanwhile.
    if (!set || m_cursor < 0 || static_cast<std::size_t>(m_cursor) >= set->units.size())
        return false;
    unit = set->units[static_cast<std::size_t>(m_cursor++)];
    return true;
}

pUnit IUnitsIterator::operator[](int32_t index) const
{
    // An index outside the list is refused and reported by memberChosen, and yields a default
    // pUnit.
    const int32_t gid = memberChosen(setOf(m_id), index, "operator[]");
    return gid >= 0 ? pUnit(gid) : pUnit();
}

IUnitsIterator& IUnitsIterator::operator+=(const pUnit& unit)
{
    // A missing list ignores the addition.
    if (UnitSet* set = setOf(m_id))
        world()->addToSet(*set, unit.id());
    return *this;
}

void IUnitsIterator::Clear()
{
    record(on(Numbered{"list", m_id}, "Clear"));
    // Clearing is a filter that keeps nothing, so members are removed one by one from the end
    // through the world's removeFromSet.
    filterSet(m_id, [](const Unit&) { return false; });
}

int32_t IUnitsIterator::Count() const
{
    const UnitSet* set = setOf(m_id);
    return set ? static_cast<int32_t>(set->units.size()) : 0;
}

void IUnitsIterator::LimitByNation(int32_t nation)
{
    record(on(Numbered{"list", m_id}, "LimitByNation"), nation);
    filterSet(m_id, [&](const Unit& unit) { return unit.nation == nation; });
}

void IUnitsIterator::LimitByType(pUnitType& type)
{
    record(on(Numbered{"list", m_id}, "LimitByType"), type);
    filterSet(m_id, [&](const Unit& unit) { return unit.type == type.GetType(); });
}

void IUnitsIterator::ExcludeByNMask(int32_t nationMask)
{
    record(on(Numbered{"list", m_id}, "ExcludeByNMask"), nationMask);
    // A member stays only when its nation's mask shares no bit with nationMask: a mask of 0b0100
    // against 0b0110 drops it, against 0b0011 keeps it.
    filterSet(m_id, [&](const Unit& unit) { return (GameInterface::GetNationMask(unit.nation) & nationMask) == 0; });
}

void IUnitsIterator::RemoveDeadUnits()
{
    record(on(Numbered{"list", m_id}, "RemoveDeadUnits"));
    // filterSet also drops any id whose unit is gone, so dead and vanished members both leave.
    filterSet(m_id, [](const Unit& unit) { return unit.alive; });
}

// Without a world the list holds id -1, so its operations do nothing and Valid is false.
pUnitsList::pUnitsList() : IUnitsIterator(world() ? world()->createUnitSet(false, "", true) : -1) {}

bool pUnitsList::Valid() const
{
    return world() && world()->unitList(m_id);
}

// --- RoundZone

// The zone of a node that is gone collects nothing.
RoundZone::RoundZone(const iNode& node) : m_x(node.getX()), m_y(node.getY()), m_r(node.Valid() ? node.getR() : -1) {}

RoundZone::RoundZone(int32_t x, int32_t y, int32_t r) : m_x(x), m_y(y), m_r(r) {}

void RoundZone::CollectUnits(pUnitsList& list, int32_t option) const
{
    // The zone is named from its stored values; for a zone built from a vanished node the radius
    // shows as -1.
    record(on(sim::Circle{m_x, m_y, m_r}, "CollectUnits"), list, option);
    sim::World* current = world();
    UnitSet* into = current ? current->unitSet(list.id()) : nullptr;
    if (!into)
        return;
    // Option 2 collects only the units that are fighting; any other option every unit in the circle.
    forEachUnitNear(m_x, m_y, m_r, [&](int32_t gid, const Unit& unit) {
        // forEachUnitNear only narrows the candidates, and inCircle makes the exact test. Unlike
        // addUnitsInCircle, units held in containers are collected too.
        if (inCircle(unit, m_x, m_y, m_r) && (option != 2 || currentOrder(unit) == kOrderAttack))
            current->addToSet(*into, gid);
    });
}

// --- pUnit: orders, nation, experience

void pUnit::SetNation(uint8_t nation)
{
    record(on(*this, "SetNation"), nation);
    // The nation is changed through the world, not on the unit, and is recorded even for a missing
    // unit.
    if (world())
        world()->setNation(m_id, nation);
}

void pUnit::SetMask(int32_t nationMask)
{
    record(on(*this, "SetMask"), nationMask);
    if (Unit* unit = unitOf(m_id))
        unit->nationMask = nationMask;
}

void pUnit::ClearOrders()
{
    record(on(*this, "ClearOrders"));
    if (Unit* unit = unitOf(m_id))
        unit->orders.clear();
}

void pUnit::Erase()
{
    record(on(*this, "Erase"));
    if (world())
        world()->eraseUnit(m_id);
}

void pUnit::GiveExpa(int32_t experience)
{
    record(on(*this, "GiveExpa"), experience);
    if (Unit* unit = unitOf(m_id))
        unit->experience = int_range::widen(unit->experience, experience);
}

void pUnit::SetHeroCollectExpaStatus(bool collect)
{
    record(on(*this, "SetHeroCollectExpaStatus"), collect);
    if (Unit* unit = unitOf(m_id))
        unit->collectsExperience = collect;
}

// --- pUnit: hiding and containers

bool pUnit::Hidden() const
{
    record(on(*this, "Hidden"));
    const Unit* unit = unitOf(m_id);
    return unit && unit->hidden;
}

bool pUnit::IsStand() const
{
    record(on(*this, "IsStand"));
    const Unit* unit = unitOf(m_id);
    // A unit stands only when alive with an empty order list, so a dead unit never stands.
    return unit && unit->alive && unit->orders.empty();
}

void pUnit::Hide()
{
    record(on(*this, "Hide"));
    if (Unit* unit = unitOf(m_id))
        unit->hidden = true;
}

void pUnit::UnHide()
{
    record(on(*this, "UnHide"));
    if (Unit* unit = unitOf(m_id))
        unit->hidden = false;
}

int32_t pUnit::GetInsideAmount() const
{
    record(on(*this, "GetInsideAmount"));
    const Unit* unit = unitOf(m_id);
    return unit ? static_cast<int32_t>(unit->inside.size()) : 0;
}

void pUnit::GetInsideUnits(pUnitsList& units) const
{
    record(on(*this, "GetInsideUnits"), units);
    const Unit* unit = unitOf(m_id);
    UnitSet* into = setOf(units.id());
    // Held units are added to the list without clearing it first.
    if (unit && into)
        for (int32_t held : unit->inside)
            world()->addToSet(*into, held);
}

void pUnit::RemoveFromContainer()
{
    record(on(*this, "RemoveFromContainer"));
    if (world())
        world()->takeOut(m_id);
}

void pUnit::InsertToContainer(pUnit& container)
{
    record(on(*this, "InsertToContainer"), container);
    if (world())
        world()->putInside(m_id, container.id());
}

void pUnit::PushOutUnit(pUnit& unit)
{
    record(on(*this, "PushOutUnit"), unit);
    const Unit* held = unitOf(unit.id());
    // Only a unit actually held by this one is taken out; for any other unit the call leaves just
    // its journal entry.
    if (held && held->container == m_id)
        world()->takeOut(unit.id());
}

void pUnit::GoToContainer(pUnit& container)
{
    record(on(*this, "GoToContainer"), container);
    Unit* unit = unitOf(m_id);
    const Unit* target = unitOf(container.id());
    // Replaces every order with one move to where the container stands now, carrying the
    // container's id.
    if (unit && target)
        unit->orders.assign(1, Order{kOrderMove, target->x, target->y, container.id()});
}

// --- Selections

pUnitsList pSelected::units(int32_t nation)
{
    // The flag passed to selection is what tells the two selections apart: false here, true in
    // pImSelected.
    return pUnitsList(world() ? world()->selection(nation, false) : -1);
}

pUnitsList pImSelected::units(int32_t nation)
{
    return pUnitsList(world() ? world()->selection(nation, true) : -1);
}
