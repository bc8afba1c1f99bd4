// The simulated engine: the world a plug-in acts on, and the services it calls.
//
// One World is current at a time (the newest; it hands back to the one before when it goes); the
// engine's handle classes and GameInterface functions act on it.
// Objects a plug-in creates during a call for that call alone (unit lists, local groups, messages,
// temporary parameter lists, power figures) are reclaimed when the outermost call into the plug-in
// returns. So is a smart object whose group was released during that call (FreeSO_pVAR, or a machine
// finding its group lost) and that is still without a group then, with its parameter list; a handle on
// it is no longer valid. Smart objects that never had a group are left alone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine_api/engine.h"
#include "engine_sim/journal.h"
#include "engine_sim/random.h"
#include "engine_sim/spatial_index.h"
#include "engine_sim/table.h"

namespace sim {

constexpr int32_t kNations = 8;
// Length of one engine update in units of the global clock.
constexpr int32_t kTickLength = 100;
// Units: map units walked per update, reach of their weapons, hit points taken per blow, hit points
// (the figures of a unit type the mission has not described), and how far they look for enemies of
// their own accord.
constexpr int32_t kUnitSpeed = 60;
constexpr int32_t kWeaponRange = 80;
constexpr int32_t kBlow = 10;
constexpr int32_t kHitPoints = 100;
constexpr int32_t kSight = 600;
// An idle unit that searches for enemies looks around once in this many updates (units take turns).
constexpr int32_t kLookInterval = 5;

// What a unit type can do; every unit of the type, however it comes into the world, starts with these.
struct UnitKind {
    int32_t speed = kUnitSpeed;
    int32_t range = kWeaponRange;
    int32_t blow = kBlow;
    int32_t hp = kHitPoints;
};

// Peace is mutual. A nation mask holds the nations a unit is at peace with (its own nation's bit as a
// rule; 255: everyone). Two sides are at war, and may strike each other, when they are of different
// nations and neither's mask holds the other's nation: a unit of mask 255 strikes no one and no one
// strikes it.
bool atWar(int32_t nationA, int32_t maskA, int32_t nationB, int32_t maskB);

// A unit's hit points at its making: those of its type.
constexpr int32_t kTypeHitPoints = -1;

// Order codes, as getORDERi reports them.
enum OrderCode : int32_t { kOrderNone = 0, kOrderMove = 1, kOrderMarkTime = 2, kOrderAttack = 4, kOrderProduce = 8 };
// Updates a producer takes for one unit.
constexpr int32_t kProduceTicks = 3;

struct Order {
    OrderCode code = kOrderMove;
    int32_t x = 0;
    int32_t y = 0;
    int32_t target = -1;  // the unit attacked, or the container a move enters
    int32_t dir = -1;     // facing on arrival, -1: as it comes
    int32_t time = 0;     // updates left of marking time
};

// The fields every update reads come first, so that a walk over the units touches one cache line of each.
struct Unit {
    int32_t x = 0;
    int32_t y = 0;
    int32_t hp = 100;
    int32_t nationMask = 0;
    int32_t container = -1;  // the unit holding this one
    int32_t type = 0;
    UnitKind kind;  // its type's figures
    uint8_t nation = 0;
    bool alive = true;
    bool attackable = true;  // false: out of reach of attackers (on a cliff, over water)
    bool hidden = false;
    std::vector<Order> orders;
    int32_t dir = 0;
    bool hero = false;
    int32_t heroLevel = 0;
    int32_t experience = 0;
    bool collectsExperience = true;
    std::vector<int32_t> inside;  // the units this one holds
    std::set<int32_t> abilities;  // ability kinds carried
    std::map<std::string, int32_t> abilityStates;
    int32_t lastAttacker = -1;  // the unit that struck it last
    bool marching = false;      // in an attack force: seeks its enemies wherever they are
};

// A group or a unit list: an ordered set of unit ids.
struct UnitSet {
    int32_t id = -1;
    bool group = false;
    bool local = false;
    std::string name;
    std::vector<int32_t> units;
    // How often each id occurs in `units`, made afresh in each entry into the engine (see World::Entry).
    std::unordered_map<int32_t, int32_t> occurrences;
    uint64_t occurrencesEntry = 0;
    // Whether `units` rise strictly, as known in the entry `orderEntry` (see World::Entry).
    bool rising = false;
    uint64_t orderEntry = 0;
    int32_t nationMask = -1;  // set by setNMASK; -1: that of the first unit
    int32_t lockType = 0;
    int32_t dead = 0;     // members that died
    int32_t added = 0;    // since getNew_UN last reset
    int32_t removed = 0;  // since getRem_UN last reset
    int32_t aiGuard = 0;
    bool searchEnemy = true;  // its idle units look for enemies within sight
    bool underAttack = false;
    bool standGround = false;
    bool capturable = true;
    bool exploring = false;
    int32_t destDelta = 0;
    bool itemDrops = true;
    bool hasRallyPoint = false;
    int32_t rallyX = 0;
    int32_t rallyY = 0;
    std::vector<std::pair<int32_t, int32_t>> production;  // (type, units still to make), in order
    int32_t productionWait = 0;
};

// One line of a conversation: its speakers, its speech file ("" for none) and its number of text lines.
struct DialogLine {
    int32_t group = -1;
    std::string speech;
    int32_t textLines = 1;
};

// A speech stream of the engine's music and speech player.
struct SpeechStream {
    std::string file;
    int32_t startedAt = 0;
    bool playing = false;
};

// The engine's speech clouds and the player's requests about them.
struct Clouds {
    std::vector<int32_t> speakers;  // groups
    int32_t shownLine = -1;
    int32_t shownGroup = -1;
    bool cancelRequested = false;
    bool centreRequested = false;
    int32_t additionalDelay = 500;
};

// Named engine objects of the script world.
struct Ability {
    std::string name;
};

struct Camera {
    std::string name;
    bool playing = false;
};

struct WeaponMod {
    std::string name;
};

// What the engine shows and starts on behalf of a plug-in, kept for the host and tests to read.
struct Hint {
    std::string text;
    int32_t time = 0;
};

struct Alert {
    int32_t x = 0;
    int32_t y = 0;
    int32_t duration = 0;
    int32_t nation = 0;
};

struct WeaponShot {
    int32_t weapon = -1;
    int32_t sourceGid = -1;
    int32_t sourceX = 0;
    int32_t sourceY = 0;
    int32_t destinationGid = -1;
    int32_t destinationX = 0;
    int32_t destinationY = 0;
};

// Units handed to a nation's computer player as an attack force.
struct AttackForce {
    uint8_t nation = 0;
    std::vector<int32_t> units;
};

struct AbilityUse {
    int32_t ability = -1;
    int32_t caster = -1;  // group
    int32_t target = -1;  // group
    int32_t x = 0;
    int32_t y = 0;
};

struct Node {
    int32_t x = 0;
    int32_t y = 0;
    int32_t r = 0;
    int32_t dir = 0;
    int32_t sfr = 0;     // special function: 100 marks a halt on a route
    bool bad = false;    // blocked: a route through it is reported bad
};

enum class VarType { Int, Bool, Str, Node, Group, Array, Ability, Camera, WeaponMod, Dialog };

struct Variable {
    std::string name;
    VarType type = VarType::Int;
    int32_t number = 0;  // INT value, or the id of the object denoted (-1: none)
    bool flag = false;   // BOOL value
    _str text;
    int32_t link = -1;  // id of the variable this one is linked to, -1: its own value
};

struct ParamList {
    std::vector<int32_t> variables;  // ids, in order of creation
};

struct Array {
    int32_t list = -1;  // its elements are this list's variables
};

struct Message {
    std::string name;
    int32_t params = -1;
    int32_t sender = -1;
};

using ScriptFunction = int32_t (*)(pParamList*);
using StateMachineFunction = int32_t (*)(pSMARTOBJECT&, _str&, pMSG&);

struct SmartObject {
    std::string kind;
    std::string name;
    std::string state;
    std::string requested;
    std::string requestedIn;  // what was being handled when the change was requested
    bool changeRequested = false;
    bool changeConfirmed = false;
    int32_t group = -1;
    int64_t attachedAt = 0;
    int32_t params = -1;
};

// A smart object changing state, as it happened, and what the plug-in was handling then: a message
// delivered to some smart object, or a script function called.
struct StateChange {
    int32_t time = 0;
    int32_t smartObject = -1;
    std::string kind;
    int32_t group = -1;
    std::string from;
    std::string to;
    std::string cause;
};

struct Area {
    int32_t cellX = -1;
    int32_t cellY = -1;
    int32_t nation = -1;
    int32_t lockType = 0;
    int32_t cluster = 0;
    int32_t radius = 256;
    int32_t baseDefence = 0;
};

// A set of areas with its defence figures.
struct AreaSet {
    std::vector<int32_t> areas;
    int32_t defence = 0;
    int32_t weakest = -1;
};

struct AreaTotal {
    std::vector<std::unique_ptr<wl_CAreaListPowerData>> entries;
};

struct DeclaredParam {
    std::string type;
    std::string name;
};

struct DeclaredFunction {
    std::string name;
    std::vector<DeclaredParam> params;
};

struct UnitSpec {
    int32_t type = 0;
    int32_t nation = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t hp = kTypeHitPoints;  // or a figure of the caller's own (a test's tough enemy)
    bool hero = false;
    int32_t heroLevel = 0;
    int32_t dir = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The current world, or nullptr.
    static World* current();

