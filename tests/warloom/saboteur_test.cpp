// The saboteur through its binder's declared name and a ticking engine.
#include <string>
#include <vector>

#include "tests/warloom/plugin_fixture.h"

namespace {

class SaboteurTest : public PluginTest {
protected:
    pSMARTOBJECT bind(int32_t group, int32_t area)
    {
        EXPECT_EQ(call("ACF_SABOTEUR", Args(world).group("Object", group).integer("AREAID", area)), 1);
        return machineOf(group, "FSM_SABOTEUR");
    }
    int32_t area(int32_t cellX, int32_t cellY, int32_t nation = 1)
    {
        return world.addArea({cellX, cellY, nation, 0, 0, 256, 10});
    }
    int32_t areaVar(const pSMARTOBJECT& so) const { return so.getPARAMS().getINT("AREAID"); }
    // A saboteur of one unit at the origin, sent far away, fighting the enemy standing beside it.
    pSMARTOBJECT fightingBeside(const std::string& name, int32_t& group, int32_t& enemy)
    {
        world.unitsMove = false;
        group = squad(name, 0, 1);
        enemy = world.addUnit({2, 1, 0, 100});
        pSMARTOBJECT so = bind(group, area(60, 60));
        world.Tick();
        return so;
    }
};

TEST_F(SaboteurTest, RadiiGrowWithTheGroup)
{
    struct Case {
        int32_t units, nearR, farR, reachR, fightR;
    };
    world.unitsMove = false;
    const int32_t target = area(60, 60);
    for (const Case& c : std::vector<Case>{{49, 400, 1000, 600, 1000}, {50, 450, 1100, 700, 1000},
                                           {99, 450, 1100, 700, 1000}, {100, 500, 1200, 800, 1100}}) {
        const std::string name = "S" + std::to_string(c.units);
        const int32_t group = squad(name, 0, c.units, 0, 10000 * c.units);
        world.addUnit({2, 1, 5 * (c.units - 1), 10000 * c.units + 100});  // an enemy beside the group's centre
        pSMARTOBJECT so = bind(group, target);
        world.journal.clear();
        world.Tick();  // plans: an enemy near, attack possible
        EXPECT_EQ(stateOf(so), "ST_ATTACK") << name;
        world.Tick();  // the first attack order, and the enemies within the fight radius
        const std::string around = name + ".getEnemyAround_UN(";
        EXPECT_EQ(world.journal.matching(around),
                  (std::vector<std::string>{around + std::to_string(c.farR) + ")", around + std::to_string(c.nearR) + ")",
                                            around + std::to_string(c.fightR) + ")"}))
            << name;
        const auto reach = world.journal.matching(name + ".getAttackPossibility(");
        ASSERT_FALSE(reach.empty()) << name;
        EXPECT_NE(reach[0].find(", " + std::to_string(c.reachR) + ")"), std::string::npos) << reach[0];
    }
}

// Planning counts the area as reached from 600 or less: there, with nothing around, it is done, and
// with an enemy within the far radius (beyond the near one) it is cleared; one step further the group
// sets off for it either way.
TEST_F(SaboteurTest, AnAreaIsReachedWithin600)
{
    struct Case {
        int32_t distance;
        bool enemyAround;
        std::string state;
        bool forgotten;
    };
    world.unitsMove = false;
    int32_t cellX = 10;
    for (const Case& c : std::vector<Case>{{600, false, "ST_GLOBAL", true},
                                           {601, false, "ST_MOVE", false},
                                           {600, true, "ST_TERMINATE", false},
                                           {601, true, "ST_MOVE", false}}) {
        cellX += 100;
        const std::string name = "At" + std::to_string(c.distance) + (c.enemyAround ? "Enemy" : "");
        const int32_t x = cellX * 64 + 32 + c.distance;
        const int32_t group = squad(name, 0, 1, x, 672);
        if (c.enemyAround)
            world.addUnit({2, 1, x + 700, 672});
        const int32_t target = area(cellX, 10);
        pSMARTOBJECT so = bind(group, target);
        world.Tick();
        EXPECT_EQ(stateOf(so), c.state) << name;
        EXPECT_EQ(areaVar(so), c.forgotten ? -1 : target) << name;
    }
}

// While it plans with a target it plans again at every update: an enemy near but out of reach holds it
// there, and it fights on the update after the enemy can be reached.
TEST_F(SaboteurTest, PlanningIsRepeatedAtEveryUpdateWhileThereIsATarget)
{
    world.unitsMove = false;
    const int32_t group = squad("Saboteur", 0, 1);
    const int32_t enemy = world.addUnit({2, 1, 0, 200});
    world.unit(enemy)->attackable = false;
    pSMARTOBJECT so = bind(group, area(60, 60));
    world.Tick();
    world.Tick();
    EXPECT_EQ(stateOf(so), "ST_NEWSTEP");
    world.unit(enemy)->attackable = true;
    world.Tick();
    EXPECT_EQ(stateOf(so), "ST_ATTACK");
}

// Dropped while it waits to plan, the target is let go only when its pause of ten updates has run out.
TEST_F(SaboteurTest, WithoutATargetItPlansAgainOnlyAfterItsPause)
{
    world.unitsMove = false;
    const int32_t group = squad("Saboteur", 0, 1);
    world.unit(world.addUnit({2, 1, 0, 200}))->attackable = false;
    pSMARTOBJECT so = bind(group, area(60, 60));
    world.Tick();
    ASSERT_EQ(stateOf(so), "ST_NEWSTEP");
    call("ACF_SABOTEUR", Args(world).group("Object", group));
    int updates = 0;
    for (; updates < 20 && stateOf(so) == "ST_NEWSTEP"; ++updates)
        world.Tick();
    EXPECT_EQ(updates, 11);
    EXPECT_EQ(stateOf(so), "ST_GLOBAL");
}

// The first column of cells is a place like any other.
TEST_F(SaboteurTest, AnAreaInColumnZeroIsATarget)
{
    world.unitsMove = false;
    const int32_t group = squad("Saboteur", 0, 1, 2000, 672);
    const int32_t target = area(0, 10);
    pSMARTOBJECT so = bind(group, target);
    world.Tick();
    EXPECT_EQ(stateOf(so), "ST_MOVE");
    EXPECT_TRUE(world.journal.contains("Saboteur.SendSmartly(0, 10, 5, node"));
    EXPECT_TRUE(world.journal.contains("GetAreaY(" + std::to_string(target) + ", 0)")) << "the area's own cell";
}

// An area the engine gives no cell on either axis (-1) is no target: the saboteur never sets out.
TEST_F(SaboteurTest, AnAreaWithoutACellOnEitherAxisIsNoTarget)
{
    world.unitsMove = false;
    for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{{-1, 10}, {10, -1}}) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        const int32_t group = squad("Saboteur" + std::to_string(x), 0, 1, 2000, 672);
        pSMARTOBJECT so = bind(group, area(x, y));
        for (int i = 0; i < 15; ++i) {
            world.Tick();
            EXPECT_NE(stateOf(so), "ST_MOVE");
        }
        EXPECT_FALSE(world.journal.contains("Saboteur" + std::to_string(x) + ".SendSmartly("));
    }
}

