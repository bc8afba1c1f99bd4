// Production 00 and 01: producers set up outside the plug-in. 00 builds what another party orders
// and hands the units over; 01 is a village that a nation buys, which then produces batch after batch
// for its owner's computer player.
#include "common/int_range.h"
#include "warloom/behaviours/conventions.h"
#include "warloom/core/helpers.h"
#include "warloom/core/script.h"

using namespace warloom;
using warloom::var::kBatch;
using warloom::var::kWaitTime;

namespace {

// Runs two producer machines that share their setup, production and collection states and differ
// only in idle and hand-over. Setup readies the batch group and the rally point, and records the
// producer's nation as owner. It also gives the producer, and the trader if there is one, the
// neutral mask. An order in idle produces the stored type and count, and new units gather in the
// batch until the producer has no orders and the batch is ready. Leaving the end state then hands
// the batch over: variant 00 takes its recipient from each order, while 01 starts only after a
// sale and reorders itself after every hand-over.
constexpr const char* kTrader = "gTrader";
constexpr const char* kOwner = "iVillageOwner";
constexpr const char* kUnitType = "iUnitType";
constexpr const char* kUnitCount = "iUnitNUM";
constexpr const char* kNewNation = "iNewNation";
constexpr const char* kNewOwnerNation = "iNewOwnerNation";
constexpr const char* kResource = "iResType";
constexpr const char* kPrice = "iPrice";
constexpr const char* kBuyer = "iNewOwner";

constexpr int32_t kNoNation = -1;
constexpr int32_t kNeutralMask = 255;

// The units go to a nation's computer player as an attack force.
void handToAttackers(pGroup& batch, int32_t nation)
{
    batch.setNMASK(GameInterface::GetNationMask(nation));
    GameInterface::AddTomahawksAttackers(batch, static_cast<uint8_t>(nation), true, 0, 0, 0);
}

// --- Shared states

int startUp(Machine& m)
{
    if (!m.is(msg::kEnter))
        return 1;
    pParamList& p = m.params;
    if (!p.check(kBatch))
        p.addGROUP(kBatch);
    setRallyPoint(m);
    // sell acts only while this still equals the producer's nation, so once a sale completes,
    // later set-owner messages are ignored.
    variable<int32_t>(p, kOwner) = m.group.getNation();
    if (p.check(kTrader))
        p.getGROUP(kTrader).setNMASK(kNeutralMask);
    m.group.setNMASK(kNeutralMask);
    m.changeTo(state::kIdle);
    return 1;
}

int beginProduction(Machine& m)
{
    if (!m.is(msg::kEnter))
        return 1;
    if (m.params.check(kUnitType) && m.params.check(kUnitCount)) {
        m.group.Produce(m.params.getINT(kUnitType), m.params.getINT(kUnitCount));
        m.changeTo(state::kProduce);
    } else {
        m.changeTo(state::kIdle);
    }
    return 1;
}

int collect(Machine& m)
{
    pGroup batch = m.params.getGROUP(kBatch);
    if (m.is(msg::kNewUnit)) {
        takeNewUnit(m, batch);
    } else if (m.is(msg::kUpdate)) {
        // The batch is handed over only when every producer unit is without orders and the batch
        // reports ready.
        if (m.group.getNO_ORDERS_UN() == m.group.getUN() && batch.getReady())
            m.changeTo(state::kEndProduction);
    }
    return 1;
}

// "MSG_UPDATE" of the hand-over: back to idle once the batch is ready; true when the message was that.
bool handOverUpdate(Machine& m)
{
    if (!m.is(msg::kUpdate))
        return false;
    if (m.params.getGROUP(kBatch).getReady())
        m.changeTo(state::kIdle);
    return true;
}

// --- 00: production to order

int orderWithParameters(Machine& m)
{
    if (!m.is(msg::kOrder))
        return 1;
    pParamList order = m.msg.getPARAMS();
    // An order needs a valid parameter list with a type, a count and at least one recipient field.
    // Anything else is ignored and the machine stays idle.
    if (!order.Valid() || !order.check(kUnitType) || !order.check(kUnitCount) ||
        (!order.check(kNewNation) && !order.check(kNewOwnerNation)))
        return 1;
    pParamList& p = m.params;
    variable<int32_t>(p, kUnitType) = order.getINT(kUnitType);
    variable<int32_t>(p, kUnitCount) = order.getINT(kUnitCount);
    variable<int32_t>(p, kNewNation) = order.check(kNewNation) ? order.getINT(kNewNation) : kNoNation;
    variable<int32_t>(p, kNewOwnerNation) = order.check(kNewOwnerNation) ? order.getINT(kNewOwnerNation) : kNoNation;
    m.changeTo(state::kBeginProduction);
    return 1;
}

int handOver00(Machine& m)
{
    if (handOverUpdate(m) || !m.is(msg::kExit))
        return 1;
    pGroup batch = m.params.getGROUP(kBatch);
    const int32_t newNation = m.params.getINT(kNewNation);
    const int32_t newOwner = m.params.getINT(kNewOwnerNation);
    // A new nation wins over a new owner: with iNewNation 3 and iNewOwnerNation 5, the units
    // simply change to nation 3.
    if (newNation != kNoNation)
        batch.setNation(newNation);
    else if (newOwner != kNoNation)
        handToAttackers(batch, newOwner);
    batch.RemAllUnits();
    return 1;
}

// --- 01: the village

// A buyer who can pay the price in one resource gets the village; production starts at once.
void sell(Machine& m)
{
    pParamList& p = m.params;
    const int32_t ownNation = m.group.getNation();
    if (p.getINT(kOwner) != ownNation)
        return;
    pParamList offer = m.msg.getPARAMS();
    pSMARTOBJECT sender = m.msg.getSender();
    // The buyer is iNewOwner from the message's parameters when present, otherwise the sender's
    // nation.
    const int32_t buyer = offer.Valid() && offer.check(kBuyer) ? offer.getINT(kBuyer)
                                                                : GameInterface::GetMsgSenderNation(sender);
    // Ownership passes before payment is checked and is taken back below when the buyer cannot
    // pay.
    p.getINT(kOwner) = buyer;
    if (buyer == kNoNation || !p.check(kResource) || !p.check(kPrice))
        return;
    const int32_t resource = p.getINT(kResource);
    const int32_t price = p.getINT(kPrice);
    // Example: with a price of 100 and a buyer holding 80 of that resource, the owner goes back to
    // the producer's nation and nothing is produced.
    if (GameInterface::GetResource(buyer, resource) < price) {
        p.getINT(kOwner) = ownNation;
        return;
    }
    // The price is negated in 64 bits and passed through int_range::saturate before being taken.
    // If the deduction fails, the sale stops with no mask change and no order.
    if (!GameInterface::AddRessource(buyer, resource, int_range::saturate(-int64_t{price})))
        return;
    m.group.setNMASK(GameInterface::GetNationMask(buyer));
    if (p.check(kTrader))
        p.getGROUP(kTrader).setNMASK(m.group.getNMASK());
    // The order this sends reaches saleThenOrder in idle and starts the first batch.
    m.sendSelf(msg::kOrder);
}

int saleThenOrder(Machine& m)
{
    if (m.is(msg::kSetOwner))
        sell(m);
    // Idle starts production on any order, whether it comes from sell or is the delayed one that
    // handOver01 sends.
    if (m.is(msg::kOrder))
        m.changeTo(state::kBeginProduction);
    return 1;
}

int handOver01(Machine& m)
{
    if (handOverUpdate(m) || !m.is(msg::kExit))
        return 1;
    pGroup batch = m.params.getGROUP(kBatch);
    handToAttackers(batch, m.params.getINT(kOwner));
    // Another order arrives after iWaitTime, so the village keeps producing batches for its owner.
    m.sendSelfLater(msg::kOrder, m.params.getINT(kWaitTime));
    return 1;
}

const StateRoute kProduce00[] = {
    {state::kGlobal, startUp},
    {state::kIdle, orderWithParameters},
    {state::kBeginProduction, beginProduction},
    {state::kProduce, collect},
    {state::kEndProduction, handOver00},
};

const StateRoute kProduce01[] = {
    {state::kGlobal, startUp},
    {state::kIdle, saleThenOrder},
    {state::kBeginProduction, beginProduction},
    {state::kProduce, collect},
    {state::kEndProduction, handOver01},
};

// Answers "MSG_IS_FREE" (free only when idle) before the state's routine; 1 for every known state.
template <std::size_t N>
int produce(pSMARTOBJECT& so, _str& state, pMSG& message, const StateRoute (&routes)[N])
{
    if (!prologue(so, state, message))
        return 0;
    const StateRoute* route = findRoute(routes, N, state.pchar());
    if (!route)
        return 0;
    // The route is looked up before the is-free answer, so a state missing from the table returns
    // 0 even for that query.
    if (!AnswerIsFree(message, std::strcmp(state.pchar(), state::kIdle) == 0)) {
        Machine m(so, message);
        route->routine(m);
    }
    return 1;
}

}  // namespace

WARLOOM_EXPORT int FSM_ProduseUnits_00(pSMARTOBJECT& so, _str& state, pMSG& message)
{
    return produce(so, state, message, kProduce00);
}

WARLOOM_EXPORT int FSM_ProduseUnits_01(pSMARTOBJECT& so, _str& state, pMSG& message)
{
    return produce(so, state, message, kProduce01);
}
