/*
 * Holds the shared helpers of the behaviours: binding a group to a new smart object, copying
 * settings between parameter lists, dispatching a state-machine call, and the enemy-engagement
 * steps. A binder calls beginBinding, fills the returned cleared list, then calls startMachine. A
 * state-machine call passes prologue, then runState, which finds the state's route and builds a
 * Machine over the smart object and message for the routine. The engagement helpers all work on
 * the list's EnemyGroup through enemyGroup.
 */
#include "warloom/behaviours/conventions.h"

#include "warloom/core/helpers.h"

namespace warloom {

// --- Binding

Binding beginBinding(pGroup& group, const BindingRules& rules)
{
    // The outcome starts as Failed, so every early return below reports failure unless it sets
    // another outcome.
    Binding binding;
    if (rules.requireValidGroup && !group.Valid())
        return binding;
    if (group.getUN() <= 0)
        return binding;
    // The guard flag is switched on before the already-bound test, so a group that already runs a
    // machine of the kind still gets it.
    if (rules.switchGuardOn)
        group.setAIGuard(1);
    if (GameInterface::CheckObjectFSM(group.getName(), rules.kind)) {
        binding.outcome = Bound::AlreadyRunning;
        return binding;
    }
    if (rules.releaseFirst)
        GameInterface::FreeSO_pVAR(group);
    binding.smartObject = GameInterface::GET_SO(rules.kind);
    if (!binding.smartObject.Valid())
        return binding;
    binding.params = binding.smartObject.getPARAMS();
    if (!binding.params.Valid())
        return binding;
    binding.params.CLEAR();
    // When requireAttach is false, a failed setOBJ still ends as Fresh.
    if (!binding.smartObject.setOBJ(group.getName()) && rules.requireAttach)
        return binding;
    binding.outcome = Bound::Fresh;
    return binding;
}

int startMachine(pSMARTOBJECT& smartObject)
{
    // The state is set before the message is sent, so MSG_ENTER is answered in ST_GLOBAL.
    smartObject.setSTATE(state::kGlobal);
    GameInterface::SendMSG(msg::kEnter, smartObject, smartObject);
    return 1;
}

void copyInt(pParamList& into, pParamList& from, const char* name)
{
    // variable() reuses a variable the machine already added, so its default is overwritten in
    // place and any link it has is kept.
    if (from.check(name))
        variable<int32_t>(into, name) = from.getINT(name);
}

void copyBool(pParamList& into, pParamList& from, const char* name)
{
    if (from.check(name))
        variable<bool>(into, name) = from.getBOOL(name);
}

void bindGroup(pParamList& into, pParamList& from, const char* name)
{
    if (!from.check(name))
        return;
    // setREF makes the new variable denote the caller's group, not a group of its own.
    into.addGROUP(name);
    into.setREF(name, from.getGROUP(name));
}

void bindNode(pParamList& into, pParamList& from, const char* name)
{
    if (!from.check(name))
        return;
    into.addNODE(name);
    into.setREF(name, from.getNODE(name));
}

void bindArray(pParamList& into, pParamList& from, const char* name)
{
    if (!from.check(name))
        return;
    into.addARRAY(name);
    into.setREF(name, from.getARRAY(name));
}

bool inState(pSMARTOBJECT& smartObject, const char* state)
{
    return std::strcmp(smartObject.getSTATE(), state) == 0;
}

// --- Dispatch

void Machine::changeTo(const char* state)
{
    so.next_STATE(state);
    so.FSC(true);
}

void Machine::sendSelf(const char* message)
{
    GameInterface::SendMSG(message, so, so);
}

void Machine::sendSelfLater(const char* message, int32_t delay)
{
    GameInterface::SendMSG(message, delay, so, so);
}

bool callUsable(pSMARTOBJECT& smartObject, _str& state, pMSG& message)
{
    // The state name must be non-null and non-empty; the null test comes first, so the text is
    // never read through a null pointer.
    return smartObject.Valid() && message.Valid() && state.pchar() && state.pchar()[0] != '\0';
}

bool prologue(pSMARTOBJECT& smartObject, _str& state, pMSG& message)
{
    // Short-circuiting means SOGroupLost runs only on a usable call.
    return callUsable(smartObject, state, message) && !SOGroupLost(smartObject);
}

const StateRoute* findRoute(const StateRoute* routes, std::size_t count, const char* state)
{
    // This is a linear search on exact names, and the first matching entry wins.
    for (std::size_t i = 0; i < count; ++i)
        if (std::strcmp(routes[i].state, state) == 0)
            return &routes[i];
    return nullptr;
}

int runState(pSMARTOBJECT& smartObject, _str& state, pMSG& message, const StateRoute* routes, std::size_t count)
{
    const StateRoute* route = findRoute(routes, count, state.pchar());
    if (!route)
        return 0;
    Machine machine(smartObject, message);
    return route->routine(machine);
}

// --- The engagement cycle

pGroup enemyGroup(Machine& m)
{
    return m.params.getGROUP(var::kEnemyGroup);
}

void engageEnter(Machine& m, bool guardFlagOff)
{
    m.group.setSearchEnemy(true);
    if (guardFlagOff)
        m.group.setAIGuard(0);
    // EnemyGroup is emptied before MSG_CREATE_EN asks the state to fill it again, so it holds only
    // the enemies found now.
    enemyGroup(m).RemAllUnits();
    m.sendSelf(msg::kCreateEnemies);
}

void engageAfterFill(Machine& m)
{
    pGroup enemies = enemyGroup(m);
    // An attack is ordered only when enemies exist and something changed: units joined or left
    // EnemyGroup, or some own units are idle. For example, three enemies with no change and every
    // unit under orders send nothing.
    if (enemies.getUN() > 0 &&
        (enemies.getNew_UN(true) != 0 || enemies.getRem_UN(true) != 0 || m.group.getNO_ORDERS_UN() != 0))
        m.sendSelf(msg::kAttackEnemies);
}

void engageAttack(Machine& m)
{
    pGroup enemies = enemyGroup(m);
    m.group.AttackUseNearest(enemies);
}

void engageExit(Machine& m, const char* alsoAttacked)
{
    m.group.setUnderAttack(false);
    if (alsoAttacked && m.params.check(alsoAttacked))
        m.params.getGROUP(alsoAttacked).setUnderAttack(false);
    enemyGroup(m).RemAllUnits();
}

bool engagementStale(Machine& m, int32_t count, int32_t otherCount)
{
    // For example, known 4 with counts 3 and 2 is stale. Known 3 with count 3 is stale only when
    // units are idle.
    const int32_t known = enemyGroup(m).getUN();
    return (known != count && known != otherCount) || m.group.getNO_ORDERS_UN() != 0;
}

// --- The producers

void setRallyPoint(Machine& m)
{
    if (!m.params.check(var::kRallyPoint))
        return;
    iNode rally = m.params.getNODE(var::kRallyPoint);
    m.group.SetRallyPoint(rally);
}

bool takeNewUnit(Machine& m, pGroup& batch)
{
    pParamList news = m.msg.getPARAMS();
    // On false the batch and its mask stay untouched.
    if (!news.Valid() || !news.check(var::kNewUnitId))
        return false;
    batch.AddUnitGID(news.getINT(var::kNewUnitId));
    // The mask is copied on every unit added, so the batch always follows the producer's current
    // mask.
    batch.setNMASK(m.group.getNMASK());
    return true;
}

}  // namespace warloom
