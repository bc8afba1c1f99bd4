// Script integers at the ends of the int32 range, through the declared functions with the engine
// ticking: every computation on them stays defined (the asan preset's undefined-behaviour checks abort
// on the first that is not) and keeps the meaning it has for ordinary values.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "tests/warloom/plugin_fixture.h"

namespace {

constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
constexpr int32_t kHighest = std::numeric_limits<int32_t>::max();

class ScriptLimitsTest;

struct LimitCase {
    const char* name;
    void (*run)(ScriptLimitsTest&);
};

class ScriptLimitsTest : public PluginTest, public ::testing::WithParamInterface<LimitCase> {
public:
    using PluginTest::call;
    using PluginTest::machineOf;
    using PluginTest::members;
    using PluginTest::nodes;
    using PluginTest::squad;
    using PluginTest::stateOf;
    using PluginTest::world;

    // Moves a node where only a script can put it: through SET_NODE_X and SET_NODE_Y.
    void moveNode(int32_t node, int32_t x, int32_t y)
    {
        ASSERT_EQ(call("SET_NODE_X", Args(world).node("nNode", node).integer("iX", x)), 1);
        ASSERT_EQ(call("SET_NODE_Y", Args(world).node("nNode", node).integer("iY", y)), 1);
    }
    // A route whose nodes the script then moves to the given points.
    pARRAY routeAt(const std::vector<std::pair<int32_t, int32_t>>& points)
    {
        pARRAY route = nodes(std::vector<std::pair<int32_t, int32_t>>(points.size(), {0, 0}));
        for (int32_t i = 0; i < route.getSIZE(); ++i)
            moveNode(route.getNODE(i).id(), points[static_cast<std::size_t>(i)].first,
                     points[static_cast<std::size_t>(i)].second);
        return route;
    }
    int32_t enemyAt(int32_t x, int32_t y) { return world.addUnit({2, 1, x, y}); }
    std::vector<int32_t> coordinates(int32_t group, bool x) const
    {
        std::vector<int32_t> values;
        for (int32_t gid : members(group))
            values.push_back(x ? world.unit(gid)->x : world.unit(gid)->y);
        std::sort(values.begin(), values.end());
        return values;
    }
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            world.Tick();
    }
};

TEST_P(ScriptLimitsTest, StaysDefinedAndKeepsTheMeaningOfOrdinaryValues)
{
    GetParam().run(*this);
}

// Twice "iAddR" widens the post; past the top the fight zone reaches across the map, far below the
// bottom it holds nothing. The far enemy is more than the range away from one of the guards.
void guardWidensItsPostByTwiceIAddR(ScriptLimitsTest& t)
{
    struct Row {
        int32_t addRadius;
        const char* state;
        int32_t enemies;
    };
    for (const Row& row : {Row{500, "ST_ATTACK", 1}, Row{1 << 30, "ST_ATTACK", 2}, Row{kHighest, "ST_ATTACK", 2},
                           Row{kLowest, "ST_IDLE", 0}}) {
        sim::World& world = t.world;
        world.unitsMove = false;
        const int32_t guards = world.addGroup("Guards" + std::to_string(row.addRadius),
                                              {world.addUnit({1, 0, -2000, 0}), world.addUnit({1, 0, 0, 0})});
        const int32_t near = t.enemyAt(-900, 0);
        const int32_t far = t.enemyAt(kHighest - 1001, 0);
        Args args = Args(world).group("Object", guards).flag("bGuardZone", true).integer("MarkDelay", -1);
        ASSERT_EQ(t.call("ACF_GuardZone01", args.integer("iAddR", row.addRadius)), 1);
        t.ticks(3);
        pSMARTOBJECT guard = t.machineOf(guards, "FSM_GUARD");
        EXPECT_EQ(t.stateOf(guard), row.state) << row.addRadius;
        EXPECT_EQ(guard.getPARAMS().getGROUP("EnemyGroup").getUN(), row.enemies) << row.addRadius;
        for (int32_t gid : t.members(guards))
            world.eraseUnit(gid);
        for (int32_t gid : {near, far})
            world.eraseUnit(gid);
    }
}

