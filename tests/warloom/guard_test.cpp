// Guard, ambush and the multi-zone ambush, through the binders' declared names and a ticking engine.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/warloom/plugin_fixture.h"

namespace {

using States = std::vector<std::string>;

// Fixture whose group "Guards" holds three units of nation 0 on one row, so every guard case
// starts from the same post and the same spots; guard() fetches the machine afresh through the
// group on each call.
class GuardTest : public PluginTest {
protected:
    // The units stand at x 1000, 1040 and 1080 on y 1000, facing 0, 64 and 128. The binders'
    // default post is centred on the middle of the row, at (1040, 1000), and the cases below
    // measure their distances from that point.
    void SetUp() override
    {
        PluginTest::SetUp();
        std::vector<int32_t> units;
        for (int32_t i = 0; i < 3; ++i)
            units.push_back(world.addUnit({1, 0, 1000 + 40 * i, 1000, 100, false, 0, 64 * i}));
        guards = world.addGroup("Guards", units);
    }
    // Every binder reads its group under the name "Object". Callers chain further named values
    // such as R, MarkDelay or SecuredGroup onto the Args returned here.
    Args guardArgs(int32_t group)
    {
        Args args(world);
        args.group("Object", group);
        return args;
    }
    // The lookup goes through the group on each call, so after a rebind it names whichever
    // FSM_GUARD the group runs at that moment.
    pSMARTOBJECT guard() const { return machineOf(guards, "FSM_GUARD"); }
    pParamList vars() const { return guard().getPARAMS(); }
    // An enemy of nation 1 standing at a point; fighting when `attacking` (collect option 2).
    int32_t enemyAt(int32_t x, int32_t y, bool attacking)
    {
        const int32_t enemy = world.addUnit({2, 1, x, y});
        // The attack order aims at the first guard unit, so this enemy counts as fighting in the
        // checks that tell fighters from idle enemies.
        if (attacking)
            world.giveOrder(enemy, {sim::kOrderAttack, 1000, 1000, members(guards)[0]});
        return enemy;
    }
    // Holds -1 until SetUp stores the group id.
    int32_t guards = -1;
};

TEST_F(GuardTest, StartsIdleWithDefaultsAndEveryUnitsSpot)
{
    // The flag is switched on beforehand so that the check after binding shows the binder turned
    // it off.
    world.unitSet(guards)->searchEnemy = true;
    // Only "Object" is given, so every other value checked below comes from the binder's defaults.
    EXPECT_EQ(call("ACF_GuardZone00", guardArgs(guards)), 1);
    ASSERT_TRUE(guard().Valid());
    EXPECT_EQ(stateOf(guard()), "ST_IDLE");
    EXPECT_FALSE(world.unitSet(guards)->searchEnemy) << "at the post the engine's own search is off";
    pParamList v = vars();
    iNode post = v.getNODE("GuardNode");
    // The centre (1040, 1000) is the middle of the three units, and the radius 500 is the default
    // R.
    EXPECT_EQ((std::vector<int32_t>{post.getX(), post.getY(), post.getR()}), (std::vector<int32_t>{1040, 1000, 500}));
    EXPECT_EQ(v.getINT("iAddR"), 500);
    EXPECT_EQ(v.getINT("MarkDelay"), 300);
    EXPECT_FALSE(v.getBOOL("bGuardZone"));
    // One spot is recorded for each unit, in member order.
    pARRAY spots = v.getARRAY("arrGrpPos");
    ASSERT_EQ(spots.getSIZE(), 3);
    // Spot 2 holds the third unit's own x 1080 and direction 128, with a spot radius of 250.
    EXPECT_EQ((std::vector<int32_t>{spots.getNODE(2).getX(), spots.getNODE(2).getR(), spots.getNODE(2).getDIR()}),
              (std::vector<int32_t>{1080, 250, 128}));
    EXPECT_EQ(world.unitSet(guards)->aiGuard, 1);
    // The journal shows the flag was set through the engine call and not only in the simulated
    // state.
    EXPECT_TRUE(world.journal.contains("Guards.setAIGuard(1)"));
}

TEST_F(GuardTest, FightsAnEnemyInReachAndWalksBackToEverySpot)
{
    // MarkDelay -1 keeps the guard from drawing a random delay on each tick (see
    // MarksTimeOnlyOnADrawOfZero), so no time marking mixes into the run.
    call("ACF_GuardZone01", guardArgs(guards).integer("MarkDelay", -1));
    const int32_t raider = enemyAt(1300, 1000, true);
    // tickUntil returns each state seen up to the target. The raider fights 260 from the centre
    // (1300 against 1040), well inside R 500, so the guard goes straight out.
    EXPECT_EQ(tickUntil(guard(), "ST_BACK"), (States{"ST_IDLE", "ST_ATTACK", "ST_BACK"}));
    EXPECT_FALSE(world.unit(raider)->alive);
    EXPECT_TRUE(world.journal.contains("Guards.AttackUseNearest("));
    // The fill widens the post by 1000, twice iAddR 500, on top of R 500. Enemies up to 1500 from
    // the centre are gathered.
    EXPECT_TRUE(world.journal.contains("AddEnemyUnitsInZone(0, node 0, 1000, false)")) << "R + 2 iAddR";
    // The group is first sent back to its post node as a whole, and then each unit goes to its own
    // spot.
    EXPECT_TRUE(world.journal.contains("Guards.Send(node 0, 512, 0)"));
    const auto spots = world.journal.matching("Guards.SendID(");
    ASSERT_EQ(spots.size(), 3u);
    // Every per-unit send carries the same trailing arguments.
    for (const std::string& spot : spots)
        EXPECT_NE(spot.find(", 0, false)"), std::string::npos) << spot;
    EXPECT_EQ(tickUntil(guard(), "ST_IDLE"), (States{"ST_BACK", "ST_IDLE"}));
    // With units free to move, each one ends on its recorded spot and facing, which equals where
    // SetUp put it.
    for (std::size_t i = 0; i < 3; ++i) {
        const sim::Unit& unit = *world.unit(members(guards)[i]);
        EXPECT_EQ((std::vector<int32_t>{unit.x, unit.y, unit.dir}),
                  (std::vector<int32_t>{1000 + 40 * static_cast<int32_t>(i), 1000, 64 * static_cast<int32_t>(i)}));
    }
    EXPECT_FALSE(world.unitSet(guards)->underAttack);
    // No SecuredGroup is bound, so the guard's own flag is the only one reset.
    EXPECT_EQ(world.journal.matching("setUnderAttack"), std::vector<std::string>{"Guards.setUnderAttack(false)"})
        << "securing no group, it clears its own flag alone";
    EXPECT_EQ(world.unhandled, std::vector<std::string>{});
}

// Each entry into the fight starts "EnemyGroup" afresh: an enemy of an earlier entry that has left
// the zone is not kept in it.
TEST_F(GuardTest, EnteringTheFightGathersTheEnemiesAfresh)
{
    // Units stay where they are placed, so enemies and guards keep their positions for the whole
    // case.
    world.unitsMove = false;
    call("ACF_GuardZone01", guardArgs(guards).integer("MarkDelay", -1));
    const int32_t first = enemyAt(1300, 1000, true);
    tickUntil(guard(), "ST_ATTACK", 5);
    ASSERT_EQ(stateOf(guard()), "ST_ATTACK");
    // The group id is kept so that the later check sees the same group after it is filled again.
    const int32_t enemies = vars().getGROUP("EnemyGroup").id();
    ASSERT_EQ(members(enemies), std::vector<int32_t>{first});
    // Moving the first enemy to (9000, 9000) takes it far beyond R + 2 iAddR.
    world.placeUnit(first, *world.unit(first), 9000, 9000);
    const int32_t second = enemyAt(1200, 1100, true);
    // Sending MSG_ENTER by hand runs the fight's entry again without a state change, and the
    // machine answers 1.
    EXPECT_EQ(world.send(guard().id(), "MSG_ENTER"), 1);
    // Only the second enemy remains, because the entry emptied the group before gathering.
    EXPECT_EQ(members(enemies), std::vector<int32_t>{second});
}

// Enemies still in the post but no longer in reach end the fight, and only the units left are sent
// back to their spots, however many spots were recorded.
TEST_F(GuardTest, TheFightEndsWhenNoEnemyCanBeReachedAndTheSurvivorsWalkBack)
{
    world.unitsMove = false;
    call("ACF_GuardZone01", guardArgs(guards).integer("MarkDelay", -1));
    const int32_t raider = enemyAt(1300, 1000, true);
    // The raider gets enough hit points to outlive the first tick of fighting, so it is still
    // there when it becomes unreachable.
    world.unit(raider)->hp = 100000;
    world.Tick();
    ASSERT_EQ(stateOf(guard()), "ST_ATTACK");
    // The raider stays inside the post but can no longer be attacked.
    world.unit(raider)->attackable = false;
    // Killing the third guard leaves two units against three recorded spots.
    world.killUnit(members(guards)[2]);
    // The journal is cleared so that only the sends of the coming tick are matched.
    world.journal.clear();
    world.Tick();
    EXPECT_EQ(stateOf(guard()), "ST_BACK");
    EXPECT_TRUE(world.unit(raider)->alive);
    const auto spots = world.journal.matching("Guards.SendID(");
    ASSERT_EQ(spots.size(), 2u) << "three spots, two units";
    // rfind at 0 is a prefix test. The second send goes to spot 1, so spots are paired with the
    // remaining units in order and spot 2 is not sent.
    EXPECT_EQ(spots[1].rfind("Guards.SendID(1, ", 0), 0u) << spots[1];
}

// The engine may start a guard again from "ST_GLOBAL": with "bNewPos" set, the spots are recorded
// anew in place of the old ones, and none is left over from a unit lost meanwhile.
TEST_F(GuardTest, AGuardStartedAgainWithNewPositionsRecordsOnlyTheNewSpots)
{
    call("ACF_GuardZone00", guardArgs(guards));
    pSMARTOBJECT machine = guard();
    // Every unit moves to y 3000, away from the spots recorded at binding.
    for (int32_t gid : members(guards))
        world.unit(gid)->y = 3000;
    world.killUnit(members(guards)[2]);
    // addBOOL gives a writable slot. Setting it asks the restart to record the spots anew.
    vars().addBOOL("bNewPos") = true;
    // The state is set directly and MSG_ENTER is then sent, as the engine would do when it
    // restarts the machine.
    machine.setSTATE("ST_GLOBAL");
    world.send(machine.id(), "MSG_ENTER");
    pARRAY spots = vars().getARRAY("arrGrpPos");
    ASSERT_EQ(spots.getSIZE(), 2) << "one spot for each unit left";
    // Spot 0 is unit 0's new place (1000, 3000), not its old y of 1000.
    EXPECT_EQ((std::vector<int32_t>{spots.getNODE(0).getX(), spots.getNODE(0).getY()}),
              (std::vector<int32_t>{1000, 3000}));
    // The restart consumes the flag, so a later restart keeps these spots.
    EXPECT_FALSE(vars().getBOOL("bNewPos"));
}

// EnemyGroup is built again only when its size matches neither count of enemies around the post (or
// units stand idle), and an attack order follows only when that brought in someone new.
TEST_F(GuardTest, TheFightRefreshesItsEnemiesOnlyWhenTheCountsDisagree)
{
    world.unitsMove = false;
    call("ACF_GuardZone01", guardArgs(guards).integer("MarkDelay", -1));
    const int32_t first = enemyAt(1300, 1000, true);
    // Each step applies a change, then ticks once on a fresh journal. It states whether the
    // enemies were gathered again and whether an attack order followed.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool refilled;
        bool attacked;
    };
    // Steps run in order and build on one another. The first ticks with the fighting enemy already
    // placed. The third adds an idle enemy 1000 from the centre, beyond R but within R + 2 iAddR.
    // The fourth clears the first enemy's orders so it stops fighting. The last adds a hidden
    // fighter at the same distance to the south.
    const std::vector<Step> steps = {
        {"a fighter in the post", [] {}, true, true},
        {"nothing new", [] {}, false, false},
        {"an idle enemy beside the post: the fighters' count still matches", [&] { enemyAt(1040, 2000, false); },
         false, false},
        {"the fighter stops: neither count matches", [&] { world.unit(first)->orders.clear(); }, true, true},
        {"nothing new, though only the count of all matches", [] {}, false, false},
        {"a hidden fighter, whom the fill cannot see", [&] { world.unit(enemyAt(1040, 0, true))->hidden = true; }, true,
         false},
    };
    for (const Step& step : steps) {
        step.change();
        world.journal.clear();
        world.Tick();
        EXPECT_EQ(stateOf(guard()), "ST_ATTACK") << step.what;
        // "refilled" is read from the journal as a call of AddEnemyUnitsInZone during that tick.
        EXPECT_EQ(world.journal.contains("AddEnemyUnitsInZone"), step.refilled) << step.what;
        EXPECT_EQ(world.journal.contains("Guards.AttackUseNearest("), step.attacked) << step.what;
    }
}

