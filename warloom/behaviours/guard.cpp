// Guard and ambush: a group holds its post (where it stood, or a node given by the script), fights
// what comes near and walks back to its recorded spots. The multi-zone ambush supervises a group,
// moving it between a guard at its place and an ambush on whichever watched node enemies enter.
#include <string>

#include "common/int_range.h"
#include "warloom/behaviours/conventions.h"
#include "warloom/behaviours/engine_values.h"
#include "warloom/behaviours/guard.h"
#include "warloom/core/helpers.h"
#include "warloom/core/params.h"
#include "warloom/core/script.h"

using namespace warloom;
using int_range::twice;
using warloom::collect::kAllUnits;
using warloom::collect::kFighters;
using warloom::var::kAddRadius;
using warloom::var::kGuardRadius;
using warloom::var::kSecured;
using warloom::var::kZoneMode;

// These are declared ahead because the supervisor states below call them before they are defined.
WARLOOM_EXPORT int ACF_GuardZone00(pParamList* list);
WARLOOM_EXPORT int ACF_AmbushZone00(pParamList* list);

namespace {

constexpr const char* kGuardNode = "GuardNode";
constexpr const char* kMarkDelay = "MarkDelay";
constexpr const char* kNewPositions = "bNewPos";
constexpr const char* kPositions = "arrGrpPos";
constexpr const char* kInstanceName = "soName";
constexpr const char* kWatchedNodes = "arrNode";

// This is the argument given to GameInterface::random in markTimeNowAndThen; the group marks time
// on an update only when that call returns 0.
constexpr int32_t kGuardMarkDelay = 300;
// An ambush always gets this value, which turns marking off.
constexpr int32_t kNoMarking = -1;
// This is the radius given to each unit's recorded spot node.
constexpr int32_t kSpotRadius = 250;

// --- Binders

void writeInstanceName(pParamList& list, pSMARTOBJECT& smartObject)
{
    // The name is written only when the caller's list already has the variable. The supervisor
    // adds one, so it learns the name of the guard or ambush it started.
    if (list.check(kInstanceName))
        list.getSTR(kInstanceName) = smartObject.getName();
}

// A guard (or, with `ambush`, an ambush on the list's "GuardNode") for the group, with the list's settings.
int bindPost(pGroup& group, pParamList& list, bool ambush)
{
    if (!list.Valid())
        return 0;
    // The rules require a valid group, switch the guard flag on, release the group first and
    // accept a failed setOBJ.
    const BindingRules rules{ambush ? kind::kAmbush : kind::kGuard, true, true, true, false};
    Binding binding = beginBinding(group, rules);
    // A group that already runs a machine of this kind counts as success (1); any other failure
    // gives 0.
    if (binding.outcome != Bound::Fresh)
        return binding.outcome == Bound::AlreadyRunning ? 1 : 0;
    pParamList& params = binding.params;
    if (ambush)
        bindNode(params, list, kGuardNode);
    copyBool(params, list, kZoneMode);
    copyInt(params, list, kGuardRadius);
    copyInt(params, list, kAddRadius);
    copyBool(params, list, kNewPositions);
    writeInstanceName(list, binding.smartObject);
    // The default is added before copyInt, so a guard whose caller gives MarkDelay has it
    // overwritten in place. An ambush keeps kNoMarking whatever the caller passes.
    params.addINT(kMarkDelay) = ambush ? kNoMarking : kGuardMarkDelay;
    if (!ambush) {
        copyInt(params, list, kMarkDelay);
        bindGroup(params, list, kSecured);
    }
    return startMachine(binding.smartObject);
}

// The binding call of a guard or ambush whose list holds the group as "Object".
int bindObject(pParamList* list, bool ambush)
{
    pGroup group;
    // A list without a readable "Object" group refuses the binding with 0.
    if (!Params(list).read(var::kObject, group))
        return 0;
    return bindPost(group, *list, ambush);
}

// --- Shorthands of the post GN and its extra radius a.

int32_t addRadius(Machine& m)
{
    return m.params.getINT(kAddRadius);
}

// Living units not of the group's nations in the post widened by `extra`, by collect option.
int32_t count(Machine& m, int32_t extra, int32_t option)
{
    // GuardNode exists once postGlobal has run addPostDefaults, or once an ambush binder has bound
    // it.
    iNode post = m.params.getNODE(kGuardNode);
    return CountUnitsInNode(m.group.getNMASK(), post, extra, option);
}

bool reach(Machine& m, int32_t extra)
{
    iNode post = m.params.getNODE(kGuardNode);
    return m.group.getAttackPossibility(post, extra);
}

bool securedGroupAttacked(Machine& m)
{
    return m.params.check(kSecured) && m.params.getGROUP(kSecured).getUnderAttack();
}

// --- States

void recordPositions(Machine& m, pARRAY& positions)
{
    pParamList spots = positions.getParamList();
    for (int32_t i = 0; i < m.group.getUN(); ++i) {
        // Each spot is keyed by the unit's index as text ("0", "1", …), so returnToSpots can read
        // it back by index.
        iNode spot = spots.addNODE(std::to_string(i).c_str());
        spot.setX(m.group.getXi(i));
        spot.setY(m.group.getYi(i));
        spot.setR(kSpotRadius);
        spot.setDIR(m.group.getDIRi(i));
    }
}

void addPostDefaults(Machine& m)
{
    pParamList& p = m.params;
    // Without a given post, the group's centre becomes the post, with its radius taken from
    // GuardRadius or else kDefaultRadius.
    if (!p.check(kGuardNode)) {
        iNode post = p.addNODE(kGuardNode);
        post.setX(m.group.getXc());
        post.setY(m.group.getYc());
        post.setR(p.check(kGuardRadius) ? p.getINT(kGuardRadius) : kDefaultRadius);
    }
    if (!p.check(kAddRadius))
        p.addINT(kAddRadius) = kDefaultRadius;
    if (!p.check(kZoneMode))
        p.addBOOL(kZoneMode) = false;
    // This ensures EnemyGroup exists for the engagement helpers.
    variable<pGroup>(p, var::kEnemyGroup);
}

int postGlobal(Machine& m)
{
    if (!m.is(msg::kEnter))
        return 1;
    addPostDefaults(m);
    pParamList& p = m.params;
    // When the list has no bNewPos, positions are always recorded afresh. When it has one, they
    // are recorded only while it is true.
    const bool fresh = p.check(kNewPositions) ? p.getBOOL(kNewPositions) : true;
    pARRAY positions = variable<pARRAY>(p, kPositions);
    if (fresh) {
        positions.CLEAR();
        recordPositions(m, positions);
    }
    // The flag is cleared so that a later ST_GLOBAL entry keeps the positions already recorded.
    if (p.check(kNewPositions))
        p.getBOOL(kNewPositions) = false;
    m.changeTo(state::kIdle);
    return 1;
}

bool idleCalledOut(Machine& m)
{
    const int32_t a = addRadius(m);
    const bool zoneMode = m.params.getBOOL(kZoneMode);
    // Fighters inside the post itself call the group out whenever it can reach the post widened by
    // twice(a).
    if (count(m, 0, kFighters) != 0 && reach(m, twice(a)))
        return true;
    // Outside zone mode, being under attack needs some unit in the post widened by twice(a).
    if (!zoneMode && m.group.getUnderAttack() && count(m, twice(a), kAllUnits) != 0 && reach(m, twice(a)))
        return true;
    // In zone mode, being under attack or any unit in the post itself is enough.
    if (zoneMode && (m.group.getUnderAttack() || count(m, 0, kAllUnits) != 0) && reach(m, twice(a)))
        return true;
    // An attack on the secured group calls the group out without any reach test.
    return securedGroupAttacked(m);
}

void markTimeNowAndThen(Machine& m)
{
    // A missing MarkDelay or kNoMarking means the group never marks time.
    if (!m.params.check(kMarkDelay) || m.params.getINT(kMarkDelay) == kNoMarking)
        return;
    if (GameInterface::random(m.params.getINT(kMarkDelay)) == 0) {
        iNode post = m.params.getNODE(kGuardNode);
        m.group.MarkTime(post, kMarkTimeLength);
    }
}

int postIdle(Machine& m)
{
    if (m.is(msg::kEnter)) {
        m.group.setSearchEnemy(false);
        // In zone mode the guard flag is off, otherwise it is on.
        m.group.setAIGuard(m.params.getBOOL(kZoneMode) ? 0 : 1);
    } else if (m.is(msg::kUpdate)) {
        if (idleCalledOut(m))
            m.changeTo(state::kAttack);
        else
            markTimeNowAndThen(m);
    }
    return 1;
}

int postAttack(Machine& m)
{
    const int32_t a = addRadius(m);
    if (m.is(msg::kEnter)) {
        engageEnter(m, true);
    } else if (m.is(msg::kCreateEnemies)) {
        iNode post = m.params.getNODE(kGuardNode);
        // EnemyGroup is filled with enemies of the group's nation found in the post widened by
        // twice(a), and engageAfterFill then decides whether to attack.
        enemyGroup(m).AddEnemyUnitsInZone(m.group.getNation(), post, twice(a), false);
        engageAfterFill(m);
    } else if (m.is(msg::kAttackEnemies)) {
        engageAttack(m);
    } else if (m.is(msg::kUpdate)) {
        const int32_t near = count(m, twice(a), kAllUnits);
        const int32_t fighting = count(m, twice(a), kFighters);
        // The group walks back when nothing is near or it cannot reach the widened post. Otherwise
        // EnemyGroup is rebuilt when its size matches neither count or some units are idle.
        if (near + fighting == 0 || !reach(m, twice(a)))
            m.changeTo(state::kBack);
        else if (engagementStale(m, near, fighting))
            m.sendSelf(msg::kCreateEnemies);
    } else if (m.is(msg::kExit)) {
        // Leaving the attack also clears the under-attack flag of the secured group, when the list
        // has one.
        engageExit(m, kSecured);
    }
    return 1;
}

// Walks the whole group to the post, then every recorded unit to its own spot and facing.
void returnToSpots(Machine& m)
{
    iNode post = m.params.getNODE(kGuardNode);
    // The whole group is sent to the post first; the per-unit orders below follow that first
    // order.
    m.group.Send(post, kSendFlags, kFirstOrder);
    if (!m.params.check(kPositions))
        return;
    pARRAY positions = m.params.getARRAY(kPositions);
    const int32_t size = positions.getSIZE();
    const int32_t units = m.group.getUN();
    // The loop is bounded by both sizes. With 5 spots and 3 units, only units 0 to 2 are sent, and
    // the extra spots are ignored.
    for (int32_t i = 0; i < size && i < units; ++i) {
        iNode spot = positions.getNODE(i);
        if (spot.Valid())
            m.group.SendID(i, spot, spot.getDIR(), 0, false);
    }
}

int postBack(Machine& m)
{
    const int32_t a = addRadius(m);
    if (m.is(msg::kEnter)) {
        m.group.setSearchEnemy(false);
        returnToSpots(m);
    } else if (m.is(msg::kUpdate)) {
        // The group turns back to fight when enemies are in the post, or when it is under attack
        // and enemies are within the post widened by a, and it can reach the post widened by a.
        if ((count(m, 0, kAllUnits) != 0 || (m.group.getUnderAttack() && count(m, a, kAllUnits) != 0)) &&
            reach(m, a)) {
            m.changeTo(state::kAttack);
        } else if (reach(m, twice(a)) && securedGroupAttacked(m)) {
            m.changeTo(state::kAttack);
        } else if (m.group.getNO_ORDERS_UN() == m.group.getUN()) {
            pARRAY positions = m.params.getARRAY(kPositions);
            if (positions.Valid() && GroupInsideNodes(m.group, positions))
                m.changeTo(state::kIdle);
            else
                m.sendSelf(msg::kEnter);
        }
    }
    return 1;
}

const StateRoute kPostStates[] = {
    {state::kGlobal, postGlobal},
    {state::kIdle, postIdle},
    {state::kBack, postBack},
    {state::kAttack, postAttack},
};

// --- The multi-zone supervisor

// The binders the supervisor calls release its group; it takes the group back afterwards.
void restartGuard(Machine& m)
{
    // ACF_GuardZone00 reads "Object" from the supervisor's own list and releases the group from
    // the supervisor while binding it. setOBJ then attaches the group to the supervisor again.
    ACF_GuardZone00(&m.params);
    m.so.setOBJ(m.group.getName());
}

pSMARTOBJECT innerMachine(Machine& m)
{
    // The name is the one writeInstanceName stored in the supervisor's soName at the last binding.
    return GameInterface::FindSObyName(m.params.getSTR(kInstanceName).pchar());
}

int supervisorGlobal(Machine& m)
{
    if (!m.is(msg::kEnter))
        return 1;
    // These variables make the supervisor's list usable as a binder's list: "Object" is the group,
    // zone mode is on, soName receives the inner name, and bNewPos set to true makes the first
    // guard record the positions.
    m.params.addGROUP(var::kObject);
    m.params.setREF(var::kObject, m.group);
    m.params.addBOOL(kZoneMode) = true;
    m.params.addSTR(kInstanceName);
    m.params.addNODE(kGuardNode);
    m.params.addBOOL(kNewPositions) = true;
    restartGuard(m);
    m.changeTo(state::kIdle);
    return 1;
}

// The last watched node, from the end, that holds an enemy the group can attack; invalid for none.
iNode threatenedNode(Machine& m)
{
    pARRAY watched = m.params.getARRAY(kWatchedNodes);
    // The scan runs from the end, so the node with the highest index wins when several are
    // threatened.
    for (int32_t i = watched.getSIZE() - 1; i >= 0; --i) {
        iNode node = watched.getNODE(i);
        if (CountUnitsInNode(m.group.getNMASK(), node, 0, kAllUnits) >= 1 && m.group.getAttackPossibility(node, 0))
            return node;
    }
    return iNode();
}

int supervisorIdle(Machine& m)
{
    if (!m.is(msg::kUpdate))
        return 1;
    pSMARTOBJECT inner = innerMachine(m);
    // A switch to an ambush happens only while the inner guard is idle.
    if (!inner.Valid() || !inState(inner, state::kIdle))
        return 1;
    iNode threatened = threatenedNode(m);
    if (!threatened.Valid())
        return 1;
    // The supervisor's GuardNode now denotes the threatened node, and the ambush binder binds it
    // as the post.
    m.params.setREF(kGuardNode, threatened);
    pParamList innerParams = inner.getPARAMS();
    innerParams.CLEAR();
    // The ambush binder writes its new machine's name into soName, so innerMachine finds the
    // ambush from now on.
    ACF_AmbushZone00(&m.params);
    m.so.setOBJ(m.group.getName());
    m.changeTo(state::kAttack);
    return 1;
}

int supervisorAttack(Machine& m)
{
    pSMARTOBJECT inner = innerMachine(m);
    if (m.is(msg::kUpdate)) {
        // When the ambush has gone back to idle, the supervisor returns to idle. On its exit it
        // empties the ambush's list and binds a guard again.
        if (inState(inner, state::kIdle))
            m.changeTo(state::kIdle);
    } else if (m.is(msg::kExit)) {
        if (inner.Valid()) {
            pParamList innerParams = inner.getPARAMS();
            innerParams.CLEAR();
        }
        restartGuard(m);
    }
    return 1;
}

const StateRoute kSupervisorStates[] = {
    {state::kGlobal, supervisorGlobal},
    {state::kIdle, supervisorIdle},
    {state::kAttack, supervisorAttack},
};

}  // namespace