    Journal journal;
    Random random;
    // Every delivery a state machine answered with anything but 1: "kind state message -> answer".
    std::vector<std::string> unhandled;
    // Every call the engine refused because the engine API does not promise it (a count below -1, a
    // variable added twice to one list, a read past the end of an array or a power total, a unit index
    // outside a set's members, a read through a smart object that is not there), as journal text; the
    // call changed nothing.
    std::vector<std::string> unexpected;
    void refuse(std::string call);

    // --- Building the world (engine side; not journaled).
    int32_t addUnit(const UnitSpec& wanted);
    // Makes the unit one of the nation, at peace with that nation alone.
    void setNation(int32_t gid, uint8_t nation);
    // The enemy nearest to the unit within the radius that it may strike (of the nearest, the lowest id),
    // or -1.
    int32_t nearestEnemy(const Unit& unit, int32_t radius);
    // Describes a unit type for the units made of it from now on.
    void setUnitKind(int32_t type, const UnitKind& kind) { m_unitKinds[type] = kind; }
    int32_t addGroup(const std::string& name, const std::vector<int32_t>& units = {});
    int32_t addNode(int32_t x, int32_t y, int32_t r, int32_t dir = 0);
    int32_t addArea(const Area& area);
    pParamList newList();
    pARRAY newArray();
    // Appends an element (an INT value or the id of a node, group, ...) named by its index.
    void pushElement(pARRAY array, VarType type, int32_t value);
    void pushNode(pARRAY array, int32_t node) { pushElement(array, VarType::Node, node); }
    void pushInt(pARRAY array, int32_t value) { pushElement(array, VarType::Int, value); }
    void pushGroup(pARRAY array, int32_t group) { pushElement(array, VarType::Group, group); }
    void killUnit(int32_t gid, int32_t killerNation = -1);
    void eraseUnit(int32_t gid);
    void recordKill(int32_t nation, int32_t type, int32_t count = 1);
    void giveOrder(int32_t gid, const Order& order);
    void setInsideDialogState(bool state) { m_insideDialog = state; }
    void setTankMode(bool on) { m_tankMode = on; }

