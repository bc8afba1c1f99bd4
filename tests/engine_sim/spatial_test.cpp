// The engine's unit searches go through a spatial index: they must find what a walk over every unit finds,
// in the same order, however the units got where they stand.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "common/int_range.h"
#include "engine_sim/nearest_index.h"
#include "engine_sim/world.h"

namespace {

// Every unit within r of (x, y), whatever its state, in id order: what a walk over every unit finds.
std::vector<int32_t> walkAll(const sim::World& world, int32_t x, int32_t y, int32_t r)
{
    std::vector<int32_t> found;
    world.units().forEach([&](int32_t gid, const sim::Unit& unit) {
        if (int_range::withinDistance(unit.x, unit.y, x, y, r))
            found.push_back(gid);
    });
    return found;
}

// Collects each circle as a zone and expects exactly what a walk over every unit finds, in its order.
void expectZonesLikeAWalk(const sim::World& world)
{
    struct Circle {
        int32_t x, y, r;
    };
    for (const Circle& c : std::vector<Circle>{{0, 0, 0}, {0, 0, 256}, {-256, 256, 300}, {100, -700, 80},
                                               {255, -255, 1}, {0, 0, -1}, {0, 0, 2147483647}, {-2000, 2000, 900}}) {
        pUnitsList list;
        RoundZone(c.x, c.y, c.r).CollectUnits(list, 0);
        EXPECT_EQ(world.unitSet(list.id())->units, walkAll(world, c.x, c.y, c.r)) << c.x << " " << c.y << " " << c.r;
    }
}

TEST(SpatialSearchTest, ZonesCollectWhatAWalkOverEveryUnitFinds)
{
    sim::World world;
    expectZonesLikeAWalk(world);  // no unit at all
    // Units on and beside cell borders, on both sides of the origin, dead and held; then one far out.
    uint32_t seed = 12345;
    for (int32_t i = 0; i < 400; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int32_t x = static_cast<int32_t>(seed % 4001u) - 2000;
        const int32_t y = static_cast<int32_t>((seed >> 12) % 4001u) - 2000;
        world.addUnit({1, static_cast<int32_t>(i % 3), x, y});
    }
    for (int32_t edge : {-513, -512, -257, -256, -1, 0, 255, 256, 511, 512})
        world.addUnit({1, 0, edge, -edge});
    world.killUnit(7);
    world.putInside(9, 10);
    expectZonesLikeAWalk(world);
    world.addUnit({1, 0, 2000000000, -2000000000});
    expectZonesLikeAWalk(world);
}

// The target a walk over the target group in its order picks for an attacker: the nearest living unit, of
// units equally near the first; -1 for none.
int32_t nearestByWalk(const sim::World& world, const sim::Unit& attacker, const sim::UnitSet& targets)
{
    int32_t nearest = -1;
    uint64_t nearestDistance = 0;
    for (int32_t gid : targets.units) {
        const sim::Unit& target = *world.unit(gid);
        const uint64_t distance = int_range::squaredDistance(attacker.x, attacker.y, target.x, target.y);
        if (target.alive && (nearest < 0 || distance < nearestDistance)) {
            nearest = gid;
            nearestDistance = distance;
        }
    }
    return nearest;
}

TEST(AttackNearestTest, EveryAttackerTakesTheTargetAWalkOverTheTargetsPicks)
{
    uint32_t seed = 777;
    const auto next = [&](int32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(range));
    };
    // Worlds from crowded (many ties at equal distances, units on one point) to sparse, with dead
    // targets, targets added out of id order, and units at the ends of the coordinate range.
    for (int32_t span : {3, 10, 200, 5000}) {
        for (int trial = 0; trial < 5; ++trial) {
            sim::World world;
            std::vector<int32_t> attackers;
            std::vector<int32_t> targets;
            for (int i = 0, count = 1 + next(60); i < count; ++i)
                attackers.push_back(world.addUnit({1, 0, next(span) - span / 2, next(span) - span / 2}));
            for (int i = 0, count = next(80); i < count; ++i)
                targets.push_back(world.addUnit({1, 1, next(span) - span / 2, next(span) - span / 2}));
            if (trial == 4) {
                targets.push_back(world.addUnit({1, 1, int_range::kLowest, int_range::kHighest}));
                attackers.push_back(world.addUnit({1, 0, int_range::kHighest, int_range::kLowest}));
            }
            for (std::size_t i = 0; i < targets.size(); i += 3)
                world.killUnit(targets[i]);
            std::reverse(targets.begin(), targets.end());
            const int32_t attacking = world.addGroup("Attackers", attackers);
            const int32_t enemies = world.addGroup("Enemies", targets);
            for (int32_t gid : attackers)
                world.giveOrder(gid, {sim::kOrderMove, 0, 0});  // kept when there is no target at all
            pGroup attackingGroup(attacking);
            pGroup enemyGroup(enemies);
            if (trial % 2 == 0)
                attackingGroup.Attack(enemyGroup, 0);
            else
                attackingGroup.AttackUseNearest(enemyGroup);
            for (int32_t gid : attackers) {
                const sim::Unit& attacker = *world.unit(gid);
                const int32_t expected = nearestByWalk(world, attacker, *world.unitSet(enemies));
                ASSERT_FALSE(attacker.orders.empty());
                const sim::Order& order = attacker.orders.front();
                EXPECT_EQ(order.code, expected < 0 ? sim::kOrderMove : sim::kOrderAttack);
                EXPECT_EQ(expected < 0 ? -1 : order.target, expected) << "span " << span << " trial " << trial;
                EXPECT_EQ(attacker.orders.size(), 1u);
            }
        }
    }
}

