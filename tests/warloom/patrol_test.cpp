// Patrol through its binder's declared name and a ticking engine.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/warloom/plugin_fixture.h"

namespace {

class PatrolTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        route = nodes({{0, 0}, {2000, 0}, {2000, 2000}, {0, 2000}}, 150);
    }
    // A patrol of `count` units standing at a point, with every unit idle and the units frozen.
    pSMARTOBJECT patrolAt(int32_t count, int32_t x, int32_t y, const std::string& name = "Patrol")
    {
        group = squad(name, 0, count, x, y);
        world.unitsMove = false;
        EXPECT_EQ(call("ACF_PatrolZone00", Args(world).group("Object", group).array("arrNode", route).integer("iAddR", 100)),
                  1);
        return machineOf(group, "FSM_PATROL");
    }
    void busy(int32_t units)
    {
        for (int32_t i = 0; i < units; ++i)
            world.giveOrder(members(group)[static_cast<std::size_t>(i)], {sim::kOrderMove, 9999, 9999, -1});
    }
    pARRAY route;
    int32_t group = -1;
};

TEST_F(PatrolTest, StartsWithAWatchPointOfRadius500OnTheRoute)
{
    pSMARTOBJECT patrol = patrolAt(3, 900, 100);
    EXPECT_EQ(stateOf(patrol), "ST_IDLE");
    pParamList v = patrol.getPARAMS();
    iNode watch = v.getNODE("nNode");
    EXPECT_EQ(watch.getR(), 500);
    EXPECT_EQ((std::vector<int32_t>{watch.getX(), watch.getY()}), (std::vector<int32_t>{910, 0}))
        << "moved onto the leg beside the group";
    EXPECT_EQ(v.getINT("iNID"), 1);
    EXPECT_EQ(world.unitSet(group)->aiGuard, 1);
    EXPECT_EQ(call("ACF_PatrolZone00", Args(world).group("Object", group).array("arrNode", route)), 1)
        << "bound already";
    EXPECT_EQ(machineOf(group, "FSM_PATROL").id(), patrol.id());
    EXPECT_EQ(call("ACF_PatrolZone00", Args(world).group("Object", world.addGroup("Empty")).array("arrNode", route)), 0);
}

// The watch point takes the binder's "iR"; an enemy inside it calls the patrol out, one a step
// beyond does not.
TEST_F(PatrolTest, TheWatchPointsRadiusIsRAndItsEdgeIsExact)
{
    group = squad("Patrol", 0, 3, 900, 100);
    world.unitsMove = false;
    ASSERT_EQ(call("ACF_PatrolZone00", Args(world).group("Object", group).array("arrNode", route).integer("iR", 300)), 1);
    pSMARTOBJECT patrol = machineOf(group, "FSM_PATROL");
    iNode watch = patrol.getPARAMS().getNODE("nNode");
    ASSERT_EQ((std::vector<int32_t>{watch.getX(), watch.getY(), watch.getR()}), (std::vector<int32_t>{910, 0, 300}));
    const int32_t enemy = world.addUnit({2, 1, 910, -301, 100000});
    world.Tick();
    EXPECT_EQ(stateOf(patrol), "ST_IDLE");
    world.placeUnit(enemy, *world.unit(enemy), 910, -300);
    world.Tick();
    EXPECT_EQ(stateOf(patrol), "ST_ATTACK");
}

// While it fights, an enemy that comes into the zone is added to the enemies it attacks.
TEST_F(PatrolTest, TheFightTakesInEnemiesThatArrive)
{
    pSMARTOBJECT patrol = patrolAt(3, 900, 100);
    const int32_t first = world.addUnit({2, 1, 910, -200, 100000});
    world.Tick();
    ASSERT_EQ(stateOf(patrol), "ST_ATTACK");
    const int32_t enemies = patrol.getPARAMS().getGROUP("EnemyGroup").id();
    ASSERT_EQ(members(enemies), std::vector<int32_t>{first});
    const int32_t second = world.addUnit({2, 1, 1100, -250, 100000});
    world.Tick();
    EXPECT_EQ(stateOf(patrol), "ST_ATTACK");
    std::vector<int32_t> now = members(enemies);
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, (std::vector<int32_t>{first, second}));
}