WARLOOM_EXPORT int ACF_GuardZone00_local(pGroup& group, pParamList& list)
{
    // This variant takes the group and the list directly instead of reading "Object".
    return bindPost(group, list, false);
}

// One binder under three names; they differ only in the parameters they declare.
WARLOOM_EXPORT int ACF_GuardZone00(pParamList* list)
{
    // Each of the three names binds a plain guard, never an ambush.
    return bindObject(list, false);
}

WARLOOM_EXPORT int ACF_GuardZone01(pParamList* list)
{
    return bindObject(list, false);
}

WARLOOM_EXPORT int ACF_GuardZone02(pParamList* list)
{
    return bindObject(list, false);
}

// Every group of the array gets its own guard, from the last to the first; 1 whatever they answer.
WARLOOM_EXPORT int ACF_GuardZone00_arr(pParamList* list)
{
    pARRAY groups;
    // A missing or invalid "ObjectArr" refuses everything with 0.
    if (!Params(list).read("ObjectArr", groups) || !groups.Valid())
        return 0;
    // Each group is bound with the same caller list, and bindPost's answer is not used.
    for (int32_t i = groups.getSIZE() - 1; i >= 0; --i) {
        pGroup group = groups.getGROUP(i);
        bindPost(group, *list, false);
    }
    return 1;
}

