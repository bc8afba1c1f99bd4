// Saboteur: a group travels in legs to an enemy map area, fights what threatens it on the way, and
// near the area's centre attacks every enemy within a radius until none is left; then it forgets the
// area. With free hunting it picks the weakest enemy area itself while idle.
#include "warloom/behaviours/conventions.h"
#include "warloom/behaviours/engine_values.h"
#include "warloom/core/helpers.h"
#include "warloom/core/params.h"
#include "warloom/core/script.h"

using namespace warloom;
using warloom::collect::kAllUnits;

namespace {

// Keys into the smart object's parameter list. AREAID holds the target area, and kNoArea means
// none. curAREAID records the area a clearing began on, so a later change of target can be
// noticed.
constexpr const char* kArea = "AREAID";
constexpr const char* kFreeHunt = "FREE_HUNT";
constexpr const char* kHuntWait = "HUNT_WAIT";
constexpr const char* kTicks = "l_itick";
constexpr const char* kCellX = "l_x";
constexpr const char* kCellY = "l_y";
constexpr const char* kClearRadius = "l_R";
constexpr const char* kLegEnd = "l_LocalDestNode";
constexpr const char* kTicker = "l_ticker";
constexpr const char* kClearedArea = "curAREAID";

constexpr int32_t kNoArea = -1;
constexpr int32_t kHuntWaitStart = 20;
// Updates between re-plans while planning. The same kTicks entry also delays the first leg check
// while moving.
constexpr int32_t kPlanTicks = 10;
constexpr int32_t kMoveTicks = 3;
constexpr int32_t kArrivedToPlan = 600;
// This is below kArrivedToPlan, so a group that stops moving at 500 is already inside planning's
// 600 and is judged arrived instead of being sent off again.
constexpr int32_t kArrivedToMove = 500;
constexpr int32_t kNextLeg = 200;
constexpr int32_t kClearingReach = 1500;
constexpr int32_t kLegSteps = 5;
constexpr int32_t kAttackRenewal = 7;
constexpr int32_t kCellSize = 64;

// The names a routine works with, passed in by the state machine.
struct PlanNames {
    const char* area;
    const char* moveState;
    const char* attackState;
    const char* clearState;
};

struct CellNames {
    const char* x;
    const char* y;
    const char* backState;
};

struct ClearNames {
    const char* x;
    const char* y;
    const char* radius;
    const char* area;
    const char* backState;
};

// Radii by the group's size.
struct Radii {
    // Integer division makes each radius grow in steps. For example, 120 units give nearR
    // 2*50+400=500, farR 2*100+1000=1200, reachR 2*100+600=800 and fightR 1*100+1000=1100.
    explicit Radii(int32_t units)
        : nearR(units / 50 * 50 + 400), farR(units / 50 * 100 + 1000), reachR(units / 50 * 100 + 600),
          fightR(units / 100 * 100 + 1000)
    {
    }
    int32_t nearR, farR, reachR, fightR;
};

// For example, cell 3 maps to 3*64+32 = 224, the middle of that cell.
int32_t cellCentre(int32_t cell)
{
    return cell * kCellSize + kCellSize / 2;
}

int32_t distanceToCell(Machine& m, int32_t cellX, int32_t cellY)
{
    return GameInterface::NORMA(m.group.getXc(), cellCentre(cellX), m.group.getYc(), cellCentre(cellY));
}

bool canAttackAround(Machine& m, int32_t radius)
{
    return m.group.getAttackPossibility(m.group.getXc(), m.group.getYc(), radius);
}

// --- Planning

enum class Verdict { Empty, Attack, Move, Terminate };

// The checks run in a fixed order. Being under attack wins before any target is read. A missing
// target, or an area with no coordinates, gives Empty. Near the area with enemies within farR
// gives Terminate. Otherwise enemies within nearR give Attack, and distance gives Move. x and y
// receive the area's cell coordinates, which the moving and clearing states later turn into
// centres.
Verdict judge(Machine& m, const PlanNames& names, int32_t& x, int32_t& y)
{
    pParamList& p = m.params;
    if (m.group.getUnderAttack())
        return Verdict::Attack;
    if (!p.check(names.area) || p.getINT(names.area) == kNoArea)
        return Verdict::Empty;
    x = GameInterface::GetAreaX(p.getINT(names.area), 0);
    y = GameInterface::GetAreaY(p.getINT(names.area), 0);
    if (x == -1 || y == -1)
        return Verdict::Empty;
    const Radii radii(m.group.getUN());
    const int32_t far = m.group.getEnemyAround_UN(radii.farR);
    const int32_t near = m.group.getEnemyAround_UN(radii.nearR);
    const int32_t distance = distanceToCell(m, x, y);
    if (distance <= kArrivedToPlan && far > 0)
        return Verdict::Terminate;
    if (near > 0)
        return Verdict::Attack;
    if (distance > kArrivedToPlan)
        return Verdict::Move;
    p.getINT(names.area) = kNoArea;  // arrived, and nothing around: the area is done
    return Verdict::Empty;
}

// Restarts the re-plan countdown, then acts on the verdict. Attack and Terminate change state only
// if the engine reports an attack is possible within reachR or kClearingReach; otherwise the
// machine stays in planning and tries again later. Empty leads to idle only once the area is
// kNoArea.
void plan(Machine& m, const PlanNames& names)
{
    pParamList& p = m.params;
    variable<int32_t>(p, kTicks) = kPlanTicks;
    int32_t x = -1;
    int32_t y = -1;
    const Verdict verdict = judge(m, names, x, y);
    if (verdict == Verdict::Move || verdict == Verdict::Terminate) {
        variable<int32_t>(p, kCellX) = x;
        variable<int32_t>(p, kCellY) = y;
    }
    if (verdict == Verdict::Move) {
        m.changeTo(names.moveState);
    } else if (verdict == Verdict::Attack) {
        if (canAttackAround(m, Radii(m.group.getUN()).reachR))
            m.changeTo(names.attackState);
    } else if (verdict == Verdict::Terminate) {
        if (canAttackAround(m, kClearingReach)) {
            // An existing radius is kept, so a value already stored is not replaced by
            // kClearingReach.
            if (!p.check(kClearRadius))
                p.addINT(kClearRadius) = kClearingReach;
            m.changeTo(names.clearState);
        }
    } else if (p.getINT(names.area) == kNoArea) {
        m.changeTo(state::kGlobal);
    }
}

// Re-plans on entry, once the countdown reaches zero, and on every update while the group is under
// attack or still has a target. Both checks can send kEnter in the same update.
int planning(Machine& m, const PlanNames& names)
{
    if (m.is(msg::kEnter)) {
        plan(m, names);
    } else if (m.is(msg::kUpdate)) {
        int32_t& ticks = m.params.getINT(kTicks);
        if (ticks != 0)
            --ticks;
        else
            m.sendSelf(msg::kEnter);
        if (m.group.getUnderAttack() || m.params.getINT(names.area) != kNoArea)
            m.sendSelf(msg::kEnter);
    }
    return 1;
}

// --- Moving in legs

void moveUpdate(Machine& m, const CellNames& names)
{
    pParamList& p = m.params;
    const int32_t x = p.getINT(names.x);
    const int32_t y = p.getINT(names.y);
    // Arrival hands control back to planning, which then clears or forgets the area.
    if (distanceToCell(m, x, y) <= kArrivedToMove) {
        m.changeTo(names.backState);
        return;
    }
    iNode legEnd = p.getNODE(kLegEnd);
    int32_t& ticks = p.getINT(kTicks);
    // The next leg is sent only when some units have no orders, the tick delay has run out, and
    // the centre is within kNextLeg of the current leg's end. Returning here skips the threat
    // check for this update.
    if (m.group.getNO_ORDERS_UN() > 0 && ticks == 0 &&
        GameInterface::NORMA(m.group.getXc(), legEnd.getX(), m.group.getYc(), legEnd.getY()) <= kNextLeg) {
        m.sendSelf(msg::kSend);
        return;
    }
    if (ticks > 0)
        --ticks;
    const Radii radii(m.group.getUN());
    // A threat counts only if an attack is possible within reachR. Otherwise the group keeps
    // travelling.
    if ((m.group.getUnderAttack() || m.group.getEnemyAround_UN(radii.nearR) > 0) && canAttackAround(m, radii.reachR)) {
        m.changeTo(names.backState);
        return;
    }
    const int32_t area = p.getINT(kArea);
    // A target changed by retarget no longer matches the stored cell, so planning is entered to
    // take up the new one.
    if (GameInterface::GetAreaX(area, 0) != x || GameInterface::GetAreaY(area, 0) != y)
        m.changeTo(names.backState);
}

int moving(Machine& m, const CellNames& names)
{
    const bool hasUnits = m.group.Valid() && m.group.getUN() > 0;
    if (m.is(msg::kEnter)) {
        if (!hasUnits) {
            m.changeTo(names.backState);
            return 1;
        }
        variable<int32_t>(m.params, kTicks) = kMoveTicks;
        // Units do not look for enemies on their own while travelling. Threats are handled by
        // going back to planning, and kExit switches searching on again.
        m.group.setSearchEnemy(false);
        m.sendSelf(msg::kSend);
    } else if (m.is(msg::kSend)) {
        if (!m.params.check(names.x) || !m.params.check(names.y)) {
            m.changeTo(names.backState);
            return 1;
        }
        // The leg-end entry is created if missing and given to SendSmartly with the target cell
        // and kLegSteps. moveUpdate measures the group's centre against this node.
        iNode legEnd = variable<iNode>(m.params, kLegEnd);
        m.group.SendSmartly(m.params.getINT(names.x), m.params.getINT(names.y), kLegSteps, legEnd);
    } else if (m.is(msg::kUpdate)) {
        moveUpdate(m, names);
    } else if (m.is(msg::kExit) && hasUnits) {
        m.group.setSearchEnemy(true);
    }
    return 1;
}

// --- Fighting on the way

int fighting(Machine& m, const char* backState)
{
    // The attack order is renewed once every kAttackRenewal updates, when the ticker is 0. Only
    // then does the routine check whether the group is empty or no enemy is left within fightR.
    const bool hasUnits = m.group.Valid() && m.group.getUN() > 0;
    if (m.is(msg::kEnter)) {
        if (!hasUnits) {
            // With no units, the state leaves at once through its own exit message.
            m.sendSelf(msg::kExit);
            return 1;
        }
        m.group.setSearchEnemy(true);
        variable<int32_t>(m.params, kTicker) = 0;
    } else if (m.is(msg::kUpdate)) {
        int32_t& ticker = m.params.getINT(kTicker);
        if (ticker == 0) {
            m.group.AttackUseIDS(kFullAttack, false, 0);
            if (m.group.getUN() == 0 || m.group.getEnemyAround_UN(Radii(m.group.getUN()).fightR) <= 0) {
                m.changeTo(backState);
                return 1;
            }
        }
        ticker = (ticker + 1) % kAttackRenewal;
    } else if (m.is(msg::kExit) && hasUnits) {
        m.group.setSearchEnemy(false);
        // Clearing the flag keeps judge from choosing Attack again as soon as planning is
        // re-entered.
        m.group.setUnderAttack(false);
    }
    return 1;
}

// --- Clearing the area

int clearing(Machine& m, const ClearNames& names)
{
    pParamList& p = m.params;
    // Makes sure the enemy-group entry exists before any handler below works with enemyGroup.
    variable<pGroup>(p, var::kEnemyGroup);
    const int32_t x = cellCentre(p.getINT(names.x));
    const int32_t y = cellCentre(p.getINT(names.y));
    const int32_t r = p.getINT(names.radius);
    if (m.is(msg::kEnter)) {
        engageEnter(m, true);
        // The area being cleared is remembered, so the update can notice a new target.
        variable<int32_t>(p, kClearedArea) = p.getINT(names.area);
    } else if (m.is(msg::kCreateEnemies)) {
        // Collects enemies of the group's nation within the clear radius of the cell centre into
        // the enemy group.
        enemyGroup(m).AddEnemyUnitsInZone(m.group.getNation(), x, y, r, false);
        engageAfterFill(m);
    } else if (m.is(msg::kAttackEnemies)) {
        engageAttack(m);
    } else if (m.is(msg::kUpdate)) {
        if (p.getINT(names.area) != p.getINT(kClearedArea)) {
            m.changeTo(names.backState);
            return 1;
        }
        const int32_t inside = CountUnitsInCircle(m.group.getNMASK(), x, y, r, 0, kAllUnits);
        // The second count uses the radius widened by 2. The state ends when both counts are zero,
        // or when no attack is possible there any more.
        const int32_t around = CountUnitsInCircle(m.group.getNMASK(), x, y, r, 2, kAllUnits);
        if (inside + around == 0 || !m.group.getAttackPossibility(x, y, r))
            m.changeTo(names.backState);
        else if (engagementStale(m, inside, around))
            m.sendSelf(msg::kCreateEnemies);
    } else if (m.is(msg::kExit)) {
        engageExit(m);
        // With no target left, planning goes on to the idle state.
        p.getINT(names.area) = kNoArea;
    }
    return 1;
}

// --- The machine

// A pick due on "MSG_EXIT" waits for the next idle call: the state is left because a target was just
// given (by a script, or by the machine itself), and picking now would throw that target away.
void huntNowAndThen(Machine& m)
{
    // Called on every message the idle state receives, so HUNT_WAIT counts calls, not only
    // updates. A zero wait met on kExit stays zero, so the next idle call picks.
    pParamList& p = m.params;
    if (!p.check(kFreeHunt) || !p.getBOOL(kFreeHunt))
        return;
    if (!p.check(kHuntWait))
        p.addINT(kHuntWait) = kHuntWaitStart;
    int32_t& wait = p.getINT(kHuntWait);
    if (wait > 0) {
        --wait;
        return;
    }
    if (m.is(msg::kExit))
        return;
    // PickTargetArea only writes over kNoArea, so the old target is dropped first. If no area is
    // found, the target stays kNoArea and the next try is again kHuntWaitStart calls away.
    p.getINT(kArea) = kNoArea;
    PickTargetArea(m.so, kArea);
    p.getINT(kHuntWait) = kHuntWaitStart;
}

int saboteurIdle(Machine& m)
{
    // Leaves idle once a target is set, whether by a script, by retarget, or by huntNowAndThen
    // earlier in the same call.
    if (m.is(msg::kUpdate) && m.params.getINT(kArea) != kNoArea)
        m.changeTo(state::kNewStep);
    return 1;
}

int saboteurPlan(Machine& m)
{
    return planning(m, PlanNames{kArea, state::kMove, state::kAttack, state::kTerminate});
}

int saboteurMove(Machine& m)
{
    return moving(m, CellNames{kCellX, kCellY, state::kNewStep});
}

int saboteurFight(Machine& m)
{
    return fighting(m, state::kNewStep);
}

int saboteurClear(Machine& m)
{
    return clearing(m, ClearNames{kCellX, kCellY, kClearRadius, kArea, state::kNewStep});
}

// Maps each state name to its routine for runRoutine; kGlobal is the idle state.
const StateRoute kSaboteurStates[] = {
    {state::kGlobal, saboteurIdle},
    {state::kNewStep, saboteurPlan},
    {state::kMove, saboteurMove},
    {state::kAttack, saboteurFight},
    {state::kTerminate, saboteurClear},
};

// A new target for a saboteur already running: "AREAID" from the caller, or none; a new target is
// planned at once. "FREE_HUNT" stays as it was.
int retarget(pSMARTOBJECT running, pParamList& caller)
{
    if (!running.Valid())
        return 0;
    pParamList params = running.getPARAMS();
    if (!params.Valid())
        return 0;
    // The target is cleared first, so a caller without AREAID leaves the running machine with no
    // target and its state unchanged.
    params.getINT(kArea) = kNoArea;
    if (caller.check(kArea)) {
        params.getINT(kArea) = caller.getINT(kArea);
        // The machine is moved to planning, where the new target is judged.
        running.next_STATE(state::kNewStep);
        running.FSC(true);
    }
    return 1;
}

}  // namespace