// Both legs that meet at the node ahead are tried: here the group, past node 0 on its way to node 1,
// projects further along the leg from node 1 to node 2 (t 0.75) than along the leg it walks (t 0.7).
TEST_F(PatrolTest, TheWatchPointMayLieOnTheLegBeyondTheNodeAhead)
{
    route = nodes({{0, 0}, {2000, 0}, {1000, 1000}}, 150);
    pSMARTOBJECT patrol = patrolAt(1, 600, 100);
    pParamList v = patrol.getPARAMS();
    ASSERT_EQ(v.getINT("iNID"), 1);
    iNode watch = v.getNODE("nNode");
    EXPECT_EQ((std::vector<int32_t>{watch.getX(), watch.getY()}), (std::vector<int32_t>{1250, 750}));
}

// Without a route the watch point stays where the group stood when it started.
TEST_F(PatrolTest, WithoutARouteItWatchesWhereItStands)
{
    group = squad("Lone", 0, 1, 5000, 5000);
    world.unitsMove = false;
    ASSERT_EQ(call("ACF_PatrolZone00", Args(world).group("Object", group).integer("iAddR", 100)), 1);
    pSMARTOBJECT patrol = machineOf(group, "FSM_PATROL");
    EXPECT_EQ(patrol.getPARAMS().getINT("iNID"), -1);
    EXPECT_TRUE(patrol.getPARAMS().check("arrNode"));
    EXPECT_FALSE(patrol.getPARAMS().getARRAY("arrNode").Valid()) << "the route variable denotes no array";
    world.addUnit({2, 1, 5000, 5400});
    world.Tick();
    EXPECT_EQ(stateOf(patrol), "ST_ATTACK");
}

TEST_F(PatrolTest, MovesOnWhenEightyPercentStandIdle)
{
    struct Case {
        int32_t units;
        int32_t idleNeeded;
    };
    int32_t number = 0;
    for (const Case& c : std::vector<Case>{{1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 4}, {10, 8}}) {
        const std::string name = "P" + std::to_string(number++);
        patrolAt(c.units, 900, 300, name);
        busy(c.units - c.idleNeeded + 1);
        world.journal.clear();
        world.Tick();
        EXPECT_EQ(world.journal.count(name + ".SendID("), 0u) << c.units << " units, one too few idle";
        world.unit(members(group)[0])->orders.clear();
        world.journal.clear();
        world.Tick();
        EXPECT_EQ(world.journal.count(name + ".SendID("), static_cast<std::size_t>(c.units)) << c.units << " units";
    }
}

TEST_F(PatrolTest, OrdersNameTheReachedNodeOnceMoreThenTheNext)
{
    pSMARTOBJECT patrol = patrolAt(2, 1900, -50);
    pParamList v = patrol.getPARAMS();
    const std::string nodeOne = "node " + std::to_string(route.getNODE(1).id());
    const std::string nodeTwo = "node " + std::to_string(route.getNODE(2).id());
    ASSERT_EQ(v.getINT("iNID"), 1);
    world.journal.clear();
    world.Tick();
    EXPECT_EQ(v.getINT("iNID"), 2) << "the node is reached: the index moves on";
    EXPECT_EQ(world.journal.matching(".SendID("),
              (std::vector<std::string>{"Patrol.SendID(" + nodeOne + ", 13, 0, 512, 0, false, false)",
                                        "Patrol.SendID(" + nodeOne + ", 13, 1, 512, 0, false, false)"}));
    EXPECT_TRUE(world.journal.contains("Patrol.setDestDelta(150)"));
    for (int32_t gid : members(group))
        world.unit(gid)->orders.clear();  // standing idle at the node reached
    world.journal.clear();
    world.Tick();
    EXPECT_EQ(world.journal.count("SendID(" + nodeTwo), 2u);
    EXPECT_EQ(v.getINT("iNID"), 2);
}

// The group's centre lies on node 1's rim (radius 150), its wings beyond it: reached all the same.
TEST_F(PatrolTest, AGroupWhoseCentreIsWithinTheNodesRadiusHasReachedIt)
{
    group = world.addGroup("Spread", {world.addUnit({1, 0, 1800, -150}), world.addUnit({1, 0, 2000, -150}),
                                      world.addUnit({1, 0, 2200, -150})});
    world.unitsMove = false;
    call("ACF_PatrolZone00", Args(world).group("Object", group).array("arrNode", route));
    pParamList v = machineOf(group, "FSM_PATROL").getPARAMS();
    ASSERT_EQ(v.getINT("iNID"), 1);
    world.Tick();
    EXPECT_EQ(v.getINT("iNID"), 2);
}