// The patrol fights in its watch point widened by "iAddR" and gathers enemies in it widened by twice that.
void patrolWidensItsWatchPointByIAddR(ScriptLimitsTest& t)
{
    sim::World& world = t.world;
    world.unitsMove = false;
    pARRAY route = t.nodes({{0, 0}, {2000, 0}, {2000, 2000}, {0, 2000}}, 150);
    const int32_t patrol = t.squad("Patrol", 0, 2, 900, 100);
    Args args = Args(world).group("Object", patrol).array("arrNode", route).integer("iAddR", kHighest);
    ASSERT_EQ(t.call("ACF_PatrolZone00", args), 1);
    t.enemyAt(950, 50);
    t.enemyAt(kLowest + 2000, 0);
    t.ticks(3);
    pSMARTOBJECT machine = t.machineOf(patrol, "FSM_PATROL");
    EXPECT_EQ(t.stateOf(machine), "ST_ATTACK");
    EXPECT_EQ(machine.getPARAMS().getGROUP("EnemyGroup").getUN(), 2);
}

// A "wait" at the bottom counts down no further: every update re-orders, as for any wait below 1.
void attackZoneCountsDownFromTheLowestWait(ScriptLimitsTest& t)
{
    sim::World& world = t.world;
    world.unitsMove = false;
    const int32_t wave = t.squad("Wave", 0, 1);
    world.giveOrder(t.members(wave)[0], {sim::kOrderAttack, 0, 0, -1});
    ASSERT_EQ(t.call("ACF_AttackZone00", Args(world).group("Object", wave).integer("wait", kLowest)), 1);
    world.journal.clear();
    t.ticks(3);
    EXPECT_EQ(world.journal.count("Wave.AttackUseIDS(15, false, 0)"), 3u);
}

// A loop from one end of the map to the other: its leg is longer than an int32 holds, the unit beside
// the road heads on along it to node 0 and walks there.
void attackZoneLoopsAcrossTheWholeMap(ScriptLimitsTest& t)
{
    sim::World& world = t.world;
    pARRAY route = t.routeAt({{kLowest, 0}, {kHighest, 0}});
    const int32_t wave = t.squad("Wave", 0, 1, 1000, 0);
    Args args = Args(world).group("Object", wave).array("arryNode", route).flag("bCiclik", true);
    ASSERT_EQ(t.call("ACF_AttackZone01", args), 1);
    EXPECT_EQ(t.machineOf(wave, "FSM_AttackZone00").getPARAMS().getINT("maxD"), kHighest);
    world.journal.clear();
    t.ticks(2);
    const std::string a = std::to_string(route.getNODE(0).id());
    const std::string b = std::to_string(route.getNODE(1).id());
    EXPECT_EQ(world.journal.matching(".SendID("),
              (std::vector<std::string>{"Wave.SendID(node " + a + ", 13, 0, 512, 0, false, false)",
                                        "Wave.SendID(node " + b + ", 13, 0, 512, 2, false, false)"}));
    EXPECT_EQ(world.unit(t.members(wave)[0])->x, 1000 - sim::kUnitSpeed);
}

// The first leg lies far behind the group, on the other side of the map: it goes to the last node only.
void sendByWaySkipsALegFarBehind(ScriptLimitsTest& t)
{
    sim::World& world = t.world;
    world.unitsMove = false;
    pARRAY way = t.routeAt({{kLowest, 0}, {kLowest + 10, 0}, {5000, 0}});
    const int32_t group = t.squad("Column", 0, 1, 1000, 0);
    EXPECT_EQ(t.call("MISS01_SendGroupByWay", Args(world).group("Group", group).array("PosArr", way)), 1);
    EXPECT_EQ(world.journal.matching("Column.Send("),
              (std::vector<std::string>{"Column.Send(node " + std::to_string(way.getNODE(2).id()) + ", 512, 0)"}));
}

// The watch point lands on a node at the right edge of the map, with the group on the other side of 0.
void patrolWatchPointReachesTheEdge(ScriptLimitsTest& t)
{
    sim::World& world = t.world;
    world.unitsMove = false;
    pARRAY route = t.routeAt({{kHighest, 0}, {kHighest, 1000}, {kHighest, 2000}});
    const int32_t patrol = t.squad("Patrol", 0, 1, -1000, 0);
    ASSERT_EQ(t.call("ACF_PatrolZone00", Args(world).group("Object", patrol).array("arrNode", route)), 1);
    iNode watch = t.machineOf(patrol, "FSM_PATROL").getPARAMS().getNODE("nNode");
    EXPECT_EQ((std::vector<int32_t>{watch.getX(), watch.getY()}), (std::vector<int32_t>{kHighest, 0}));
}

