// Mission commands through their declared names.
#include <string>
#include <vector>

#include "tests/warloom/plugin_fixture.h"

namespace {

class JoinTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        hero = world.addGroup("Hero", {world.addUnit({3, 0, 0, 0, 300, true, 3})});
        heroNode = world.addNode(0, 0, 300);
        for (int32_t i = 0; i < 3; ++i) {
            // Each ally stands at y 50, 20 apart along x, with nation 2 and a move order; only the
            // third has 8 as its first field, which is what the typed join selects with iUnitType
            // 8.
            allies.push_back(world.addUnit({i == 2 ? 8 : 5, 2, 20 * i, 50}));
            world.giveOrder(allies.back(), {sim::kOrderMove, 900, 900, -1});
        }
        // The dead ally, the one at x 1000 (beyond the node's radius of 300) and the nation-3
        // stranger are the controls that must stay unchanged in every test.
        fallen = world.addUnit({5, 2, 0, 60});
        world.killUnit(fallen);
        distant = world.addUnit({5, 2, 1000, 0});
        stranger = world.addUnit({5, 3, 10, 10});
        joined = world.addGroup("Joined", {world.addUnit({1, 0, 5000, 0})});
        stayed = world.addGroup("Stayed");
    }
    // Builds the arguments every join shares: iAllyNI 2 names the nation the allies are drawn
    // from, and iRandPow is the chance each draw is compared with.
    Args join(int32_t chance)
    {
        Args args(world);
        args.group("gHero", hero).node("nHero", heroNode).integer("iAllyNI", 2).integer("iRandPow", chance);
        return args;
    }
    std::vector<int32_t> nations(const std::vector<int32_t>& units) const
    {
        std::vector<int32_t> found;
        for (int32_t gid : units)
            found.push_back(world.unit(gid)->nation);
        return found;
    }
    int32_t hero = -1, heroNode = -1, fallen = -1, distant = -1, stranger = -1, joined = -1, stayed = -1;
    std::vector<int32_t> allies;
};

TEST_F(JoinTest, DrawsAtOrBelowTheChanceJoinTheHero)
{
    // One draw per nearby living ally, in order: 50 is at or below 50 and joins, 51 is above it
    // and stays, 0 joins, which gives nations {0, 2, 0}.
    world.random.queue({50, 51, 0});
    Args args = join(50);
    args.group("dstGroup", joined).group("regGroup", stayed);
    EXPECT_EQ(call("MISS01_JoinAllyNearHero", args), 0) << "always 0";
    EXPECT_EQ(nations(allies), (std::vector<int32_t>{0, 2, 0}));
    EXPECT_TRUE(world.unit(allies[0])->orders.empty());
    EXPECT_FALSE(world.unit(allies[1])->orders.empty());
    // Joined began with one far unit, and two joiners bring it to 3.
    EXPECT_EQ(members(joined).size(), 3u) << "added to its former member";
    EXPECT_EQ(members(stayed), std::vector<int32_t>{allies[1]});
    // Only the three living allies inside the radius draw, not the fallen or distant one.
    EXPECT_EQ(world.journal.count("random(0, 100)"), 3u);
    EXPECT_TRUE(world.journal.contains("unit " + std::to_string(allies[0]) + ".SetNation(0)"));
    EXPECT_EQ(nations({fallen, distant, stranger}), (std::vector<int32_t>{2, 2, 3})) << "never touched";
}