TEST_F(PatrolTest, TheCircuitGoesOnFromNodeZeroAfterTheLast)
{
    pSMARTOBJECT patrol = patrolAt(1, -50, 2100);
    pParamList v = patrol.getPARAMS();
    ASSERT_EQ(v.getINT("iNID"), 3);
    world.Tick();
    EXPECT_EQ(v.getINT("iNID"), 0);
}

TEST_F(PatrolTest, FightsAroundTheWatchPointAndResumesTheCircuit)
{
    pSMARTOBJECT patrol = patrolAt(3, 900, 0);
    const int32_t enemy = world.addUnit({2, 1, 1100, 200});
    world.journal.clear();
    world.Tick();
    EXPECT_EQ(stateOf(patrol), "ST_ATTACK");
    EXPECT_EQ(world.journal.count("Patrol.ClearOrders("), 1u) << "the walk is called off on leaving the circuit";
    EXPECT_EQ(world.unitSet(group)->aiGuard, 1) << "the fight leaves the guard flag as the binder set it";
    const auto fills = world.journal.matching("AddEnemyUnitsInZone");
    ASSERT_FALSE(fills.empty());
    EXPECT_NE(fills[0].find("(0, 910, 0, 700, false)"), std::string::npos) << fills[0] << ": radius + 2 iAddR";
    EXPECT_TRUE(world.journal.contains("Patrol.AttackUseNearest("));
    world.Tick();
    EXPECT_EQ(stateOf(patrol), "ST_ATTACK") << "while the enemy stays";
    EXPECT_TRUE(world.unitSet(group)->searchEnemy);

    world.unit(enemy)->x = 1550;  // beyond radius + iAddR, still inside radius + 2 iAddR
    world.journal.clear();
    world.Tick();
    EXPECT_EQ(stateOf(patrol), "ST_IDLE");
    EXPECT_EQ(world.journal.count("Patrol.ClearOrders("), 1u) << "the circuit starts afresh";
    EXPECT_FALSE(world.unitSet(group)->searchEnemy) << "and the engine's own search is off again";
    EXPECT_EQ(world.unhandled, std::vector<std::string>{});
    EXPECT_TRUE(world.journal.contains("Patrol.setUnderAttack(false)"));
}

// With an enemy between the watch point widened by "iAddR" (the count) and by twice "iAddR" (the
// gathering), the counts never agree with the enemies gathered, so they are gathered again at every
// update. A new attack order follows a gathering that changed the enemies: one for an enemy lost, not
// one at every update after it.
TEST_F(PatrolTest, AnEnemyLostFromTheFightBringsOneNewAttackOrder)
{
    pSMARTOBJECT patrol = patrolAt(1, 900, 100);
    world.addUnit({2, 1, 910, -200, 100000});
    const int32_t lost = world.addUnit({2, 1, 950, -200, 100000});
    world.addUnit({2, 1, 910, -650, 100000});
    world.Tick();
    ASSERT_EQ(stateOf(patrol), "ST_ATTACK");
    ASSERT_EQ(members(patrol.getPARAMS().getGROUP("EnemyGroup").id()).size(), 3u);
    const auto attacksIn = [&](int updates) {
        world.journal.clear();
        for (int i = 0; i < updates; ++i)
            world.Tick();
        EXPECT_EQ(world.journal.count("AddEnemyUnitsInZone"), static_cast<std::size_t>(updates)) << "gathered anew";
        return world.journal.count("Patrol.AttackUseNearest(");
    };
    EXPECT_EQ(attacksIn(3), 0u) << "nothing changed";
    world.killUnit(lost);
    EXPECT_EQ(attacksIn(3), 1u);
}

TEST_F(PatrolTest, TheFightRefusesMessagesItDoesNotHandle)
{
    pSMARTOBJECT patrol = patrolAt(2, 900, 0);
    EXPECT_EQ(world.send(patrol.id(), "MSG_IS_FREE"), 1) << "idle";
    world.unitSet(group)->underAttack = true;
    world.addUnit({2, 1, 950, 0});
    world.Tick();
    ASSERT_EQ(stateOf(patrol), "ST_ATTACK");
    EXPECT_EQ(world.send(patrol.id(), "MSG_IS_FREE"), 0);
    EXPECT_EQ(world.send(patrol.id(), "MSG_UPDATE"), 1);
}

}  // namespace
