// Group calls as a plug-in makes them: what a group counts and where it stands, who joins and leaves it,
// the orders it passes to its units, and a producer's work.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/int_range.h"
#include "engine_sim/world.h"
#include "tests/engine_sim/ticks.h"

namespace {

std::vector<int32_t> membersOf(const sim::World& world, const pGroup& group)
{
    return world.unitSet(group.id())->units;
}

std::vector<int32_t> sorted(std::vector<int32_t> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

using engine_test::tick;

TEST(GroupCountsTest, CountsByOrderNationAndZoneWithTheCentreAndTheHitPoints)
{
    sim::World world;
    const int32_t idle = world.addUnit({1, 0, 0, 0});
    const int32_t moving = world.addUnit({1, 0, 100, 0});
    const int32_t fighting = world.addUnit({1, 2, 200, 300});
    const int32_t waiting = world.addUnit({1, 0, 300, 900});
    world.giveOrder(moving, {sim::kOrderMove, 1000, 0});
    world.giveOrder(fighting, {sim::kOrderAttack, 0, 0, idle});
    world.giveOrder(waiting, {sim::kOrderMarkTime, 0, 0, -1, -1, 3});
    world.unit(waiting)->hp = 40;
    pGroup group(world.addGroup("Mixed", {idle, moving, fighting, waiting}));
    iNode nearOrigin(world.addNode(0, 0, 150));

    EXPECT_EQ(std::vector<int32_t>({group.getUN(), group.getNO_ORDERS_UN(), group.getMOVE_UN(), group.getATTACK_UN(),
                                    group.getUN(2), group.getUN(nearOrigin)}),
              std::vector<int32_t>({4, 1, 1, 1, 1, 2}));
    EXPECT_EQ(group.getHP(), 3 * sim::kHitPoints + 40);
    EXPECT_EQ(group.getXc(), 150);
    EXPECT_EQ(group.getYc(), 300);
    // The codes each member's order reports are the engine's word to plug-ins, which test them as bits:
    // none 0, move 1, mark time 2, attack 4.
    EXPECT_EQ(std::vector<int32_t>({group.getORDERi(0), group.getORDERi(1), group.getORDERi(2), group.getORDERi(3)}),
              std::vector<int32_t>({0, 1, 4, 2}));
    EXPECT_FALSE(group.getReady());
    group.ClearOrders();
    EXPECT_TRUE(group.getReady()) << "a group is ready when none of its units has orders";
    EXPECT_EQ(group.getNO_ORDERS_UN(), 4);

    // A script may give units any hit points: their sum stays in range instead of wrapping.
    group.setHP(int_range::kHighest / 2);
    EXPECT_EQ(world.unit(fighting)->hp, int_range::kHighest / 2);
    EXPECT_EQ(group.getHP(), int_range::kHighest);
    group.setHP(int_range::kLowest / 2);
    EXPECT_EQ(group.getHP(), int_range::kLowest);
}

TEST(GroupCountsTest, AnEmptyGroupHasNoNationNoCentreAndNoEnemiesAround)
{
    sim::World world;
    world.addUnit({1, 1, 0, 0});
    pGroup empty(world.addGroup("Empty"));
    EXPECT_EQ(std::vector<int32_t>({empty.getUN(), empty.getXc(), empty.getYc(), empty.getNation(), empty.getNMASK(),
                                    empty.getEnemyAround_UN(500), empty.getGIDi(0)}),
              std::vector<int32_t>({0, 0, 0, -1, 0, 0, -1}));
    EXPECT_FALSE(empty.getAttackPossibility(0, 0, 500));
    iNode zone(world.addNode(0, 0, 500));
    EXPECT_FALSE(empty.getAttackPossibility(zone, 0));
}

// A group's nation mask is that of its first unit until a script sets one for the group, which every
// member then takes: a group made neutral (255) strikes no one and no one strikes it.
TEST(GroupNationTest, TheMaskIsTheFirstUnitsUntilSetForTheWholeGroup)
{
    sim::World world;
    const int32_t first = world.addUnit({1, 3, 0, 0});
    const int32_t second = world.addUnit({1, 3, 40, 0});
    const int32_t enemy = world.addUnit({1, 1, 20, 30});
    pGroup group(world.addGroup("Caravan", {first, second}));
    EXPECT_EQ(group.getNation(), 3);
    EXPECT_EQ(group.getNMASK(), GameInterface::GetNationMask(3));
    world.unit(first)->nationMask |= GameInterface::GetNationMask(4);
    EXPECT_EQ(group.getNMASK(), GameInterface::GetNationMask(3) | GameInterface::GetNationMask(4));

    group.setNMASK(255);
    EXPECT_EQ(group.getNMASK(), 255);
    EXPECT_EQ(world.unit(second)->nationMask, 255);
    tick(world, 3);
    EXPECT_EQ(std::vector<int32_t>({world.unit(first)->hp, world.unit(second)->hp, world.unit(enemy)->hp}),
              std::vector<int32_t>(3, sim::kHitPoints));

    pGroup empty(world.addGroup("Empty"));
    empty.setNMASK(GameInterface::GetNationMask(6));
    EXPECT_EQ(empty.getNMASK(), GameInterface::GetNationMask(6)) << "a mask set on an empty group is kept";

    // A new nation brings that nation's mask alone: the group is at war with the enemy again.
    group.setNation(5);
    EXPECT_EQ(std::vector<int32_t>({world.unit(first)->nation, world.unit(first)->nationMask, world.unit(second)->nation,
                                    world.unit(second)->nationMask}),
              std::vector<int32_t>({5, GameInterface::GetNationMask(5), 5, GameInterface::GetNationMask(5)}));
    tick(world, 3);
    EXPECT_LT(world.unit(enemy)->hp, sim::kHitPoints);
}

TEST(GroupMembershipTest, UnitsGainedAndLostAreCountedUntilTheCallerResetsTheCount)
{
    sim::World world;
    const int32_t a = world.addUnit({1, 0, 0, 0});
    const int32_t b = world.addUnit({1, 0, 0, 0});
    const int32_t c = world.addUnit({1, 0, 0, 0});
    pGroup group(world.addGroup("Squad", {a}));
    EXPECT_EQ(group.getNew_UN(false), 0) << "the units a group is made with are not new";
    group.AddUnitGID(b);
    pUnit third(c);
    group._add(third);
    group.AddUnitGID(b);      // held already
    group.AddUnitGID(12345);  // no such unit
    EXPECT_EQ(membersOf(world, group), (std::vector<int32_t>{a, b, c}));
    EXPECT_EQ(group.getNew_UN(false), 2);
    EXPECT_EQ(group.getNew_UN(true), 2);
    EXPECT_EQ(group.getNew_UN(false), 0);

    world.killUnit(a);
    EXPECT_EQ(group.getDeadUN(), 1);
    group.RemAllUnits();
    EXPECT_EQ(group.getUN(), 0);
    EXPECT_EQ(group.getRem_UN(true), 3) << "the dead one and the two let go";
    EXPECT_EQ(group.getRem_UN(false), 0);
    EXPECT_EQ(group.getDeadUN(), 1);
}

// Within one call the engine keeps a map of the groups that hold each unit once a death has needed it:
// units made after that, in a group or in none, are still followed to their groups.
struct Skirmish {
    static inline sim::World* world = nullptr;
    static inline int32_t first = -1;
    static inline int32_t squad = -1;
    static inline int32_t loner = -1;

    static int32_t run(pParamList*)
    {
        world->killUnit(first);  // lays out the map
        loner = world->addUnit({1, 0, 0, 0});
        world->killUnit(loner);  // in no group
        const int32_t recruit = world->addUnit({1, 0, 0, 0});
        world->addToSet(*world->group(squad), recruit);
        world->killUnit(recruit);
        return 1;
    }
};

TEST(GroupMembershipTest, WithinOneCallUnitsMadeAfterADeathAreFollowedToTheirGroups)
{
    sim::World world;
    Skirmish::world = &world;
    Skirmish::first = world.addUnit({1, 0, 0, 0});
    Skirmish::squad = world.addGroup("Squad", {Skirmish::first});
    world.bindScriptFunction("Skirmish", Skirmish::run);
    pParamList none = world.newList();
    world.call("Skirmish", &none);
    EXPECT_FALSE(world.unit(Skirmish::loner)->alive);
    pGroup group(Skirmish::squad);
    EXPECT_EQ(group.getUN(), 0) << "the recruit died in the group";
    EXPECT_EQ(group.getDeadUN(), 2);
}

// The engine trusts what it knows of a group's members only within one call: units added outside any
// call, before the first or after the last, are held once however often they are added again.
struct Recruiter {
    static inline pGroup* band = nullptr;
    static inline std::vector<int32_t> recruits;

    static int32_t run(pParamList*)
    {
        for (int32_t gid : recruits)
            band->AddUnitGID(gid);
        return 1;
    }
};

TEST(GroupMembershipTest, AUnitAddedAgainOutsideOrWithinACallIsHeldOnce)
{
    sim::World world;
    const int32_t a = world.addUnit({1, 0, 0, 0});
    const int32_t b = world.addUnit({1, 0, 0, 0});
    pGroup band;
    band.CreateLocal("Band");  // before any call
    for (int32_t gid : {b, b, a})
        band.AddUnitGID(gid);
    EXPECT_EQ(membersOf(world, band), (std::vector<int32_t>{b, a}));

    Recruiter::band = &band;
    Recruiter::recruits = {a, b};
    world.bindScriptFunction("Recruit", Recruiter::run);
    pParamList none = world.newList();
    world.call("Recruit", &none);
    EXPECT_EQ(membersOf(world, band), (std::vector<int32_t>{b, a})) << "the first call knows them";
}

// The nation's living units standing in the zone, of a type or of any; adding keeps the members, else
// the group holds only what was found. Units inside a building are not standing in the zone.
TEST(GroupZoneTest, ANationsUnitsInAZoneJoinOrReplaceTheMembers)
{
    sim::World world;
    const int32_t old = world.addUnit({1, 0, 5000, 5000});
    const int32_t soldier = world.addUnit({1, 0, 0, 0});
    const int32_t tower = world.addUnit({2, 0, 60, 0});
    world.killUnit(world.addUnit({1, 0, 10, 0}));
    world.putInside(world.addUnit({1, 0, 20, 0}), tower);
    world.addUnit({1, 1, 30, 0});    // another nation
    world.addUnit({1, 0, 0, 101});   // outside the zone
    iNode zone(world.addNode(0, 0, 100));
    pGroup group(world.addGroup("Garrison", {old}));

    group.AddUnitsInZone(0, zone, true);
    EXPECT_EQ(membersOf(world, group), (std::vector<int32_t>{old, soldier, tower}));
    group.AddUnitsTypeInZone(0, 2, zone, false);
    EXPECT_EQ(membersOf(world, group), std::vector<int32_t>{tower});
    group.AddUnitsTypeInZone(0, 1, zone, true);
    EXPECT_EQ(membersOf(world, group), (std::vector<int32_t>{tower, soldier}));
    const int32_t peasant = world.addUnit({0, 0, 40, 0});  // type 0 is a type like any other
    group.AddUnitsTypeInZone(0, 0, zone, false);
    EXPECT_EQ(membersOf(world, group), std::vector<int32_t>{peasant});
}

// Of the units in the zone, the visible ones at war with the nation: not its own, not those at peace with
// it, not hidden ones nor those inside a building.
TEST(GroupZoneTest, EnemiesInAZoneAreTheVisibleUnitsAtWarWithTheNation)
{
    sim::World world;
    const int32_t enemy = world.addUnit({1, 1, 100, 0});
    const int32_t farEnemy = world.addUnit({1, 2, 240, 0});
    world.unit(world.addUnit({1, 1, 50, 0}))->hidden = true;
    world.addUnit({1, 0, 10, 0});                                               // its own nation
    world.unit(world.addUnit({1, 3, 20, 0}))->nationMask = 255;                 // neutral
    world.unit(world.addUnit({1, 4, 30, 0}))->nationMask |= GameInterface::GetNationMask(0);  // at peace with it
    world.putInside(world.addUnit({1, 1, 40, 0}), enemy);
    iNode zone(world.addNode(0, 0, 150));

    pGroup byNode(world.addGroup("ByNode"));
    byNode.AddEnemyUnitsInZone(0, zone, true);
    EXPECT_EQ(membersOf(world, byNode), std::vector<int32_t>{enemy});
    pGroup byCircle(world.addGroup("ByCircle"));
    byCircle.AddEnemyUnitsInZone(0, 0, 0, 150, true);
    EXPECT_EQ(membersOf(world, byCircle), std::vector<int32_t>{enemy});
    pGroup widened(world.addGroup("Widened"));
    widened.AddEnemyUnitsInZone(0, zone, 100, true);
    EXPECT_EQ(membersOf(world, widened), (std::vector<int32_t>{enemy, farEnemy}));
    widened.AddEnemyUnitsInZone(0, zone, -60, true);
    EXPECT_EQ(membersOf(world, widened), (std::vector<int32_t>{enemy, farEnemy})) << "adds, never takes away";
}

TEST(GroupZoneTest, UnitsInAZoneMoveToAnotherGroup)
{
    sim::World world;
    const int32_t inside = world.addUnit({1, 0, 0, 0});
    const int32_t outside = world.addUnit({1, 0, 500, 0});
    const int32_t edge = world.addUnit({1, 0, 0, 100});
    iNode zone(world.addNode(0, 0, 100));
    pGroup from(world.addGroup("From", {inside, outside, edge}));
    pGroup to(world.addGroup("To"));
    EXPECT_EQ(from.RemUnitsInZone(zone, from), 0) << "a group gives nothing to itself";
    EXPECT_EQ(membersOf(world, from).size(), 3u);
    EXPECT_EQ(from.RemUnitsInZone(zone, to), 2);
    EXPECT_EQ(membersOf(world, from), std::vector<int32_t>{outside});
    EXPECT_EQ(sorted(membersOf(world, to)), (std::vector<int32_t>{inside, edge}));
    EXPECT_EQ(from.getRem_UN(false), 2);
    EXPECT_EQ(to.getNew_UN(false), 2);
}

// -1 moves every unit that qualifies, a count moves at most that many (0 none), and a count larger than
// the group moves them all.
TEST(GroupHandOverTest, CountsMoveAtMostThatManyUnits)
{
    struct Case {
        int32_t count;
        std::size_t moved;
    };
    for (const Case& c : {Case{-1, 3}, Case{0, 0}, Case{2, 2}, Case{7, 3}}) {
        SCOPED_TRACE(c.count);
        sim::World world;
        const std::vector<int32_t> units = {world.addUnit({}), world.addUnit({}), world.addUnit({})};
        pGroup from(world.addGroup("From", units));
        pGroup to(world.addGroup("To"));
        from.RemNUnitsToGroup(to, c.count);
        EXPECT_EQ(membersOf(world, to), std::vector<int32_t>(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(c.moved)));
        EXPECT_EQ(membersOf(world, from).size(), 3 - c.moved);
        from.RemNUnitsToGroup(from, -1);
        EXPECT_EQ(membersOf(world, from).size(), 3 - c.moved) << "a group gives nothing to itself";
        EXPECT_EQ(world.unexpected, std::vector<std::string>{});
    }
}

TEST(GroupOrdersTest, SendReplacesOrdersOrQueuesAfterThemAndAUnitFacesAsToldOnArrival)
{
    sim::World world;
    const int32_t busy = world.addUnit({1, 0, 0, 0});
    const int32_t idle = world.addUnit({1, 0, 0, 0});
    world.giveOrder(busy, {sim::kOrderMove, 0, 500});
    world.unit(idle)->dir = 5;
    pGroup group(world.addGroup("Pair", {busy, idle}));
    iNode far(world.addNode(3000, 0, 10));
    iNode near(world.addNode(120, 0, 10));

    group.Send(far, 0, 2);
    ASSERT_EQ(world.unit(busy)->orders.size(), 2u);
    EXPECT_EQ(world.unit(busy)->orders[1].x, 3000);
    EXPECT_EQ(world.unit(idle)->orders.size(), 1u);
    group.Send(far, 0, 0);
    EXPECT_EQ(world.unit(busy)->orders.size(), 1u);
    EXPECT_EQ(world.unit(busy)->orders.front().x, 3000);

    group.SendID(near, 0, 1, 0, 2, false, false);  // queued
    EXPECT_EQ(world.unit(idle)->orders.size(), 2u);
    group.SendID(near, 0, 1, 0, 0, false, false);  // replacing
    EXPECT_EQ(world.unit(idle)->orders.size(), 1u);
    group.SendID(0, near, 64, 0, false);
    EXPECT_EQ(group.getMOVE_UN(), 2);
    tick(world, 2);  // 120 away at 60 an update
    EXPECT_EQ(std::vector<int32_t>({world.unit(busy)->x, world.unit(busy)->dir, world.unit(idle)->x, world.unit(idle)->dir}),
              std::vector<int32_t>({120, 64, 120, 5}))
        << "a move without a facing leaves the unit facing as it came";
    EXPECT_TRUE(world.unit(busy)->orders.empty());
    group.Send(near, 0, 0);  // where they stand
    tick(world, 1);
    EXPECT_TRUE(world.unit(busy)->orders.empty() && world.unit(idle)->orders.empty());
    EXPECT_EQ(world.unit(idle)->container, -1) << "a move to a node enters nothing";
}

// MarkTime's duration counts updates: 20 holds a unit for 20 updates, whatever orders it had.
TEST(GroupOrdersTest, MarkingTimeHoldsTheUnitsForThatManyUpdates)
{
    sim::World world;
    const int32_t unit = world.addUnit({1, 0, 0, 0});
    world.giveOrder(unit, {sim::kOrderMove, 5000, 0});
    pGroup group(world.addGroup("Held", {unit}));
    iNode post(world.addNode(0, 0, 50));
    group.MarkTime(post, 20);
    tick(world, 19);
    EXPECT_EQ(group.getORDERi(0), sim::kOrderMarkTime);
    EXPECT_EQ(world.unit(unit)->x, 0);
    world.Tick();
    EXPECT_EQ(group.getORDERi(0), sim::kOrderNone);
    EXPECT_TRUE(world.unit(unit)->orders.empty()) << "the move it had is gone";
}

// A leg of at most 800 from the group's centre towards the centre of a cell of 64; a cell within reach is
// reached in one leg. Every unit is sent to the leg's end, which is written into the node.
TEST(GroupOrdersTest, ASmartSendGoesALegOfAtMost800TowardsTheCell)
{
    sim::World world;
    const int32_t a = world.addUnit({1, 0, 0, 0});
    const int32_t b = world.addUnit({1, 0, 100, 0});
    pGroup group(world.addGroup("Travellers", {a, b}));
    iNode legEnd(world.addNode(0, 0, 0));

    group.SendSmartly(2, 0, 0, legEnd);
    EXPECT_EQ(std::vector<int32_t>({legEnd.getX(), legEnd.getY()}), std::vector<int32_t>({2 * 64 + 32, 32}));
    group.SendSmartly(100, 0, 0, legEnd);
    const int32_t leg = GameInterface::NORMA(legEnd.getX(), 50, legEnd.getY(), 0);
    EXPECT_GE(leg, 799);
    EXPECT_LE(leg, 800);
    EXPECT_LE(legEnd.getY(), 32);
    for (int32_t gid : {a, b}) {
        ASSERT_EQ(world.unit(gid)->orders.size(), 1u);
        EXPECT_EQ(world.unit(gid)->orders.front().x, legEnd.getX());
        EXPECT_EQ(world.unit(gid)->orders.front().y, legEnd.getY());
    }
}

// A producer's smart object hears of each unit made, with its id in "inewGID" of a list that goes with
// the message.
std::vector<int32_t> g_reported;
std::vector<int32_t> g_newsLists;
int32_t noteNewUnits(pSMARTOBJECT&, _str&, pMSG& message)
{
    if (std::string(message.str()) == "MSG_NEW_UNIT") {
        g_reported.push_back(message.getPARAMS().getINT("inewGID"));
        g_newsLists.push_back(message.getPARAMS().id());
    }
    return 1;
}

// A producer makes one unit every 3 updates, beside itself (64 right and down), of its nation and mask,
// and sends it to the rally point; the orders are made in turn, and the producer is idle when done.
TEST(ProductionTest, OneUnitEveryThreeUpdatesBesideTheProducerSentToTheRallyPoint)
{
    sim::World world;
    g_reported.clear();
    g_newsLists.clear();
    world.bindKind("WATCHER", noteNewUnits);
    const int32_t workshop = world.addUnit({9, 2, 1000, 1000});
    world.unit(workshop)->nationMask |= GameInterface::GetNationMask(0);
    pGroup shop(world.addGroup("Shop", {workshop}));
    ASSERT_TRUE(pSMARTOBJECT(world.createSmartObject("WATCHER")).setOBJ("Shop"));
    iNode rally(world.addNode(3000, 1000, 10));
    shop.SetRallyPoint(rally);
    shop.Produce(7, 2);
    shop.Produce(8, 1);
    shop.Produce(6, 0);  // nothing to make
    EXPECT_EQ(world.unit(workshop)->orders.size(), 1u);
    EXPECT_EQ(shop.getORDERi(0), 8) << "producing";

    std::vector<int32_t> made;
    for (int32_t update = 1; update <= 4 * sim::kProduceTicks; ++update) {
        const int32_t before = world.units().end();
        world.Tick();
        for (int32_t gid = before; gid < world.units().end(); ++gid) {
            made.push_back(gid);
            EXPECT_EQ(world.unit(gid)->x, 1064) << "beside the producer, not yet moved";
            EXPECT_EQ(world.unit(gid)->y, 1064);
        }
        EXPECT_EQ(world.units().end() - before, update % sim::kProduceTicks == 0 && update <= 9 ? 1 : 0) << update;
    }
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(g_reported, made);
    for (int32_t news : g_newsLists)
        EXPECT_EQ(world.list(news), nullptr) << "the news went with its message";
    std::vector<int32_t> types;
    for (int32_t gid : made) {
        const sim::Unit& unit = *world.unit(gid);
        types.push_back(unit.type);
        EXPECT_EQ(unit.nation, 2);
        EXPECT_EQ(unit.nationMask, world.unit(workshop)->nationMask);
        ASSERT_EQ(unit.orders.size(), 1u);
        EXPECT_EQ(unit.orders.front().x, 3000);
    }
    EXPECT_EQ(types, (std::vector<int32_t>{7, 7, 8}));
    EXPECT_EQ(shop.getORDERi(0), sim::kOrderNone);
}

// Without a rally point a unit stays where it was made; a producer that is gone makes nothing more.
// When the last unit is made the producer stops producing; the group's other members keep what they
// do, an idle one and one on its way alike.
TEST(ProductionTest, TheEndOfProductionLeavesTheOtherMembersAlone)
{
    sim::World world;
    const int32_t workshop = world.addUnit({9, 1, 0, 0});
    const int32_t idle = world.addUnit({1, 1, 500, 0});
    const int32_t walker = world.addUnit({1, 1, 900, 0});
    pGroup shop(world.addGroup("Shop", {workshop, idle, walker}));
    world.giveOrder(walker, {sim::kOrderMove, 2000, 0});
    shop.Produce(7, 1);
    tick(world, sim::kProduceTicks);
    EXPECT_TRUE(world.unit(workshop)->orders.empty());
    EXPECT_TRUE(world.unit(idle)->orders.empty());
    ASSERT_EQ(world.unit(walker)->orders.size(), 1u);
    EXPECT_EQ(world.unit(walker)->orders.front().code, sim::kOrderMove);
}

// An order given while the producer is at work joins the queue and does not hold back the unit under way.
TEST(ProductionTest, AnotherOrderDoesNotPutBackTheUnitUnderWay)
{
    sim::World world;
    const int32_t workshop = world.addUnit({9, 1, 0, 0});
    pGroup shop(world.addGroup("Shop", {workshop}));
    shop.Produce(7, 1);
    tick(world, sim::kProduceTicks - 1);
    shop.Produce(8, 1);
    const int32_t before = world.units().end();
    tick(world, 1);
    ASSERT_EQ(world.units().end(), before + 1);
    EXPECT_EQ(world.unit(before)->type, 7);
    tick(world, sim::kProduceTicks);
    ASSERT_EQ(world.units().end(), before + 2);
    EXPECT_EQ(world.unit(before + 1)->type, 8);
}

TEST(ProductionTest, WithoutARallyPointUnitsStayAndAProducerThatIsGoneStops)
{
    sim::World world;
    const int32_t workshop = world.addUnit({9, 1, 0, 0});
    pGroup shop(world.addGroup("Shop", {workshop}));
    shop.Produce(7, 5);
    tick(world, sim::kProduceTicks);
    const int32_t made = world.units().end() - 1;
    ASSERT_NE(made, workshop);
    EXPECT_TRUE(world.unit(made)->orders.empty());
    EXPECT_EQ(world.unit(made)->x, 64);

    world.killUnit(workshop);
    const int32_t units = world.units().end();
    tick(world, 2 * sim::kProduceTicks);
    EXPECT_EQ(world.units().end(), units);
    EXPECT_TRUE(world.unitSet(shop.id())->production.empty());

    pGroup empty(world.addGroup("Empty"));
    empty.Produce(7, 1);
    EXPECT_TRUE(world.unitSet(empty.id())->production.empty()) << "a group with no producer takes no order";
}

std::vector<int32_t> elements(pARRAY& array)
{
    std::vector<int32_t> values;
    for (int32_t i = 0; i < array.getSIZE(); ++i)
        values.push_back(array.getINT(i));
    return values;
}

// A group's make-up as (type, count) pairs in order of first appearance, and the pairs it lacks against
// a wanted list (a last type without a count asks for nothing).
TEST(GroupCompositionTest, TypesWithTheirCountsAndWhatTheGroupLacks)
{
    sim::World world;
    pGroup group(world.addGroup("Army", {world.addUnit({3, 0, 0, 0}), world.addUnit({5, 0, 0, 0}),
                                         world.addUnit({3, 0, 0, 0})}));
    pARRAY pairs = world.newArray();
    world.pushInt(pairs, 99);  // written over
    group.FillTN_array(pairs);
    EXPECT_EQ(elements(pairs), (std::vector<int32_t>{3, 2, 5, 1}));

    pARRAY wanted = world.newArray();
    for (int32_t value : {3, 4, 5, 1, 9, 2, 11})
        world.pushInt(wanted, value);
    pARRAY missing = world.newArray();
    group.FillDIFF_TN_array(wanted, missing, 1);
    EXPECT_EQ(elements(missing), (std::vector<int32_t>{3, 2, 9, 2}));

    pGroup empty(world.addGroup("Empty"));
    empty.FillTN_array(pairs);
    EXPECT_EQ(pairs.getSIZE(), 0);
    EXPECT_EQ(world.unexpected, std::vector<std::string>{});
}

// An attack on a group with no living unit gives no order: the attackers keep theirs.
TEST(GroupOrdersTest, AnAttackOnAGroupWithNoLivingUnitChangesNoOrders)
{
    sim::World world;
    const int32_t attacker = world.addUnit({1, 0, 0, 0});
    world.giveOrder(attacker, {sim::kOrderMove, 700, 0});
    const int32_t fallen = world.addUnit({1, 1, 100, 0});
    pGroup attackers(world.addGroup("Attackers", {attacker}));
    pGroup enemies(world.addGroup("Enemies", {fallen}));
    world.unit(fallen)->alive = false;  // dead, but still listed, as the engine's own code may leave it
    attackers.Attack(enemies, 0);
    attackers.AttackUseNearest(enemies);
    ASSERT_EQ(world.unit(attacker)->orders.size(), 1u);
    EXPECT_EQ(world.unit(attacker)->orders.front().code, sim::kOrderMove);
}

TEST(GroupMembershipTest, NoSelectionForANationOutsideZeroToSeven)
{
    sim::World world;
    pGroup group(world.addGroup("G"));
    EXPECT_EQ(group.AddSelectedUnits(-1), 0);
    EXPECT_EQ(group.AddSelectedUnits(sim::kNations), 0);
}

}  // namespace
