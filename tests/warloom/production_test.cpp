// Production machines 00 and 01 (set up by the engine) and 02 (through its binders), with the engine
// ticking and producing.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/warloom/plugin_fixture.h"

namespace {

class ProductionTest : public PluginTest {
protected:
    // A producer of one building of nation 3 at the origin, with a rally point nearby.
    void SetUp() override
    {
        PluginTest::SetUp();
        producer = world.addGroup("Barracks", {world.addUnit({50, 3, 0, 0})});
        rally = world.addNode(200, 0, 50);
    }
    // A smart object of kind 00 or 01 set up as the engine does, with preset variables, started.
    pSMARTOBJECT presetMachine(const std::string& kind, const std::function<void(pParamList&)>& preset)
    {
        pSMARTOBJECT so(world.createSmartObject(kind));
        so.setOBJ("Barracks");
        pParamList params = so.getPARAMS();
        params.addNODE("nRallyPoint");
        params.setREF("nRallyPoint", iNode(rally));
        preset(params);
        so.setSTATE("ST_GLOBAL");
        world.send(so.id(), "MSG_ENTER");
        return so;
    }
    bool askFree(const pSMARTOBJECT& so)
    {
        pParamList question = world.newList();
        question.addBOOL("bFREE") = false;
        EXPECT_EQ(world.send(so.id(), "MSG_IS_FREE", question.id()), 1);
        return question.getBOOL("bFREE");
    }
    int32_t order(const pSMARTOBJECT& so, const std::vector<std::pair<const char*, int32_t>>& values)
    {
        pParamList list = world.newList();
        for (const auto& [name, value] : values)
            list.addINT(name) = value;
        return world.send(so.id(), "MSG_ORDER", list.id());
    }
    std::vector<int32_t> unitsOfType(int32_t type) const
    {
        std::vector<int32_t> found;
        world.units().forEach([&](int32_t gid, const sim::Unit& unit) {
            if (unit.type == type)
                found.push_back(gid);
        });
        return found;
    }
    int32_t producer = -1, rally = -1;
};

TEST_F(ProductionTest, OrderedBatchIsBuiltCollectedAndHandedToTheNewNation)
{
    pSMARTOBJECT so = presetMachine("FSM_PRODUCE_00", [](pParamList&) {});
    EXPECT_EQ(stateOf(so), "ST_IDLE");
    EXPECT_EQ(so.getPARAMS().getINT("iVillageOwner"), 3);
    EXPECT_EQ(world.unit(members(producer)[0])->nationMask, 255);
    EXPECT_TRUE(askFree(so));
    EXPECT_TRUE(world.unitSet(producer)->hasRallyPoint);
    EXPECT_EQ((std::vector<int32_t>{world.unitSet(producer)->rallyX, world.unitSet(producer)->rallyY}),
              (std::vector<int32_t>{200, 0}));

    using Order = std::vector<std::pair<const char*, int32_t>>;
    for (const Order& incomplete : {Order{{"iUnitType", 7}, {"iUnitNUM", 2}}, Order{{"iUnitNUM", 2}, {"iNewNation", 5}},
                                    Order{{"iUnitType", 7}, {"iNewNation", 5}}}) {
        EXPECT_EQ(order(so, incomplete), 1);
        EXPECT_EQ(stateOf(so), "ST_IDLE") << "an order without a type, a count or a receiving nation is ignored";
    }
    order(so, {{"iUnitType", 7}, {"iUnitNUM", 2}, {"iNewNation", 5}, {"iNewOwnerNation", 6}});
    EXPECT_EQ(stateOf(so), "ST_PRODUCE");
    EXPECT_TRUE(world.journal.contains("Barracks.Produce(7, 2)"));
    EXPECT_FALSE(askFree(so));
    order(so, {{"iUnitType", 8}, {"iUnitNUM", 9}, {"iNewNation", 1}});  // lost, not queued
    world.send(so.id(), "MSG_NEW_UNIT", world.newList().id());  // names no unit: nothing joins

    EXPECT_EQ(tickUntil(so, "ST_IDLE"), (std::vector<std::string>{"ST_PRODUCE", "ST_END_PR", "ST_IDLE"}));
    const auto made = unitsOfType(7);
    ASSERT_EQ(made.size(), 2u);
    for (int32_t gid : made)
        EXPECT_EQ(world.unit(gid)->nation, 5) << "handed over by nation only";
    EXPECT_EQ(world.unit(members(producer)[0])->nation, 3);
    EXPECT_TRUE(world.attackForces.empty());
    EXPECT_TRUE(members(so.getPARAMS().getGROUP("gGroup").id()).empty());
    EXPECT_TRUE(unitsOfType(8).empty());
    EXPECT_EQ(world.unhandled, std::vector<std::string>{});
}

TEST_F(ProductionTest, WithoutANewNationTheBatchGoesToTheOwnersAttackers)
{
    pSMARTOBJECT so = presetMachine("FSM_PRODUCE_00", [](pParamList&) {});
    order(so, {{"iUnitType", 7}, {"iUnitNUM", 1}, {"iNewOwnerNation", 6}});
    tickUntil(so, "ST_END_PR");
    EXPECT_EQ(world.unitSet(so.getPARAMS().getGROUP("gGroup").id())->nationMask, 255)
        << "the batch takes the producer's mask";
    tickUntil(so, "ST_IDLE");
    ASSERT_EQ(world.attackForces.size(), 1u);
    EXPECT_EQ(world.attackForces[0].nation, 6);
    const auto handed = world.journal.matching("AddTomahawksAttackers(");
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_NE(handed[0].find(", 6, true, 0, 0, 0)"), std::string::npos) << handed[0];
    EXPECT_EQ(world.unit(unitsOfType(7)[0])->nationMask, 1 << 6);
}

// Nation 0 is a nation like any other; only -1 names none, even when a script passes it.
TEST_F(ProductionTest, OnlyMinusOneNamesNoNation)
{
    struct Case {
        const char* what;
        int32_t type, newNation, newOwner;
        int32_t expectNation;
        std::size_t attackForces;
    };
    pSMARTOBJECT so = presetMachine("FSM_PRODUCE_00", [](pParamList&) {});
    const std::vector<Case> cases = {
        {"nation 0 receives the batch", 7, 0, -1, 0, 0},
        {"an explicit -1 leaves the batch to the owner's attackers", 8, -1, 6, 3, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<const char*, int32_t>> values{{"iUnitType", c.type}, {"iUnitNUM", 1}, {"iNewNation", c.newNation}};
        if (c.newOwner != -1)
            values.emplace_back("iNewOwnerNation", c.newOwner);
        order(so, values);
        ASSERT_EQ(stateOf(so), "ST_PRODUCE") << c.what;
        tickUntil(so, "ST_IDLE");
        const auto made = unitsOfType(c.type);
        ASSERT_EQ(made.size(), 1u) << c.what;
        EXPECT_EQ(world.unit(made[0])->nation, c.expectNation) << c.what;
        EXPECT_EQ(world.attackForces.size(), c.attackForces) << c.what;
    }
}

class VillageTest : public ProductionTest {
protected:
    pSMARTOBJECT village(bool resource = true, bool price = true)
    {
        trader = squad("Trader", 3, 1, 500, 500);
        return presetMachine("FSM_PRODUCE_01", [&](pParamList& p) {
            p.addGROUP("gTrader");
            p.setREF("gTrader", pGroup(trader));
            p.addINT("iUnitType") = 4;
            p.addINT("iUnitNUM") = 2;
            if (resource)
                p.addINT("iResType") = 2;
            if (price)
                p.addINT("iPrice") = 100;
            p.addINT("iWaitTime") = 1000;
        });
    }
    void offer(const pSMARTOBJECT& so, int32_t buyer)
    {
        pParamList list = world.newList();
        list.addINT("iNewOwner") = buyer;
        world.send(so.id(), "MSG_SET_OWNER", list.id());
    }
    int32_t trader = -1;
};

TEST_F(VillageTest, ABuyerWithExactlyThePriceGetsBatchAfterBatch)
{
    pSMARTOBJECT so = village();
    EXPECT_EQ(world.unit(members(trader)[0])->nationMask, 255);
    world.resources[{1, 2}] = 100;
    offer(so, 1);
    EXPECT_EQ(world.resources[std::make_pair(1, 2)], 0);
    EXPECT_EQ(so.getPARAMS().getINT("iVillageOwner"), 1);
    EXPECT_EQ(world.unit(members(producer)[0])->nationMask, 2);
    EXPECT_EQ(world.unit(members(trader)[0])->nationMask, 2);
    EXPECT_EQ(stateOf(so), "ST_PRODUCE");

    offer(so, 4);  // sold already: ignored
    EXPECT_EQ(so.getPARAMS().getINT("iVillageOwner"), 1);
    for (int i = 0; i < 60 && world.attackForces.size() < 2; ++i)
        world.Tick();
    ASSERT_EQ(world.attackForces.size(), 2u) << "a second batch after the wait";
    EXPECT_EQ(world.attackForces[1].nation, 1);
    EXPECT_EQ(world.attackForces[1].units.size(), 4u) << "the batch group keeps earlier batches";
    EXPECT_EQ(world.unhandled, std::vector<std::string>{});
}

TEST_F(VillageTest, ABuyerShortOfThePriceIsRefusedAndNotCharged)
{
    pSMARTOBJECT so = village();
    world.resources[{1, 2}] = 99;
    offer(so, 1);
    EXPECT_EQ(world.resources[std::make_pair(1, 2)], 99);
    EXPECT_EQ(so.getPARAMS().getINT("iVillageOwner"), 3);
    EXPECT_EQ(stateOf(so), "ST_IDLE");
    EXPECT_EQ(world.unit(members(producer)[0])->nationMask, 255);
}

TEST_F(VillageTest, AnOfferNamingNoBuyerSellsToTheSendersNation)
{
    pSMARTOBJECT so = village();
    squad("Envoys", 1, 1, 900, 900);
    pSMARTOBJECT envoy(world.createSmartObject("Envoy"));
    envoy.setOBJ("Envoys");
    world.resources[{1, 2}] = 150;
    world.send(so.id(), "MSG_SET_OWNER", world.newList().id(), envoy.id());
    EXPECT_EQ(so.getPARAMS().getINT("iVillageOwner"), 1);
    EXPECT_EQ(world.resources[std::make_pair(1, 2)], 50);
    EXPECT_EQ(stateOf(so), "ST_PRODUCE");
}

// A village lacking its resource or its price, or an offer naming no nation (-1), records the buyer and
// nothing more: nobody is charged, the masks stay, nothing is made, and later offers are ignored.
TEST_F(VillageTest, AnIncompleteSaleRecordsTheFirstBuyerOnly)
{
    struct Case {
        const char* what;
        bool resource, price;
        int32_t buyer;
    };
    const Case cases[] = {{"no resource and no price", false, false, 1},
                          {"a price but no resource", false, true, 1},
                          {"a resource but no price", true, false, 1},
                          {"a buyer of no nation", true, true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.resources.clear();
        for (int32_t nation : {1, 4})
            for (int32_t resource : {0, 2})
                world.resources[{nation, resource}] = 500;
        pSMARTOBJECT so = village(c.resource, c.price);
        offer(so, c.buyer);
        offer(so, 4);
        EXPECT_EQ(so.getPARAMS().getINT("iVillageOwner"), c.buyer);
        EXPECT_EQ(stateOf(so), "ST_IDLE");
        EXPECT_EQ(world.unit(members(producer)[0])->nationMask, 255);
        for (const auto& [owner, stock] : world.resources)
            EXPECT_EQ(stock, 500) << "nation " << owner.first << ", resource " << owner.second;
    }
}

// Bought, it orders a batch at once; with no unit type to make, it is idle and free again.
TEST_F(VillageTest, ABoughtVillageWithNothingToMakeIsFreeAgain)
{
    pSMARTOBJECT so = presetMachine("FSM_PRODUCE_01", [](pParamList& p) {
        p.addINT("iResType") = 2;
        p.addINT("iPrice") = 100;
    });
    world.resources[{1, 2}] = 100;
    offer(so, 1);
    EXPECT_EQ(so.getPARAMS().getINT("iVillageOwner"), 1);
    EXPECT_EQ(stateOf(so), "ST_IDLE");
    EXPECT_TRUE(askFree(so));
    EXPECT_EQ(world.journal.count(".Produce("), 0u);
}

class Produce02Test : public ProductionTest {
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        guard = world.addGroup("Guard", {world.addUnit({9, 3, -300, 0}), world.addUnit({9, 3, -300, 40}),
                                         world.addUnit({6, 3, -300, 80})});
        list = world.newArray();
        for (int32_t value : {7, 2, 8, 1, 5})
            world.pushInt(list, value);
        destination = world.addGroup("Destination");
    }
    Args binding(int32_t command, int32_t into = -1)
    {
        Args args(world);
        args.group("Object", producer).integer("iOwnerNat", 3).node("nRallyPoint", rally).array("arrTN", list);
        args.integer("iWaitTime", 500).group("g_gGuard", guard);
        if (command != 0)
            args.group("g_gDestGroup", into < 0 ? destination : into);
        return args;
    }
    pSMARTOBJECT machine() const { return machineOf(producer, "FSM_PRODUCE_02"); }
    // The guard group runs a guard that secures the producer, with radius and extra radius 500.
    void expectGuarding(bool zoneMode)
    {
        pSMARTOBJECT onGuard = machineOf(guard, "FSM_GUARD");
        ASSERT_TRUE(onGuard.Valid());
        pParamList v = onGuard.getPARAMS();
        EXPECT_EQ(v.getGROUP("SecuredGroup").id(), producer);
        EXPECT_EQ(v.getNODE("GuardNode").getR(), 500);
        EXPECT_EQ(v.getINT("iAddR"), 500);
        EXPECT_EQ(v.getBOOL("bGuardZone"), zoneMode);
    }
    // Bound, its guard one unit short, and 148 updates sent without the engine ticking: the next
    // call is the one on which the guard check first falls due.
    pSMARTOBJECT shortGuardCheckDue()
    {
        call("ACF_ProduseUnits_02", binding(0));
        pSMARTOBJECT so = machine();
        world.killUnit(members(guard)[1]);
        for (int i = 0; i < 148; ++i)
            world.send(so.id(), "MSG_UPDATE");
        return so;
    }
    int32_t guard = -1, destination = -1;
    pARRAY list;
};

struct CommandCase {
    const char* binder;
    int32_t command;
    std::size_t attackForces;
    std::size_t inDestination;
};

class Produce02CommandTest : public Produce02Test, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(Produce02CommandTest, AnOrdinaryBatchIsHandedOnTheCommandsWay)
{
    const CommandCase& c = GetParam();
    Args args = binding(c.command);
    ASSERT_EQ(call(c.binder, args), 1);
    EXPECT_EQ(args->getINT("iCommandID"), c.command) << "written into the caller's list";
    EXPECT_EQ(stateOf(machine()), "ST_IDLE");
    world.Tick();
    EXPECT_STREQ(machine().getPARAMS().getSTR("strSTATE").pchar(), "ST_IDLE") << "for scripts to read";
    for (int i = 0; i < 80 && world.attackForces.size() + members(destination).size() < c.attackForces + c.inDestination;
         ++i)
        world.Tick();
    EXPECT_EQ(world.attackForces.size(), c.attackForces);
    for (const std::string& handed : world.journal.matching("AddTomahawksAttackers("))
        EXPECT_NE(handed.find(", 3, true, 0, 0, 0)"), std::string::npos) << handed;
    EXPECT_EQ(members(destination).size(), c.inDestination);
    EXPECT_EQ(tickUntil(machine(), "ST_IDLE").back(), "ST_IDLE") << "the batch ends";
    EXPECT_EQ(world.unitSet(machine().getPARAMS().getGROUP("gGroup").id())->aiGuard, c.command != 2 ? 1 : 0)
        << "units kept until the hand-over guard themselves";
    EXPECT_EQ(world.journal.matching(".Produce("),
              (std::vector<std::string>{"Barracks.Produce(7, 2)", "Barracks.Produce(8, 1)"}))
        << "an unpaired last entry is ignored";
    EXPECT_EQ(world.unhandled, std::vector<std::string>{});
    EXPECT_EQ(call(c.binder, binding(c.command)), 1) << "bound already";
    EXPECT_EQ(call(c.binder, nullptr), 0) << "a call without a list";
    const int32_t other = world.addGroup("OtherBarracks", {world.addUnit({50, 3, 3000, 0})});
    EXPECT_EQ(call(c.binder, Args(world).group("Object", other).integer("iOwnerNat", 3).array("arrTN", list)), 0)
        << "no iWaitTime";
    EXPECT_FALSE(machineOf(other, "FSM_PRODUCE_02").Valid());
}

INSTANTIATE_TEST_SUITE_P(Commands, Produce02CommandTest,
                         ::testing::Values(CommandCase{"ACF_ProduseUnits_02", 0, 1, 0},
                                           CommandCase{"ACF_ProduseUnits_03", 1, 0, 3},
                                           CommandCase{"ACF_ProduseUnits_04", 2, 0, 3}));

TEST_F(Produce02Test, BindingPutsTheGuardOnGuardUnderTheOwnersMask)
{
    pGroup(guard).setNMASK(1);  // whatever it carried before
    world.giveOrder(members(guard)[0], {sim::kOrderMove, 9999, 9999, -1});  // and wherever it was going
    iNode(rally).setY(150);
    ASSERT_EQ(call("ACF_ProduseUnits_02", binding(0).flag("g_bGuardZone", true)), 1);
    EXPECT_TRUE(world.unit(members(guard)[0])->orders.empty()) << "the guard's own orders are called off";
    EXPECT_EQ((std::vector<int32_t>{world.unitSet(producer)->rallyX, world.unitSet(producer)->rallyY}),
              (std::vector<int32_t>{200, 150}))
        << "the rally point is copied whole";
    EXPECT_EQ(world.unit(members(producer)[0])->nationMask, 8) << "nation 3's mask alone";
    for (int32_t gid : members(guard))
        EXPECT_EQ(world.unit(gid)->nationMask, 8);
    expectGuarding(true);
}

// The guard is masked for the owner together with the producer's own nation while the machine has not
// applied the owner yet: here it could not, for the engine would not attach the producer to it.
TEST_F(Produce02Test, AGuardAdoptedBeforeTheOwnerIsAppliedCarriesBothMasks)
{
    world.attachFails = true;
    Args args = binding(0);
    args->getINT("iOwnerNat") = 2;
    ASSERT_EQ(call("ACF_ProduseUnits_02", args), 1);
    for (int32_t gid : members(guard))
        EXPECT_EQ(world.unit(gid)->nationMask, 4 + 8) << "nations 2 and 3";
    EXPECT_EQ(world.unit(members(producer)[0])->nation, 3) << "the owner is not applied";
}

// A machine the engine runs with only one of the owner and the owner last applied in its list follows
// no change of owner.
TEST_F(Produce02Test, WithoutBothOwnersNoOwnerChangeIsFollowed)
{
    for (const char* only : {"iOwnerNat", "iMyStartNat"}) {
        SCOPED_TRACE(only);
        pSMARTOBJECT so(world.createSmartObject("FSM_PRODUCE_02"));
        so.setOBJ("Barracks");
        so.getPARAMS().addINT(only) = 2;
        so.setSTATE("ST_IDLE");
        EXPECT_EQ(world.send(so.id(), "MSG_UPDATE"), 1);
        const sim::Unit& building = *world.unit(members(producer)[0]);
        EXPECT_EQ(building.nation, 3);
        EXPECT_EQ(world.journal.count("Barracks.setNation("), 0u);
        EXPECT_TRUE(world.unitSet(producer)->capturable);
    }
}

// The producer's binder does not take the group from a machine it already runs.
TEST_F(Produce02Test, BindingLeavesTheProducersOtherMachineAlone)
{
    call("ACF_PatrolZone00", Args(world).group("Object", producer).array("arrNode", nodes({{0, 0}, {900, 0}})));
    const pSMARTOBJECT patrol = machineOf(producer, "FSM_PATROL");
    ASSERT_TRUE(patrol.Valid());
    ASSERT_EQ(call("ACF_ProduseUnits_02", binding(0)), 1);
    EXPECT_EQ(patrol.getOBJ_GROUP().id(), producer);
    EXPECT_TRUE(machine().Valid());
}

// "GG_Tick" counts every call: the guard is first looked at on the 151st call after the start. The
// start itself makes three (entering "ST_GLOBAL", leaving it, entering "ST_IDLE"), so without the
// engine ticking the 149th update is the one.
TEST_F(Produce02Test, AShortGuardIsFirstNoticedOnThe151stCall)
{
    pSMARTOBJECT so = shortGuardCheckDue();
    EXPECT_EQ(stateOf(so), "ST_IDLE");
    EXPECT_EQ(world.journal.count(".Produce("), 0u);
    world.send(so.id(), "MSG_UPDATE");
    EXPECT_EQ(stateOf(so), "ST_PRODUCE");
    EXPECT_EQ(world.journal.matching(".Produce("), std::vector<std::string>{"Barracks.Produce(9, 1)"});
}

// A run-out away from "ST_IDLE" sets "GG_Tick" to 10: the next one, and with it the guard check,
// comes on the 11th call after it.
TEST_F(Produce02Test, ARunOutAwayFromIdleLooksAtTheGuardElevenCallsLater)
{
    pSMARTOBJECT so = shortGuardCheckDue();
    so.setSTATE("ST_BEGIN_PR");
    world.send(so.id(), "MSG_UPDATE");
    so.setSTATE("ST_IDLE");
    for (int call = 1; call <= 10; ++call)
        world.send(so.id(), "MSG_UPDATE");
    EXPECT_EQ(world.journal.count(".Produce("), 0u);
    world.send(so.id(), "MSG_UPDATE");
    EXPECT_EQ(world.journal.matching(".Produce("), std::vector<std::string>{"Barracks.Produce(9, 1)"});
}

TEST_F(Produce02Test, AGuardShortOfUnitsGetsExactlyWhatItLacks)
{
    Args args = binding(0);
    args.flag("g_bActive", false);
    call("ACF_ProduseUnits_02", args);
    pParamList v = machine().getPARAMS();
    pARRAY strength = v.getARRAY("arrTN_GG");
    EXPECT_EQ((std::vector<int32_t>{strength.getINT(0), strength.getINT(1), strength.getINT(2), strength.getINT(3)}),
              (std::vector<int32_t>{9, 2, 6, 1}));
    world.killUnit(members(guard)[1]);
    for (int i = 0; i < 200 && members(guard).size() < 3; ++i)
        world.Tick();
    EXPECT_EQ(world.journal.matching(".Produce("), std::vector<std::string>{"Barracks.Produce(9, 1)"});
    ASSERT_EQ(members(guard).size(), 3u);
    EXPECT_EQ(world.unit(members(guard)[2])->type, 9);
    EXPECT_EQ(world.journal.count("SendMSG(\"MSG_ORDER\", 500"), 0u) << "no order after a support batch";
    EXPECT_GE(world.journal.count("SendMSG(\"MSG_ORDER\", 1000"), 3u) << "the order waits while production is off";
    EXPECT_EQ(world.unhandled, std::vector<std::string>{});
}

TEST_F(Produce02Test, AWipedOutGuardIsRefilledAndPutBackOnGuard)
{
    Args args = binding(0);
    args.flag("g_bActive", false);
    call("ACF_ProduseUnits_02", args);
    for (int32_t gid : members(guard))
        world.killUnit(gid);
    for (int i = 0; i < 250 && members(guard).size() < 3; ++i)
        world.Tick();
    ASSERT_EQ(members(guard).size(), 3u);
    world.Tick();
    expectGuarding(false);
}

// Only a guard that had been wiped out has its orders cleared by the support batch that refills it; a
// guard left with a single unit just takes the new units in.
TEST_F(Produce02Test, OnlyAWipedOutGuardHasItsOrdersClearedWhenRefilled)
{
    for (const std::size_t left : {1u, 0u}) {
        SCOPED_TRACE(std::to_string(left) + " left");
        const std::string name = "Guards" + std::to_string(left);
        const int32_t works = world.addGroup("Works" + std::to_string(left), {world.addUnit({50, 3, 0, 4000})});
        const int32_t guards = world.addGroup(name, {world.addUnit({9, 3, -300, 4000}), world.addUnit({9, 3, -300, 4040}),
                                                     world.addUnit({6, 3, -300, 4080})});
        Args args(world);
        args.group("Object", works).integer("iOwnerNat", 3).array("arrTN", list).integer("iWaitTime", 500);
        args.group("g_gGuard", guards).flag("g_bActive", false);
        ASSERT_EQ(call("ACF_ProduseUnits_02", args), 1);
        const std::vector<int32_t> posted = members(guards);
        for (std::size_t i = left; i < posted.size(); ++i)
            world.killUnit(posted[i]);
        world.journal.clear();
        for (int i = 0; i < 250 && members(guards).size() < 3; ++i)
            world.Tick();
        ASSERT_EQ(members(guards).size(), 3u);
        EXPECT_EQ(world.journal.count(name + ".ClearOrders()"), left == 0 ? 1u : 0u);
        EXPECT_TRUE(GameInterface::CheckObjectFSM(name.c_str(), "FSM_GUARD"));
    }
}

// A support batch joins the guard whatever the command: with command 2 its units do not go to the
// destination as they become ready.
TEST_F(Produce02Test, ASupportBatchOfCommand2GoesWholeToTheGuard)
{
    Args args = binding(2);
    args.flag("g_bActive", false);
    ASSERT_EQ(call("ACF_ProduseUnits_04", args), 1);
    world.killUnit(members(guard)[1]);
    for (int i = 0; i < 250 && members(guard).size() < 3; ++i)
        world.Tick();
    EXPECT_EQ(members(guard).size(), 3u);
    EXPECT_TRUE(members(destination).empty());
}

// Only a batch of command 2 hands its units on while it is made: one of command 1 stays together in
// the batch until its hand-over.
TEST_F(Produce02Test, ABatchOfCommand1StaysTogetherUntilItIsHandedOver)
{
    ASSERT_EQ(call("ACF_ProduseUnits_03", binding(1)), 1);
    pSMARTOBJECT so = machine();
    const int32_t batch = so.getPARAMS().getGROUP("gGroup").id();
    ASSERT_EQ(tickUntil(so, "ST_PRODUCE", 20).back(), "ST_PRODUCE");
    std::size_t most = 0;
    for (int i = 0; i < 100 && stateOf(so) == "ST_PRODUCE"; ++i) {
        EXPECT_TRUE(members(destination).empty()) << "update " << i;
        most = std::max(most, members(batch).size());
        world.Tick();
    }
    EXPECT_EQ(most, 3u) << "the whole batch, together";
}

// Without a destination an ordinary batch of command 2 has nowhere to go: it does not end while the
// producer stands, however ready its units are.
TEST_F(Produce02Test, WithoutADestinationABatchOfCommand2DoesNotEnd)
{
    ASSERT_EQ(call("ACF_ProduseUnits_04", binding(0)), 1);
    pSMARTOBJECT so = machine();
    for (int i = 0; i < 100; ++i)
        world.Tick();
    EXPECT_EQ(stateOf(so), "ST_PRODUCE");
    EXPECT_EQ(members(so.getPARAMS().getGROUP("gGroup").id()).size(), 3u);
    EXPECT_EQ(world.journal.count("Barracks.Produce(7, 2)"), 1u);
}

TEST_F(Produce02Test, AGuardThatIsAlsoTheDestinationIsNeverReinforced)
{
    Args args = binding(1, guard);
    args.flag("g_bActive", false);
    call("ACF_ProduseUnits_03", args);
    world.killUnit(members(guard)[1]);
    for (int i = 0; i < 200; ++i)
        world.Tick();
    EXPECT_EQ(world.journal.count(".Produce("), 0u);
}

// The guard's check falls due on the very call that leaves idle for an ordered batch.
TEST_F(Produce02Test, AnOrderedBatchStaysOrderedWhenTheGuardCheckFallsDue)
{
    call("ACF_ProduseUnits_02", binding(0));
    pSMARTOBJECT so = machine();
    so.getPARAMS().getINT("GG_Tick") = 1;
    world.journal.clear();
    world.send(so.id(), "MSG_ORDER");
    EXPECT_EQ(world.journal.matching(".Produce("),
              (std::vector<std::string>{"Barracks.Produce(7, 2)", "Barracks.Produce(8, 1)"}));
}

// A shortage found on the call of an order gives way to the ordinary batch; the guard is looked at
// again only 1000 calls later. Counted without the engine ticking: every state change is two calls
// (leaving, entering), so after the order's call come four, one update to end the emptied batch, two,
// one to go idle, two, and then the 991st update is the 1001st call.
TEST_F(Produce02Test, AShortageMetByAnOrderIsLookedAtAgain1000CallsLater)
{
    pSMARTOBJECT so = shortGuardCheckDue();
    world.send(so.id(), "MSG_ORDER");
    ASSERT_EQ(world.journal.matching(".Produce("),
              (std::vector<std::string>{"Barracks.Produce(7, 2)", "Barracks.Produce(8, 1)"}));
    world.unitSet(producer)->production.clear();
    world.unit(members(producer)[0])->orders.clear();
    world.send(so.id(), "MSG_UPDATE");
    world.send(so.id(), "MSG_UPDATE");
    ASSERT_EQ(stateOf(so), "ST_IDLE");
    world.journal.clear();
    for (int i = 0; i < 990; ++i)
        world.send(so.id(), "MSG_UPDATE");
    EXPECT_EQ(world.journal.count(".Produce("), 0u);
    world.send(so.id(), "MSG_UPDATE");
    EXPECT_EQ(world.journal.matching(".Produce("), std::vector<std::string>{"Barracks.Produce(9, 1)"});
}

TEST_F(Produce02Test, AProducerLostDuringABatchStillHandsItOver)
{
    call("ACF_ProduseUnits_02", binding(0));
    pSMARTOBJECT so = machine();
    const int32_t batch = so.getPARAMS().getGROUP("gGroup").id();
    for (int i = 0; i < 100 && members(batch).empty(); ++i)
        world.Tick();
    ASSERT_EQ(stateOf(so), "ST_PRODUCE");
    world.killUnit(members(producer)[0]);
    for (int i = 0; i < 100 && world.attackForces.empty(); ++i)
        world.Tick();
    ASSERT_EQ(world.attackForces.size(), 1u) << "the units made so far go to the owner's attackers";
    EXPECT_EQ(world.attackForces[0].units.size(), 1u);
    world.Tick();
    EXPECT_FALSE(so.getOBJ_GROUP().Valid()) << "then the machine ends";
}

// Outside a batch an empty producer is let go, and the call that finds it so is refused.
TEST_F(Produce02Test, AnEmptyProducerFoundIdleIsLetGoAndTheCallRefused)
{
    call("ACF_ProduseUnits_02", binding(0));
    pSMARTOBJECT so = machine();
    ASSERT_EQ(stateOf(so), "ST_IDLE");
    world.killUnit(members(producer)[0]);
    EXPECT_EQ(world.send(so.id(), "MSG_UPDATE"), 0);
    EXPECT_FALSE(so.getOBJ_GROUP().Valid());
}

// Units of a batch of command 2 go to the destination as they become ready while it is made. With the
// producer lost the batch ends at once, and a unit still on its way to the rally point is not handed
// over at the end: it stays in the batch.
TEST_F(Produce02Test, AProducerLostDuringABatchOfCommand2HandsNothingOverAtTheEnd)
{
    ASSERT_EQ(call("ACF_ProduseUnits_04", binding(2)), 1);
    pSMARTOBJECT so = machine();
    const int32_t batch = so.getPARAMS().getGROUP("gGroup").id();
    for (int i = 0; i < 100 && members(batch).empty(); ++i)
        world.Tick();
    ASSERT_EQ(stateOf(so), "ST_PRODUCE");
    const std::vector<int32_t> walking = members(batch);
    ASSERT_EQ(walking.size(), 1u);
    ASSERT_FALSE(world.unit(walking[0])->orders.empty()) << "on its way to the rally point";
    world.killUnit(members(producer)[0]);
    for (int i = 0; i < 100 && so.Valid(); ++i)
        world.Tick();
    ASSERT_FALSE(so.Valid()) << "handed over, then ended";
    EXPECT_TRUE(world.unit(walking[0])->orders.empty()) << "ready at the hand-over";
    EXPECT_EQ(members(batch), walking);
    EXPECT_TRUE(members(destination).empty());
}

TEST_F(Produce02Test, OrdersDuringABatchArePostponed)
{
    call("ACF_ProduseUnits_02", binding(0));
    pSMARTOBJECT so = machine();
    tickUntil(so, "ST_PRODUCE", 20);
    ASSERT_EQ(stateOf(so), "ST_PRODUCE");
    world.journal.clear();
    EXPECT_EQ(world.send(so.id(), "MSG_ORDER"), 1);
    EXPECT_EQ(world.journal.matching("SendMSG"),
              std::vector<std::string>{"SendMSG(\"MSG_ORDER\", 1000, FSM_PRODUCE_02_" + std::to_string(so.id()) +
                                       ", FSM_PRODUCE_02_" + std::to_string(so.id()) + ")"});
}

TEST_F(Produce02Test, LiveOwnerAndSwitchFollowTheScript)
{
    pParamList script = world.newList();
    script.addINT("owner") = 3;
    script.addBOOL("active") = false;
    Args args = binding(0);
    args->setREF("iOwnerNat", script.getVOID("owner"));
    args->addBOOL("g_bActive");
    args->setREF("g_bActive", script.getVOID("active"));
    call("ACF_ProduseUnits_02", args);
    world.Tick();
    world.journal.clear();
    script.getBOOL("active") = true;
    world.Tick();
    EXPECT_EQ(world.journal.count("SendMSG(\"MSG_ORDER\", 1000"), 1u) << "one extra order when switched on";

    script.getINT("owner") = 4;
    world.Tick();
    const sim::Unit& building = *world.unit(members(producer)[0]);
    EXPECT_EQ(building.nation, 4);
    EXPECT_EQ(building.nationMask, 16 + 128);
    EXPECT_FALSE(world.unitSet(producer)->capturable);
    EXPECT_EQ(world.unit(members(guard)[0])->nationMask, 16 + 128);

    script.getBOOL("active") = false;
    world.killUnit(members(guard)[1]);
    for (int i = 0; i < 400 && members(guard).size() < 3; ++i)
        world.Tick();
    ASSERT_EQ(members(guard).size(), 3u);
    for (int32_t gid : members(guard))
        EXPECT_EQ(world.unit(gid)->nationMask, 16) << "a support batch gives the whole guard the owner's own mask";
}

// Every switch-on while idle sends one extra order, and every hand-over of an ordinary batch sends the
// next one after "iWaitTime": the extra order keeps going round, so a producer started switched off
// and switched on once makes two batches for each one of a producer left on.
TEST_F(Produce02Test, EverySwitchOnAddsAnOrderThatKeepsGoingRound)
{
    const int32_t works = world.addGroup("Works", {world.addUnit({50, 3, 4000, 0})});
    pParamList script = world.newList();
    script.addBOOL("steady") = true;
    script.addBOOL("switched") = false;
    for (const auto& [object, active] : {std::pair{producer, "steady"}, std::pair{works, "switched"}}) {
        Args args(world);
        args.group("Object", object).integer("iOwnerNat", 3).array("arrTN", list).integer("iWaitTime", 6000);
        args->addBOOL("g_bActive");
        args->setREF("g_bActive", script.getVOID(active));
        ASSERT_EQ(call("ACF_ProduseUnits_02", args), 1);
    }
    world.Tick();
    world.Tick();
    script.getBOOL("switched") = true;
    for (int update = 0; update < 600; ++update)
        world.Tick();
    const auto batches = [&](const char* name) { return world.journal.count(std::string(name) + ".Produce(7, 2)"); };
    const std::size_t steady = batches("Barracks");
    const std::size_t switched = batches("Works");
    EXPECT_GE(steady, 9u);
    EXPECT_GE(switched + 1, 2 * steady) << steady << " batches left on";
    EXPECT_LE(switched, 2 * steady + 1) << steady << " batches left on";
    const pSMARTOBJECT worksMachine = machineOf(works, "FSM_PRODUCE_02");
    const std::size_t handedOver = switched - (stateOf(worksMachine) == "ST_IDLE" ? 0 : 1);
    const std::string self = "FSM_PRODUCE_02_" + std::to_string(worksMachine.id());
    EXPECT_EQ(world.journal.count("SendMSG(\"MSG_ORDER\", 6000, " + self), handedOver)
        << "each hand-over orders the next batch";
}

}  // namespace