WARLOOM_EXPORT int ACF_SABOTEUR(pParamList* list)
{
    pGroup group;
    if (!Params(list).read(var::kObject, group))
        return 0;
    // A group already run by a saboteur is retargeted instead of restarted. Otherwise any
    // behaviour holding the group is released, and a fresh smart object is set up.
    if (GameInterface::CheckObjectFSM(group.getName(), kind::kSaboteur))
        return retarget(GameInterface::FindSObyName(group.getName()), *list);
    GameInterface::FreeSO_pVAR(group);
    pSMARTOBJECT so = GameInterface::GET_SO(kind::kSaboteur);
    if (!so.Valid())
        return 0;
    pParamList params = so.getPARAMS();
    if (!params.Valid())
        return 0;
    params.CLEAR();
    so.setOBJ(group.getName());
    // Defaults are added before copyInt and copyBool take the caller's values.
    params.addINT(kArea) = kNoArea;
    copyInt(params, *list, kArea);
    params.addBOOL(kFreeHunt) = false;
    copyBool(params, *list, kFreeHunt);
    return startMachine(so);
}

WARLOOM_EXPORT int FSM_SABOTEUR(pSMARTOBJECT& so, _str& state, pMSG& message)
{
    if (!prologue(so, state, message))
        return 0;
    Machine m(so, message);
    if (!m.group.Valid() || !m.params.Valid())
        return 0;
    // Free hunting is tried only in the idle state. In every other state, newly joined units send
    // the machine back to planning.
    const bool idle = std::strcmp(state.pchar(), state::kGlobal) == 0;
    if (idle)
        huntNowAndThen(m);
    else if (m.group.getNew_UN(true) > 0)
        m.changeTo(state::kNewStep);  // units joined: plan anew
    runRoutine(m, state.pchar(), kSaboteurStates);
    return 1;
}
