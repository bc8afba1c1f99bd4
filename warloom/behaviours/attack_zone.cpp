// Attack zone: a group pushes forward while it fights, to a destination node or along a route of
// nodes (optionally a loop), the engine picking targets and the machine re-ordering idle units.
#include "common/int_range.h"
#include "warloom/behaviours/conventions.h"
#include "warloom/behaviours/engine_values.h"
#include "warloom/core/helpers.h"
#include "warloom/core/params.h"
#include "warloom/core/script.h"

using namespace warloom;
using int_range::countDown;

namespace {

// Keys of the machine's parameter list. kTick, kWayType and kLongestLeg are added by attackGlobal;
// kWait is added there only if the caller left it out; the rest come from the caller.
constexpr const char* kWait = "wait";
constexpr const char* kDestination = "destNode";
constexpr const char* kRoute = "arryNode";
constexpr const char* kDestDelta = "iDestDelta";
constexpr const char* kLoop = "bCiclik";
constexpr const char* kTick = "tick";
constexpr const char* kWayType = "wayType";
constexpr const char* kLongestLeg = "maxD";

// The way type is chosen once, on entry.
enum WayType : int32_t { kToDestination = 0, kAlongRoute = 1, kAttackOnly = 2 };

constexpr int32_t kDefaultWait = 10;
constexpr int32_t kDefaultDestDelta = 128;
constexpr int32_t kIdleAttack = 0;
constexpr int32_t kHalt = 100;
// Order bits of units that are busy moving or fighting.
constexpr int32_t kBusyOrders = 1 | 4;
// The starting reach for "near", which grows during a pass to the largest target radius seen.
constexpr int32_t kNearRadius = 300;
// Mark time is ordered on about 1 in 300 of these checks.
constexpr int32_t kMarkTimeChance = 300;

int32_t distance(const iNode& a, const iNode& b)
{
    return GameInterface::NORMA(a.getX(), b.getX(), a.getY(), b.getY());
}

bool isHalt(const iNode& node)
{
    return node.getSFR() == kHalt;
}

bool looping(pParamList& params)
{
    return params.check(kLoop) && params.getBOOL(kLoop);
}

// The longest distance between consecutive route nodes, the closing leg of a loop included.
int32_t longestLeg(pParamList& params)
{
    pARRAY route = params.getARRAY(kRoute);
    const int32_t size = route.getSIZE();
    // The closing leg is counted only for a loop with nodes. Legs of 100 and 250 plus a closing
    // leg of 300 give 300; an empty route gives 0.
    int32_t longest = looping(params) && size > 0 ? distance(route.getNODE(0), route.getNODE(size - 1)) : 0;
    for (int32_t i = 0; i + 1 < size; ++i) {
        const int32_t leg = distance(route.getNODE(i), route.getNODE(i + 1));
        if (longest == 0 || longest < leg)
            longest = leg;
    }
    return longest;
}

int attackGlobal(Machine& m)
{
    // Only the enter message does anything in this state.
    if (!m.is(msg::kEnter))
        return 1;
    pParamList& p = m.params;
    // The destination delta comes from the caller, or 128.
    m.group.setDestDelta(p.check(kDestDelta) ? p.getINT(kDestDelta) : kDefaultDestDelta);
    if (!p.check(kWait))
        p.addINT(kWait) = kDefaultWait;
    p.addINT(kTick) = p.getINT(kWait);
    // A destination wins over a route when both are given; with neither, the group only attacks.
    const int32_t wayType = p.check(kDestination) ? kToDestination : p.check(kRoute) ? kAlongRoute : kAttackOnly;
    p.addINT(kWayType) = wayType;
    if (wayType == kAlongRoute) {
        // Measured once on entry; the added entry is then written through getINT's reference.
        p.addINT(kLongestLeg) = 0;
        p.getINT(kLongestLeg) = longestLeg(p);
    }
    m.changeTo(state::kAttack);
    return 1;
}

// One re-ordering pass over the units, from the last to the first.
class MovementPass {
public:
    MovementPass(Machine& m, bool bad)
        : m_machine(m), m_params(m.params), m_bad(bad), m_route(m.params.getARRAY(kRoute)),
          m_toDestination(m.params.getINT(kWayType) == kToDestination),
          m_size(m_toDestination ? 0 : m_route.getSIZE())
    {
    }