// The index on its own, over many small crowded sets: a few spots holding several points each, with the
// ranks shuffled, so that most answers are ties that only the ranks decide.
TEST(NearestIndexTest, FindsWhatAWalkFindsAmongCrowdedTies)
{
    uint32_t seed = 4242;
    const auto next = [&](uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int32_t>((seed >> 8) % range);
    };
    for (int trial = 0; trial < 3000; ++trial) {
        const uint32_t span = 1 + static_cast<uint32_t>(next(4));
        std::vector<int32_t> ranks(1 + static_cast<std::size_t>(next(12)));
        for (std::size_t i = 0; i < ranks.size(); ++i)
            ranks[i] = static_cast<int32_t>(i);
        for (std::size_t i = ranks.size() - 1; i > 0; --i)
            std::swap(ranks[i], ranks[static_cast<std::size_t>(next(static_cast<uint32_t>(i) + 1))]);
        std::vector<sim::NearestIndex::Point> points;
        for (int32_t rank : ranks)
            points.push_back({next(span), next(span), rank});
        const sim::NearestIndex index(points);
        for (int query = 0; query < 10; ++query) {
            const int32_t x = next(span + 2) - 1;
            const int32_t y = next(span + 2) - 1;
            int32_t expected = -1;
            uint64_t nearest = 0;
            for (const auto& point : points) {
                const uint64_t distance = int_range::squaredDistance(x, y, point.x, point.y);
                if (expected < 0 || distance < nearest || (distance == nearest && point.rank < expected)) {
                    expected = point.rank;
                    nearest = distance;
                }
            }
            ASSERT_EQ(index.nearest(x, y), expected) << "trial " << trial << " (" << x << ", " << y << ")";
        }
    }
}

// Units that do not search for enemies: they take on only what comes within reach.
class StrikeBackTest : public ::testing::Test {
protected:
    StrikeBackTest() { world.group(standing)->searchEnemy = false; }
    int32_t idleAt(int32_t nation, int32_t x)
    {
        const int32_t gid = world.addUnit({1, nation, x, 0});
        pGroup(standing).AddUnitGID(gid);
        return gid;
    }
    int32_t targetOf(int32_t gid) const
    {
        const sim::Unit& unit = *world.unit(gid);
        return unit.orders.empty() || unit.orders.front().code != sim::kOrderAttack ? -1 : unit.orders.front().target;
    }
    sim::World world;
    const int32_t standing = world.addGroup("Standing");
};

TEST_F(StrikeBackTest, TheFirstEnemyByIdInReachIsStruckEvenInAFartherCell)
{
    const int32_t first = idleAt(1, 320);  // 70 away, across a cell border from the guard
    idleAt(1, 200);                        // 50 away, in the guard's own cell, but made later
    const int32_t guard = idleAt(0, 250);
    world.Tick();
    EXPECT_EQ(targetOf(guard), first);
}

