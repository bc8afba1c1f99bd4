// Production 02: a producer works for an owner nation on its own, producing its list again and again
// and handing every batch on in one of three ways; it keeps a guard group at full strength with
// support batches, follows a change of owner and can be switched off and on.
#include <initializer_list>

#include "warloom/behaviours/conventions.h"
#include "warloom/behaviours/engine_values.h"
#include "warloom/behaviours/guard.h"
#include "warloom/core/helpers.h"
#include "warloom/core/params.h"
#include "warloom/core/script.h"

using namespace warloom;
using warloom::var::kBatch;
using warloom::var::kRallyPoint;
using warloom::var::kWaitTime;

// Binds a producer to a self-repeating production cycle for an owner nation and runs it as a state
// machine. The three binders each write a hand-over command into the caller's list before binding,
// and binding then copies or links the caller's settings, starts the machine and may adopt a guard
// group. The cycle runs: an order in idle starts a batch from the list or from the support list,
// units collect in the batch, and leaving the end state hands them to the attackers, into a
// destination group, or to the guard. Every hand-over of an ordered batch schedules the next
// order. The entry point's own prologue frees an empty producer, follows an owner change, counts
// down the guard tick and postpones orders that arrive outside idle.
WARLOOM_EXPORT int AFC_ProduseUnits_02_local(pParamList* list);