// The journey ends within 500 of the area's centre; within 200 of a leg's end, with a unit idle, the
// next leg is sent, but only once three updates have passed since the journey began.
TEST_F(SaboteurTest, LegsFollowFrom200AndTheJourneyEndsFrom500)
{
    struct Case {
        std::string name;
        int32_t legDistance, areaDistance;
        std::string legs;
        bool moving;
        bool idle = true;
    };
    world.unitsMove = false;
    int32_t cellY = 0;
    for (const Case& c : std::vector<Case>{{"LegAt200", 200, 2000, "...x..", true},
                                           {"LegAt200Busy", 200, 2000, "......", true, false},
                                           {"LegAt201", 201, 2000, "......", true},
                                           {"AreaAt500", 201, 500, "", false},
                                           {"AreaAt501", 201, 501, "", true}}) {
        cellY += 100;
        const int32_t y = cellY * 64 + 32;
        const int32_t group = squad(c.name, 0, 1, 3000, y);
        pSMARTOBJECT so = bind(group, area(100, cellY));
        ASSERT_EQ(tickUntil(so, "ST_MOVE", 5).back(), "ST_MOVE") << c.name;
        sim::Unit& unit = *world.unit(members(group)[0]);
        unit.x = 100 * 64 + 32 - c.areaDistance;
        if (c.idle)
            unit.orders.clear();
        else
            ASSERT_FALSE(unit.orders.empty()) << c.name << ": still walking the leg";
        iNode legEnd = so.getPARAMS().getNODE("l_LocalDestNode");
        legEnd.setX(unit.x + c.legDistance);
        legEnd.setY(y);
        std::string legs;
        for (std::size_t i = 0; i < c.legs.size(); ++i) {
            world.journal.clear();
            world.Tick();
            legs += world.journal.contains(c.name + ".SendSmartly(") ? 'x' : '.';
        }
        if (c.legs.empty())
            world.Tick();
        EXPECT_EQ(legs, c.legs) << c.name;
        EXPECT_EQ(stateOf(so) == "ST_MOVE", c.moving) << c.name;
    }
}