TEST_F(GuardTest, WhatCallsTheGuardOutDependsOnZoneMode)
{
    struct Case {
        const char* what;
        bool zoneMode;
        bool fighting;
        bool underAttack;
        int32_t distance;  // of the enemy from the post's centre; R 500, iAddR 500
        std::string state;
    };
    // Each row gives the zone mode, whether the enemy fights, whether the guard is flagged as
    // attacked, and the enemy's x distance. The 500 against 501 rows show the rim belongs to the
    // post. The 1400 against 1600 rows bound the widened reach at 1500.
    const std::vector<Case> cases = {
        {"idle enemy in the post", false, false, false, 100, "ST_IDLE"},
        {"fighting enemy in the post", false, true, false, 100, "ST_ATTACK"},
        {"fighting enemy beside the post", false, true, false, 900, "ST_IDLE"},
        {"idle enemy, zone mode", true, false, false, 100, "ST_ATTACK"},
        {"idle enemy, guard attacked", false, false, true, 100, "ST_ATTACK"},
        {"guard attacked, enemy within R + 2 iAddR", false, false, true, 1400, "ST_ATTACK"},
        {"guard attacked, enemy beyond R + 2 iAddR", false, false, true, 1600, "ST_IDLE"},
        {"zone mode, attacked, enemy beside the post", true, false, true, 900, "ST_ATTACK"},
        {"zone mode, not attacked, enemy beside the post", true, false, false, 900, "ST_IDLE"},
        {"zone mode, attacked, enemy beyond R + 2 iAddR", true, false, true, 1600, "ST_IDLE"},
        {"fighting enemy on the post's rim", false, true, false, 500, "ST_ATTACK"},
        {"fighting enemy just beyond the rim", false, true, false, 501, "ST_IDLE"},
        {"zone mode, idle enemy on the rim", true, false, false, 500, "ST_ATTACK"},
        {"zone mode, idle enemy just beyond the rim", true, false, false, 501, "ST_IDLE"},
    };
    world.unitsMove = false;
    for (const Case& c : cases) {
        // Each case gets a fresh group of one unit at (5000, 5000), so its post centre is that
        // unit and distances run along x.
        const int32_t group = world.addGroup(c.what, {world.addUnit({1, 0, 5000, 5000})});
        call("ACF_GuardZone01", guardArgs(group).flag("bGuardZone", c.zoneMode).integer("MarkDelay", -1));
        const int32_t enemy = world.addUnit({2, 1, 5000 + c.distance, 5000});
        if (c.fighting)
            world.giveOrder(enemy, {sim::kOrderAttack, 0, 0, -1});
        // The flag is set after binding and before the tick, so the first update sees it.
        world.unitSet(group)->underAttack = c.underAttack;
        world.Tick();
        EXPECT_EQ(stateOf(machineOf(group, "FSM_GUARD")), c.state) << c.what;
        // The enemy is removed and one more tick is run so that it does not linger into later
        // cases, whose groups stand on the same spot.
        world.eraseUnit(enemy);
        world.Tick();
    }
}

