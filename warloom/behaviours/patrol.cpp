// Patrol: a group walks a route of nodes as a closed loop, node after node, and fights the enemies it
// meets around a watch point that slides along the route beside it.
#include "common/int_range.h"
#include "warloom/behaviours/conventions.h"
#include "warloom/behaviours/engine_values.h"
#include "warloom/core/helpers.h"
#include "warloom/core/params.h"
#include "warloom/core/script.h"

using namespace warloom;
using int_range::widen;
using warloom::collect::kAllUnits;
using warloom::var::kAddRadius;

namespace {

// Moves a group round its route as a closed loop, node by node, and switches it between walking
// and fighting. The global state runs once on enter. It places the watch node at the group's
// centre with its radius, notes a starting node index and hands over to idle. Idle walks the group
// and goes to attack when enemies show at the watch point or the group is under attack. Attack
// fills and fights the enemy group until none are near, then returns to idle, and both states
// re-project the watch point on every message.
constexpr const char* kRoute = "arrNode";
constexpr const char* kRadius = "iR";
constexpr const char* kWatchPoint = "nNode";
constexpr const char* kNodeIndex = "iNID";

// Passed to every FindRouteIndex call, so the route is searched as a loop.
constexpr bool kLoop = true;
// A group moves on once this share of it stands idle.
constexpr float kIdleShare = 0.8f;

// Returns the index FindRouteIndex picks for the group's centre. Idle's enter stores it, so
// walking resumes from where the group now stands.
int32_t routeIndex(Machine& m)
{
    pARRAY route = m.params.getARRAY(kRoute);
    return FindRouteIndex(route, m.group.getXc(), m.group.getYc(), kLoop);
}

// Puts the watch point on the route leg beside the group's centre.
void moveWatchPoint(Machine& m)
{
    pARRAY route = m.params.getARRAY(kRoute);
    const int32_t heading = FindRouteIndex(route, m.group.getXc(), m.group.getYc(), kLoop);
    // The node at that index and its two neighbours give ProjectOnRoute the legs on both sides of
    // the group.
    iNode previous = GetNodeWrapped(route, heading - 1);
    iNode pivot = GetNodeWrapped(route, heading);
    iNode next = GetNodeWrapped(route, heading + 1);
    iNode watch = m.params.getNODE(kWatchPoint);
    ProjectOnRoute(watch, m.group, previous, pivot, next);
}

// Idle passes 0 as extra and attack passes the add radius, so the count that keeps a fight going
// uses a different reach from the one that starts it.
int32_t enemiesAtWatchPoint(Machine& m, int32_t extra)
{
    iNode watch = m.params.getNODE(kWatchPoint);
    return CountUnitsInNode(m.group.getNMASK(), watch, extra, kAllUnits);
}

int patrolGlobal(Machine& m)
{
    if (!m.is(msg::kEnter))
        return 1;
    pParamList& p = m.params;
    variable<pGroup>(p, var::kEnemyGroup);
    iNode watch = variable<iNode>(p, kWatchPoint);
    watch.setX(m.group.getXc());
    watch.setY(m.group.getYc());
    watch.setR(p.check(kRadius) ? p.getINT(kRadius) : kDefaultRadius);
    // An index that is already present is kept. Without a route the index is -1.
    if (!p.check(kNodeIndex)) {
        pARRAY route = p.getARRAY(kRoute);
        const int32_t index = p.check(kRoute) ? FindRouteIndex(route, watch.getX(), watch.getY(), kLoop) : -1;
        p.addINT(kNodeIndex) = index;
    }
    m.changeTo(state::kIdle);
    return 1;
}

// With most of the group idle, the next orders go to the node being walked to; once the group stands
// at it, the index moves on (the orders of this update still name the node reached).
void walkOn(Machine& m, int32_t units)
{
    pARRAY route = m.params.getARRAY(kRoute);
    int32_t& index = m.params.getINT(kNodeIndex);
    iNode target = route.getNODE(index);
    // The group has arrived when its unit count at the target equals its size, or when its centre
    // is no farther from the target than the target's radius.
    const bool arrived = m.group.getUN(target) == units ||
                         GameInterface::NORMA(target.getX(), m.group.getXc(), target.getY(), m.group.getYc()) <=
                             target.getR();
    // Example: on a 4-node route, index 3 becomes 4, which wraps to 0 and closes the loop.
    if (arrived && ++index >= route.getSIZE())
        index = 0;
    m.group.setDestDelta(target.getR());
    for (int32_t i = 0; i < units; ++i)
        m.group.SendID(target, kSendKind, i, kSendFlags, kFirstOrder, false, false);
}

int patrolIdle(Machine& m)
{
    moveWatchPoint(m);
    if (m.is(msg::kEnter)) {
        m.group.setSearchEnemy(false);
        m.group.ClearOrders();
        m.params.getINT(kNodeIndex) = routeIndex(m);
    } else if (m.is(msg::kUpdate)) {
        // Example of the idle threshold below: 5 units give 5 × 0.8 + 0.5 = 4.5, truncated to 4
        // idle units needed; 3 units give 2.9, so 2.
        const int32_t units = m.group.getUN();
        if (enemiesAtWatchPoint(m, 0) > 0 || m.group.getUnderAttack())
            m.changeTo(state::kAttack);
        else if (m.group.getNO_ORDERS_UN() >= static_cast<int32_t>(static_cast<float>(units) * kIdleShare + 0.5f))
            walkOn(m, units);
    } else if (m.is(msg::kExit)) {
        m.group.ClearOrders();
    }
    return 1;
}

int patrolAttack(Machine& m)
{
    moveWatchPoint(m);
    const int32_t a = m.params.getINT(kAddRadius);
    iNode watch = m.params.getNODE(kWatchPoint);
    if (m.is(msg::kEnter)) {
        engageEnter(m, false);
    } else if (m.is(msg::kCreateEnemies)) {
        // The zone is the watch radius widened by twice the add radius. The doubling is done in 64
        // bits, so a large add radius cannot overflow before widen receives it.
        const int32_t zone = widen(watch.getR(), 2 * int64_t{a});
        enemyGroup(m).AddEnemyUnitsInZone(m.group.getNation(), watch.getX(), watch.getY(), zone, false);
        engageAfterFill(m);
    } else if (m.is(msg::kAttackEnemies)) {
        engageAttack(m);
    } else if (m.is(msg::kUpdate)) {
        // When engagementStale judges the engagement stale, the state sends itself a
        // create-enemies message to refill the enemy group.
        const int32_t near = enemiesAtWatchPoint(m, a);
        if (near == 0 || !m.group.getAttackPossibility(watch, a))
            m.changeTo(state::kIdle);
        else if (engagementStale(m, near, near))
            m.sendSelf(msg::kCreateEnemies);
    } else if (m.is(msg::kExit)) {
        engageExit(m);
    } else {
        // Any other message is reported as not handled.
        return 0;
    }
    return 1;
}

const StateRoute kPatrolStates[] = {
    {state::kGlobal, patrolGlobal},
    {state::kIdle, patrolIdle},
    {state::kAttack, patrolAttack},
};

}  // namespace

WARLOOM_EXPORT int ACF_PatrolZone00(pParamList* list)
{
    pGroup group;
    if (!Params(list).read(var::kObject, group))
        return 0;
    Binding binding = beginBinding(group, {kind::kPatrol, false, true, true, false});
    // A machine that is already running counts as success; any other outcome that is not fresh
    // fails.
    if (binding.outcome != Bound::Fresh)
        return binding.outcome == Bound::AlreadyRunning ? 1 : 0;
    copyInt(binding.params, *list, kRadius);
    copyInt(binding.params, *list, kAddRadius);
    // The route slot is added, then made to refer to the caller's array, or to nothing when none
    // was given.
    binding.params.addARRAY(kRoute);
    if (list->check(kRoute))
        binding.params.setREF(kRoute, list->getARRAY(kRoute));
    else
        binding.params.setREF(kRoute, nullptr);
    return startMachine(binding.smartObject);
}

WARLOOM_EXPORT int FSM_PatrolZone_00(pSMARTOBJECT& so, _str& state, pMSG& message)
{
    return dispatch(so, state, message, kPatrolStates);
}