    // --- Named objects of the script world.
    int32_t addAbility(const std::string& name);
    int32_t abilityByName(const std::string& name) const;
    Ability* ability(int32_t id) const { return m_abilities.get(id); }
    int32_t addCamera(const std::string& name);
    Camera* camera(int32_t id) const { return m_cameras.get(id); }
    void removeCamera(int32_t id) { m_cameras.remove(id); }
    int32_t addWeaponMod(const std::string& name);
    WeaponMod* weaponMod(int32_t id) const { return m_weaponMods.get(id); }
    // The ability the engine is processing: the unit that owns it and the unit that set it off.
    void setProcessedAbility(int32_t owner, int32_t activator);
    int32_t abilityOwner() const { return m_abilityOwner; }
    int32_t abilityActivator() const { return m_abilityActivator; }

    // --- Units made by the engine on a script's behalf, placed evenly on a circle of radius r.
    std::vector<int32_t> createUnits(int32_t count, int32_t x, int32_t y, int32_t r, uint8_t nation, int32_t type);
    // Containers: a unit inside another is taken off the map until it comes out.
    void putInside(int32_t gid, int32_t container);
    void takeOut(int32_t gid);
    // The unit list of a nation's selection (or of its second selection), -1 for no nation.
    int32_t selection(int32_t nation, bool second) const;