// A guard of one unit at (x, 0), securing a ward at (x, 5000), brought to "ST_BACK" by an enemy that
// came and went; the units stand still, so it stays on its way back. Its mask spares nation 2, whose
// units do not spare it: they are in reach but not counted.
class GuardBackTest : public GuardTest {
protected:
    // Builds one case's scene at column x and returns its guard, left in ST_BACK.
    pSMARTOBJECT onTheWayBack(const std::string& name, int32_t x)
    {
        world.unitsMove = false;
        // squad gives a group of one unit of nation 0 at (x, 0).
        const int32_t group = squad(name, 0, 1, x, 0);
        // Bits 1 and 4 mark nations 0 and 2 as spared by the group.
        pGroup(group).setNMASK(1 | 4);
        // The ward stands 5000 away and is keyed by case name, so the case can later flag it as
        // attacked.
        wards[name] = squad(name + " ward", 0, 1, x, 5000);
        call("ACF_GuardZone01", guardArgs(group).integer("MarkDelay", -1).group("SecuredGroup", wards[name]));
        pSMARTOBJECT machine = machineOf(group, "FSM_GUARD");
        // A fighting raider 100 from the post calls the guard out on the first tick. Erasing it
        // ends the fight on the second tick.
        const int32_t raider = world.addUnit({2, 1, x + 100, 0});
        world.giveOrder(raider, {sim::kOrderAttack, 0, 0, -1});
        world.Tick();
        world.eraseUnit(raider);
        world.Tick();
        EXPECT_EQ(stateOf(machine), "ST_BACK") << name;
        return machine;
    }
    // Each case's ward group, keyed by the case name given to onTheWayBack.
    std::map<std::string, int32_t> wards;
};