// On the way, neither units standing idle short of the leg's end nor an enemy in reach but beyond the
// near radius (400 and 600 for one unit) interrupt the journey, nor does a stranger's message.
TEST_F(SaboteurTest, OnlyTheLegsEndOrANearEnemyInterruptTheJourney)
{
    world.unitsMove = false;
    const int32_t group = squad("Saboteur", 0, 1);
    pSMARTOBJECT so = bind(group, area(60, 10));
    world.unitSet(group)->searchEnemy = true;
    ASSERT_EQ(tickUntil(so, "ST_MOVE", 5).back(), "ST_MOVE");
    EXPECT_FALSE(world.unitSet(group)->searchEnemy) << "the journey switches the engine's own search off";
    world.unit(members(group)[0])->orders.clear();
    world.addUnit({2, 1, 0, 500});
    world.journal.clear();
    world.Tick();
    EXPECT_EQ(world.journal.count("SendSmartly("), 0u) << "no new leg";
    EXPECT_FALSE(world.journal.contains("next_STATE(\"ST_NEWSTEP\")")) << "no new plan";
    world.send(so.id(), "MSG_IS_FREE");
    EXPECT_FALSE(world.unitSet(group)->searchEnemy);
    EXPECT_EQ(stateOf(so), "ST_MOVE");
}

// On the way, an enemy within the near radius interrupts the journey though nobody attacks the
// saboteur, and so does a target area that moved on either axis.
TEST_F(SaboteurTest, ANearEnemyOrATargetThatMovedInterruptsTheJourney)
{
    world.unitsMove = false;
    const int32_t group = squad("Saboteur", 0, 1);
    pSMARTOBJECT so = bind(group, area(60, 10));
    ASSERT_EQ(tickUntil(so, "ST_MOVE", 5).back(), "ST_MOVE");
    const int32_t enemy = world.addUnit({2, 1, 0, 300, 100000});
    world.journal.clear();
    world.Tick();
    EXPECT_TRUE(world.journal.contains("next_STATE(\"ST_NEWSTEP\")")) << "an enemy at 300, within 400";
    world.eraseUnit(enemy);

    for (const auto& [dx, dy] : std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {0, 1}}) {
        const int32_t other = squad("Other" + std::to_string(dx), 0, 1, 5000, 5000);
        const int32_t target = area(60, 10);
        pSMARTOBJECT moving = bind(other, target);
        ASSERT_EQ(tickUntil(moving, "ST_MOVE", 5).back(), "ST_MOVE");
        world.area(target)->cellX += dx;
        world.area(target)->cellY += dy;
        world.journal.clear();
        world.Tick();
        EXPECT_EQ(world.journal.count("next_STATE(\"ST_NEWSTEP\")"), 1u) << dx << ", " << dy;
    }
}

