// Calls on one unit: what it answers, containers it enters and leaves, hiding, and its own orders.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/int_range.h"
#include "engine_sim/world.h"
#include "tests/engine_sim/ticks.h"

namespace {

using engine_test::tick;

// Units made at random stand evenly round the circle, the first due east of its centre and the rest
// counter-clockwise; a single unit stands at the centre.
TEST(UnitCallTest, UnitsMadeAtRandomStandEvenlyRoundTheCircle)
{
    sim::World world;
    std::vector<std::pair<int32_t, int32_t>> places;
    for (const int32_t gid : world.createUnits(3, 1000, 1000, 100, 0, 10))
        places.emplace_back(world.unit(gid)->x, world.unit(gid)->y);
    EXPECT_EQ(places, (std::vector<std::pair<int32_t, int32_t>>{{1100, 1000}, {950, 1086}, {950, 913}}));
    const int32_t alone = world.createUnits(1, 500, 600, 100, 0, 10).front();
    EXPECT_EQ(std::make_pair(world.unit(alone)->x, world.unit(alone)->y), std::make_pair(500, 600));
}

// Unit 0 is a unit like any other: a group holding it gives it by index; a group that names nothing
// gives no unit, not unit 0.
TEST(UnitCallTest, UnitZeroIsGivenByIndexAndNoGroupGivesNone)
{
    sim::World world;
    const int32_t first = world.addUnit({1, 0, 10, 10});
    ASSERT_EQ(first, 0);
    pGroup held(world.addGroup("Held", {first}));
    EXPECT_TRUE(held[0].Valid());
    EXPECT_EQ(held[0].GetGID(), 0);
    pGroup none(world.addGroup("Gone", {}) + 1000);
    EXPECT_FALSE(none[0].Valid());
    EXPECT_EQ(world.unexpected, std::vector<std::string>{});
}

TEST(UnitCallTest, AUnitAnswersItsNationTypeLifeAndStanding)
{
    sim::World world;
    const int32_t gid = world.addUnit({7, 3, 0, 0});
    pUnit unit(gid);
    EXPECT_EQ(std::vector<int32_t>({unit.GetGID(), unit.GetNation(), unit.GetType()}), std::vector<int32_t>({gid, 3, 7}));
    EXPECT_TRUE(unit.isAlive());
    EXPECT_TRUE(unit.IsStand());
    world.giveOrder(gid, {sim::kOrderMove, 500, 0});
    EXPECT_FALSE(unit.IsStand()) << "a unit with orders is not standing";
    unit.ClearOrders();
    EXPECT_TRUE(unit.IsStand());

    unit.SetNation(5);
    EXPECT_EQ(world.unit(gid)->nationMask, GameInterface::GetNationMask(5)) << "a new nation brings its own mask";
    unit.SetMask(255);
    EXPECT_EQ(world.unit(gid)->nationMask, 255);
    unit.GiveExpa(int_range::kHighest);
    unit.GiveExpa(10);
    EXPECT_EQ(world.unit(gid)->experience, int_range::kHighest) << "experience stays in range";
    unit.SetHeroCollectExpaStatus(false);
    EXPECT_FALSE(world.unit(gid)->collectsExperience);

    world.killUnit(gid);
    EXPECT_FALSE(unit.isAlive());
    EXPECT_FALSE(unit.IsStand()) << "a dead unit stands nowhere";
    EXPECT_TRUE(unit.Valid()) << "it is still a unit";
}

// A unit sent to a container walks to it and goes inside on arrival; it comes out beside the container
// (48 right and down), only at its own container's bidding.
TEST(ContainerTest, AUnitSentToAContainerWalksThereGoesInAndIsLetOutBesideIt)
{
    sim::World world;
    const int32_t tower = world.addUnit({2, 0, 300, 0});
    const int32_t other = world.addUnit({2, 0, -500, 0});
    const int32_t walker = world.addUnit({1, 0, 0, 0});
    pUnit towerHandle(tower);
    pUnit otherHandle(other);
    pUnit walkerHandle(walker);
    walkerHandle.GoToContainer(towerHandle);
    tick(world, 4);
    EXPECT_EQ(world.unit(walker)->x, 4 * sim::kUnitSpeed);
    EXPECT_EQ(towerHandle.GetInsideAmount(), 0);
    world.Tick();
    EXPECT_EQ(world.unit(walker)->container, tower);
    EXPECT_TRUE(world.unit(walker)->orders.empty());
    EXPECT_EQ(towerHandle.GetInsideAmount(), 1);
    pUnitsList held;
    towerHandle.GetInsideUnits(held);
    ASSERT_EQ(held.Count(), 1);
    EXPECT_EQ(held[0].id(), walker);

    otherHandle.PushOutUnit(walkerHandle);
    EXPECT_EQ(world.unit(walker)->container, tower) << "only its own container lets it out";
    towerHandle.PushOutUnit(walkerHandle);
    EXPECT_EQ(std::vector<int32_t>({world.unit(walker)->container, world.unit(walker)->x, world.unit(walker)->y}),
              std::vector<int32_t>({-1, 348, 48}));
    EXPECT_EQ(towerHandle.GetInsideAmount(), 0);

    walkerHandle.InsertToContainer(walkerHandle);
    EXPECT_EQ(world.unit(walker)->container, -1) << "a unit does not hold itself";
    walkerHandle.InsertToContainer(otherHandle);
    walkerHandle.InsertToContainer(towerHandle);
    EXPECT_EQ(world.unit(walker)->container, tower) << "moved from one container to the other";
    EXPECT_EQ(otherHandle.GetInsideAmount(), 0);
    walkerHandle.RemoveFromContainer();
    EXPECT_EQ(world.unit(walker)->container, -1);
}

// Units inside a container neither fight nor are struck, whatever stands beside it; when the container
// is erased they come out beside where it stood.
TEST(ContainerTest, UnitsInsideAreOutOfTheFightAndComeOutWhenTheContainerGoes)
{
    sim::World world;
    const int32_t tower = world.addUnit({2, 0, 500, 500});
    world.unit(tower)->nationMask = 255;  // the building itself takes no part
    const int32_t a = world.addUnit({1, 0, 500, 500});
    const int32_t b = world.addUnit({1, 0, 500, 500});
    const int32_t enemy = world.addUnit({1, 1, 520, 500});
    world.putInside(a, tower);
    world.putInside(b, tower);
    pGroup garrison(world.addGroup("Garrison", {tower}));
    tick(world, 3);
    EXPECT_EQ(std::vector<int32_t>({world.unit(a)->hp, world.unit(b)->hp, world.unit(enemy)->hp}),
              std::vector<int32_t>(3, sim::kHitPoints));
    EXPECT_TRUE(world.unit(a)->orders.empty());

    pUnit(tower).Erase();
    EXPECT_EQ(world.unit(tower), nullptr);
    EXPECT_EQ(garrison.getUN(), 0);
    for (int32_t gid : {a, b})
        EXPECT_EQ(std::vector<int32_t>({world.unit(gid)->container, world.unit(gid)->x, world.unit(gid)->y}),
                  std::vector<int32_t>({-1, 548, 548}))
            << gid;
    tick(world, 2);
    EXPECT_LT(world.unit(enemy)->hp, sim::kHitPoints) << "out in the open, they fight again";
}

// A hidden unit is no target for an idle enemy's search nor for its strikes; shown again, it is one.
TEST(HidingTest, AHiddenUnitIsNoTargetUntilShown)
{
    sim::World world;
    const int32_t scout = world.addUnit({1, 0, 0, 0});
    const int32_t watcher = world.addUnit({1, 1, 0, 50});
    world.giveOrder(scout, {sim::kOrderMarkTime, 0, 0, -1, -1, 1000});  // busy: it takes on no one itself
    pUnit scoutHandle(scout);
    scoutHandle.Hide();
    EXPECT_TRUE(scoutHandle.Hidden());
    tick(world, sim::kLookInterval);
    EXPECT_TRUE(world.unit(watcher)->orders.empty());
    EXPECT_EQ(world.unit(scout)->hp, sim::kHitPoints);
    scoutHandle.UnHide();
    EXPECT_FALSE(scoutHandle.Hidden());
    tick(world, 2);
    EXPECT_LT(world.unit(scout)->hp, sim::kHitPoints);
}

// An order without a code is dropped at the next update, and the unit is idle again.
TEST(UnitOrderTest, AnOrderWithoutACodeIsDropped)
{
    sim::World world;
    const int32_t gid = world.addUnit({1, 0, 0, 0});
    world.giveOrder(gid, {sim::kOrderNone, 400, 400});
    world.giveOrder(gid, {sim::kOrderMove, 120, 0});
    world.Tick();
    ASSERT_EQ(world.unit(gid)->orders.size(), 1u);
    EXPECT_EQ(world.unit(gid)->orders.front().code, sim::kOrderMove);
    EXPECT_EQ(world.unit(gid)->x, 0) << "the dropped order took the update";
    tick(world, 2);
    EXPECT_EQ(world.unit(gid)->x, 120);
}

TEST(SelectionTest, EachNationHasASelectionAndASecondOne)
{
    sim::World world;
    const int32_t first = world.addUnit({1, 2, 0, 0});
    const int32_t second = world.addUnit({1, 2, 0, 0});
    world.unitSet(world.selection(2, false))->units = {first};
    world.unitSet(world.selection(2, true))->units = {first, second};
    EXPECT_EQ(pSelected::units(2).Count(), 1);
    EXPECT_EQ(pImSelected::units(2).Count(), 2);
    EXPECT_EQ(pSelected::units(3).Count(), 0);
    EXPECT_NE(pSelected::units(2).id(), pSelected::units(3).id());
}

// A unit dies once: a second kill counts no second death nor kill.
TEST(UnitDeathTest, AUnitDiesOnce)
{
    sim::World world;
    const int32_t gid = world.addUnit({6, 1, 0, 0});
    pGroup group(world.addGroup("G", {gid}));
    world.killUnit(gid, 0);
    world.killUnit(gid, 0);
    world.killUnit(4242, 0);
    EXPECT_EQ(group.getDeadUN(), 1);
    pUnitType type(6);
    EXPECT_EQ(GameInterface::GetNKilled(0, type), 1);
    world.giveOrder(4242, {sim::kOrderMove, 0, 0});
    EXPECT_EQ(world.units().end(), 1) << "an order to no unit makes none";
}

// Units act in turn within an update: one killed by a unit that acted before it strikes no blow.
TEST(UnitDeathTest, AUnitKilledEarlierInAnUpdateStrikesNoBlowInIt)
{
    sim::World world;
    const int32_t first = world.addUnit({1, 0, 0, 0});
    const int32_t second = world.addUnit({1, 1, 50, 0, sim::kBlow});
    world.Tick();  // both take the other on
    ASSERT_EQ(world.unit(first)->orders.size(), 1u);
    ASSERT_EQ(world.unit(second)->orders.size(), 1u);
    world.Tick();
    EXPECT_FALSE(world.unit(second)->alive);
    EXPECT_TRUE(world.unit(second)->orders.empty()) << "nor takes on anyone";
    EXPECT_EQ(world.unit(first)->hp, sim::kHitPoints);
}

// A blow takes 10 hit points (the figure README gives designers); one that leaves one hit point leaves
// the unit standing.
TEST(UnitDeathTest, AUnitLeftWithOneHitPointLivesOn)
{
    sim::World world;
    world.addUnit({1, 0, 0, 0});
    const int32_t tough = world.addUnit({1, 1, 50, 0, 11});
    world.Tick();  // both take the other on
    world.Tick();
    EXPECT_EQ(world.unit(tough)->hp, 1);
    EXPECT_TRUE(world.unit(tough)->alive);
}

}  // namespace
