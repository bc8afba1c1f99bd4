// Attack zone through its binders' declared names and a ticking engine.
#include <string>
#include <vector>

#include "tests/warloom/plugin_fixture.h"

namespace {

using Points = std::vector<std::pair<int32_t, int32_t>>;

// Turns off unit movement in the world. Idle, busy and arrived states then depend only on
// placement and orders.
class AttackZoneTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        world.unitsMove = false;
    }
    // A group with one unit at each point, all idle.
    int32_t unitsAt(const Points& points, const std::string& name = "Wave")
    {
        std::vector<int32_t> units;
        for (const auto& [x, y] : points)
            units.push_back(world.addUnit({1, 0, x, y}));
        return world.addGroup(name, units);
    }
    // Marks a route node as a halt by setting its sfr. The chain tests show sends stop short of a
    // halt.
    void halt(const pARRAY& route, int32_t index) { world.node(route.getNODE(index).id())->sfr = 100; }
    // An attack order on every member keeps the group from counting as idle.
    void keepBusy(int32_t group)
    {
        for (int32_t gid : members(group))
            world.giveOrder(gid, {sim::kOrderAttack, 0, 0, -1});
    }
    // Builds the expected SendID journal line for a route node and a unit. In these tests mode is
    // 0 on the first send of a chain and 2 on each later one. 13 and 512 are fixed.
    std::string send(const pARRAY& route, int32_t node, int32_t unit, int32_t mode)
    {
        return "Wave.SendID(node " + std::to_string(route.getNODE(node).id()) + ", 13, " + std::to_string(unit) +
               ", 512, " + std::to_string(mode) + ", false, false)";
    }
    // Matches are taken from the whole journal, so callers clear it before the tick they inspect.
    std::vector<std::string> sends() const { return world.journal.matching(".SendID("); }
};

TEST_F(AttackZoneTest, DefaultsAndTheKindOfWay)
{
    const int32_t toNode = unitsAt({{0, 0}}, "ToNode");
    Args script = Args(world).group("Object", toNode).node("destNode", world.addNode(900, 0, 50));
    // With a single destination node the defaults are wait 10, tick 10, wayType 0 and a dest delta
    // of 128. The guard flag is never set.
    EXPECT_EQ(call("ACF_AttackZone00", script), 1);
    pParamList v = machineOf(toNode, "FSM_AttackZone00").getPARAMS();
    EXPECT_EQ(stateOf(machineOf(toNode, "FSM_AttackZone00")), "ST_ATTACK");
    EXPECT_EQ((std::vector<int32_t>{v.getINT("wait"), v.getINT("tick"), v.getINT("wayType")}),
              (std::vector<int32_t>{10, 10, 0}));
    EXPECT_TRUE(world.journal.contains("ToNode.setDestDelta(128)"));
    EXPECT_FALSE(world.journal.contains("setAIGuard")) << "the guard flag is not touched";

    // The legs are 500 and 1000. The closing leg from (300, 1400) back to (0, 0) is sqrt(300² +
    // 1400²) ≈ 1431.8, stored as 1431.
    pARRAY route = nodes({{0, 0}, {300, 400}, {300, 1400}});
    const int32_t onRoute = unitsAt({{0, 0}}, "OnRoute");
    Args routeScript = Args(world).group("Object", onRoute).array("arryNode", route).integer("iDestDelta", 64);
    routeScript.flag("bCiclik", true);
    EXPECT_EQ(call("ACF_AttackZone01", routeScript), 1);
    pParamList r = machineOf(onRoute, "FSM_AttackZone00").getPARAMS();
    EXPECT_EQ((std::vector<int32_t>{r.getINT("wayType"), r.getINT("maxD")}), (std::vector<int32_t>{1, 1431}))
        << "the closing leg of the loop is the longest";
    EXPECT_TRUE(world.journal.contains("OnRoute.setDestDelta(64)"));
    EXPECT_EQ(call("ACF_AttackZone01", routeScript), 1) << "bound already";
    // A group with no units answers 0 from either binder.
    EXPECT_EQ(call("ACF_AttackZone01", Args(world).group("Object", world.addGroup("Nobody01"))), 0);

    const int32_t bare = unitsAt({{0, 0}}, "Bare");
    // With neither a node nor a route, wayType is 2.
    EXPECT_EQ(call("ACF_AttackZone00", Args(world).group("Object", bare)), 1);
    EXPECT_EQ(machineOf(bare, "FSM_AttackZone00").getPARAMS().getINT("wayType"), 2);
    EXPECT_EQ(call("ACF_AttackZone00", Args(world).group("Object", world.addGroup("Nobody"))), 0);
}