// A circle of the largest radius centred at the bottom edge holds what is at most that far away.
void zoneAtTheBottomEdgeIsExact(ScriptLimitsTest& t)
{
    sim::World& world = t.world;
    const int32_t node = world.addNode(0, 0, 0);
    t.moveNode(node, 0, kLowest);
    ASSERT_EQ(t.call("SET_NODE_R", Args(world).node("nNode", node).integer("iR", kHighest)), 1);
    const int32_t inside = world.addUnit({1, 0, 0, -1});
    const int32_t justOut = world.addUnit({1, 0, 0, 0});
    const int32_t oppositeEdge = world.addUnit({1, 0, 0, kHighest});
    ASSERT_EQ(t.call("MISS01_ErazeAllUnitsInZone", Args(world).node("Node", node)), 1);
    EXPECT_EQ(world.unit(inside), nullptr);
    EXPECT_NE(world.unit(justOut), nullptr);
    EXPECT_NE(world.unit(oppositeEdge), nullptr);
}

void experienceStopsAtTheEnds(ScriptLimitsTest& t)
{
    struct Row {
        int32_t first, second, total;
    };
    for (const Row& row : {Row{100, 23, 123}, Row{kHighest, kHighest, kHighest}, Row{kLowest, -1, kLowest}}) {
        sim::World& world = t.world;
        const int32_t gid = world.addUnit({1, 0, 0, 0});
        world.unit(gid)->hero = true;
        const int32_t hero = world.addGroup("Hero", {gid});
        for (int32_t experience : {row.first, row.second})
            t.call("SET_GROUP_EXPA", Args(world).group("gGroup", hero).integer("iExpa", experience));
        EXPECT_EQ(world.unit(gid)->experience, row.total) << row.first << " + " << row.second;
    }
}

// Hit points a script set to the lowest value take a blow and the unit dies of it.
void lowestHitPointsStillDie(ScriptLimitsTest& t)
{
    sim::World& world = t.world;
    const int32_t group = t.squad("Doomed", 0, 1);
    ASSERT_EQ(t.call("MISS01_SetGroupHP", Args(world).group("Group", group).integer("HP", kLowest)), 1);
    const int32_t victim = t.members(group)[0];
    t.enemyAt(50, 0);
    t.ticks(2);
    EXPECT_FALSE(world.unit(victim)->alive);
}

void groupCentreAtTheTopEdge(ScriptLimitsTest& t)
{
    sim::World& world = t.world;
    const int32_t group =
        world.addGroup("Edge", {world.addUnit({1, 0, kHighest, kHighest}), world.addUnit({1, 0, kHighest - 2, kHighest})});
    const int32_t node = world.addNode(0, 0, 10);
    ASSERT_EQ(t.call("LINC_NODE_TO_GROUP", Args(world).group("gGroup", group).node("nNode", node)), 1);
    EXPECT_EQ((std::vector<int32_t>{world.node(node)->x, world.node(node)->y}),
              (std::vector<int32_t>{kHighest - 1, kHighest}));
}

void livingSpaceStopsAtTheEnds(ScriptLimitsTest& t)
{
    sim::World& world = t.world;
    const auto add = [&](int32_t space, bool set) {
        Args args = Args(world).integer("iNation", 2).integer("iLivingSpace", space).flag("bSET", set);
        EXPECT_EQ(t.call("MISS03_SetLivingSpace", args), 1);
        return world.livingSpace[2];
    };
    EXPECT_EQ(add(40, true), 40);
    EXPECT_EQ(add(2, false), 42);
    EXPECT_EQ(add(kHighest, false), kHighest);
    EXPECT_EQ(add(kLowest, true), kLowest);
    EXPECT_EQ(add(-1, false), kLowest);
}

// A formation made in a corner of the map keeps its units on the map.
void formationInTheCorner(ScriptLimitsTest& t)
{
    sim::World& world = t.world;
    pARRAY way = t.routeAt({{kHighest, kLowest}});
    Args args = Args(world).array("PosArr", way).integer("Nation", 0).integer("UnitType", 3);
    ASSERT_EQ(t.call("MISS01_CreateAndSendByWay", args.integer("FormationType", 0)), 1);
    const std::vector<std::string> made = world.journal.matching(".Send(");
    ASSERT_EQ(made.size(), 1u);
    const int32_t group = world.groupByName(made[0].substr(0, made[0].find(".Send(")));
    ASSERT_GE(group, 0);
    const std::vector<int32_t> xs = t.coordinates(group, true);
    const std::vector<int32_t> ys = t.coordinates(group, false);
    EXPECT_EQ((std::vector<int32_t>{xs.front(), xs[3], xs.back()}),
              (std::vector<int32_t>{kHighest - 40, kHighest, kHighest}));
    EXPECT_EQ((std::vector<int32_t>{ys.front(), ys[5], ys.back()}),
              (std::vector<int32_t>{kLowest, kLowest, kLowest + 40}));
}