// A clearing goes on while a single enemy is left in the zone.
TEST_F(SaboteurTest, TheClearingGoesOnForASingleEnemy)
{
    world.unitsMove = false;
    const int32_t clearers = squad("Clearers", 0, 4, 400, 400);
    world.addUnit({2, 1, 672, 672, 100000});
    pSMARTOBJECT clearing = bind(clearers, area(10, 10));
    ASSERT_EQ(tickUntil(clearing, "ST_TERMINATE", 5).back(), "ST_TERMINATE");
    for (int i = 0; i < 5; ++i)
        world.Tick();
    EXPECT_EQ(stateOf(clearing), "ST_TERMINATE");
}

// The second count of the clearing takes in enemies up to 2 beyond the zone, no further: with the
// gathered enemies a match for neither count, they are gathered again at every update.
TEST_F(SaboteurTest, TheClearingsWiderCountReachesTwoBeyondTheZone)
{
    world.unitsMove = false;
    const int32_t clearers = squad("Clearers", 0, 4, 400, 400);
    world.addUnit({2, 1, 672, 672, 100000});
    const int32_t strayed = world.addUnit({2, 1, 700, 672, 100000});
    pSMARTOBJECT clearing = bind(clearers, area(10, 10));
    ASSERT_EQ(tickUntil(clearing, "ST_TERMINATE", 5).back(), "ST_TERMINATE");
    ASSERT_EQ(members(clearing.getPARAMS().getGROUP("EnemyGroup").id()).size(), 2u);
    world.unit(strayed)->x = 672 + 1500 + 3;  // out of both counts, still gathered
    world.journal.clear();
    world.Tick();
    world.Tick();
    EXPECT_EQ(stateOf(clearing), "ST_TERMINATE");
    EXPECT_EQ(world.journal.count("AddEnemyUnitsInZone"), 2u);
}

// A script that drops the target (a bind without an area) ends a fight or a clearing at the next
// update; the saboteur then waits with the engine's own search off.
TEST_F(SaboteurTest, ADroppedTargetEndsTheFightAndTheClearing)
{
    int32_t fighter = -1, enemy = -1;
    pSMARTOBJECT fight = fightingBeside("Fighter", fighter, enemy);
    ASSERT_EQ(stateOf(fight), "ST_ATTACK");
    call("ACF_SABOTEUR", Args(world).group("Object", fighter));
    world.eraseUnit(enemy);
    world.Tick();
    EXPECT_EQ(stateOf(fight), "ST_GLOBAL");
    EXPECT_FALSE(world.unitSet(fighter)->searchEnemy);

    const int32_t clearers = squad("Clearers", 0, 4, 400, 400);
    const int32_t defender = world.addUnit({2, 1, 672, 672});
    world.unit(defender)->hp = 100000;
    pSMARTOBJECT clearing = bind(clearers, area(10, 10));
    ASSERT_EQ(tickUntil(clearing, "ST_TERMINATE", 5).back(), "ST_TERMINATE");
    call("ACF_SABOTEUR", Args(world).group("Object", clearers));
    world.Tick();
    EXPECT_EQ(stateOf(clearing), "ST_GLOBAL");
    EXPECT_TRUE(world.unit(defender)->alive);
}

TEST_F(SaboteurTest, TravelsInLegsAndForgetsAnEmptyArea)
{
    const int32_t group = squad("Saboteurs", 0, 3);
    pSMARTOBJECT so = bind(group, area(60, 10));
    EXPECT_EQ(stateOf(so), "ST_GLOBAL");
    for (int i = 0; i < 200 && !(stateOf(so) == "ST_GLOBAL" && areaVar(so) == -1); ++i)
        world.Tick();
    EXPECT_EQ(stateOf(so), "ST_GLOBAL");
    EXPECT_EQ(areaVar(so), -1);
    EXPECT_GE(world.journal.count("Saboteurs.SendSmartly(60, 10, 5, node"), 4u) << "legs of at most 800";
    const sim::Unit& first = *world.unit(members(group)[0]);
    EXPECT_LE(GameInterface::NORMA(first.x, 60 * 64 + 32, first.y, 10 * 64 + 32), 600);
    EXPECT_TRUE(world.unitSet(group)->searchEnemy) << "the search the journey switched off is on again";
}