TEST_F(AttackZoneTest, FullReorderingEveryWaitUpdatesAndEarlierForIdleUnits)
{
    const int32_t wave = unitsAt({{0, 0}, {50, 0}});
    keepBusy(wave);
    // wait 3 with busy units: the full re-ordering AttackUseIDS(15, …) comes on ticks 3 and 6
    // only.
    call("ACF_AttackZone00", Args(world).group("Object", wave).integer("wait", 3));
    std::vector<std::string> orders;
    for (int i = 0; i < 6; ++i) {
        world.journal.clear();
        world.Tick();
        const auto given = world.journal.matching("AttackUseIDS");
        orders.push_back(given.empty() ? "-" : given[0]);
    }
    const std::string full = "Wave.AttackUseIDS(15, false, 0)";
    EXPECT_EQ(orders, (std::vector<std::string>{"-", "-", full, "-", "-", full}));

    // Clearing member 1's orders makes it idle. That forces an idle re-ordering, AttackUseIDS(0,
    // …), on the next tick and resets tick to wait.
    world.unit(members(wave)[1])->orders.clear();
    world.journal.clear();
    world.Tick();
    EXPECT_EQ(world.journal.matching("AttackUseIDS"), std::vector<std::string>{"Wave.AttackUseIDS(0, false, 0)"});
    EXPECT_EQ(machineOf(wave, "FSM_AttackZone00").getPARAMS().getINT("tick"), 3) << "tick starts again from wait";

    // Up to the last update before the full re-ordering, an idle unit brings an idle re-ordering forward.
    keepBusy(wave);
    // The first tick after re-busying brings tick from 3 to 2. The idle unit then fires on the
    // following tick.
    world.Tick();
    world.unit(members(wave)[0])->orders.clear();
    world.journal.clear();
    world.Tick();
    EXPECT_EQ(world.journal.matching("AttackUseIDS"), std::vector<std::string>{"Wave.AttackUseIDS(0, false, 0)"})
        << "tick down to 1";
    EXPECT_EQ(machineOf(wave, "FSM_AttackZone00").getPARAMS().getINT("tick"), 3);
    // No message sent during these ticks went unhandled.
    EXPECT_EQ(world.unhandled, std::vector<std::string>{});
}

// The attack-zone binders give up when the group cannot be attached, before the machine starts; a
// group already attacking keeps its machine and the binder answers 1.
TEST_F(AttackZoneTest, BindersNeedTheGroupAttachedAndAnswerOneWhenItAlreadyRuns)
{
    const int32_t wave = unitsAt({{0, 0}});
    const pARRAY route = nodes({{0, 0}, {500, 0}});
    const auto zone01 = [&] { return Args(world).group("Object", wave).array("arryNode", route); };
    // attachFails makes attachment fail. Neither binder then sets a state or sends a message.
    world.attachFails = true;
    EXPECT_EQ(call("ACF_AttackZone00", Args(world).group("Object", wave)), 0);
    EXPECT_EQ(call("ACF_AttackZone01", zone01()), 0);
    EXPECT_FALSE(world.journal.contains("setSTATE"));
    EXPECT_FALSE(world.journal.contains("SendMSG"));
    world.attachFails = false;
    ASSERT_EQ(call("ACF_AttackZone01", zone01()), 1);
    const pSMARTOBJECT machine = machineOf(wave, "FSM_AttackZone00");
    EXPECT_EQ(call("ACF_AttackZone01", zone01()), 1);
    EXPECT_EQ(call("ACF_AttackZone00", Args(world).group("Object", wave)), 1);
    // Binding again with either binder keeps the same machine id.
    EXPECT_EQ(machineOf(wave, "FSM_AttackZone00").id(), machine.id());
}