// On the way back the post counts widened once by iAddR, not twice as in the fight; beyond that only
// an attacked ward calls the guard back.
TEST_F(GuardBackTest, OnTheWayBackTheFightResumesWithinASingleExtraRadius)
{
    struct Enemy {
        int32_t distance;  // from the post's centre; R 500, iAddR 500
        bool attackable;
        uint8_t nation = 1;
    };
    struct Case {
        const char* what;
        std::vector<Enemy> enemies;
        bool underAttack;
        bool wardAttacked;
        std::string state;
    };
    // Distances are read against R 500, R + iAddR 1000 and R + 2 iAddR 1500. 900 lies inside the
    // single widening, 1200 only inside the double one, and 1600 beyond both. A spared unit at 900
    // does not bring the guard out to fight the enemy at 1200.
    const std::vector<Case> cases = {
        {"attacked, enemy within R + iAddR", {{900, true}}, true, false, "ST_ATTACK"},
        {"attacked, enemy beyond R + iAddR", {{1200, true}}, true, false, "ST_BACK"},
        {"not attacked, enemy within R + iAddR", {{900, true}}, false, false, "ST_BACK"},
        {"enemy in the post", {{300, true}}, false, false, "ST_ATTACK"},
        {"enemy on the post's edge", {{500, true}}, false, false, "ST_ATTACK"},
        {"not attacked, enemy just beyond the post", {{501, true}}, false, false, "ST_BACK"},
        {"enemy in the post out of reach, one beyond R + iAddR", {{300, false}, {1200, true}}, false, false, "ST_BACK"},
        {"attacked, spared within R + iAddR, enemy beyond", {{900, true, 2}, {1200, true}}, true, false, "ST_BACK"},
        {"ward attacked, enemy within R + 2 iAddR", {{1200, true}}, false, true, "ST_ATTACK"},
        {"ward attacked, enemy beyond R + 2 iAddR", {{1600, true}}, false, true, "ST_BACK"},
        {"enemy within R + 2 iAddR, ward quiet", {{1200, true}}, false, false, "ST_BACK"},
    };
    int32_t x = 0;
    for (const Case& c : cases) {
        // Each case lies 10000 further along x, so its units are out of reach of every earlier
        // guard.
        x += 10000;
        pSMARTOBJECT machine = onTheWayBack(c.what, x);
        for (const Enemy& e : c.enemies)
            world.unit(world.addUnit({2, e.nation, x + e.distance, 0}))->attackable = e.attackable;
        // The group id is read from the machine, because the helper returns only the machine.
        world.unitSet(machine.getOBJ_GROUP().id())->underAttack = c.underAttack;
        world.unitSet(wards[c.what])->underAttack = c.wardAttacked;
        world.Tick();
        EXPECT_EQ(stateOf(machine), c.state) << c.what;
    }
}

TEST_F(GuardBackTest, AGuardStandingAwayFromItsSpotIsSentAgain)
{
    pSMARTOBJECT machine = onTheWayBack("Lost", 10000);
    sim::Unit& unit = *world.unit(members(machine.getOBJ_GROUP().id())[0]);
    // Clearing the orders stops the unit's walk, and shifting it by 1000 leaves it well away from
    // its spot.
    unit.orders.clear();
    unit.x += 1000;
    world.journal.clear();
    world.Tick();
    EXPECT_EQ(stateOf(machine), "ST_BACK");
    // Standing idle away from its spot, the guard is sent to the post once more and stays in
    // ST_BACK.
    EXPECT_TRUE(world.journal.contains("Lost.Send(node")) << "sent to the post once more";
    unit.orders.clear();
    // Back on its spot with no orders, the unit lets the next tick find the walk finished.
    unit.x -= 1000;
    world.Tick();
    EXPECT_EQ(stateOf(machine), "ST_IDLE");
}

TEST_F(GuardTest, MarksTimeOnlyOnADrawOfZero)
{
    world.unitsMove = false;
    call("ACF_GuardZone00", guardArgs(guards));
    // Draws are served in order: 4 on the first tick and 0 on the second.
    world.random.queue({4, 0});
    world.Tick();
    EXPECT_EQ(world.journal.count("MarkTime"), 0u);
    world.Tick();
    // Only the draw of 0 marks time. The two random(300) entries show that MarkDelay 300 is the
    // bound of each draw.
    EXPECT_EQ(world.journal.matching("MarkTime"), std::vector<std::string>{"Guards.MarkTime(node 0, 20)"});
    EXPECT_EQ(world.journal.count("random(300)"), 2u);

    // A second guard with MarkDelay -1, bound after the first guard has drawn twice.
    const int32_t quiet = squad("Quiet", 0, 1, 3000, 3000);
    call("ACF_GuardZone01", guardArgs(quiet).integer("MarkDelay", -1));
    // The journal is cleared so that only the next tick's draws are counted.
    world.journal.clear();
    world.Tick();
    EXPECT_EQ(world.journal.count("random(300)"), 1u) << "only the first guard draws";
}