    // --- Conversations, files and speech.
    int32_t addDialogLine(const DialogLine& line) { return m_dialogLines.add(std::make_unique<DialogLine>(line)); }
    DialogLine* dialogLine(int32_t id) const { return m_dialogLines.get(id); }
    Clouds clouds;
    std::set<std::string> files;                  // the files that exist
    std::map<std::string, int32_t> speechLength;  // by file; others last kDefaultSpeech
    SpeechStream streams[4];
    int32_t soundVolume = 100;
    bool gamePaused = false;
    bool scriptPaused = false;
    int32_t cameraX = 0;
    int32_t cameraY = 0;
    // Resources of the nations, by (nation, resource).
    std::map<std::pair<int32_t, int32_t>, int32_t> resources;

    // --- What the engine showed and started on a plug-in's behalf.
    std::vector<Hint> hints;
    std::vector<Alert> alerts;
    std::vector<WeaponShot> shots;
    std::vector<AttackForce> attackForces;
    std::vector<AbilityUse> abilityUses;
    std::map<std::string, std::string> texts;
    int32_t livingSpace[kNations] = {};
    // The engine fails to make a group's list of reachable areas (wl_CAreaListPowerData::create).
    bool areaListsFail = false;
    // The engine cannot attach a group to a smart object (`setOBJ` answers false).
    bool attachFails = false;
    // The engine finds smart objects by their instance name alone: `FindSObyName` gives none for the
    // name of a group that a smart object took.
    bool findsByInstanceNameOnly = false;
    void toggleTankMode() { m_tankMode = !m_tankMode; }

    // --- Objects.
    Unit* unit(int32_t gid) const { return m_units.get(gid); }
    const Table<Unit>& units() const { return m_units; }
    UnitSet* unitSet(int32_t id) const { return m_sets.get(id); }
    // Calls `visit(id, set)` for every group and unit list, in the order they were made.
    template <class Visit>
    void forEachUnitSet(Visit visit) const
    {
        m_sets.forEach(visit);
    }
    UnitSet* group(int32_t id) const;
    UnitSet* unitList(int32_t id) const;
    int32_t groupByName(const std::string& name) const;
    Node* node(int32_t id) const { return m_nodes.get(id); }
    const Table<Node>& nodes() const { return m_nodes; }
    ParamList* list(int32_t id) const { return m_lists.get(id); }
    Array* array(int32_t id) const { return m_arrays.get(id); }
    Message* message(int32_t id) const { return m_messages.get(id); }
    SmartObject* smartObject(int32_t id) const { return m_smartObjects.get(id); }
    const Table<SmartObject>& smartObjects() const { return m_smartObjects; }
    Area* area(int32_t id) const { return m_areas.get(id); }
    AreaSet* areaSet(int32_t id) const { return m_areaSets.get(id); }
    AreaTotal* areaTotal(int32_t id) const { return m_areaTotals.get(id); }
    const Table<Area>& areas() const { return m_areas; }

    int32_t createUnitSet(bool group, const std::string& name, bool local);
    int32_t createList(bool local);
    int32_t createArray();
    int32_t createMessage(const std::string& name, int32_t params, int32_t sender);
    int32_t createAreaSet(AreaSet set);
    int32_t createAreaTotal();
    void removeList(int32_t id);
    // The units that may stand within r of (x, y), whatever their state, in ascending id order: a
    // superset of those within r, for the caller's own test.
    std::vector<int32_t> unitsNear(int32_t x, int32_t y, int32_t r);
    // Puts a unit at a point, keeping the spatial index in step.
    void placeUnit(int32_t gid, Unit& unit, int32_t x, int32_t y);
    // Adds a unit to a set (once); counts it as new for groups.
    void addToSet(UnitSet& set, int32_t gid);
    void removeFromSet(UnitSet& set, std::size_t index);

    // --- Variables of parameter lists.
    Variable* variable(int32_t id) const { return m_variables.get(id); }
    // The variable of that name in the list (not following links), or its id -1.
    int32_t findVariable(int32_t list, const char* name) const;
    // The variable whose value a read or write of `id` reaches, following live links.
    Variable* resolve(int32_t id) const;
    int32_t addVariable(int32_t list, const char* name, VarType type);
    int32_t variableAt(const void* address) const;
    void clearList(int32_t list);
    int32_t& scratchInt();
    bool& scratchBool();
    _str& scratchStr();