// Both binders take the group from the machine it ran before.
TEST_F(AttackZoneTest, BindingTakesTheGroupFromItsFormerMachine)
{
    const pARRAY route = nodes({{0, 0}, {900, 0}});
    for (const auto& [binder, name] : {std::pair{"ACF_AttackZone00", "Wave00"}, std::pair{"ACF_AttackZone01", "Wave01"}}) {
        SCOPED_TRACE(binder);
        const int32_t wave = unitsAt({{0, 0}}, name);
        // A patrol is bound first, so the group is running FSM_PATROL when the attack-zone binder
        // takes it.
        call("ACF_PatrolZone00", Args(world).group("Object", wave).array("arrNode", route));
        const pSMARTOBJECT patrol = machineOf(wave, "FSM_PATROL");
        ASSERT_TRUE(patrol.Valid());
        ASSERT_EQ(call(binder, Args(world).group("Object", wave).array("arryNode", route)), 1);
        EXPECT_FALSE(patrol.getOBJ_GROUP().Valid()) << "released from the patrol";
        EXPECT_FALSE(GameInterface::CheckObjectFSM(name, "FSM_PATROL"));
        EXPECT_TRUE(machineOf(wave, "FSM_AttackZone00").Valid());
    }
}

TEST_F(AttackZoneTest, TheLongestLegCoversEveryLegOfTheRoute)
{
    struct Case {
        const char* what;
        Points points;
        bool loop;
        int32_t longest;
    };
    // A single node has no legs, so maxD is 0. The loop {0, 100, 200} closes with a 200 leg. The
    // last loop's legs are 1, 0 and then 1 back to the start.
    const std::vector<Case> cases = {
        {"the last leg longest", {{0, 0}, {100, 0}, {1100, 0}}, false, 1000},
        {"the first leg longest", {{0, 0}, {1000, 0}, {1100, 0}}, false, 1000},
        {"a single node", {{500, 500}}, false, 0},
        {"the closing leg of a loop longest", {{0, 0}, {100, 0}, {200, 0}}, true, 200},
        {"a loop ending in a leg of no length", {{0, 0}, {1, 0}, {1, 0}}, true, 1},
    };
    for (const Case& c : cases) {
        const int32_t wave = unitsAt({{0, 0}}, c.what);
        call("ACF_AttackZone01",
             Args(world).group("Object", wave).array("arryNode", nodes(c.points)).flag("bCiclik", c.loop));
        EXPECT_EQ(machineOf(wave, "FSM_AttackZone00").getPARAMS().getINT("maxD"), c.longest) << c.what;
    }
}

TEST_F(AttackZoneTest, UnitsMovingOrFightingAreLeftToTheirOrders)
{
    pARRAY route = nodes({{0, 0}, {1000, 0}, {2000, 0}});
    const int32_t wave = unitsAt({{-100, 0}, {-100, 1000}, {-100, 2000}});
    // Member 1 is moving and member 2 attacking, so only member 0, idle at (-100, 0), is sent
    // along nodes 0, 1 and 2.
    world.giveOrder(members(wave)[1], {sim::kOrderMove, 9999, 9999, -1});
    world.giveOrder(members(wave)[2], {sim::kOrderAttack, 0, 0, -1});
    call("ACF_AttackZone01", Args(world).group("Object", wave).array("arryNode", route));
    world.journal.clear();
    world.Tick();
    EXPECT_EQ(sends(), (std::vector<std::string>{send(route, 0, 0, 0), send(route, 1, 0, 2), send(route, 2, 0, 2)}));
}

TEST_F(AttackZoneTest, ALiveWaitChangesThePeriodFromTheNextReordering)
{
    pARRAY route = nodes({{0, 0}, {1000, 0}});
    const int32_t wave = unitsAt({{0, 0}});
    keepBusy(wave);
    Args script = Args(world).group("Object", wave).integer("wait", 2).array("arryNode", route);
    call("ACF_AttackZone01", script);
    // The binder keeps this live list. Changing wait to 5 after binding means the full re-ordering
    // on tick 2 restarts tick at 5, not 2.
    script->getINT("wait") = 5;
    world.Tick();
    world.Tick();
    EXPECT_EQ(machineOf(wave, "FSM_AttackZone00").getPARAMS().getINT("tick"), 5);
}

TEST_F(AttackZoneTest, ChainsOfWaypointsEndBeforeAHalt)
{
    pARRAY route = nodes({{0, 0}, {1000, 0}, {2000, 0}, {3000, 0}, {4000, 0}, {5000, 0}});
    halt(route, 2);
    halt(route, 4);
    // The unit at 1900 is sent first, from the halt at node 2 to node 3, and stops before the halt
    // at 4. The unit at -100 goes through nodes 0 and 1 and stops before node 2.
    unitsAt({{-100, 0}, {1900, 0}});
    call("ACF_AttackZone01", Args(world).group("Object", world.groupByName("Wave")).array("arryNode", route));
    world.journal.clear();
    world.Tick();
    EXPECT_EQ(sends(), (std::vector<std::string>{send(route, 2, 1, 0), send(route, 3, 1, 2), send(route, 0, 0, 0),
                                                 send(route, 1, 0, 2)}));
    // 1000 is the route's longest leg, passed along with the array.
    EXPECT_TRUE(world.journal.contains("Wave.AttackUseIDS(0, true, 1000, array"));
}