WARLOOM_EXPORT int ACF_AmbushZone00(pParamList* list)
{
    return bindObject(list, true);
}

WARLOOM_EXPORT int ACF_AmbushMultyZone(pParamList* list)
{
    pGroup group;
    if (!Params(list).read(var::kObject, group))
        return 0;
    // The supervisor uses the same binding rules as the guard, with its own kind.
    Binding binding = beginBinding(group, {kind::kAmbushMultiZone, true, true, true, false});
    if (binding.outcome != Bound::Fresh)
        return binding.outcome == Bound::AlreadyRunning ? 1 : 0;
    copyInt(binding.params, *list, kGuardRadius);
    copyInt(binding.params, *list, kAddRadius);
    binding.params.addARRAY(kWatchedNodes);
    if (!list->check(kWatchedNodes))
        return 0;
    // The watched nodes are the caller's own array, bound by reference.
    binding.params.setREF(kWatchedNodes, list->getARRAY(kWatchedNodes));
    return startMachine(binding.smartObject);
}

WARLOOM_EXPORT int FSM_GuardZone_00(pSMARTOBJECT& so, _str& state, pMSG& message)
{
    // The plain guard machine runs the post states through dispatch.
    return dispatch(so, state, message, kPostStates);
}

// The guard's machine with zone mode forced on while it starts.
WARLOOM_EXPORT int FSM_AmbushZone_00(pSMARTOBJECT& so, _str& state, pMSG& message)
{
    if (!prologue(so, state, message))
        return 0;
    // The state routine runs first. In ST_GLOBAL, zone mode is then forced on and 1 is returned
    // whatever the routine gave, so the idle entry that follows sees zone mode on.
    const int result = runState(so, state, message, kPostStates);
    if (std::strcmp(state.pchar(), state::kGlobal) != 0)
        return result;
    pParamList params = so.getPARAMS();
    variable<bool>(params, kZoneMode) = true;
    return 1;
}

// Besides the common checks, refuses a group without units and an invalid list.
WARLOOM_EXPORT int FSM_AmbushZone_01(pSMARTOBJECT& so, _str& state, pMSG& message)
{
    if (!prologue(so, state, message))
        return 0;
    pGroup group = so.getOBJ_GROUP();
    // A supervisor needs a group with units and a valid list, because its states bind guards and
    // ambushes from that list.
    if (!group.Valid() || group.getUN() <= 0 || !so.getPARAMS().Valid())
        return 0;
    return runState(so, state, message, kSupervisorStates);
}