TEST_F(GuardTest, ASecuredGroupUnderAttackCallsTheGuardOutAndIsClearedAfterwards)
{
    const int32_t ward = squad("Ward", 0, 1, 4000, 4000);
    call("ACF_GuardZone02", guardArgs(guards).integer("MarkDelay", -1).group("SecuredGroup", ward));
    // Only the ward is flagged; no enemy stands anywhere near the guard.
    world.unitSet(ward)->underAttack = true;
    // Within five ticks the guard goes out to fight for the ward and comes back.
    EXPECT_EQ(tickUntil(guard(), "ST_BACK", 5), (States{"ST_IDLE", "ST_ATTACK", "ST_BACK"}));
    // The ward's flag is cleared once the fight ends.
    EXPECT_FALSE(world.unitSet(ward)->underAttack);
    EXPECT_FALSE(world.journal.contains("AttackUseNearest")) << "no enemy to attack";
}

TEST_F(GuardTest, BindingAgainKeepsTheMachineAndAnotherKindReplacesIt)
{
    // The first binding uses R 300.
    call("ACF_GuardZone00", guardArgs(guards).integer("R", 300));
    const pSMARTOBJECT first = guard();
    // A marker value is written into the live variables to see whether a second binding resets
    // them.
    vars().getINT("iAddR") = 77;
    // The flag is cleared by hand so that the second binding's setting shows in the state.
    world.unitSet(guards)->aiGuard = 0;
    world.journal.clear();
    EXPECT_EQ(call("ACF_GuardZone00", guardArgs(guards).integer("R", 900)), 1);
    // The machine id is the same, the marker is kept, and R stays 300 although 900 was passed. The
    // second binding sets nothing up anew.
    EXPECT_EQ(guard().id(), first.id());
    EXPECT_EQ(vars().getINT("iAddR"), 77);
    EXPECT_EQ(vars().getNODE("GuardNode").getR(), 300);
    // GET_SO would appear in the journal if a new machine had been requested.
    EXPECT_FALSE(world.journal.contains("GET_SO"));
    EXPECT_EQ(world.unitSet(guards)->aiGuard, 1) << "the guard flag is switched on all the same";

    // Binding a patrol to the same group releases the guard, whose machine no longer holds a valid
    // group.
    pARRAY route = nodes({{0, 0}, {2000, 0}});
    EXPECT_EQ(call("ACF_PatrolZone00", Args(world).group("Object", guards).array("arrNode", route)), 1);
    EXPECT_FALSE(first.getOBJ_GROUP().Valid()) << "released from the guard";
    EXPECT_EQ(stateOf(machineOf(guards, "FSM_PATROL")), "ST_IDLE");
}

TEST_F(GuardTest, BindersRefuseWhatTheyCannotGuardAndWriteTheInstanceName)
{
    // Four refusals: group id -1, a group with no units, no "Object" at all, and no Args.
    EXPECT_EQ(call("ACF_GuardZone00", Args(world).group("Object", -1)), 0);
    EXPECT_EQ(call("ACF_GuardZone00", Args(world).group("Object", world.addGroup("Empty"))), 0);
    EXPECT_EQ(call("ACF_GuardZone00", Args(world).integer("R", 1)), 0);
    EXPECT_EQ(call("ACF_GuardZone00", nullptr), 0);

    // An empty "soName" slot asks the binder to write the machine's name into it.
    Args named = guardArgs(guards).text("soName", "");
    EXPECT_EQ(call("ACF_GuardZone00", named), 1);
    // The binder wrote into the caller's own list, so the name can be read back through named.
    EXPECT_STREQ(named->getSTR("soName").pchar(), guard().getName());
}

TEST_F(GuardTest, ArrayBinderGuardsEveryGroupFromTheLast)
{
    // A squad of two units at (3000, 0).
    const int32_t second = squad("Second", 0, 2, 3000, 0);
    pARRAY groups = world.newArray();
    world.pushGroup(groups, guards);
    // An empty group between the two. The binder passes over it without a CheckObjectFSM.
    world.pushGroup(groups, world.addGroup("Empty"));
    world.pushGroup(groups, second);
    EXPECT_EQ(call("ACF_GuardZone00_arr", Args(world).array("ObjectArr", groups).integer("R", 200)), 1);
    // The journal order shows the array is walked from its last element to its first.
    EXPECT_EQ(world.journal.matching("CheckObjectFSM"),
              (std::vector<std::string>{"CheckObjectFSM(\"Second\", \"FSM_GUARD\")",
                                        "CheckObjectFSM(\"Guards\", \"FSM_GUARD\")"}));
    // An R given once applies to every group bound.
    EXPECT_EQ(machineOf(second, "FSM_GUARD").getPARAMS().getNODE("GuardNode").getR(), 200);
    // An invalid array binds nothing and answers 0.
    EXPECT_EQ(call("ACF_GuardZone00_arr", Args(world).array("ObjectArr", pARRAY())), 0);
}

TEST_F(GuardTest, ALostGroupReleasesTheMachineAndEveryLaterCallGivesZero)
{
    call("ACF_GuardZone00", guardArgs(guards));
    pSMARTOBJECT machine = guard();
    // The journal line expected when the machine's own parameter list is cleared.
    const std::string cleared = "params " + std::to_string(machine.getPARAMS().id()) + ".CLEAR()";
    for (int32_t gid : members(guards))
        world.killUnit(gid);
    world.journal.clear();
    // With every unit dead, the update answers 0 and releases the machine exactly once.
    EXPECT_EQ(world.send(machine.id(), "MSG_UPDATE"), 0);
    EXPECT_EQ(world.journal.matching("FreeSO_pVAR").size(), 1u);
    EXPECT_EQ(world.journal.count(cleared), 1u) << "its list cleared";
    EXPECT_FALSE(machine.getOBJ_GROUP().Valid());
    // A second update after the release also answers 0.
    EXPECT_EQ(world.send(machine.id(), "MSG_UPDATE"), 0);
}