    void run()
    {
        // Visits units from last to first. When a route node is bad, every unit is re-ordered;
        // otherwise only units with neither busy bit set.
        for (int32_t i = m_machine.group.getUN() - 1; i >= 0; --i)
            if (m_bad || (m_machine.group.getORDERi(i) & kBusyOrders) == 0)
                orderUnit(i);
    }

private:
    void orderUnit(int32_t unit)
    {
        const int32_t x = m_machine.group.getXi(unit);
        const int32_t y = m_machine.group.getYi(unit);
        if (!m_toDestination)
            searchFrom(x, y);
        if (!m_toDestination && m_lastIndex < 0)
            return;  // a route without a node to head for gives no order
        iNode target = m_toDestination ? m_params.getNODE(kDestination) : m_route.getNODE(m_lastIndex);
        // m_maxR only grows, so one large target widens both "near" and the shared search for the
        // rest of the pass.
        if (target.getR() >= m_maxR)
            m_maxR = target.getR();
        const bool near = GameInterface::NORMA(x, target.getX(), y, target.getY()) <= m_maxR;
        // Resetting the counter makes this unit's first send kFirstOrder and its later sends
        // queued.
        m_sent = 0;
        if (m_toDestination)
            orderToDestination(unit, target, near);
        else
            orderAlongRoute(unit, near);
    }

    // Units standing close together share one search for the node they head for.
    void searchFrom(int32_t x, int32_t y)
    {
        // The last search is reused when productSign of its index and position is not negative and
        // this unit stands within m_maxR of where that search was made.
        if (productSign(m_lastIndex, m_lastX, m_lastY) >= 0 && GameInterface::NORMA(m_lastX, x, m_lastY, y) <= m_maxR)
            return;
        m_lastX = x;
        m_lastY = y;
        m_lastIndex = FindRouteIndex(m_route, x, y, looping(m_params));
    }

    void send(int32_t unit, iNode& node)
    {
        m_machine.group.SendID(node, kSendKind, unit, kSendFlags, m_sent++ == 0 ? kFirstOrder : kQueuedOrder, false,
                               false);
    }

    // Waypoints from `first` to the route's end, stopping before a halt; `exempt` is never a stop.
    void sendChain(int32_t unit, int32_t first, int32_t exempt)
    {
        // On a five-node route with a halt at index 3, starting at 1 sends nodes 1 and 2, then
        // stops. With 3 as both start and exempt, it sends nodes 3 and 4.
        for (int32_t j = first; j < m_size; ++j) {
            iNode node = m_route.getNODE(j);
            if (isHalt(node) && j != exempt)
                return;
            send(unit, node);
        }
    }

    void orderAlongRoute(int32_t unit, bool near)
    {
        const int32_t last = m_size - 1;
        // Before the last node, the chain starts at the found node, which is exempt so a unit at a
        // halt moves on. Near the end of a loop, the chain restarts from 0. Otherwise the unit is
        // sent to the end node unless that node is a halt.
        if (m_lastIndex < last) {
            sendChain(unit, m_lastIndex, m_lastIndex);
        } else if (near) {
            if (looping(m_params))
                sendChain(unit, 0, last);
        } else {
            iNode end = m_route.getNODE(last);
            if (!isHalt(end))
                send(unit, end);
        }
    }

    void orderToDestination(int32_t unit, iNode& destination, bool near)
    {
        // A far unit is sent on; a near unit is only sometimes told to mark time.
        if (!near)
            send(unit, destination);
        else if (GameInterface::random(kMarkTimeChance) == 0)
            m_machine.group.MarkTime(destination, kMarkTimeLength);
    }