TEST_F(AttackZoneTest, AtTheLastNodeOnlyALoopGoesOn)
{
    struct Case {
        const char* what;
        bool loop;
        bool lastIsHalt;
        std::pair<int32_t, int32_t> unit;
        std::vector<std::pair<int32_t, int32_t>> sends;  // node, mode
    };
    // Nodes have radius 100. At 2050 the unit is within 300 of the last node and counts as
    // arrived, so only a loop sends it on from node 0. At 2600 it is 600 short and is sent to node
    // 2, unless node 2 is a halt.
    const std::vector<Case> cases = {
        {"open route, near the end", false, false, {2050, 0}, {}},
        {"loop, near the end", true, false, {2050, 0}, {{0, 0}, {1, 2}, {2, 2}}},
        {"open route, short of the end", false, false, {2600, 0}, {{2, 0}}},
        {"open route, short of an end that is a halt", false, true, {2600, 0}, {}},
    };
    for (const Case& c : cases) {
        // Each case gets its own world, so the lone unit has the same id in every expected send
        // and the group name Wave is free.
        sim::World fresh;
        plugin().declare(fresh);
        fresh.journal.setEnabled(true);
        fresh.unitsMove = false;
        pARRAY route = fresh.newArray();
        for (int32_t x : {0, 1000, 2000})
            fresh.pushNode(route, fresh.addNode(x, 0, 100));
        if (c.lastIsHalt)
            fresh.node(route.getNODE(2).id())->sfr = 100;
        const int32_t wave = fresh.addGroup("Wave", {fresh.addUnit({1, 0, c.unit.first, c.unit.second})});
        Args script = Args(fresh).group("Object", wave).array("arryNode", route).flag("bCiclik", c.loop);
        fresh.call("ACF_AttackZone01", &script.list());
        fresh.journal.clear();
        fresh.Tick();
        std::vector<std::string> expected;
        for (const auto& [node, mode] : c.sends)
            expected.push_back(send(route, node, 0, mode));
        EXPECT_EQ(fresh.journal.matching(".SendID("), expected) << c.what;
    }
}

TEST_F(AttackZoneTest, ARouteWithoutNodesGivesNoMovementOrderWhetherItLoopsOrNot)
{
    for (const bool loop : {false, true}) {
        const std::string name = loop ? "Loop" : "Open";
        const int32_t wave = unitsAt({{5000, 0}}, name);
        Args script = Args(world).group("Object", wave).array("arryNode", world.newArray()).flag("bCiclik", loop);
        ASSERT_EQ(call("ACF_AttackZone01", script), 1);
        world.journal.clear();
        world.Tick();
        // An empty route still lets the idle unit attack, but it gets no send and no order.
        EXPECT_EQ(world.journal.count(name + ".AttackUseIDS(0, true, 0"), 1u) << name << ": idle, so attacking";
        EXPECT_EQ(world.journal.matching(".SendID("), std::vector<std::string>{}) << name;
        EXPECT_TRUE(world.unit(members(wave)[0])->orders.empty()) << name;
    }
}

TEST_F(AttackZoneTest, ArrivedUnitsMarkTimeOnADrawOfZeroOthersAreSentAgain)
{
    const int32_t target = world.addNode(3000, 0, 100);
    const int32_t wave = unitsAt({{0, 0}, {3050, 0}});
    call("ACF_AttackZone00", Args(world).group("Object", wave).node("destNode", target));
    // Member 1 at 3050 is within 300 of the target and draws random(300). The draw of 0 makes it
    // mark time. Member 0 at (0, 0) is sent.
    world.random.queue({0});
    world.journal.clear();
    world.Tick();
    EXPECT_EQ(world.journal.matching("MarkTime"), std::vector<std::string>{"Wave.MarkTime(node 0, 20)"});
    EXPECT_EQ(sends(), std::vector<std::string>{"Wave.SendID(node 0, 13, 0, 512, 0, false, false)"});
    EXPECT_EQ(world.journal.count("random(300)"), 1u);
}