// Put on the move by the engine without a cell to go to, it sends no leg and goes back to planning,
// which with no target leaves it idle.
TEST_F(SaboteurTest, AMoveWithoutACellGoesBackToPlanning)
{
    world.unitsMove = false;
    squad("Saboteurs", 0, 2);
    pSMARTOBJECT so(world.createSmartObject("FSM_SABOTEUR"));
    so.setOBJ("Saboteurs");
    so.getPARAMS().addINT("AREAID") = -1;
    so.setSTATE("ST_MOVE");
    EXPECT_EQ(world.send(so.id(), "MSG_ENTER"), 1);
    EXPECT_EQ(world.journal.count("SendSmartly("), 0u);
    EXPECT_EQ(stateOf(so), "ST_GLOBAL");
}

TEST_F(SaboteurTest, ClearsEveryEnemyNearTheAreaThenForgetsIt)
{
    const int32_t group = squad("Saboteurs", 0, 4, 400, 400);
    std::vector<int32_t> defenders;
    for (int32_t i = 0; i < 2; ++i) {
        defenders.push_back(world.addUnit({2, 1, 672 + 30 * i, 672}));
        world.unit(defenders.back())->hp = 30;
    }
    pSMARTOBJECT so = bind(group, area(10, 10));
    EXPECT_EQ(tickUntil(so, "ST_TERMINATE", 5), (std::vector<std::string>{"ST_GLOBAL", "ST_TERMINATE"}))
        << "planned and sent to clear within one update";
    EXPECT_TRUE(world.journal.contains("AddEnemyUnitsInZone(0, 672, 672, 1500, false)"));
    for (int i = 0; i < 100 && stateOf(so) != "ST_GLOBAL"; ++i)
        world.Tick();
    for (int32_t defender : defenders)
        EXPECT_FALSE(world.unit(defender)->alive);
    EXPECT_EQ(stateOf(so), "ST_GLOBAL");
    EXPECT_EQ(areaVar(so), -1);
    EXPECT_EQ(world.unhandled, std::vector<std::string>{});
}

// Enemies left near the area but out of reach end the clearing all the same; the area is forgotten on
// leaving, or planning would find them there again and wait for good.
TEST_F(SaboteurTest, LeavingTheClearingForgetsTheAreaEvenWithEnemiesLeft)
{
    world.unitsMove = false;
    const int32_t group = squad("Saboteurs", 0, 4, 400, 400);
    const int32_t defender = world.addUnit({2, 1, 672, 672});
    world.unitSet(group)->aiGuard = 1;
    pSMARTOBJECT so = bind(group, area(10, 10));
    ASSERT_EQ(tickUntil(so, "ST_TERMINATE", 5).back(), "ST_TERMINATE");
    EXPECT_EQ(world.unitSet(group)->aiGuard, 0) << "the engine's guarding would pull the units back";
    const int32_t enemies = so.getPARAMS().getGROUP("EnemyGroup").id();
    ASSERT_EQ(members(enemies), std::vector<int32_t>{defender});
    world.unit(defender)->attackable = false;
    EXPECT_EQ(tickUntil(so, "ST_GLOBAL", 20).back(), "ST_GLOBAL");
    EXPECT_EQ(areaVar(so), -1);
    EXPECT_TRUE(world.unit(defender)->alive);
    EXPECT_TRUE(members(enemies).empty()) << "the enemies are let go with the area";
}