TEST_F(GuardTest, UnknownStatesGiveZeroAndUnhandledMessagesOne)
{
    call("ACF_GuardZone00", guardArgs(guards));
    pSMARTOBJECT machine = guard();
    // A fresh list with bFREE false is passed as the question's data.
    pParamList question = world.newList();
    question.addBOOL("bFREE") = false;
    // MSG_IS_FREE is accepted with 1, although the guard leaves the answer untouched and stays
    // idle.
    EXPECT_EQ(world.send(machine.id(), "MSG_IS_FREE", question.id()), 1);
    EXPECT_FALSE(question.getBOOL("bFREE")) << "a guard does not answer the question";
    EXPECT_EQ(stateOf(machine), "ST_IDLE");
    // A state the guard does not know makes its updates answer 0.
    machine.setSTATE("ST_NOWHERE");
    EXPECT_EQ(world.send(machine.id(), "MSG_UPDATE"), 0);
}

TEST_F(GuardTest, AnAmbushHoldsTheScriptsNodeInZoneModeWithoutMarkingTime)
{
    // A node at (3000, 3000) with radius 400, given by the caller.
    const int32_t pass = world.addNode(3000, 3000, 400);
    // bGuardZone false is passed to show that the ambush forces zone mode on.
    Args args = Args(world).group("Object", guards).node("GuardNode", pass).flag("bGuardZone", false);
    EXPECT_EQ(call("ACF_AmbushZone00", args), 1);
    pSMARTOBJECT ambush = machineOf(guards, "FSM_Ambush");
    pParamList v = ambush.getPARAMS();
    EXPECT_EQ(stateOf(ambush), "ST_IDLE");
    // The post is the caller's node itself, not one built from the units' positions.
    EXPECT_EQ(v.getNODE("GuardNode").id(), pass);
    EXPECT_TRUE(v.getBOOL("bGuardZone"));
    // MarkDelay -1 here comes from the ambush binder, not from the caller.
    EXPECT_EQ(v.getINT("MarkDelay"), -1);
    EXPECT_EQ(world.unitSet(guards)->aiGuard, 0) << "zone mode switches the guard flag off when idle";
    for (int32_t gid : members(guards))
        world.killUnit(gid);
    // Losing every unit ends the ambush as it ends a guard: the update answers 0.
    EXPECT_EQ(world.send(ambush.id(), "MSG_UPDATE"), 0);
}

// The multi-zone binder switches the guard flag on before anything else and hands its extra radius on
// to the guard it starts.
TEST_F(GuardTest, TheSupervisorGuardsFirstAndPassesItsExtraRadiusOn)
{
    pARRAY watched = world.newArray();
    // One watched node at (1000, 3000), radius 300.
    world.pushNode(watched, world.addNode(1000, 3000, 300));
    ASSERT_EQ(call("ACF_AmbushMultyZone", Args(world).group("Object", guards).integer("iAddR", 120).array("arrNode", watched)),
              1);
    // firstEntry gives a line's position in the journal. The guard flag is set before the
    // supervisor is looked for on the group.
    EXPECT_LT(firstEntry("Guards.setAIGuard(1)"), firstEntry("CheckObjectFSM(\"Guards\", \"FSM_AmbushMultyZone\")"));
    pParamList v = machineOf(guards, "FSM_AmbushMultyZone").getPARAMS();
    // The supervisor keeps the inner machine's name in "soName", and FindSObyName turns that name
    // into a handle.
    pSMARTOBJECT inner = GameInterface::FindSObyName(v.getSTR("soName").pchar());
    ASSERT_TRUE(inner.Valid());
    EXPECT_EQ(inner.getPARAMS().getINT("iAddR"), 120);
}

TEST_F(GuardTest, TheSupervisorSwapsGuardAndAmbushThroughTheInstanceName)
{
    const int32_t north = world.addNode(1000, 3000, 300);
    const int32_t south = world.addNode(1000, -1000, 300);
    pARRAY watched = world.newArray();
    world.pushNode(watched, north);
    world.pushNode(watched, south);
    // R 400 is passed to the supervisor and shows up on the guard it starts.
    EXPECT_EQ(call("ACF_AmbushMultyZone", Args(world).group("Object", guards).integer("R", 400).array("arrNode", watched)),
              1);
    pSMARTOBJECT supervisor = machineOf(guards, "FSM_AmbushMultyZone");
    EXPECT_EQ(stateOf(supervisor), "ST_IDLE");
    pParamList v = supervisor.getPARAMS();
    pSMARTOBJECT inner = GameInterface::FindSObyName(v.getSTR("soName").pchar());
    // rfind at 0 tests whether the inner name starts with FSM_GUARD.
    EXPECT_EQ(std::string(inner.getName()).rfind("FSM_GUARD", 0), 0u);
    EXPECT_EQ(inner.getPARAMS().getNODE("GuardNode").getR(), 400);
    EXPECT_FALSE(inner.getPARAMS().getBOOL("bNewPos")) << "the spots, once recorded, are kept";

    EXPECT_EQ(world.send(supervisor.id(), "MSG_UPDATE"), 1) << "nothing in the watched nodes";
    EXPECT_EQ(stateOf(supervisor), "ST_IDLE");
    // The list id is remembered so its CLEAR line can be matched after the swap.
    const int32_t innerList = inner.getPARAMS().id();
    // An idle intruder at (1000, 3100), 100 from the north node's centre and inside its radius
    // 300.
    const int32_t intruder = enemyAt(1000, 3100, false);
    world.journal.clear();
    world.Tick();
    EXPECT_EQ(stateOf(supervisor), "ST_ATTACK");
    // The same soName slot now names an ambush posted on the north node.
    pSMARTOBJECT ambush = GameInterface::FindSObyName(v.getSTR("soName").pchar());
    EXPECT_EQ(std::string(ambush.getName()).rfind("FSM_Ambush", 0), 0u);
    EXPECT_EQ(ambush.getPARAMS().getNODE("GuardNode").id(), north);
    EXPECT_LT(firstEntry("params " + std::to_string(innerList) + ".CLEAR()"), firstEntry("GET_SO(\"FSM_Ambush\")"))
        << "the guard's list is cleared before the ambush is bound";

    // With the intruder dead, the supervisor rests and swaps back to a guard.
    world.killUnit(intruder);
    EXPECT_EQ(tickUntil(supervisor, "ST_IDLE"), (States{"ST_ATTACK", "ST_IDLE"}));
    pSMARTOBJECT newGuard = GameInterface::FindSObyName(v.getSTR("soName").pchar());
    EXPECT_EQ(std::string(newGuard.getName()).rfind("FSM_GUARD", 0), 0u);
    // The guard is a new machine, not the one from before the ambush.
    EXPECT_NE(newGuard.id(), inner.id());
    // The supervisor itself stays bound to the group through both swaps.
    EXPECT_TRUE(GameInterface::CheckObjectFSM("Guards", "FSM_AmbushMultyZone"));
    EXPECT_EQ(world.unhandled, std::vector<std::string>{});

    // Refused for want of watched nodes, after the group was taken from its patrol.
    const int32_t unwatched = squad("Unwatched", 0, 1);
    call("ACF_PatrolZone00", Args(world).group("Object", unwatched).array("arrNode", watched));
    const pSMARTOBJECT patrol = machineOf(unwatched, "FSM_PATROL");
    ASSERT_TRUE(patrol.Valid());
    // Without arrNode the supervisor refuses, yet the patrol has already been released.
    EXPECT_EQ(call("ACF_AmbushMultyZone", Args(world).group("Object", unwatched).integer("R", 1)), 0);
    EXPECT_FALSE(patrol.getOBJ_GROUP().Valid()) << "released from the patrol";
}