TEST_F(StrikeBackTest, SeesUnitsMovedByTheEngineInTheSameUpdateAndByOtherCodeBetweenUpdates)
{
    // The walker's last step takes it across a cell border into reach, before the watcher's turn and after
    // a bystander's search earlier in the same update.
    idleAt(0, -3000);
    const int32_t walker = idleAt(1, 1000);
    const int32_t watcher = idleAt(0, -100);
    world.giveOrder(walker, {sim::kOrderMove, -20, 0});
    for (int i = 0; i < 30 && world.unit(walker)->x != -20; ++i) {
        EXPECT_EQ(targetOf(watcher), -1);
        world.Tick();
    }
    EXPECT_EQ(targetOf(watcher), walker);

    const int32_t idle = idleAt(0, 5000);
    const int32_t dropped = idleAt(1, 9000);
    world.Tick();
    EXPECT_EQ(targetOf(idle), -1);
    world.unit(dropped)->x = 5050;  // set by a script or a test, not by the engine's walk
    world.Tick();
    EXPECT_EQ(targetOf(idle), dropped);
}

TEST_F(StrikeBackTest, SeesUnitsThatStepOutOfTheStretchOfTheWorldFiledWhenTheUpdateBegan)
{
    // A bystander's search files every unit before the walkers' one step each takes them past all of
    // them: one south of every unit, one north past the last row of cells.
    idleAt(0, 500);
    const int32_t south = world.addUnit({1, 1, -92, 32});
    const int32_t north = world.addUnit({1, 1, 9908, 218});
    const int32_t southWatcher = idleAt(0, 0);
    const int32_t northWatcher = world.addUnit({1, 0, 10000, 200});
    world.giveOrder(south, {sim::kOrderMove, -50, -10});
    world.giveOrder(north, {sim::kOrderMove, 9950, 260});
    world.Tick();
    ASSERT_EQ(world.unit(south)->y, -10);
    ASSERT_EQ(world.unit(north)->y, 260);
    EXPECT_EQ(targetOf(southWatcher), south);
    EXPECT_EQ(targetOf(northWatcher), north);
}

TEST_F(StrikeBackTest, AUnitThatCrossesTheMapInOneStepIsSeenWhereItArrivedAndNotWhereItLeft)
{
    constexpr int32_t kFast = 7;
    world.setUnitKind(kFast, {2000, sim::kWeaponRange, sim::kBlow});
    idleAt(0, 3000);  // its search files every unit before the walker's step
    const int32_t walker = world.addUnit({kFast, 1, 0, 0});
    const int32_t nearArrival = idleAt(0, 2050);
    const int32_t nearDeparture = idleAt(0, 50);
    world.giveOrder(walker, {sim::kOrderMove, 2000, 0});
    world.Tick();
    ASSERT_EQ(world.unit(walker)->x, 2000);
    EXPECT_EQ(targetOf(nearArrival), walker);
    EXPECT_EQ(targetOf(nearDeparture), -1);
}

TEST_F(StrikeBackTest, AUnitMovedByOtherCodeBetweenUpdatesIsNotStruckWhereItStood)
{
    // Both enemies stand out of reach of strikes (one in the grid, one stepped out of it) when the
    // watcher looks; before the next update other code carries them far off and makes them targets.
    idleAt(0, 500);
    const int32_t stepper = world.addUnit({1, 1, -92, 32});
    const int32_t watcher = idleAt(0, 0);
    const int32_t stander = world.addUnit({1, 1, 60, 0});
    world.giveOrder(stepper, {sim::kOrderMove, -50, -10});
    world.giveOrder(stander, {sim::kOrderMarkTime, 0, 0, -1, -1, 100});
    for (int32_t gid : {stepper, stander})
        world.unit(gid)->attackable = false;
    world.Tick();
    ASSERT_EQ(targetOf(watcher), -1);
    for (int32_t gid : {stepper, stander}) {
        world.unit(gid)->x += 5000;
        world.unit(gid)->attackable = true;
    }
    world.Tick();
    EXPECT_EQ(targetOf(watcher), -1);
}

// Runs code inside one call into the plug-in, as a state machine's would run.
std::function<void()> g_inCall;
int32_t runInCall(pSMARTOBJECT&, _str&, pMSG&)
{
    g_inCall();
    return 1;
}

// Outside any call or update nothing tells the engine when other code moves a unit: every search there
// looks at the units afresh.
TEST(SpatialSearchTest, SearchesOutsideAnyCallSeeUnitsWhereTheyStandNow)
{
    sim::World world;
    const int32_t scout = world.addUnit({1, 0, 0, 0});
    const int32_t enemy = world.addUnit({1, 1, 300, 0});
    EXPECT_EQ(world.nearestEnemy(*world.unit(scout), 400), enemy);
    world.unit(enemy)->x = 3000;
    EXPECT_EQ(world.nearestEnemy(*world.unit(scout), 400), -1);
    // A call's searches keep an index while the call lasts, and not after it.
    g_inCall = [&] { EXPECT_EQ(world.nearestEnemy(*world.unit(scout), 400), -1); };
    world.bindKind("IN_CALL", runInCall);
    world.send(world.createSmartObject("IN_CALL"), "MSG_RUN");
    world.unit(enemy)->x = 300;
    EXPECT_EQ(world.nearestEnemy(*world.unit(scout), 400), enemy);
}