TEST_F(SaboteurTest, TheFightRenewsItsAttackOrderEverySeventhUpdateAndEndsNoLongerAttacked)
{
    int32_t group = -1, enemy = -1;
    pSMARTOBJECT so = fightingBeside("Saboteur", group, enemy);
    ASSERT_EQ(stateOf(so), "ST_ATTACK");
    EXPECT_TRUE(world.unitSet(group)->searchEnemy);
    world.unitSet(group)->underAttack = true;
    world.send(so.id(), "MSG_IS_FREE");
    EXPECT_TRUE(world.unitSet(group)->searchEnemy) << "a stranger's message is no exit";
    EXPECT_TRUE(world.unitSet(group)->underAttack);
    world.unitSet(group)->underAttack = false;
    std::string orders;
    for (int i = 0; i < 15; ++i) {
        world.journal.clear();
        world.Tick();
        orders += world.journal.contains("Saboteur.AttackUseIDS(15, false, 0)") ? 'x' : '.';
    }
    EXPECT_EQ(orders, "x......x......x");
    world.eraseUnit(enemy);
    world.unitSet(group)->underAttack = true;
    EXPECT_EQ(tickUntil(so, "ST_MOVE", 10).back(), "ST_MOVE") << "on its way once the fight is over";
    EXPECT_FALSE(world.unitSet(group)->underAttack);
}

TEST_F(SaboteurTest, UnitsJoiningOnTheWayMakeItPlanAnew)
{
    world.unitsMove = false;
    const int32_t group = squad("Saboteurs", 0, 3);
    pSMARTOBJECT so = bind(group, area(60, 10));
    ASSERT_EQ(tickUntil(so, "ST_MOVE", 5).back(), "ST_MOVE");
    world.journal.clear();
    world.Tick();
    EXPECT_FALSE(world.journal.contains("next_STATE(\"ST_NEWSTEP\")"));
    pGroup(group).AddUnitGID(world.addUnit({1, 0, 30, 0}));
    world.journal.clear();
    world.Tick();
    EXPECT_TRUE(world.journal.contains("next_STATE(\"ST_NEWSTEP\")"));
    EXPECT_EQ(stateOf(so), "ST_MOVE") << "and on its way again";
}

TEST_F(SaboteurTest, ASecondBindRetargetsAtOnceAndKeepsTheHuntSetting)
{
    const int32_t group = squad("Saboteurs", 0, 3);
    const int32_t first = area(60, 10);
    const int32_t second = area(5, 40);
    pSMARTOBJECT so = bind(group, first);
    world.Tick();
    world.Tick();
    ASSERT_EQ(stateOf(so), "ST_MOVE");
    EXPECT_EQ(call("ACF_SABOTEUR", Args(world).group("Object", group).integer("AREAID", second).flag("FREE_HUNT", true)),
              1);
    pParamList v = so.getPARAMS();
    EXPECT_EQ(v.getINT("AREAID"), second);
    EXPECT_EQ((std::vector<int32_t>{v.getINT("l_x"), v.getINT("l_y")}), (std::vector<int32_t>{5, 40}))
        << "planned anew at once";
    EXPECT_FALSE(v.getBOOL("FREE_HUNT"));
    EXPECT_EQ(call("ACF_SABOTEUR", Args(world).group("Object", group)), 1);
    EXPECT_EQ(v.getINT("AREAID"), -1) << "a bind without an area only clears the target";
}

// An engine that finds smart objects by instance name alone gives no running machine for the group's
// name: the new target is refused, and the running machine keeps its own.
TEST_F(SaboteurTest, ARetargetWhoseMachineCannotBeFoundIsRefused)
{
    world.unitsMove = false;
    world.findsByInstanceNameOnly = true;
    const int32_t group = squad("Saboteurs", 0, 1);
    const int32_t first = area(60, 10);
    pSMARTOBJECT so = bind(group, first);
    EXPECT_EQ(call("ACF_SABOTEUR", Args(world).group("Object", group).integer("AREAID", area(5, 40))), 0);
    EXPECT_EQ(areaVar(so), first);
    EXPECT_EQ(stateOf(so), "ST_GLOBAL");
}

