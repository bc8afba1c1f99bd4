// Units left to themselves: an idle unit takes on the nearest enemy within sight unless a group holding it
// has been told not to search, strikes back at whoever struck it, and an attack force marches on its
// enemies wherever they are. While the game is paused the world stands still.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine_sim/world.h"
#include "tests/engine_sim/ticks.h"

namespace {

int32_t targetOf(const sim::World& world, int32_t gid)
{
    const sim::Unit& unit = *world.unit(gid);
    return unit.orders.empty() || unit.orders.front().code != sim::kOrderAttack ? -1 : unit.orders.front().target;
}

using engine_test::tick;

struct SightCase {
    const char* what;
    bool searches;
    int32_t nearX;  // the enemy that should be chosen, if any, stands here; a second one 100 farther on
    int32_t nearY;
    bool taken;
};

TEST(IdleUnitTest, TakesOnTheNearestEnemyWithinSightUnlessItsGroupHoldsBack)
{
    for (const SightCase& c : {SightCase{"nearest of two in sight", true, 0, 400, true},
                               SightCase{"at the edge of sight", true, 0, sim::kSight, true},
                               SightCase{"just beyond sight", true, 0, sim::kSight + 1, false},
                               SightCase{"just beyond sight, off the axis", true, 1, sim::kSight, false},
                               SightCase{"told not to search", false, 0, 400, false}}) {
        SCOPED_TRACE(c.what);
        sim::World world;
        const int32_t scout = world.addUnit({1, 0, 0, 0});
        world.group(world.addGroup("Scouts", {scout}))->searchEnemy = c.searches;
        world.addUnit({1, 1, c.nearX, c.nearY + 100});  // made first: nearness, not the id, decides
        const int32_t near = world.addUnit({1, 1, c.nearX, c.nearY});
        tick(world, sim::kLookInterval);
        EXPECT_EQ(targetOf(world, scout), c.taken ? near : -1);
    }
}

// A weapon of no reach strikes only what stands on the very spot of its bearer.
TEST(IdleUnitTest, AWeaponOfNoReachStrikesOnlyWhatStandsOnItsSpot)
{
    sim::World world;
    world.setUnitKind(5, {sim::kUnitSpeed, 0, sim::kBlow, sim::kHitPoints});
    const int32_t club = world.addUnit({5, 0, 0, 0});
    const int32_t beside = world.addUnit({5, 1, 1, 0});
    world.group(world.addGroup("Club", {club}))->searchEnemy = false;
    world.group(world.addGroup("Beside", {beside}))->searchEnemy = false;
    tick(world, sim::kLookInterval);
    EXPECT_EQ(world.unit(club)->hp, sim::kHitPoints);
    EXPECT_EQ(world.unit(beside)->hp, sim::kHitPoints) << "one step away is out of reach";
    const int32_t onTop = world.addUnit({5, 1, 0, 0});
    tick(world, 2);
    EXPECT_LT(world.unit(onTop)->hp, sim::kHitPoints);
}

// Idle units take turns to look around, each once in kLookInterval updates: a unit looks on the updates
// whose count added to its id is a multiple of the interval.
TEST(IdleUnitTest, IdleUnitsTakeTurnsToLookAround)
{
    sim::World world;
    std::vector<int32_t> enemies;
    for (int32_t i = 0; i < sim::kLookInterval; ++i)
        world.addUnit({1, 0, i * 2000, 0});  // scout i is unit i
    for (int32_t i = 0; i < sim::kLookInterval; ++i)
        enemies.push_back(world.addUnit({1, 1, i * 2000, 400}));
    world.group(world.addGroup("Held", enemies))->searchEnemy = false;
    std::vector<int32_t> firstLook(sim::kLookInterval, 0);
    for (int32_t update = 1; update <= sim::kLookInterval; ++update) {
        world.Tick();
        for (std::size_t scout = 0; scout < firstLook.size(); ++scout)
            if (firstLook[scout] == 0 && targetOf(world, static_cast<int32_t>(scout)) >= 0)
                firstLook[scout] = update;
    }
    EXPECT_EQ(firstLook, (std::vector<int32_t>{5, 4, 3, 2, 1}));
}

// Any two nations are enemies unless a mask says otherwise, whatever their numbers: nations from
// kNations on have no bit in any mask, and the spatial index tells only the first 63 apart.
TEST(IdleUnitTest, UnitsOfAnyNationNumbersFindTheirEnemies)
{
    for (const auto& [mine, theirs] : std::vector<std::pair<int32_t, int32_t>>{
             {0, 1}, {0, 70}, {70, 0}, {6, 70}, {70, 6}, {70, 80}, {62, 63}, {63, 62}, {7, 8}, {255, 254}}) {
        SCOPED_TRACE(std::to_string(mine) + " against " + std::to_string(theirs));
        sim::World world;
        const int32_t scout = world.addUnit({1, mine, 0, 0});
        const int32_t enemy = world.addUnit({1, theirs, 0, 400});
        world.group(world.addGroup("Held", {enemy}))->searchEnemy = false;
        tick(world, sim::kLookInterval);
        EXPECT_EQ(targetOf(world, scout), enemy);
    }
}

struct Placed {
    int32_t nation;
    int32_t x;
    int32_t y;
};

struct ChoiceCase {
    const char* what;
    std::vector<Placed> units;  // made in this order, from unit 0; all but the chooser hold still
    int32_t chooser;
    int32_t chosen;
};

// Of the enemies in sight, or anywhere for an attack force, a unit takes the nearest; of the nearest, the
// lowest id. Neither the order the units were made in nor where they stand around it changes that.
TEST(IdleUnitTest, TheNearestEnemyAndOfTheNearestTheFirstMade)
{
    const std::vector<Placed> aroundTheFirst = {{1, 0, 300}, {0, 0, 0},    {1, 0, -400}, {1, 400, 0},
                                                {1, -400, 0}, {1, 0, 400}, {1, 350, 350}};
    for (const ChoiceCase& c : {ChoiceCase{"the nearest is unit 0, farther ones all round", aroundTheFirst, 1, 0},
                                ChoiceCase{"two as near, the first on the right", {{0, 0, 0}, {1, 300, 0}, {1, -300, 0}}, 0, 1},
                                ChoiceCase{"two as near, the first on the left", {{0, 0, 0}, {1, -300, 0}, {1, 300, 0}}, 0, 1},
                                ChoiceCase{"a friend nearer, farther enemies made later",
                                           {{0, 0, 0}, {0, 0, 100}, {1, 0, 400}, {1, 0, 500}}, 0, 2}}) {
        for (const bool force : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (force ? ", an attack force" : ", in sight"));
            sim::World world;
            std::vector<int32_t> others;
            for (const Placed& placed : c.units)
                if (const int32_t gid = world.addUnit({1, placed.nation, placed.x, placed.y}); gid != c.chooser)
                    others.push_back(gid);
            world.group(world.addGroup("Held", others))->searchEnemy = false;
            pGroup chooser(world.addGroup("Chooser", {c.chooser}));
            if (force)
                GameInterface::AddTomahawksAttackers(chooser, 0, true, 0, 0, 0);
            tick(world, sim::kLookInterval);
            EXPECT_EQ(targetOf(world, c.chooser), c.chosen);
        }
    }
}

