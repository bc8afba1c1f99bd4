/*
 * Holds the engine side of a simulated world: units, groups and unit lists, nodes, areas,
 * parameter lists, messages and named script objects, each kept in a table and addressed by an
 * integer id. Making a World makes it current and gives every nation two empty unit lists for its
 * selections; destroying it hands back to the world before it if it is still current. Changes to
 * units keep the spatial index and the map from units to groups in step only while those are
 * fresh; each is rebuilt at its first use inside an Entry and trusted only until that entry ends.
 * Objects marked local during a call wait in m_locals and are removed when leaveCall brings the
 * call depth back to zero.
 */
#include "engine_sim/world.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "common/int_range.h"

namespace sim {

namespace {
// The newest World; each World links to the one before it through m_previous.
World* g_current = nullptr;
}

World::World() : m_previous(g_current)
{
    g_current = this;
    // Both selections of every nation start as empty, non-local unit lists, whose ids selection()
    // returns.
    for (auto& selections : m_selections)
        for (int32_t& list : selections)
            list = createUnitSet(false, "", false);
}

World::~World()
{
    // Only the current world restores its predecessor; destroying any other world leaves g_current
    // as it is.
    if (g_current == this)
        g_current = m_previous;
}

World* World::current()
{
    return g_current;
}

void World::refuse(std::string call)
{
    // The refused call is journaled with a prefix and also kept word for word in `unexpected`.
    journal.add("unexpected: " + call);
    unexpected.push_back(std::move(call));
}

// --- Building the world.

int32_t World::addUnit(const UnitSpec& wanted)
{
    auto created = std::make_unique<Unit>();
    created->type = wanted.type;
    created->nation = static_cast<uint8_t>(wanted.nation);
    created->nationMask = GameInterface::GetNationMask(wanted.nation);
    created->x = wanted.x;
    created->y = wanted.y;
    created->dir = wanted.dir;
    created->hero = wanted.hero;
    created->heroLevel = wanted.heroLevel;
    // A type never described by setUnitKind keeps UnitKind's default figures.
    if (const auto kind = m_unitKinds.find(wanted.type); kind != m_unitKinds.end())
        created->kind = kind->second;
    // kTypeHitPoints asks for the type's figure: a kind with hp 100 gives 100, while a spec asking
    // for 250 keeps 250.
    created->hp = wanted.hp == kTypeHitPoints ? created->kind.hp : wanted.hp;
    const int32_t gid = m_units.add(std::move(created));
    // A stale index is rebuilt from every unit at its next refresh, so only a fresh one needs the
    // new unit filed now.
    if (m_spatialFresh)
        m_spatial.file(gid, wanted.x, wanted.y, wanted.nation);
    return gid;
}

int32_t World::addGroup(const std::string& name, const std::vector<int32_t>& units)
{
    // While this Entry lives, occurrencesIn counts the set's members once and addToSet keeps that
    // count current, instead of recounting for every unit added.
    const Entry entry(*this);  // the set's occurrence counts serve the whole list
    const int32_t id = createUnitSet(true, name, false);
    UnitSet& set = *unitSet(id);
    for (int32_t gid : units)
        addToSet(set, gid);
    // Units given at creation are not reported as new members.
    set.added = 0;
    return id;
}

int32_t World::addNode(int32_t x, int32_t y, int32_t r, int32_t dir)
{
    auto created = std::make_unique<Node>();
    created->x = x;
    created->y = y;
    created->r = r;
    created->dir = dir;
    return m_nodes.add(std::move(created));
}

int32_t World::addArea(const Area& area)
{
    return m_areas.add(std::make_unique<Area>(area));
}

pParamList World::newList()
{
    return pParamList(createList(false));
}

pARRAY World::newArray()
{
    return pARRAY(createArray());
}

void World::pushElement(pARRAY array, VarType type, int32_t value)
{
    Array* target = this->array(array.id());
    if (!target)
        return;
    // An element is named by its index: a list already holding 3 variables gets the name "3".
    const std::string index = std::to_string(list(target->list)->variables.size());
    variable(addVariable(target->list, index.c_str(), type))->number = value;
}

void World::killUnit(int32_t gid, int32_t killerNation)
{
    Unit* victim = unit(gid);
    // A missing or dead unit is skipped, so a second kill adds no kill record and no death to any
    // group.
    if (!victim || !victim->alive)
        return;
    victim->alive = false;
    victim->hp = 0;
    victim->orders.clear();
    // A negative killer nation records no kill.
    if (killerNation >= 0)
        recordKill(killerNation, victim->type);
    // Each group holding the unit counts one more dead member and then loses the unit.
    removeFromGroups(gid, [](UnitSet& set) { ++set.dead; });
}

void World::eraseUnit(int32_t gid)
{
    Unit* erased = unit(gid);
    if (!erased)
        return;
    takeOut(gid);
    // The loop walks a copy because takeOut erases each held unit from erased->inside.
    for (int32_t held : std::vector<int32_t>(erased->inside))
        takeOut(held);
    // Groups lose the unit; unit lists made earlier keep its id, which no longer names a unit.
    removeFromGroups(gid, [](UnitSet&) {});
    // The index entry is removed while the unit's position can still be read.
    if (m_spatialFresh)
        m_spatial.remove(gid, erased->x, erased->y);
    m_units.remove(gid);
}

void World::recordKill(int32_t nation, int32_t type, int32_t count)
{
    // A pair never recorded starts at zero.
    m_kills[{nation, type}] += count;
}

void World::giveOrder(int32_t gid, const Order& order)
{
    if (Unit* target = unit(gid))
        target->orders.push_back(order);
}

int32_t World::kills(int32_t nation, int32_t type) const
{
    auto found = m_kills.find({nation, type});
    return found == m_kills.end() ? 0 : found->second;
}

// --- Named objects of the script world.

int32_t World::addAbility(const std::string& name)
{
    return m_abilities.add(std::make_unique<Ability>(Ability{name}));
}

int32_t World::abilityByName(const std::string& name) const
{
    // The first match the table's walk reaches wins; -1 when no ability has the name.
    int32_t found = -1;
    m_abilities.forEach([&](int32_t id, const Ability& ability) {
        if (found < 0 && ability.name == name)
            found = id;
    });
    return found;
}

int32_t World::addCamera(const std::string& name)
{
    return m_cameras.add(std::make_unique<Camera>(Camera{name, false}));
}

int32_t World::addWeaponMod(const std::string& name)
{
    return m_weaponMods.add(std::make_unique<WeaponMod>(WeaponMod{name}));
}

void World::setProcessedAbility(int32_t owner, int32_t activator)
{
    m_abilityOwner = owner;
    m_abilityActivator = activator;
}

std::vector<int32_t> World::createUnits(int32_t count, int32_t x, int32_t y, int32_t r, uint8_t nation, int32_t type)
{
    constexpr double kTurn = 6.283185307179586;
    std::vector<int32_t> created;
    for (int32_t i = 0; i < count; ++i) {
        // Units are spread evenly by angle: a count of 4 puts them a quarter turn apart. A count
        // of 0 or less never enters the loop, so nothing is divided by zero.
        const double angle = kTurn * i / count;
        const int32_t ux = int_range::saturate(x + r * std::cos(angle));
        const int32_t uy = int_range::saturate(y + r * std::sin(angle));
        // A single unit stands at the centre rather than on the circle.
        created.push_back(addUnit({type, nation, count == 1 ? x : ux, count == 1 ? y : uy}));
    }
    return created;
}

void World::putInside(int32_t gid, int32_t container)
{
    Unit* entering = unit(gid);
    Unit* holder = unit(container);
    // A unit cannot enter itself, and nothing happens when either id names no unit.
    if (!entering || !holder || gid == container)
        return;
    // Taking the unit out of any former holder first keeps it in one holder's `inside` list at
    // most.
    takeOut(gid);
    entering->container = container;
    // Orders are dropped on entering.
    entering->orders.clear();
    holder->inside.push_back(gid);
}

void World::takeOut(int32_t gid)
{
    Unit* leaving = unit(gid);
    Unit* holder = leaving ? unit(leaving->container) : nullptr;
    // Nothing happens when no holder is found for the unit.
    if (!holder)
        return;
    holder->inside.erase(std::remove(holder->inside.begin(), holder->inside.end(), gid), holder->inside.end());
    leaving->container = -1;
    // Going through placeUnit keeps the spatial index in step; each of the holder's coordinates is
    // passed through int_range::widen with 48.
    placeUnit(gid, *leaving, int_range::widen(holder->x, 48), int_range::widen(holder->y, 48));
}

int32_t World::selection(int32_t nation, bool second) const
{
    // A nation outside 0..kNations-1 gives -1 instead of reading past the array.
    if (nation < 0 || nation >= kNations)
        return -1;
    return m_selections[second ? 1 : 0][nation];
}

// --- Objects.

UnitSet* World::group(int32_t id) const
{
    UnitSet* set = unitSet(id);
    // Groups and unit lists share one table and are told apart by the `group` flag.
    return set && set->group ? set : nullptr;
}

UnitSet* World::unitList(int32_t id) const
{
    UnitSet* set = unitSet(id);
    return set && !set->group ? set : nullptr;
}

int32_t World::groupByName(const std::string& name) const
{
    int32_t found = -1;
    m_sets.forEach([&](int32_t id, const UnitSet& set) {
        // Only groups are searched; unit lists with the same name are passed over.
        if (found < 0 && set.group && set.name == name)
            found = id;
    });
    return found;
}

int32_t World::createUnitSet(bool group, const std::string& name, bool local)
{
    auto created = std::make_unique<UnitSet>();
    created->group = group;
    // A set is local only when it is made inside a call.
    created->local = local && inCall();
    // Groups take fresh slots so that walks see them in the order they were made; unit lists may
    // reuse freed slots.
    const int32_t id = group ? m_sets.add(std::move(created)) : m_sets.addReusing(std::move(created));
    UnitSet& set = *unitSet(id);
    set.id = id;
    // An unnamed group gets a generated name, e.g. id 7 gives "~group7"; an unnamed unit list
    // keeps "".
    set.name = name.empty() && group ? "~group" + std::to_string(id) : name;
    if (set.local)
        markLocal(LocalKind::UnitSet, id);
    return id;
}

int32_t World::createList(bool local)
{
    const int32_t id = m_lists.addReusing(std::make_unique<ParamList>());
    if (local && inCall())
        markLocal(LocalKind::List, id);
    return id;
}

int32_t World::createArray()
{
    auto created = std::make_unique<Array>();
    // The array's list is not local, so it lasts as long as the array.
    created->list = createList(false);
    return m_arrays.add(std::move(created));
}

int32_t World::createMessage(const std::string& name, int32_t params, int32_t sender)
{
    auto created = std::make_unique<Message>();
    created->name = name;
    created->params = params;
    created->sender = sender;
    const int32_t id = m_messages.addReusing(std::move(created));
    // markLocal records only inside a call, so a message made outside any call stays until
    // removed.
    markLocal(LocalKind::Message, id);
    return id;
}

int32_t World::createAreaSet(AreaSet set)
{
    const int32_t id = m_areaSets.addReusing(std::make_unique<AreaSet>(std::move(set)));
    markLocal(LocalKind::AreaSet, id);
    return id;
}

int32_t World::createAreaTotal()
{
    const int32_t id = m_areaTotals.addReusing(std::make_unique<AreaTotal>());
    markLocal(LocalKind::AreaTotal, id);
    return id;
}

void World::removeList(int32_t id)
{
    // The list's variables are cleared before the list itself is removed.
    clearList(id);
    m_lists.remove(id);
}

std::unordered_map<int32_t, int32_t>& World::occurrencesIn(UnitSet& set)
{
    // Outside an entry the counts are rebuilt on every use; inside one, once per entry.
    // occurrencesEntry is then 0, which differs from every entry number, since those start at 1.
    if (m_entryDepth == 0 || set.occurrencesEntry != m_entries) {
        set.occurrences.clear();
        for (int32_t member : set.units)
            ++set.occurrences[member];
        set.occurrencesEntry = m_entryDepth > 0 ? m_entries : 0;
    }
    return set.occurrences;
}

// Lists collected from the spatial index get their units in rising order: while a set's units rise,
// membership is a binary search and no count of occurrences is made.
bool World::risesStrictly(UnitSet& set)
{
    // Outside an entry a set is never treated as rising, so holds() falls back to the counts.
    if (m_entryDepth == 0)
        return false;
    if (set.orderEntry != m_entries) {
        set.orderEntry = m_entries;
        // adjacent_find with greater_equal finds the first pair that fails to rise: {2, 5, 9}
        // rises, while {2, 5, 5} and {5, 2} do not.
        set.rising = std::adjacent_find(set.units.begin(), set.units.end(), std::greater_equal<int32_t>()) ==
                     set.units.end();
    }
    return set.rising;
}

void World::addToSet(UnitSet& set, int32_t gid)
{
    // Missing units and units already held are skipped, so a set holds each id once.
    if (!unit(gid) || holds(set, gid))
        return;
    // Appending a smaller id ends the rising order; appending a larger one keeps it.
    if (!set.units.empty() && gid < set.units.back())
        set.rising = false;
    // Counts are adjusted only when they belong to this entry; older counts are rebuilt at their
    // next use.
    if (m_entryDepth > 0 && set.occurrencesEntry == m_entries)
        ++set.occurrences[gid];
    set.units.push_back(gid);
    ++set.added;
    // Only a fresh map is updated here; a stale one is rebuilt from every group at its next use.
    if (set.group && m_groupsFresh) {
        // A unit made since the map was laid out has no list yet.
        if (static_cast<std::size_t>(gid) >= m_groupsOfUnit.size())
            m_groupsOfUnit.resize(static_cast<std::size_t>(gid) + 1);
        m_groupsOfUnit[static_cast<std::size_t>(gid)].push_back(set.id);
    }
}

void World::removeFromSet(UnitSet& set, std::size_t index)
{
    // `index` must lie within set.units; the counts are adjusted under the same rule as in
    // addToSet.
    if (m_entryDepth > 0 && set.occurrencesEntry == m_entries)
        --set.occurrences[set.units[index]];
    set.units.erase(set.units.begin() + static_cast<std::ptrdiff_t>(index));
    ++set.removed;
}

// --- Indexes.

// Outside any entry nothing tells when code outside the engine changes the world: no caching there.
void World::refreshSpatial()
{
    if (m_spatialFresh)
        return;
    // m_filing is cleared and refilled rather than made anew, keeping its storage.
    m_filing.clear();
    m_units.forEach([&](int32_t gid, const Unit& unit) { m_filing.push_back(Filed{gid, unit.x, unit.y, unit.nation}); });
    m_spatial.fileAll(m_filing);
    // Outside an entry the index stays stale, so every use rebuilds it.
    m_spatialFresh = m_entryDepth > 0;
}

void World::refreshGroupsOfUnits()
{
    if (m_groupsFresh)
        return;
    // Each unit's list keeps its storage from one refresh to the next: after the first, nothing is allocated.
    for (std::vector<int32_t>& groups : m_groupsOfUnit)
        groups.clear();
    // The map is resized by m_units.end() before group members are used as indexes into it.
    m_groupsOfUnit.resize(static_cast<std::size_t>(m_units.end()));
    m_sets.forEach([&](int32_t id, const UnitSet& set) {
        if (set.group)
            for (int32_t gid : set.units)
                m_groupsOfUnit[static_cast<std::size_t>(gid)].push_back(id);
    });
    // As with the spatial index, the map is trusted only within the current entry.
    m_groupsFresh = m_entryDepth > 0;
}

std::vector<int32_t> World::unitsNear(int32_t x, int32_t y, int32_t r)
{
    refreshSpatial();
    // The index is brought up to date before it is searched.
    return m_spatial.near(x, y, r);
}

void World::setNation(int32_t gid, uint8_t nation)
{
    Unit* changed = unit(gid);
    if (!changed)
        return;
    changed->nation = nation;
    changed->nationMask = GameInterface::GetNationMask(nation);
    // A stale index picks up the new nation when it is rebuilt.
    if (m_spatialFresh)
        m_spatial.setNation(gid, changed->x, changed->y, nation);
}

void World::placeUnit(int32_t gid, Unit& unit, int32_t x, int32_t y)
{
    // The index must move the unit before x and y are overwritten, since it is given the old
    // position.
    if (m_spatialFresh)
        m_spatial.move(gid, unit.x, unit.y, x, y);
    unit.x = x;
    unit.y = y;
}

bool World::holds(UnitSet& set, int32_t gid)
{
    // A rising set is searched by bisection; any other set uses the occurrence counts.
    if (risesStrictly(set))
        return std::binary_search(set.units.begin(), set.units.end(), gid);
    const auto& occurrences = occurrencesIn(set);
    const auto found = occurrences.find(gid);
    // A count can fall to zero after a removal, so only a positive count means membership.
    return found != occurrences.end() && found->second > 0;
}

std::vector<int32_t> World::groupsOf(int32_t gid)
{
    if (m_entryDepth == 0) {
        // No map of every group's members would outlast this look-up: look through the groups instead.
        std::vector<int32_t> holding;
        m_sets.forEach([&](int32_t id, const UnitSet& set) {
            if (set.group && std::find(set.units.begin(), set.units.end(), gid) != set.units.end())
                holding.push_back(id);
        });
        return holding;
    }
    refreshGroupsOfUnits();
    if (gid < 0 || static_cast<std::size_t>(gid) >= m_groupsOfUnit.size())
        return {};
    // Entries of groups the unit left or that are gone stay behind: drop them now.
    std::vector<int32_t>& groups = m_groupsOfUnit[static_cast<std::size_t>(gid)];
    // Sorting and unique drop duplicate entries; remove_if then drops groups that are gone or no
    // longer hold the unit, leaving ascending ids.
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    groups.erase(std::remove_if(groups.begin(), groups.end(),
                                [&](int32_t id) {
                                    UnitSet* set = group(id);
                                    return !set || !holds(*set, gid);
                                }),
                 groups.end());
    // A copy is returned, so removeFromGroups can change the groups while it walks the result.
    return groups;
}

// --- Calls and local objects.

void World::markLocal(LocalKind kind, int32_t id)
{
    // Outside a call nothing is recorded, so the object lives until it is removed explicitly.
    if (inCall())
        m_locals.emplace_back(kind, id);
}

void World::leaveCall()
{
    // A leaveCall at depth zero is ignored; only the return of the outermost call reclaims.
    if (m_callDepth > 0 && --m_callDepth == 0) {
        // Local objects are reclaimed before the smart objects whose groups were released.
        reclaimLocals();
        reclaimReleased();
    }
}

void World::reclaimLocals()
{
    std::vector<std::pair<LocalKind, int32_t>> locals;
    // The loop walks its own copy of the list, leaving m_locals empty.
    locals.swap(m_locals);
    for (const auto& [kind, id] : locals) {
        switch (kind) {
        case LocalKind::UnitSet: m_sets.remove(id); break;
        case LocalKind::List: removeList(id); break;
        case LocalKind::Message: m_messages.remove(id); break;
        case LocalKind::AreaSet: m_areaSets.remove(id); break;
        case LocalKind::AreaTotal: m_areaTotals.remove(id); break;
        }
    }
}

}  // namespace sim