namespace {

constexpr const char* kOwner = "iOwnerNat";
constexpr const char* kAppliedOwner = "iMyStartNat";
constexpr const char* kList = "arrTN";
constexpr const char* kActive = "g_bActive";
constexpr const char* kCommand = "iCommandID";
constexpr const char* kDestination = "g_gDestGroup";
constexpr const char* kGuardsZoneMode = "g_bGuardZone";
constexpr const char* kGuardParameter = "g_gGuard";
constexpr const char* kUpdateGuard = "UpdateGuard";
constexpr const char* kGuard = "gGuardGroup";
constexpr const char* kGuardList = "arrTN_GG";
constexpr const char* kSupportList = "arrTN_SGG";
constexpr const char* kBatchKind = "strPRODUCE_TYPE";
constexpr const char* kGuardTick = "GG_Tick";
constexpr const char* kStateCopy = "strSTATE";
constexpr const char* kWasActive = "bStartBStatus";

constexpr const char* kUnknown = "UNKNOWN";
constexpr const char* kOrdered = "ORDER";
constexpr const char* kSupport = "SUPPORT_GG";

// kCommand chooses the hand-over: 0 gives the batch to the owner's attackers, 1 moves it into the
// destination group at the end, and 2 moves units into the destination while the batch is still
// being produced.
enum Command : int32_t { kToAttackers = 0, kIntoDestination = 1, kWhenReady = 2 };

// The guard tick starts at 150 and is counted down once per entry call. The call that finds it at
// 0 resets it to 10 and, in idle, may mark the next batch as support, so the guard is checked on
// call 151 and then every eleventh call. A support batch sets the tick to 1000.
constexpr int32_t kReorderDelay = 1000;
constexpr int32_t kGuardTickStart = 150;
constexpr int32_t kGuardTickAgain = 10;
constexpr int32_t kGuardTickSupport = 1000;
// The bit of nation 7, added to the owner's mask once the owner has changed.
constexpr int32_t kOwnerChangeBit = 128;

int32_t maskOf(int32_t nation)
{
    return GameInterface::GetNationMask(nation);
}

// The owner's mask, with the mask of the owner last applied when that differs.
int32_t ownersMask(int32_t owner, int32_t applied)
{
    // Example: owner 3 with applied owner 2 gives maskOf(3) + maskOf(2); when both are 3, the
    // result is just maskOf(3).
    return maskOf(owner) + (applied != owner ? maskOf(applied) : 0);
}

bool named(pParamList& params, const char* name, const char* text)
{
    return params.getSTR(name).Equal(text);
}

// An INT or BOOL setting: the caller's own value is copied, a linked one followed live.
template <class Add>
void copyOrLink(pParamList& into, pParamList& from, const char* name, Add add)
{
    if (from.IsLocal(name))
        add(into, from, name);
    else
        into.setREF(name, from.getVOID(name));
}

// Puts a guard group on guard with the producer as the group it secures.
void startGuard(pGroup& guard, pGroup& producer, bool zoneMode)
{
    // The settings list lives only for the ACF_GuardZone00_local call and is deleted right after
    // it returns.
    pParamList settings;
    settings.CreateOBJ_PL();
    settings.addBOOL(var::kZoneMode) = zoneMode;
    settings.addINT(var::kGuardRadius) = kDefaultRadius;
    settings.addINT(var::kAddRadius) = kDefaultRadius;
    settings.addGROUP(var::kSecured);
    settings.setREF(var::kSecured, producer);
    ACF_GuardZone00_local(guard, settings);
    settings.DeleteOBJ_PL();
}

// A guard counts as running when a smart object is found under the group's name.
bool guarded(pGroup& group)
{
    return GameInterface::FindSObyName(group.getName()).Valid();
}

// --- The binder's guard group

void adoptGuard(pParamList& caller, pParamList& params, pGroup& producer)
{
    pGroup guard = caller.getGROUP(kGuardParameter);
    const bool zoneMode = caller.check(kGuardsZoneMode) && caller.getBOOL(kGuardsZoneMode);
    guard.setNMASK(ownersMask(params.getINT(kOwner), params.getINT(kAppliedOwner)));
    guard.ClearOrders();
    if (!guarded(guard))
        startGuard(guard, producer, zoneMode);
    pSMARTOBJECT guardMachine = GameInterface::FindSObyName(guard.getName());
    if (guardMachine.Valid()) {
        pParamList guardParams = guardMachine.getPARAMS();
        // An existing guard machine gets the caller's zone mode too, not only a newly started one.
        if (guardParams.check(var::kZoneMode))
            guardParams.getBOOL(var::kZoneMode) = zoneMode;
    }
    // With UpdateGuard set to false, the guard is started but not recorded, so checkGuard never
    // tops it up.
    if (caller.check(kUpdateGuard) && !caller.getBOOL(kUpdateGuard))
        return;
    params.addGROUP(kGuard);
    params.setREF(kGuard, guard);
    // The guard's make-up at adoption becomes the strength that checkGuard later compares against.
    pARRAY strength = params.addARRAY(kGuardList);
    guard.FillTN_array(strength);
}

void copySettings(pParamList& caller, pParamList& p, pGroup& producer)
{
    const auto addInt = [](pParamList& into, pParamList& from, const char* name) {
        into.getINT(name) = from.getINT(name);
    };
    p.addINT(kOwner);
    copyOrLink(p, caller, kOwner, addInt);
    // followOwner compares this against iOwnerNat on every call and re-applies the owner when they
    // differ.
    p.addINT(kAppliedOwner) = producer.getNation();
    if (caller.check(kRallyPoint)) {
        iNode rally = p.addNODE(kRallyPoint);
        rally.setX(caller.getNODE(kRallyPoint).getX());
        rally.setY(caller.getNODE(kRallyPoint).getY());
    }
    p.addINT(kWaitTime);
    copyOrLink(p, caller, kWaitTime, addInt);
    bindArray(p, caller, kList);
    // Production is on by default. A linked g_bActive lets the caller switch it off and on later.
    p.addBOOL(kActive) = true;
    if (caller.check(kActive))
        copyOrLink(p, caller, kActive, [](pParamList& into, pParamList& from, const char* name) {
            into.getBOOL(name) = from.getBOOL(name);
        });
    const int32_t command = caller.getINT(kCommand);
    p.addINT(kCommand) = command;
    // A destination group is bound only for the two commands that use one.
    if (command == kIntoDestination || command == kWhenReady)
        bindGroup(p, caller, kDestination);
    p.addBOOL(kGuardsZoneMode) = false;
    copyBool(p, caller, kGuardsZoneMode);
}

// --- The prologue

void followOwner(pParamList& p, pGroup& producer)
{
    // Example: applied owner 2, owner 3. The producer becomes nation 3 with mask maskOf(3) | 128,
    // can no longer be captured, and its guard and batch get that mask. The applied owner then
    // becomes 3, so later calls return here until the owner changes again.
    if (!p.check(kAppliedOwner) || !p.check(kOwner) || p.getINT(kAppliedOwner) == p.getINT(kOwner))
        return;
    const int32_t owner = p.getINT(kOwner);
    const int32_t mask = maskOf(owner) | kOwnerChangeBit;
    producer.setNation(owner);
    producer.setNMASK(mask);
    producer.setCapturability(false);
    for (const char* group : {kGuard, kBatch})
        if (p.check(group))
            p.getGROUP(group).setNMASK(mask);
    p.getINT(kAppliedOwner) = owner;
}

void countGuardTick(pParamList& p, const char* state)
{
    if (!p.check(kGuardTick))
        return;
    int32_t& tick = p.getINT(kGuardTick);
    if (tick > 0) {
        --tick;
        return;
    }
    tick = kGuardTickAgain;
    // An ordered batch that is waiting keeps its kind, so a tick in idle never turns it into a
    // support batch.
    if (std::strcmp(state, state::kIdle) == 0 && !named(p, kBatchKind, kOrdered))
        p.getSTR(kBatchKind) = kSupport;
}

// --- States

int produceGlobal(Machine& m)
{
    if (!m.is(msg::kEnter))
        return 1;
    pParamList& p = m.params;
    p.addGROUP(kBatch);
    setRallyPoint(m);
    m.group.setNMASK(ownersMask(p.getINT(kOwner), p.getINT(kAppliedOwner)));
    p.addSTR(kBatchKind) = kUnknown;
    p.addINT(kGuardTick) = kGuardTickStart;
    p.addSTR(kStateCopy) = state::kGlobal;
    // produceIdle compares the current iActive flag against this saved value to detect a
    // switch-on.
    p.addBOOL(kWasActive) = p.getBOOL(kActive);
    m.changeTo(state::kIdle);
    // The first order arrives after the delay and starts the cycle.
    m.sendSelfLater(msg::kOrder, kReorderDelay);
    return 1;
}

// A guard found short of its strength starts a support batch of exactly what it lacks.
void checkGuard(Machine& m)
{
    pParamList& p = m.params;
    if (!named(p, kBatchKind, kSupport) || !p.check(kGuardList) || !p.check(kGuard))
        return;
    pGroup guard = p.getGROUP(kGuard);
    // A guard that is also the destination group is not topped up here.
    if (p.check(kDestination) && std::strcmp(p.getGROUP(kDestination).getName(), guard.getName()) == 0)
        return;
    pARRAY strength = p.getARRAY(kGuardList);
    // Example: if the counts summed from the strength list come to 6 and the guard has 4 units, a
    // support batch is built; while they match, nothing happens.
    if (SumPairCounts(strength) == guard.getUN())
        return;
    p.getINT(kGuardTick) = kGuardTickSupport;
    pARRAY missing = variable<pARRAY>(p, kSupportList);
    guard.FillDIFF_TN_array(strength, missing, m.group.getUN());
    m.changeTo(state::kBeginProduction);
}

int produceIdle(Machine& m)
{
    pParamList& p = m.params;
    checkGuard(m);
    if (m.is(msg::kOrder)) {
        // While switched off, the order is sent again after the delay, so the cycle is not lost.
        if (!p.getBOOL(kActive)) {
            m.sendSelfLater(msg::kOrder, kReorderDelay);
            return 1;
        }
        p.getSTR(kBatchKind) = kOrdered;
        m.changeTo(state::kBeginProduction);
    }
    // Each switch-on adds an order; with the one every hand-over sends, it keeps going round.
    if (!p.getBOOL(kWasActive) && p.getBOOL(kActive))
        m.sendSelfLater(msg::kOrder, kReorderDelay);
    p.getBOOL(kWasActive) = p.getBOOL(kActive);
    return 1;
}

int produceBegin(Machine& m)
{
    if (!m.is(msg::kEnter))
        return 1;
    // The list holds type and count pairs. For example, [a, 5, b, 3] gives Produce(a, 5) and
    // Produce(b, 3), and an odd last entry is skipped.
    pARRAY pairs = m.params.getARRAY(named(m.params, kBatchKind, kSupport) ? kSupportList : kList);
    for (int32_t i = 0; i + 1 < pairs.getSIZE(); i += 2)
        m.group.Produce(pairs.getINT(i), pairs.getINT(i + 1));
    m.changeTo(state::kProduce);
    return 1;
}

bool batchFinished(Machine& m, pGroup& batch, int32_t command, bool support)
{
    pParamList& p = m.params;
    // A producer with no units left ends the batch at once.
    if (m.group.getUN() == 0)
        return true;
    const bool producerIdle = m.group.getNO_ORDERS_UN() == m.group.getUN();
    if (producerIdle && batch.getReady() &&
        (command == kToAttackers || command == kIntoDestination || (command == kWhenReady && support)))
        return true;
    // For command 2, the units already moved to the destination as they got ready, so the batch
    // ends when it is empty and the destination is ready.
    return !support && producerIdle && batch.getUN() == 0 && p.check(kDestination) &&
           p.getGROUP(kDestination).getReady() && command == kWhenReady;
}

int produceCollect(Machine& m)
{
    pParamList& p = m.params;
    const int32_t command = p.getINT(kCommand);
    pGroup batch = p.getGROUP(kBatch);
    if (m.is(msg::kNewUnit) && takeNewUnit(m, batch)) {
        batch.DeleteItemDrops();
        // Batch units get the AI guard flag except under command 2, whose units leave for the
        // destination early.
        batch.setAIGuard(command != kWhenReady ? 1 : 0);
    } else if (m.is(msg::kUpdate)) {
        const bool support = named(p, kBatchKind, kSupport);
        if (!support && command == kWhenReady && p.check(kDestination)) {
            pGroup destination = p.getGROUP(kDestination);
            // Under command 2, ready units move into the destination on every update, with -1
            // passed as the count.
            batch.RemNReadyUnitsToGroup(destination, -1);
        }
        if (batchFinished(m, batch, command, support))
            m.changeTo(state::kEndProduction);
    }
    return 1;
}

// A support batch joins the guard group; a guard that had been wiped out goes on guard again.
void handOverSupport(Machine& m, pGroup& batch)
{
    pParamList& p = m.params;
    p.getSTR(kBatchKind) = kUnknown;
    p.getINT(kGuardTick) = kGuardTickStart;
    pGroup guard = p.getGROUP(kGuard);
    // The guard's emptiness is taken before the move, since moving the batch would hide it.
    const bool wasEmpty = guard.getUN() < 1;
    batch.RemNUnitsToGroup(guard, batch.getUN());
    guard.setNMASK(ownersMask(p.getINT(kAppliedOwner), p.getINT(kOwner)));
    if (!wasEmpty)
        return;
    guard.ClearOrders();
    if (!guarded(guard))
        startGuard(guard, m.group, p.getBOOL(kGuardsZoneMode));
}

void handOverOrder(Machine& m, pGroup& batch)
{
    pParamList& p = m.params;
    if (p.check(kCommand)) {
        const int32_t command = p.getINT(kCommand);
        // Command 2 needs nothing here, because its units went to the destination during
        // production.
        if (command == kToAttackers)
            GameInterface::AddTomahawksAttackers(batch, static_cast<uint8_t>(p.getINT(kOwner)), true, 0, 0, 0);
        if (command == kIntoDestination && p.check(kDestination)) {
            pGroup destination = p.getGROUP(kDestination);
            batch.RemNUnitsToGroup(destination, -1);
        }
    }
    // The kind is reset and the next order is scheduled after iWaitTime; this is the order that
    // keeps the cycle going.
    p.getSTR(kBatchKind) = kUnknown;
    m.sendSelfLater(msg::kOrder, p.getINT(kWaitTime));
}

int produceEnd(Machine& m)
{
    pGroup batch = m.params.getGROUP(kBatch);
    if (m.is(msg::kUpdate)) {
        if (batch.getReady())
            m.changeTo(state::kIdle);
    } else if (m.is(msg::kExit)) {
        batch.DeleteItemDrops();
        if (named(m.params, kBatchKind, kSupport))
            handOverSupport(m, batch);
        else
            handOverOrder(m, batch);
    }
    return 1;
}

const StateRoute kProduceStates[] = {
    {state::kGlobal, produceGlobal},
    {state::kIdle, produceIdle},
    {state::kBeginProduction, produceBegin},
    {state::kProduce, produceCollect},
    {state::kEndProduction, produceEnd},
};

bool handingOver(const char* state)
{
    return std::strcmp(state, state::kProduce) == 0 || std::strcmp(state, state::kEndProduction) == 0;
}

// A null or invalid list fails. Otherwise the command is written into the caller's own list before
// binding.
int binder(pParamList* list, int32_t command)
{
    if (!list || !list->Valid())
        return 0;
    list->addINT(kCommand) = command;
    return AFC_ProduseUnits_02_local(list);
}

}  // namespace