TEST(SpatialSearchTest, SearchesInACallSeeUnitsMadeAndErasedEarlierInIt)
{
    sim::World world;
    pGroup squad(world.addGroup("Squad", {world.addUnit({1, 0, 0, 0})}));
    const std::vector<int32_t> enemies = {world.addUnit({1, 1, 10, 0}), world.addUnit({1, 1, 20, 0}),
                                          world.addUnit({1, 1, 30, 0})};
    std::vector<int32_t> counts;
    g_inCall = [&] {
        counts.push_back(squad.getEnemyAround_UN(100));
        pUnit(enemies[1]).Erase();
        counts.push_back(squad.getEnemyAround_UN(100));
        world.createUnits(2, 40, 0, 0, 1, 1);
        counts.push_back(squad.getEnemyAround_UN(100));
    };
    world.bindKind("IN_CALL", runInCall);
    world.send(world.createSmartObject("IN_CALL"), "MSG_RUN");
    EXPECT_EQ(counts, (std::vector<int32_t>{3, 2, 4}));
}

// Searches for enemies pass over the cells that hold a unit's own nation alone; a unit that changes sides
// during a call, or is made in such a cell, is an enemy to the next search in it.
TEST(SpatialSearchTest, AUnitMadeOrChangingSidesInACallIsFoundByTheNextSearchForEnemies)
{
    sim::World world;
    const int32_t hunter = world.addUnit({1, 0, 0, 0});
    pGroup hunters(world.addGroup("Hunters", {hunter}));
    const int32_t turncoat = world.addUnit({1, 0, 300, 0});
    world.addUnit({1, 0, 320, 0});
    std::vector<int32_t> targets;
    int32_t made = -1;
    g_inCall = [&] {
        hunters.AttackUseIDS(15, false, 0);
        const sim::Unit& unit = *world.unit(hunter);
        targets.push_back(unit.orders.empty() ? -1 : unit.orders.front().target);
        pUnit(turncoat).SetNation(1);
        hunters.AttackUseIDS(15, false, 0);
        targets.push_back(unit.orders.empty() ? -1 : unit.orders.front().target);
        made = world.createUnits(1, 100, 0, 0, 1, 1).front();  // beside the hunter, in its own cell
        hunters.AttackUseIDS(15, false, 0);
        targets.push_back(unit.orders.empty() ? -1 : unit.orders.front().target);
    };
    world.bindKind("IN_CALL", runInCall);
    world.send(world.createSmartObject("IN_CALL"), "MSG_RUN");
    EXPECT_EQ(targets, (std::vector<int32_t>{-1, turncoat, made}));
}

TEST_F(StrikeBackTest, AKillDuringAnUpdateLeavesEveryGroupThatHeldTheVictim)
{
    const int32_t victim = world.addUnit({1, 1, 0, 0, 10});
    idleAt(0, 50);
    const int32_t squad = world.addGroup("Squad", {victim});
    const int32_t other = world.addGroup("Other");
    world.unitSet(other)->units.push_back(victim);  // filled directly, outside the engine's own adding
    world.Tick();  // the striker takes the victim as its target
    world.Tick();  // and kills it
    ASSERT_FALSE(world.unit(victim)->alive);
    for (int32_t group : {squad, other}) {
        const sim::UnitSet& set = *world.unitSet(group);
        EXPECT_TRUE(set.units.empty()) << set.name;
        EXPECT_EQ(set.dead, 1) << set.name;
        EXPECT_TRUE(set.underAttack) << set.name;
    }
}

// Within one call the engine's record of which groups hold a unit outlives a move: a unit moved from one
// group to another and then erased must leave only the group it is in.
struct Handover {
    int32_t bystander, moved, from, to, zone;
};
Handover g_handover;
int32_t moveThenErase(pSMARTOBJECT&, _str&, pMSG&)
{
    pUnit bystander;
    bystander = g_handover.bystander;
    bystander.Erase();  // the engine looks up the groups holding a unit, before the move
    pGroup from(g_handover.from);
    pGroup to(g_handover.to);
    iNode zone(g_handover.zone);
    from.RemUnitsInZone(zone, to);
    pUnit moved;
    moved = g_handover.moved;
    moved.Erase();
    return 1;
}