TEST_F(JoinTest, ChanceOfHundredTakesAllAndBelowZeroNone)
{
    // No draw can lie at or below -1, so nobody joins; every draw lies at or below 100, so all
    // three join.
    Args none = join(-1);
    EXPECT_EQ(call("MISS01_JoinAllyNearHero", none), 0);
    EXPECT_EQ(nations(allies), (std::vector<int32_t>{2, 2, 2}));
    Args all = join(100);
    EXPECT_EQ(call("MISS01_JoinAllyNearHero", all), 0);
    EXPECT_EQ(nations(allies), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(JoinTest, FalseAddFlagsEmptyTheGroupsFirst)
{
    Args args = join(100);
    // With both add flags false, both groups are emptied before the allies are sorted: Joined
    // loses its former member, and Stayed loses the distant unit pushed in below, while a chance
    // of 100 sends no one to Stayed.
    args.group("dstGroup", joined).flag("addUnits", false).group("regGroup", stayed).flag("addRegUnits", false);
    world.unitSet(stayed)->units.push_back(distant);
    call("MISS01_JoinAllyNearHero", args);
    EXPECT_EQ(members(joined), allies);
    EXPECT_TRUE(members(stayed).empty());
}

TEST_F(JoinTest, TypedJoinLimitsTheTypeAndAnswersOne)
{
    Args args(world);
    args.group("gHero", hero).node("nHero", heroNode).integer("iUnitType", 8).integer("iAllyNI", 2);
    args.integer("iRandPow", 100);
    // The typed variant answers 1 where the untyped one answers 0, and of the three allies only
    // the one with 8 as its first field joins.
    EXPECT_EQ(call("MISS01_JoinAllyTypeNearHero", args), 1);
    EXPECT_EQ(nations(allies), (std::vector<int32_t>{2, 2, 0}));
}

TEST_F(PluginTest, SetGroupHpAndLivingSpace)
{
    const int32_t group = squad("Wounded", 0, 2);
    EXPECT_EQ(call("MISS01_SetGroupHP", Args(world).group("Group", group).integer("HP", 35)), 1);
    EXPECT_EQ(world.unit(members(group)[1])->hp, 35);
    // A group id of -1 still answers 1, so the result cannot be used to detect a bad group.
    EXPECT_EQ(call("MISS01_SetGroupHP", Args(world).group("Group", -1).integer("HP", 35)), 1) << "no validity test";

    EXPECT_EQ(call("MISS03_SetLivingSpace", Args(world).integer("iNation", 1).integer("iLivingSpace", 40).flag("bSET", true)), 1);
    // bSET true sets the value to 40, and bSET false adds 5 to it, giving 45.
    EXPECT_EQ(call("MISS03_SetLivingSpace", Args(world).integer("iNation", 1).integer("iLivingSpace", 5).flag("bSET", false)), 1);
    EXPECT_EQ(world.livingSpace[1], 45);
    // Nation 9 is refused with 0.
    EXPECT_EQ(call("MISS03_SetLivingSpace", Args(world).integer("iNation", 9).integer("iLivingSpace", 5).flag("bSET", true)), 0);
}

TEST_F(PluginTest, ErazeAllUnitsInZoneErasesTheLivingOfEveryNation)
{
    // Inside the zone of radius 100 at the origin, living units of both nation 0 and nation 4 are
    // erased. The corpse there survives, and the unit at x 500 stays behind as the group's only
    // member.
    const int32_t mine = world.addUnit({1, 0, 10, 0});
    const int32_t theirs = world.addUnit({1, 4, 0, 10});
    const int32_t corpse = world.addUnit({1, 4, 5, 5});
    world.killUnit(corpse);
    const int32_t outside = world.addUnit({1, 4, 500, 0});
    const int32_t group = world.addGroup("Doomed", {mine, outside});
    EXPECT_EQ(call("MISS01_ErazeAllUnitsInZone", Args(world).node("Node", world.addNode(0, 0, 100))), 1);
    EXPECT_EQ(world.unit(mine), nullptr);
    EXPECT_EQ(world.unit(theirs), nullptr);
    EXPECT_NE(world.unit(corpse), nullptr);
    EXPECT_EQ(members(group), std::vector<int32_t>{outside});
    EXPECT_EQ(call("MISS01_ErazeAllUnitsInZone", Args(world).node("Node", -1)), 1) << "the node is not tested";
    EXPECT_NE(world.unit(outside), nullptr);
}

TEST_F(PluginTest, WaysSendAGroupOrAFreshFormation)
{
    pARRAY way = nodes({{0, 0}, {1000, 0}, {2000, 0}, {3000, 0}});
    const int32_t walkers = squad("Walkers", 0, 1, -500, 0);
    EXPECT_EQ(call("MISS01_SendGroupByWay", Args(world).group("Group", walkers).array("PosArr", way)), 1);
    // One Send is journalled for each of the four nodes of the way.
    EXPECT_EQ(world.journal.count("Walkers.Send("), 4u);
    EXPECT_EQ(call("MISS01_SendGroupByWay", Args(world).group("Group", -1).array("PosArr", way)), 0);
    world.journal.clear();
    EXPECT_EQ(call("MISS01_SendGroupByWay", Args(world).group("Group", walkers).array("PosArr", world.newArray())), 0)
        << "a way without nodes sends nothing";
    EXPECT_FALSE(world.journal.contains("Walkers.Send("));

    world.journal.clear();
    Args create(world);
    // The journal and the created units both show nation 1 for this Nation value, as the checks
    // below confirm.
    create.array("PosArr", way).integer("Nation", 257).integer("UnitType", 12).integer("FormationType", 0);
    EXPECT_EQ(call("MISS01_CreateAndSendByWay", create), 1);
    const auto created = world.journal.matching("CreateFormation(");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_NE(created[0].find(", 0, 0, 1, type 12, 0, false, 512)"), std::string::npos) << created[0];
    int32_t made = 0;
    world.units().forEach([&](int32_t, const sim::Unit& unit) { made += unit.type == 12 && unit.nation == 1; });
    // The formation brings nine units of type 12 and nation 1 into the world.
    EXPECT_EQ(made, 9);
    EXPECT_EQ(world.journal.count(".Send(node"), 4u) << "sent along the way from its first node";

    pARRAY empty = world.newArray();
    pARRAY brokenStart = world.newArray();
    world.pushNode(brokenStart, -1);
    // An empty way and a way whose first node is -1 are both refused before any formation is
    // created.
    for (const pARRAY& bad : {empty, brokenStart}) {
        world.journal.clear();
        Args refused(world);
        refused.array("PosArr", bad).integer("Nation", 1).integer("UnitType", 12).integer("FormationType", 0);
        EXPECT_EQ(call("MISS01_CreateAndSendByWay", refused), 0);
        EXPECT_FALSE(world.journal.contains("CreateFormation"));
    }
}

}  // namespace