    // --- Script declarations and the plug-in's functions.
    std::vector<DeclaredFunction>& declarations() { return m_declarations; }
    void bindScriptFunction(const std::string& name, ScriptFunction function);
    void bindKind(const std::string& kind, StateMachineFunction function);
    bool hasKind(const std::string& kind) const { return m_kinds.count(kind) != 0; }
    // No more smart objects of the kind can be had (`GET_SO` gives an invalid one).
    void forgetKind(const std::string& kind) { m_kinds.erase(kind); }
    // Calls a script function by its declared name; -1 when it is not bound.
    int32_t call(const std::string& name, pParamList* list);

    // --- Smart objects and messages.
    int32_t createSmartObject(const std::string& kind);
    // Delivers a message at once; returns the state machine's result (0 when it cannot be delivered).
    int32_t send(int32_t smartObject, const std::string& message, int32_t params = -1, int32_t sender = -1);
    void sendLater(int32_t smartObject, const std::string& message, int32_t delay, int32_t sender);
    void requestState(int32_t smartObject, const char* state);
    void confirmState(int32_t smartObject, bool confirm);
    // Puts the smart object in the state at once, as `setSTATE` does.
    void setState(int32_t smartObject, const char* state);
    // Every change of a smart object's state, in order.
    std::vector<StateChange> stateChanges;
    // For a tool that follows the plug-in's changes as they are made: called with the message or script
    // function being handled as its handling returns, and before another handling begins within it, so
    // that each change falls to what was being handled when it was made.
    std::function<void(const std::string& handling)> onHandling;
    // Releases a group from every smart object it is attached to; true when there was one. Those still
    // without a group when the outermost call returns are reclaimed (when released outside any call, at
    // the end of the next call or at the next update).
    bool releaseGroup(int32_t group);
    // True when the group is attached to a smart object of that kind.
    bool runsKind(int32_t group, const std::string& kind) const;
    int32_t findSmartObjectByKind(const std::string& kind) const;
    int32_t findSmartObjectByName(const std::string& name) const;
    void attach(SmartObject& smartObject, int32_t group);

    // --- Time.
    int32_t now() const { return m_clock; }
    // One engine update: the clock advances, units carry out their orders (when `unitsMove`), due
    // delayed messages are delivered, then the live list of smart objects is walked in creation order
    // and each receives "MSG_UPDATE"; one made during the pass is reached in the same pass, one
    // reclaimed before its turn is not.
    void Tick(int32_t length = kTickLength);
    bool unitsMove = true;

    // --- Game state.
    int32_t kills(int32_t nation, int32_t type) const;
    bool insideDialogState() const { return m_insideDialog; }
    bool tankMode() const { return m_tankMode; }

    // --- Calls into the plug-in. Objects made local during a call go when the outermost call returns.
    void enterCall() { ++m_callDepth; }
    void leaveCall();
    bool inCall() const { return m_callDepth > 0; }
    // Time spent inside the outermost calls into the plug-in (with the engine services they use).
    int64_t pluginNanoseconds() const { return m_pluginNanoseconds; }

private:
    class Entry;
    // Indexes derived from the world's objects. Code outside the engine (a test, a host) may change
    // positions and groups directly between calls, so they are trusted only within one outermost entry
    // (an update, a call, a delivery) and rebuilt at their first use in it.
    void staleIndexes() { m_spatialFresh = m_groupsFresh = false; }
    void refreshSpatial();
    void refreshGroupsOfUnits();
    // The groups that hold a unit, in id order.
    std::vector<int32_t> groupsOf(int32_t gid);
    // The set's occurrence counts, trusted within the current entry.
    std::unordered_map<int32_t, int32_t>& occurrencesIn(UnitSet& set);
    bool risesStrictly(UnitSet& set);
    bool holds(UnitSet& set, int32_t gid);
    // Removes the unit from every group holding it; `also` sees each group before.
    template <class Also>
    void removeFromGroups(int32_t gid, Also also)
    {
        for (int32_t id : groupsOf(gid)) {
            UnitSet& set = *group(id);
            also(set);
            removeFromSet(set, static_cast<std::size_t>(std::find(set.units.begin(), set.units.end(), gid) - set.units.begin()));
        }
    }
    enum class LocalKind { UnitSet, List, Message, AreaSet, AreaTotal };
    void markLocal(LocalKind kind, int32_t id);
    void reclaimLocals();
    void reclaimReleased();
    void applyStateChanges();
    int32_t nextPendingChange();
    void changeState(int32_t id, SmartObject& changing, const std::string& to, const std::string& cause);
    void stepUnits();
    void stepProduction();
    void produceOne(int32_t group, UnitSet& producer);
    void stepUnit(int32_t gid, Unit& unit);
    bool walkTowards(int32_t gid, Unit& unit, int32_t x, int32_t y);
    int32_t idleTarget(int32_t gid, const Unit& unit);
    int32_t firstEnemyInReach(const Unit& unit);
    int32_t nearestEnemyAnywhere(const Unit& unit);
    bool searches(int32_t gid);
    void strike(int32_t attacker, int32_t target);
    void deliverDue();