// The watched nodes are tried from the last; a node counts only with an intruder the group can reach.
TEST_F(GuardTest, TheSupervisorAmbushesTheLastWatchedNodeWithAReachableIntruder)
{
    struct Case {
        const char* what;
        bool northReachable;
        bool southReachable;
        bool expectSouth;
        // Nation 1 is the default and is hostile; nation 2 is spared by the mask set below.
        uint8_t southNation = 1;
    };
    // The groups' masks spare nation 2, whose units do not spare them: in reach, but not intruders.
    const std::vector<Case> cases = {
        {"intruders at both", true, true, true},
        {"the last node's intruder out of reach", true, false, false},
        {"the last node's unit spared by the group's mask", true, true, false, 2},
    };
    int32_t x = 0;
    for (const Case& c : cases) {
        x += 10000;
        // The group stands at (x, 1000) with its nodes 2000 to the north and south. Each case lies
        // 10000 further along x.
        const int32_t group = squad(c.what, 0, 1, x, 1000);
        pGroup(group).setNMASK(1 | 4);
        const int32_t north = world.addNode(x, 3000, 300);
        const int32_t south = world.addNode(x, -1000, 300);
        pARRAY watched = world.newArray();
        world.pushNode(watched, north);
        world.pushNode(watched, south);
        call("ACF_AmbushMultyZone", Args(world).group("Object", group).array("arrNode", watched));
        // The north intruder stands 100 inside the north node and is always of nation 1.
        world.unit(world.addUnit({2, 1, x, 3100}))->attackable = c.northReachable;
        // The south unit stands 100 inside the south node; the case sets whether it can be reached
        // and which nation it belongs to.
        world.unit(world.addUnit({2, c.southNation, x, -1100}))->attackable = c.southReachable;
        world.Tick();
        pSMARTOBJECT supervisor = machineOf(group, "FSM_AmbushMultyZone");
        ASSERT_EQ(stateOf(supervisor), "ST_ATTACK") << c.what;
        pSMARTOBJECT ambush = GameInterface::FindSObyName(supervisor.getPARAMS().getSTR("soName").pchar());
        // South is the last node and wins when its intruder counts. Otherwise the north node
        // becomes the ambush's post.
        EXPECT_EQ(ambush.getPARAMS().getNODE("GuardNode").id(), c.expectSouth ? south : north) << c.what;
    }
}

// The supervisor on two watched nodes far from its post.
class MultiZoneTest : public GuardTest {
protected:
    void SetUp() override
    {
        GuardTest::SetUp();
        // Both watched nodes lie 2000 from the group's row at y 1000, one on each side.
        north = world.addNode(1000, 3000, 300);
        south = world.addNode(1000, -1000, 300);
        watched = world.newArray();
        world.pushNode(watched, north);
        world.pushNode(watched, south);
        // The ASSERT in SetUp stops the case if the binding fails.
        ASSERT_EQ(call("ACF_AmbushMultyZone", Args(world).group("Object", guards).integer("R", 400).array("arrNode", watched)),
                  1);
        supervisor = machineOf(guards, "FSM_AmbushMultyZone");
    }
    // Counts every smart object the world holds, for all groups together.
    std::size_t liveSmartObjects() const
    {
        std::size_t live = 0;
        world.smartObjects().forEach([&](int32_t, const sim::SmartObject&) { ++live; });
        return live;
    }
    int32_t north = -1, south = -1;
    pARRAY watched;
    pSMARTOBJECT supervisor;
};