TEST(GroupMembershipTest, AUnitMovedBetweenGroupsInACallLeavesOnlyTheGroupItIsIn)
{
    sim::World world;
    const int32_t bystander = world.addUnit({1, 0, 5000, 5000});
    const int32_t moved = world.addUnit({1, 0, 0, 0});
    const int32_t stays = world.addUnit({1, 0, 3000, 0});
    g_handover = {bystander, moved, world.addGroup("From", {bystander, moved, stays}), world.addGroup("To"),
                  world.addNode(0, 0, 10)};
    world.bindKind("MOVER", moveThenErase);
    world.send(world.createSmartObject("MOVER"), "MSG_GO");
    const sim::UnitSet& from = *world.unitSet(g_handover.from);
    const sim::UnitSet& to = *world.unitSet(g_handover.to);
    EXPECT_EQ(from.units, std::vector<int32_t>{stays});
    EXPECT_EQ(from.removed, 2);  // the bystander and the move, not the erasing of a unit it no longer held
    EXPECT_TRUE(to.units.empty());
    EXPECT_EQ(to.removed, 1);
}

// Units added in a call, in any order and again, are held once each in the order they came.
std::vector<int32_t> g_adds;
int32_t g_addedTo = -1;
int32_t addInOrder(pSMARTOBJECT&, _str&, pMSG&)
{
    pGroup group(g_addedTo);
    for (int32_t gid : g_adds)
        group.AddUnitGID(gid);
    return 1;
}

TEST(GroupMembershipTest, UnitsAddedInAnyOrderAndAgainAreHeldOnce)
{
    sim::World world;
    for (int i = 0; i < 8; ++i)
        world.addUnit({1, 0, 0, 0});
    world.bindKind("ADDER", addInOrder);
    const int32_t adder = world.createSmartObject("ADDER");
    struct Case {
        std::vector<int32_t> start, adds, held;
    };
    for (const Case& c : std::vector<Case>{{{}, {1, 2, 5, 2, 5, 1}, {1, 2, 5}},
                                           {{}, {5, 1, 5, 1, 3}, {5, 1, 3}},
                                           {{6, 2}, {6, 2, 7, 0, 7}, {6, 2, 7, 0}},
                                           {{0, 3}, {4, 3, 1, 4, 0}, {0, 3, 4, 1}}}) {
        g_addedTo = world.addGroup("G", c.start);
        g_adds = c.adds;
        world.send(adder, "MSG_GO");
        EXPECT_EQ(world.unitSet(g_addedTo)->units, c.held);
    }
}

// Within one call the engine's count of a group's members follows a unit that leaves it: the unit may
// join the group again in the same call. The group's members do not rise, so that the count is what
// tells whether it holds a unit.
struct Rejoin {
    int32_t group, other, unit, zone;
};
Rejoin g_rejoin;
int32_t leaveAndRejoin(pSMARTOBJECT&, _str&, pMSG&)
{
    pGroup group(g_rejoin.group);
    pGroup other(g_rejoin.other);
    iNode zone(g_rejoin.zone);
    group.AddUnitGID(g_rejoin.unit);
    group.RemUnitsInZone(zone, other);
    group.AddUnitGID(g_rejoin.unit);
    return 1;
}

TEST(GroupMembershipTest, AUnitThatLeftAGroupInACallMayJoinItAgainInTheSameCall)
{
    sim::World world;
    const int32_t first = world.addUnit({1, 0, 0, 0});
    const int32_t second = world.addUnit({1, 0, 10, 0});
    const int32_t rover = world.addUnit({1, 0, 5000, 5000});
    g_rejoin = {world.addGroup("Band", {second, first}), world.addGroup("Other"), rover, world.addNode(5000, 5000, 10)};
    world.bindKind("REJOIN", leaveAndRejoin);
    world.send(world.createSmartObject("REJOIN"), "MSG_GO");
    EXPECT_EQ(world.unitSet(g_rejoin.group)->units, (std::vector<int32_t>{second, first, rover}));
    EXPECT_EQ(world.unitSet(g_rejoin.other)->units, std::vector<int32_t>{rover});
    EXPECT_EQ(world.unitSet(g_rejoin.group)->added, 2);
    EXPECT_EQ(world.unitSet(g_rejoin.group)->removed, 1);
}

}  // namespace