WARLOOM_EXPORT int AFC_ProduseUnits_02_local(pParamList* list)
{
    pGroup producer;
    // The owner, the list, the wait time and the command must all be present, or nothing is bound.
    if (!Params(list).read(var::kObject, producer) || !Params(list).has(kOwner, kList, kWaitTime, kCommand))
        return 0;
    Binding binding = beginBinding(producer, {kind::kProduce02, false, true, false, false});
    if (binding.outcome != Bound::Fresh)
        return binding.outcome == Bound::AlreadyRunning ? 1 : 0;
    copySettings(*list, binding.params, producer);
    startMachine(binding.smartObject);
    if (list->check(kGuardParameter))
        adoptGuard(*list, binding.params, producer);
    return 1;
}

WARLOOM_EXPORT int ACF_ProduseUnits_02(pParamList* list)
{
    return binder(list, kToAttackers);
}

WARLOOM_EXPORT int ACF_ProduseUnits_03(pParamList* list)
{
    return binder(list, kIntoDestination);
}

WARLOOM_EXPORT int ACF_ProduseUnits_04(pParamList* list)
{
    return binder(list, kWhenReady);
}

// Its own prologue: an empty producer ends the machine only outside production and hand-over.
WARLOOM_EXPORT int FSM_ProduseUnits_02(pSMARTOBJECT& so, _str& state, pMSG& message)
{
    if (!callUsable(so, state, message))
        return 0;
    Machine m(so, message);
    if (!m.group.Valid())
        return 0;
    // An empty producer outside production and hand-over frees its group, clears its parameters
    // and ends the machine with 0.
    if (!handingOver(state.pchar()) && m.group.getUN() == 0) {
        GameInterface::FreeSO_pVAR(m.group);
        m.params.CLEAR();
        return 0;
    }
    followOwner(m.params, m.group);
    if (m.params.check(kStateCopy))
        m.params.getSTR(kStateCopy) = state.pchar();
    countGuardTick(m.params, state.pchar());
    // Only idle turns an order into production, so an order that arrives elsewhere is re-sent
    // after the delay.
    if (m.is(msg::kOrder) && std::strcmp(state.pchar(), state::kIdle) != 0) {
        m.sendSelfLater(msg::kOrder, kReorderDelay);  // postponed, not lost
        return 1;
    }
    return runState(so, state, message, kProduceStates);
}