// The pair straddles node 1: on its own the first unit would head for node 2, but it stands within 300 of
// the unit that searched just before it and takes that unit's node.
TEST_F(AttackZoneTest, UnitsStandingCloseTogetherShareOneRouteSearch)
{
    pARRAY route = nodes({{0, 0}, {1000, 0}, {2000, 0}, {3000, 0}});
    // Member 1 at 900 is handled first. Member 0 at 1100 stands 200 from it and shares its search,
    // starting from node 1.
    unitsAt({{1100, 0}, {900, 0}});
    call("ACF_AttackZone01", Args(world).group("Object", world.groupByName("Wave")).array("arryNode", route));
    world.journal.clear();
    world.Tick();
    EXPECT_EQ(sends(), (std::vector<std::string>{send(route, 1, 1, 0), send(route, 2, 1, 2), send(route, 3, 1, 2),
                                                 send(route, 1, 0, 0), send(route, 2, 0, 2), send(route, 3, 0, 2)}));
}

// The first unit of a pass searches the route for itself wherever it stands, at the map's corner too:
// no search has been made before it to share.
TEST_F(AttackZoneTest, TheFirstUnitOfAPassSearchesTheRouteEvenAtTheMapsCorner)
{
    pARRAY route = nodes({{3000, 3000}, {200, 200}, {3000, 0}});
    // Node 1 at (200, 200) is the nearest node, about 283 from the unit at (0, 0).
    unitsAt({{0, 0}});
    call("ACF_AttackZone01", Args(world).group("Object", world.groupByName("Wave")).array("arryNode", route));
    world.journal.clear();
    world.Tick();
    EXPECT_EQ(sends(), (std::vector<std::string>{send(route, 1, 0, 0), send(route, 2, 0, 2)}))
        << "from node 1, the nearest, which it has not passed";
}

// A unit counts as arrived within 300 of the node, or within the node's radius when that is larger.
TEST_F(AttackZoneTest, TheDestinationsRadiusWidensWhatCountsAsArrived)
{
    struct Case {
        const char* name;
        int32_t radius;
        int32_t away;
        bool sent;
    };
    // Worked cases, each 400, 300 or 301 from a node at x 3000. At radius 100, 400 away is sent.
    // At radius 500, 400 away has arrived. 300 away has arrived, while 301 away is sent. The two
    // arrived units each draw once. Their draws of 1 bring no send.
    const std::vector<Case> cases = {
        {"R100", 100, 400, true}, {"R500", 500, 400, false}, {"At300", 100, 300, false}, {"At301", 100, 301, true}};
    int32_t arrived = 0;
    for (const Case& c : cases) {
        const int32_t target = world.addNode(3000, 0, c.radius);
        const int32_t wave = unitsAt({{3000 + c.away, 0}}, c.name);
        call("ACF_AttackZone00", Args(world).group("Object", wave).node("destNode", target));
        arrived += c.sent ? 0 : 1;
    }
    world.random.queue({1, 1});
    world.journal.clear();
    world.Tick();
    for (const Case& c : cases)
        EXPECT_EQ(world.journal.count(std::string(c.name) + ".SendID("), c.sent ? 1u : 0u) << c.name;
    EXPECT_EQ(world.journal.count("random(300)"), static_cast<std::size_t>(arrived)) << "each arrived unit draws";
}

TEST_F(AttackZoneTest, ABadRouteReordersEveryUpdateWithoutAttackOrders)
{
    pARRAY route = nodes({{0, 0}, {1000, 0}, {2000, 0}});
    const int32_t wave = unitsAt({{-100, 0}});
    keepBusy(wave);
    call("ACF_AttackZone01", Args(world).group("Object", wave).array("arryNode", route));
    // Marking node 1 bad after binding makes each tick report the bad node and re-order. That
    // gives three sends per tick for the busy unit and no attack order.
    world.node(route.getNODE(1).id())->bad = true;
    world.journal.clear();
    world.Tick();
    world.Tick();
    EXPECT_EQ(world.journal.count("MarkBadNode(array"), 2u);
    EXPECT_EQ(world.journal.count("AttackUseIDS"), 0u);
    EXPECT_EQ(world.journal.count(".SendID("), 6u) << "busy units too are sent when the route is bad";
}

}  // namespace