    World* m_previous;  // the world that was current before this one
    // Tables whose slots are reused address this many: objects of those kinds made at each update.
    static constexpr int kReusedSlotBits = 23;
    template <class T>
    using ReusingTable = Table<T, kReusedSlotBits>;
    Table<Unit> m_units;
    ReusingTable<UnitSet> m_sets;  // groups take fresh slots, to be walked in the order they were made
    Table<Node> m_nodes;
    ReusingTable<Variable> m_variables;
    ReusingTable<ParamList> m_lists;
    Table<Array> m_arrays;
    ReusingTable<Message> m_messages;
    Table<SmartObject> m_smartObjects;
    Table<Area> m_areas;
    Table<Ability> m_abilities;
    Table<DialogLine> m_dialogLines;
    Table<Camera> m_cameras;
    Table<WeaponMod> m_weaponMods;
    int32_t m_abilityOwner = -1;
    int32_t m_abilityActivator = -1;
    int32_t m_selections[2][kNations] = {};
    ReusingTable<AreaSet> m_areaSets;
    ReusingTable<AreaTotal> m_areaTotals;
    std::unordered_map<const void*, int32_t> m_variableAddresses;
    std::vector<std::pair<LocalKind, int32_t>> m_locals;
    std::set<int32_t> m_pendingChanges;  // smart objects that confirmed a change (a superset)
    std::vector<int32_t> m_released;  // smart objects whose group was taken since the last reclaim

    std::vector<DeclaredFunction> m_declarations;
    std::map<std::string, ScriptFunction> m_scriptFunctions;
    std::map<std::string, StateMachineFunction> m_kinds;

    struct Delayed {
        int64_t due;  // a script's delay may reach past the clock's range
        int64_t order;
        int32_t receiver;
        int32_t sender;
        std::string message;
    };
    std::vector<Delayed> m_delayed;
    int64_t m_sequence = 0;
    int32_t m_clock = 0;
    int32_t m_deliveryDepth = 0;
    void beginHandling(const std::string& what);
    void endHandling();
    std::vector<std::string> m_handling;  // the messages and script functions being handled, innermost last
    bool m_applyingChanges = false;
    int32_t m_callDepth = 0;
    int64_t m_pluginNanoseconds = 0;
    int32_t m_entryDepth = 0;
    uint64_t m_entries = 0;  // outermost entries so far
    std::map<int32_t, UnitKind> m_unitKinds;
    bool m_spatialFresh = false;
    bool m_groupsFresh = false;
    SpatialIndex m_spatial;
    std::vector<Filed> m_filing;  // the units as last filed, kept for its storage
    std::vector<std::vector<int32_t>> m_groupsOfUnit;  // by unit id
    class PluginTimer;

    std::map<std::pair<int32_t, int32_t>, int32_t> m_kills;
    bool m_insideDialog = false;
    bool m_tankMode = false;

    int32_t m_scratchInt = 0;
    bool m_scratchBool = false;
    _str m_scratchStr;
};

// Marks one entry into the engine from outside; the indexes made during it go stale when it ends.
class World::Entry {
public:
    explicit Entry(World& world) : m_world(world)
    {
        if (m_world.m_entryDepth++ == 0) {
            m_world.staleIndexes();
            ++m_world.m_entries;
        }
    }
    ~Entry()
    {
        if (--m_world.m_entryDepth == 0)
            m_world.staleIndexes();
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

private:
    World& m_world;
};

}  // namespace sim