    Machine& m_machine;
    pParamList& m_params;
    const bool m_bad;
    pARRAY m_route;
    const bool m_toDestination;
    const int32_t m_size;
    int32_t m_maxR = kNearRadius;
    int32_t m_lastIndex = -1;
    int32_t m_lastX = -1;
    int32_t m_lastY = -1;
    int32_t m_sent = 0;
};

void giveAttackOrder(Machine& m, int32_t kind)
{
    if (m.params.getINT(kWayType) == kAlongRoute) {
        pARRAY route = m.params.getARRAY(kRoute);
        m.group.AttackUseIDS(kind, true, m.params.getINT(kLongestLeg), route);
    } else {
        m.group.AttackUseIDS(kind, false, 0);
    }
}

int attackUpdate(Machine& m)
{
    if (!m.is(msg::kUpdate))
        return 1;
    pParamList& p = m.params;
    p.getINT(kTick) = countDown(p.getINT(kTick));
    const int32_t tick = p.getINT(kTick);
    const int32_t wayType = p.getINT(kWayType);
    bool bad = false;
    if (wayType == kAlongRoute) {
        pARRAY route = p.getARRAY(kRoute);
        // Route nodes are marked again each update for this group's lock type and nation; any bad
        // node forces a pass at once.
        bad = GameInterface::MarkBadNode(route, m.group.getLockType(), m.group.getNation(), false);
    }
    // Idle means some units have no orders before the tick has run out.
    const bool idle = m.group.getNO_ORDERS_UN() > 0 && tick > 0;
    // Nothing happens until the tick runs out, a bad node appears or units go idle.
    if (tick > 0 && !bad && !idle)
        return 1;
    // A full attack comes when the tick runs out, and an idle attack when units are idle; a bad
    // node alone gives no attack order.
    if (tick <= 0)
        giveAttackOrder(m, kFullAttack);
    else if (idle)
        giveAttackOrder(m, kIdleAttack);
    if (wayType != kAttackOnly)
        MovementPass(m, bad).run();
    // The countdown restarts from the wait after every pass.
    p.getINT(kTick) = p.getINT(kWait);
    return 1;
}

const StateRoute kAttackStates[] = {
    {state::kGlobal, attackGlobal},
    {state::kAttack, attackUpdate},
};

// Steps up to attaching the group; a group that cannot be attached gives 0.
Binding bindAttack(pParamList* list)
{
    pGroup group;
    // Without a readable Object group, the default Binding is returned.
    if (!Params(list).read(var::kObject, group))
        return Binding{};
    return beginBinding(group, {kind::kAttackZone, false, false, true, true});
}

void linkLive(pParamList& into, pParamList& from, const char* name, bool node)
{
    // A missing key adds nothing. Otherwise an entry of the matching kind is added and set to
    // refer to the caller's entry of the same name.
    if (!from.check(name))
        return;
    if (node)
        into.addNODE(name);
    else
        into.addINT(name);
    into.setREF(name, from.getVOID(name));
}

}  // namespace

WARLOOM_EXPORT int ACF_AttackZone00(pParamList* list)
{
    Binding binding = bindAttack(list);
    // A group already running this machine gives 1; any other outcome short of a fresh binding
    // gives 0.
    if (binding.outcome != Bound::Fresh)
        return binding.outcome == Bound::AlreadyRunning ? 1 : 0;
    // Wait is copied and the destination linked; no route is bound, so the way type is destination
    // or attack only.
    copyInt(binding.params, *list, kWait);
    linkLive(binding.params, *list, kDestination, true);
    return startMachine(binding.smartObject);
}

WARLOOM_EXPORT int ACF_AttackZone01(pParamList* list)
{
    Binding binding = bindAttack(list);
    if (binding.outcome != Bound::Fresh)
        return binding.outcome == Bound::AlreadyRunning ? 1 : 0;
    // Wait is linked rather than copied, the route is bound, and the delta and loop flag are
    // copied.
    linkLive(binding.params, *list, kWait, false);
    bindArray(binding.params, *list, kRoute);
    copyInt(binding.params, *list, kDestDelta);
    copyBool(binding.params, *list, kLoop);
    return startMachine(binding.smartObject);
}

WARLOOM_EXPORT int FSM_AttackZone_00(pSMARTOBJECT& so, _str& state, pMSG& message)
{
    // Messages are routed to attackGlobal or attackUpdate through kAttackStates.
    return dispatch(so, state, message, kAttackStates);
}
