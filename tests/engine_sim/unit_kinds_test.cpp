// A unit type the mission describes walks, reaches, strikes and lasts by its own figures; any other keeps
// the engine's. Who may strike whom follows from both sides' nation masks.
#include <cstdint>

#include <gtest/gtest.h>

#include "engine_sim/world.h"

#include <vector>

namespace {

constexpr int32_t kDescribed = 5;
constexpr int32_t kPlain = 6;
const sim::UnitKind kFast{100, 150, 25};

struct KindCase {
    int32_t type;
    int32_t walked;    // after one update towards a far point
    int32_t hpLeft;    // of an enemy standing 140 away, after two updates
};

TEST(UnitKindTest, UnitsWalkReachAndStrikeByTheirTypesFigures)
{
    for (const KindCase& c : {KindCase{kDescribed, kFast.speed, 100 - kFast.blow}, KindCase{kPlain, sim::kUnitSpeed, 100}}) {
        SCOPED_TRACE(c.type);
        sim::World world;
        world.setUnitKind(kDescribed, kFast);
        const int32_t walker = world.addUnit({c.type, 0, 0, 5000});
        world.giveOrder(walker, {sim::kOrderMove, 1000, 5000, -1});
        const int32_t striker = world.addUnit({c.type, 0, 0, 0});
        const int32_t enemy = world.addUnit({kPlain, 1, 140, 0});
        world.Tick();
        EXPECT_EQ(world.unit(walker)->x, c.walked);
        world.Tick();
        EXPECT_EQ(world.unit(enemy)->hp, c.hpLeft);
        EXPECT_EQ(world.unit(striker)->x, 0) << "an idle unit strikes from where it stands";
    }
}

TEST(UnitKindTest, AUnitKeepsTheFiguresItWasMadeWith)
{
    sim::World world;
    const int32_t before = world.addUnit({kDescribed, 0, 0, 0});
    world.setUnitKind(kDescribed, kFast);
    const int32_t after = world.addUnit({kDescribed, 0, 0, 100});
    EXPECT_EQ(world.unit(before)->kind.speed, sim::kUnitSpeed);
    EXPECT_EQ(world.unit(after)->kind.speed, kFast.speed);
    EXPECT_EQ(world.unit(after)->kind.range, kFast.range);
    EXPECT_EQ(world.unit(after)->kind.blow, kFast.blow);
}

// However a unit comes into the world (placed, made at random or in a formation, produced) it starts with
// its type's figures; a caller's own hit points stay its own.
TEST(UnitKindTest, EveryWayOfMakingAUnitGivesItTheTypesFigures)
{
    sim::World world;
    const sim::UnitKind tough{70, 120, 15, 40};
    world.setUnitKind(kDescribed, tough);
    pUnitType type(kDescribed);
    world.addUnit({kDescribed, 0, 0, 0});
    pUnitsList scattered;
    GameInterface::CreateRandomUnits(4, 1000, 1000, 200, 0, type, scattered, 0, false, directions_list{});
    pGroup formation;
    ASSERT_TRUE(GameInterface::CreateFormation(formation, 3000, 3000, 1, type, 0, false, directions_list{}));
    pGroup workshop(world.addGroup("Workshop", {world.addUnit({kPlain, 2, 5000, 0})}));
    workshop.Produce(kDescribed, 2);
    for (int i = 0; i < 2 * sim::kProduceTicks; ++i)
        world.Tick();
    EXPECT_EQ(scattered.Count(), 4);
    EXPECT_EQ(pGroup(formation).getUN(), 9);
    std::vector<int32_t> made;
    world.units().forEach([&](int32_t gid, const sim::Unit& unit) {
        if (unit.type == kDescribed)
            made.push_back(gid);
    });
    EXPECT_EQ(made.size(), 1u + 4 + 9 + 2);
    for (int32_t gid : made) {
        const sim::Unit& unit = *world.unit(gid);
        EXPECT_EQ(unit.hp, tough.hp) << gid;
        EXPECT_EQ(std::vector<int32_t>({unit.kind.speed, unit.kind.range, unit.kind.blow, unit.kind.hp}),
                  std::vector<int32_t>({tough.speed, tough.range, tough.blow, tough.hp}))
            << gid;
    }
    EXPECT_EQ(world.unit(world.addUnit({kDescribed, 0, 0, 0, 500}))->hp, 500);
    EXPECT_EQ(world.unit(world.addUnit({kDescribed, 0, 0, 0, 0}))->hp, 0) << "even none";
    EXPECT_EQ(world.unit(world.addUnit({kPlain, 0, 0, 0}))->hp, sim::kHitPoints);
}

struct PeaceCase {
    const char* what;
    int32_t maskA;  // nation 0's units
    int32_t maskB;  // nation 1's units
    bool fight;
};

// Two units side by side, both idle: they fight only when neither's mask holds the other's nation.
TEST(HostilityTest, PeaceIsMutualAndANeutralUnitFightsNoOne)
{
    const int32_t a = GameInterface::GetNationMask(0);
    const int32_t b = GameInterface::GetNationMask(1);
    for (const PeaceCase& c : {PeaceCase{"own nations only", a, b, true},
                               PeaceCase{"the first neutral", 255, b, false},
                               PeaceCase{"the second neutral", a, 255, false},
                               PeaceCase{"the first at peace with the second", a | b, b, false},
                               PeaceCase{"the second at peace with the first", a, a | b, false},
                               PeaceCase{"at peace with a third nation only", a | 4, b | 4, true}}) {
        SCOPED_TRACE(c.what);
        sim::World world;
        const int32_t first = world.addUnit({kPlain, 0, 0, 0});
        const int32_t second = world.addUnit({kPlain, 1, 50, 0});
        world.unit(first)->nationMask = c.maskA;
        world.unit(second)->nationMask = c.maskB;
        for (int i = 0; i < 3; ++i)
            world.Tick();
        // The first update finds the enemy, each later one strikes it.
        const int32_t hurt = c.fight ? sim::kHitPoints - 2 * sim::kBlow : sim::kHitPoints;
        EXPECT_EQ(world.unit(first)->hp, hurt);
        EXPECT_EQ(world.unit(second)->hp, hurt);
    }
    EXPECT_FALSE(sim::atWar(3, 8, 3, 0)) << "a nation never fights itself, whatever the masks";
    EXPECT_TRUE(sim::atWar(8, 0, 0, 0x1FF)) << "nations past the masks' eight have no bit a mask could hold";
    EXPECT_TRUE(sim::atWar(0, 0x1FF, 8, 0));
}

// An attack order on a unit it is at peace with is dropped without a blow; the same order on an enemy
// is carried out.
TEST(HostilityTest, AnAttackOrderNeedsAnEnemy)
{
    for (const int32_t targetMask : {255, GameInterface::GetNationMask(1)}) {
        SCOPED_TRACE(targetMask);
        sim::World world;
        const int32_t attacker = world.addUnit({kPlain, 0, 0, 0});
        const int32_t target = world.addUnit({kPlain, 1, 300, 0});
        world.unit(target)->nationMask = targetMask;
        world.giveOrder(attacker, {sim::kOrderAttack, 300, 0, target});
        world.Tick();
        const bool enemy = targetMask != 255;
        EXPECT_EQ(world.unit(attacker)->x, enemy ? sim::kUnitSpeed : 0);
        EXPECT_EQ(world.unit(attacker)->orders.empty(), !enemy);
    }
}

// The group queries count living enemies in the open: a unit inside a building is none, whichever unit
// the building is (here the first one made), and a dead one is none.
TEST(HostilityTest, GroupQueriesCountLivingEnemiesInTheOpen)
{
    sim::World world;
    const int32_t tower = world.addUnit({kPlain, 1, 0, 0});
    world.unit(tower)->attackable = false;
    world.putInside(world.addUnit({kPlain, 1, 10, 0}), tower);
    world.killUnit(world.addUnit({kPlain, 1, 20, 0}));
    pGroup squad(world.addGroup("Squad", {world.addUnit({kPlain, 0, 50, 0})}));
    EXPECT_EQ(squad.getEnemyAround_UN(200), 1) << "the tower alone";
    EXPECT_FALSE(squad.getAttackPossibility(0, 0, 200)) << "the tower cannot be attacked, its guard is inside";
}

}  // namespace