TEST_F(MultiZoneTest, TheAmbushBeatsAnIntruderThatStaysInAWatchedNode)
{
    const int32_t intruder = enemyAt(1000, 3100, false);
    std::vector<std::string> innerKinds;
    std::size_t mostSmartObjects = 0;
    // Runs up to 200 ticks and stops once the intruder dies, tracking the peak count of machines
    // after every tick.
    for (int i = 0; i < 200 && world.unit(intruder)->alive; ++i) {
        world.Tick();
        mostSmartObjects = std::max(mostSmartObjects, liveSmartObjects());
    }
    EXPECT_FALSE(world.unit(intruder)->alive);
    EXPECT_EQ(world.unit(intruder)->hp, 0);
    EXPECT_EQ(stateOf(supervisor), "ST_ATTACK") << "the ambush fought the whole time";
    // The peak of two means that no tick ends with the old inner machine alive beside the new one.
    EXPECT_LE(mostSmartObjects, 2u) << "the supervisor and the machine it drives";

    EXPECT_EQ(tickUntil(supervisor, "ST_IDLE"), (States{"ST_ATTACK", "ST_IDLE"}));
    pSMARTOBJECT inner = GameInterface::FindSObyName(supervisor.getPARAMS().getSTR("soName").pchar());
    EXPECT_EQ(std::string(inner.getName()).rfind("FSM_GUARD", 0), 0u) << "a guard again once the ambush rests";
}

// A watched node calls the ambush out for an intruder inside its own radius, not one a step beyond.
TEST_F(MultiZoneTest, OnlyAnIntruderWithinTheWatchedNodeCallsTheAmbushOut)
{
    world.unitsMove = false;
    // 3301 is 301 from the north centre, one past its radius of 300.
    const int32_t beyond = enemyAt(1000, 3301, false);
    world.Tick();
    EXPECT_EQ(stateOf(supervisor), "ST_IDLE");
    // placeUnit moves the unit to exactly 300, on the rim, which counts as inside.
    world.placeUnit(beyond, *world.unit(beyond), 1000, 3300);
    world.Tick();
    EXPECT_EQ(stateOf(supervisor), "ST_ATTACK");
}

// The ambush it drove may be gone when the supervisor leaves its fight: nothing is read through the
// dead handle, and the group is put on guard again all the same.
TEST_F(MultiZoneTest, LeavingTheFightWithItsAmbushGoneStillRestartsTheGuard)
{
    enemyAt(1000, 3100, false);
    tickUntil(supervisor, "ST_ATTACK", 10);
    ASSERT_EQ(stateOf(supervisor), "ST_ATTACK");
    // The slot is overwritten with a name that no machine carries, so leaving the fight finds no
    // ambush.
    supervisor.getPARAMS().getSTR("soName") = "NoSuchMachine";
    // MSG_EXIT still answers 1, and afterwards soName names a newly started guard.
    EXPECT_EQ(world.send(supervisor.id(), "MSG_EXIT"), 1);
    const pSMARTOBJECT guard = GameInterface::FindSObyName(supervisor.getPARAMS().getSTR("soName").pchar());
    EXPECT_EQ(std::string(guard.getName()).rfind("FSM_GUARD", 0), 0u);
}

// An enemy at the post itself is the guard's own fight: the supervisor waits idle meanwhile.
TEST_F(MultiZoneTest, AFightAtThePostIsLeftToTheGuard)
{
    // The attacker at (1000, 1100) stands 100 from the row, beside the post and far from both
    // watched nodes.
    const int32_t attacker = enemyAt(1000, 1100, true);
    pSMARTOBJECT inner = GameInterface::FindSObyName(supervisor.getPARAMS().getSTR("soName").pchar());
    // .back() is the last state seen within five ticks.
    ASSERT_EQ(tickUntil(inner, "ST_ATTACK", 5).back(), "ST_ATTACK");
    for (int i = 0; i < 5 && world.unit(attacker)->alive; ++i) {
        world.Tick();
        EXPECT_EQ(stateOf(supervisor), "ST_IDLE");
    }
    EXPECT_EQ(world.unhandled, std::vector<std::string>{});
}

// Intruders come and are beaten at both nodes in turn while a second group is re-bound between guard
// and patrol again and again: every swap releases a smart object, and none may stay behind.
TEST_F(MultiZoneTest, ALongSceneOfSwapsKeepsTheSmartObjectsFew)
{
    for (int32_t gid : members(guards))
        world.unit(gid)->hp = 100000;  // they must outlast every intruder
    // A second group of two units at (6000, 6000), with a two-node route of its own.
    const int32_t rover = squad("Rover", 0, 2, 6000, 6000);
    pARRAY route = nodes({{6000, 6000}, {6400, 6000}});
    int32_t intruder = -1;
    int32_t beaten = 0;
    std::size_t mostSmartObjects = 0;
    for (int i = 0; i < 3000; ++i) {
        // A new intruder appears once the last one is dead. An even count places it north and an
        // odd count south, so the nodes alternate.
        if (intruder < 0 || !world.unit(intruder)->alive) {
            beaten += intruder >= 0 ? 1 : 0;
            intruder = enemyAt(1000, (beaten % 2 == 0) ? 3100 : -1100, false);
        }
        // Every 40 ticks the rover is bound again, as a guard on multiples of 80 and as a patrol
        // in between, so each call replaces the machine it held.
        if (i % 40 == 0)
            call(i % 80 == 0 ? "ACF_GuardZone00" : "ACF_PatrolZone00",
                 Args(world).group("Object", rover).array("arrNode", route));
        world.Tick();
        mostSmartObjects = std::max(mostSmartObjects, liveSmartObjects());
    }
    EXPECT_GE(beaten, 10) << "the swaps did happen";
    EXPECT_LE(mostSmartObjects, 3u) << "supervisor, its guard or ambush, and the rover's machine";
    EXPECT_EQ(world.unhandled, std::vector<std::string>{});
    EXPECT_TRUE(GameInterface::CheckObjectFSM("Guards", "FSM_AmbushMultyZone"));
}

}  // namespace