// A unit struck from beyond its own reach (by a long-range attacker that does not search) goes after its
// attacker, though it does not search itself.
TEST(IdleUnitTest, AStruckUnitStrikesBack)
{
    sim::World world;
    world.setUnitKind(2, sim::UnitKind{sim::kUnitSpeed, 300, sim::kBlow, sim::kHitPoints});
    const int32_t archer = world.addUnit({2, 1, 0, 250});
    const int32_t victim = world.addUnit({1, 0, 0, 0});
    world.group(world.addGroup("Held", {victim}))->searchEnemy = false;
    world.giveOrder(archer, {sim::kOrderAttack, 0, 0, victim});
    tick(world, 2);
    EXPECT_LT(world.unit(victim)->hp, sim::kHitPoints);
    EXPECT_EQ(targetOf(world, victim), archer);
    EXPECT_LT(world.unit(victim)->y, 250 - sim::kWeaponRange) << "it walks towards its attacker";
    EXPECT_GT(world.unit(victim)->y, 0);
}

// Units handed to a computer player march on the nearest enemy, however far; a unit of the same nation
// that was not handed over stays where it is.
TEST(IdleUnitTest, AnAttackForceMarchesOnTheNearestEnemyAnywhere)
{
    sim::World world;
    const int32_t soldier = world.addUnit({1, 2, 0, 0});
    const int32_t bystander = world.addUnit({1, 2, 0, 100});
    world.addUnit({1, 4, 0, 9000});
    const int32_t nearest = world.addUnit({1, 4, 0, -5000});
    world.addUnit({1, 2, 0, 8000});  // of its own nation: no enemy
    pGroup force(world.addGroup("Force", {soldier}));
    GameInterface::AddTomahawksAttackers(force, 2, true, 0, 0, 0);
    tick(world, 2);
    EXPECT_EQ(targetOf(world, soldier), nearest);
    EXPECT_EQ(world.unit(soldier)->y, -sim::kUnitSpeed);
    EXPECT_EQ(targetOf(world, bystander), -1);
    EXPECT_EQ(world.unit(bystander)->y, 100);
}

// Paused, nothing walks, strikes or is produced while time and messages go on; resumed, all goes on
// from where it stood.
TEST(IdleUnitTest, APausedGameStandsStill)
{
    sim::World world;
    const int32_t walker = world.addUnit({1, 0, 0, 0});
    world.giveOrder(walker, {sim::kOrderMove, 1000, 0});
    const int32_t fighter = world.addUnit({1, 0, 0, 2000});
    const int32_t enemy = world.addUnit({1, 1, 50, 2000});
    pGroup workshop(world.addGroup("Workshop", {world.addUnit({5, 0, 0, 5000})}));
    workshop.Produce(1, 1);
    GameInterface::SetLockPause(true);
    const int32_t units = world.units().end();
    tick(world, 2 * sim::kProduceTicks);
    EXPECT_EQ(world.now(), 2 * sim::kProduceTicks * sim::kTickLength);
    EXPECT_EQ(world.unit(walker)->x, 0);
    EXPECT_EQ(world.unit(fighter)->hp, sim::kHitPoints);
    EXPECT_EQ(world.unit(enemy)->hp, sim::kHitPoints);
    EXPECT_EQ(world.units().end(), units);
    GameInterface::SetLockPause(false);
    tick(world, sim::kProduceTicks);
    EXPECT_EQ(world.unit(walker)->x, 3 * sim::kUnitSpeed);
    EXPECT_LT(world.unit(enemy)->hp, sim::kHitPoints);
    EXPECT_EQ(world.units().end(), units + 1);
}

}  // namespace