TEST_F(SaboteurTest, BindingTakesTheGroupFromItsFormerMachine)
{
    const int32_t group = squad("Saboteurs", 0, 3);
    call("ACF_PatrolZone00", Args(world).group("Object", group).array("arrNode", nodes({{0, 0}, {900, 0}})));
    const pSMARTOBJECT patrol = machineOf(group, "FSM_PATROL");
    ASSERT_TRUE(patrol.Valid());
    bind(group, area(60, 10));
    EXPECT_FALSE(patrol.getOBJ_GROUP().Valid()) << "released from the patrol";
    EXPECT_FALSE(GameInterface::CheckObjectFSM("Saboteurs", "FSM_PATROL"));
}

TEST_F(SaboteurTest, AFreeHunterPicksTheWeakestEnemyAreaEveryTwentyOneCalls)
{
    world.unitsMove = false;
    const int32_t weak = area(30, 30, 2);
    area(20, 20, 1);
    world.addArea({40, 40, 0, 0, 0, 256, 0});  // its own nation's area is never a target
    const int32_t group = squad("Hunters", 0, 2);
    call("ACF_SABOTEUR", Args(world).group("Object", group).flag("FREE_HUNT", true));
    pSMARTOBJECT so = machineOf(group, "FSM_SABOTEUR");
    int ticks = 0;
    while (areaVar(so) == -1 && ticks < 40) {
        world.Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 20) << "the binding's own call counts";
    EXPECT_EQ(areaVar(so), weak);
}

// Without "FREE_HUNT" set the saboteur waits for a script's target, enemy areas around or not.
TEST_F(SaboteurTest, WithoutFreeHuntItWaitsForAScriptsTarget)
{
    world.unitsMove = false;
    area(30, 30, 2);
    const int32_t group = squad("Waiting", 0, 2);
    call("ACF_SABOTEUR", Args(world).group("Object", group).flag("FREE_HUNT", false));
    pSMARTOBJECT so = machineOf(group, "FSM_SABOTEUR");
    for (int i = 0; i < 45; ++i)
        world.Tick();
    EXPECT_EQ(areaVar(so), -1);
    EXPECT_EQ(stateOf(so), "ST_GLOBAL");
    EXPECT_FALSE(so.getPARAMS().check("HUNT_WAIT"));
}

// The binder needs the group: a call without "Object" starts nothing and answers 0.
TEST_F(SaboteurTest, ABindWithoutAGroupIsRefused)
{
    EXPECT_EQ(call("ACF_SABOTEUR", Args(world).integer("AREAID", area(60, 10))), 0);
    EXPECT_EQ(call("ACF_SABOTEUR", nullptr), 0);
    EXPECT_FALSE(world.journal.contains("GET_SO"));
}

TEST_F(SaboteurTest, AScriptsTargetSurvivesAHunterWhosePickIsDue)
{
    world.unitsMove = false;
    world.addArea({30, 30, 2, 0, 0, 256, 0});  // the weakest enemy area: the hunter's own choice
    const int32_t chosen = area(20, 20, 1);   // the script's
    const int32_t group = squad("Hunters", 0, 2);
    call("ACF_SABOTEUR", Args(world).group("Object", group).flag("FREE_HUNT", true));
    pSMARTOBJECT so = machineOf(group, "FSM_SABOTEUR");
    for (int i = 0; i < 19; ++i)
        world.Tick();
    ASSERT_EQ(so.getPARAMS().getINT("HUNT_WAIT"), 0);
    ASSERT_EQ(areaVar(so), -1);
    EXPECT_EQ(call("ACF_SABOTEUR", Args(world).group("Object", group).integer("AREAID", chosen)), 1);
    EXPECT_EQ(areaVar(so), chosen);
    EXPECT_EQ(stateOf(so), "ST_MOVE");
    EXPECT_EQ((std::vector<int32_t>{so.getPARAMS().getINT("l_x"), so.getPARAMS().getINT("l_y")}),
              (std::vector<int32_t>{20, 20}));
}

}  // namespace