// Each attacker goes for the nearer target, although the other is further away than an int32 holds.
void attackersPickTheNearestAcrossTheMap(ScriptLimitsTest& t)
{
    sim::World& world = t.world;
    world.unitsMove = false;
    const int32_t attackers = world.addGroup("West", {world.addUnit({1, 0, kLowest, 0})});
    const int32_t near = t.enemyAt(0, 0);
    const int32_t targets = world.addGroup("Targets", {t.enemyAt(kHighest, 0), near});
    Args args = Args(world).group("gAttaker", attackers).group("gTarget", targets).integer("iPower", kLowest);
    ASSERT_EQ(t.call("GROUP_ATTACK_00", args), 1);
    const std::vector<sim::Order>& orders = world.unit(t.members(attackers)[0])->orders;
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].target, near);
}

// Random units in a circle as large as the map around its corner stay on the map.
void randomUnitsAroundTheCorner(ScriptLimitsTest& t)
{
    sim::World& world = t.world;
    const int32_t node = world.addNode(0, 0, 0);
    t.moveNode(node, kHighest, kHighest);
    ASSERT_EQ(t.call("SET_NODE_R", Args(world).node("nNode", node).integer("iR", kHighest)), 1);
    const int32_t group = world.addGroup("Arrivals");
    Args args = Args(world).group("Group", group).node("Node", node).integer("Nation", 0).integer("UnitType", 3);
    t.call("GROUP_PutRandFormation", args.integer("minN", 2).integer("maxN", 2));
    // Two units, half the radius out: one beyond the edge (kept on it) and one inwards.
    EXPECT_EQ(t.coordinates(group, true), (std::vector<int32_t>{kHighest - kHighest / 2, kHighest}));
    EXPECT_EQ(t.coordinates(group, false), (std::vector<int32_t>{kHighest, kHighest}));
}

// A reorder delay past the end of the clock never comes round: one batch and no more.
void productionWaitsBeyondTheClock(ScriptLimitsTest& t)
{
    sim::World& world = t.world;
    const int32_t producer = world.addGroup("Barracks", {world.addUnit({50, 3, 0, 0})});
    const int32_t guard = world.addGroup("Guard", {world.addUnit({9, 3, -300, 0})});
    pARRAY list = world.newArray();
    for (int32_t value : {7, 1})
        world.pushInt(list, value);
    Args args(world);
    args.group("Object", producer).integer("iOwnerNat", 3).node("nRallyPoint", world.addNode(200, 0, 50));
    args.array("arrTN", list).integer("iWaitTime", kHighest).group("g_gGuard", guard);
    ASSERT_EQ(t.call("ACF_ProduseUnits_02", args), 1);
    t.ticks(300);
    EXPECT_EQ(world.journal.count("Barracks.Produce("), 1u);
}

const LimitCase kCases[] = {
    {"GuardWidensItsPostByTwiceIAddR", guardWidensItsPostByTwiceIAddR},
    {"PatrolWidensItsWatchPointByIAddR", patrolWidensItsWatchPointByIAddR},
    {"AttackZoneCountsDownFromTheLowestWait", attackZoneCountsDownFromTheLowestWait},
    {"AttackZoneLoopsAcrossTheWholeMap", attackZoneLoopsAcrossTheWholeMap},
    {"SendByWaySkipsALegFarBehind", sendByWaySkipsALegFarBehind},
    {"PatrolWatchPointReachesTheEdge", patrolWatchPointReachesTheEdge},
    {"ZoneAtTheBottomEdgeIsExact", zoneAtTheBottomEdgeIsExact},
    {"ExperienceStopsAtTheEnds", experienceStopsAtTheEnds},
    {"LowestHitPointsStillDie", lowestHitPointsStillDie},
    {"GroupCentreAtTheTopEdge", groupCentreAtTheTopEdge},
    {"LivingSpaceStopsAtTheEnds", livingSpaceStopsAtTheEnds},
    {"FormationInTheCorner", formationInTheCorner},
    {"AttackersPickTheNearestAcrossTheMap", attackersPickTheNearestAcrossTheMap},
    {"RandomUnitsAroundTheCorner", randomUnitsAroundTheCorner},
    {"ProductionWaitsBeyondTheClock", productionWaitsBeyondTheClock},
};

INSTANTIATE_TEST_SUITE_P(Limits, ScriptLimitsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LimitCase>& c) { return std::string(c.param.name); });

}  // namespace
