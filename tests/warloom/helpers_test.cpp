// The plug-in's shared helpers, called directly against the simulated engine.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine_sim/world.h"
#include "warloom/core/helpers.h"

namespace {

using Point = std::pair<int32_t, int32_t>;

// Fixture with its own simulated world. The journal is on from construction, so every engine call
// the helpers make is recorded.
class HelpersTest : public ::testing::Test {
protected:
    HelpersTest() { world.journal.setEnabled(true); }
    // The helpers asked nothing of the engine that it does not promise (a read past an array's end).
    void TearDown() override { EXPECT_EQ(world.unexpected, std::vector<std::string>{}); }
    // Every node gets radius 100 unless another radius is given.
    pARRAY route(const std::vector<Point>& points, int32_t radius = 100)
    {
        pARRAY array = world.newArray();
        for (const auto& [x, y] : points)
            world.pushNode(array, world.addNode(x, y, radius));
        return array;
    }
    // A group of one unit of nation 0 standing at a point.
    pGroup groupAt(int32_t x, int32_t y, const std::string& name = "G")
    {
        return pGroup(world.addGroup(name, {world.addUnit({1, 0, x, y})}));
    }
    // Builds the journal line of a group Send to the node at index, with 512 and the given mode as
    // the helpers write them.
    static std::string send(const std::string& group, const pARRAY& array, int32_t index, int32_t mode)
    {
        return group + ".Send(node " + std::to_string(array.getNODE(index).id()) + ", 512, " + std::to_string(mode) + ")";
    }

    sim::World world;
};

TEST_F(HelpersTest, SendGroupByRouteSendsFromTheNearestNodeAhead)
{
    struct Case {
        const char* what;
        std::vector<Point> nodes;
        Point group;
        std::vector<std::pair<int32_t, int32_t>> sends;  // node index, mode
    };
    // The first send of each run uses mode 0 and the rest use mode 2. Where the group stands
    // decides only the node the run starts from and how many nodes follow.
    const std::vector<Case> cases = {
        {"before the first node: every node", {{0, 0}, {1000, 0}, {2000, 0}, {3000, 0}}, {-500, 0},
         {{0, 0}, {1, 2}, {2, 2}, {3, 2}}},
        {"on the first leg: from the next node", {{0, 0}, {1000, 0}, {2000, 0}, {3000, 0}}, {500, 0},
         {{1, 0}, {2, 2}, {3, 2}}},
        {"on the first leg of a northward route", {{0, 0}, {0, 1000}, {0, 2000}, {0, 3000}}, {0, 500},
         {{1, 0}, {2, 2}, {3, 2}}},
        {"past every candidate: the last node", {{0, 0}, {1000, 0}, {2000, 0}, {3000, 0}}, {1500, 0}, {{3, 0}}},
        {"two nodes: only the last", {{0, 0}, {1000, 0}}, {-500, 0}, {{1, 0}}},
        {"three nodes, past node 0: only the last", {{0, 0}, {1000, 0}, {2000, 0}}, {500, 0}, {{2, 0}}},
        // Nodes 0 and 1 are both ahead and both 500 away (500.9 truncated): the earlier one wins.
        {"equal distances keep the earlier node", {{500, 0}, {500, 30}, {1000, 30}, {1500, 30}}, {0, 0},
         {{0, 0}, {1, 2}, {2, 2}, {3, 2}}},
        // Node 0 is ahead at 70000, node 2 at 40000: a square wrapped at 2^31 would make node 0 the nearer.
        {"distances beyond 46341 do not wrap", {{70000, 0}, {80000, 0}, {0, 40000}, {0, 100000}, {0, 200000}},
         {0, 0}, {{2, 0}, {3, 2}, {4, 2}}},
    };
    int32_t number = 0;
    for (const Case& c : cases) {
        // A distinct group name per case keeps each case's sends apart in the journal.
        const std::string name = "G" + std::to_string(number++);
        pARRAY array = route(c.nodes);
        pGroup group = groupAt(c.group.first, c.group.second, name);
        world.journal.clear();
        // The helper answers 1 when every send went out.
        EXPECT_EQ(warloom::SendGroupByRoute(group, array), 1) << c.what;
        std::vector<std::string> expected;
        for (const auto& [index, mode] : c.sends)
            expected.push_back(send(name, array, index, mode));
        EXPECT_EQ(world.journal.matching(".Send("), expected) << c.what;
    }
}

TEST_F(HelpersTest, SendGroupByRouteStopsAtAnInvalidNodeAndRefusesEmptyGroups)
{
    pARRAY array = route({{0, 0}, {1000, 0}, {2000, 0}});
    // Node id -1 is appended as a fourth element.
    world.pushNode(array, -1);
    pGroup group = groupAt(-500, 0);
    // The three valid nodes are still sent before the invalid one stops the run, which then
    // answers 0.
    EXPECT_EQ(warloom::SendGroupByRoute(group, array), 0);
    EXPECT_EQ(world.journal.matching(".Send("),
              (std::vector<std::string>{send("G", array, 0, 0), send("G", array, 1, 2), send("G", array, 2, 2)}));

    pARRAY broken = world.newArray();
    // An invalid node sits at index 1, inside the first candidate leg.
    for (int32_t node : {world.addNode(0, 0, 100), -1, world.addNode(2000, 0, 100), world.addNode(3000, 0, 100)})
        world.pushNode(broken, node);
    world.journal.clear();
    EXPECT_EQ(warloom::SendGroupByRoute(group, broken), 0) << "an invalid node ending a candidate leg";
    EXPECT_EQ(world.journal.count(".Send("), 0u);

    world.journal.clear();
    pGroup empty(world.addGroup("Empty"));
    pGroup invalid;
    // An empty group and a default handle are both refused before anything is sent.
    EXPECT_EQ(warloom::SendGroupByRoute(empty, array), 0);
    EXPECT_EQ(warloom::SendGroupByRoute(invalid, array), 0);
    EXPECT_EQ(world.journal.count(".Send("), 0u);
}

TEST_F(HelpersTest, GetNodeWrappedWrapsAtBothEndsAndRemembersTheLastNode)
{
    pARRAY array = route({{0, 0}, {10, 0}, {20, 0}});
    pARRAY invalid;
    // Index -1 wraps to the last node, and index 3, the size, wraps to the first.
    EXPECT_EQ(warloom::GetNodeWrapped(array, -1).id(), array.getNODE(2).id());
    EXPECT_EQ(warloom::GetNodeWrapped(array, 3).id(), array.getNODE(0).id());
    EXPECT_EQ(warloom::GetNodeWrapped(array, 1).id(), array.getNODE(1).id());
    // An invalid array yields the node returned by the previous call, node 1. The helper keeps its
    // last node between calls, so the order of these checks matters.
    EXPECT_EQ(warloom::GetNodeWrapped(invalid, 0).id(), array.getNODE(1).id());
    pARRAY empty = route({});
    for (const int32_t index : {-1, 0, 1})
        EXPECT_FALSE(warloom::GetNodeWrapped(empty, index).Valid()) << "a route without nodes has none at " << index;
    EXPECT_FALSE(warloom::GetNodeWrapped(invalid, 0).Valid()) << "and that is the node remembered";
}

TEST_F(HelpersTest, FindRouteIndexGivesTheNodeAPointIsHeadingFor)
{
    struct Case {
        const char* what;
        std::vector<Point> nodes;
        bool cyclic;
        Point point;
        int32_t expected;
    };
    // A route with no nodes gives -1, whether open or looped. A loop lets a point past the last
    // node head back to node 0, while an open route keeps the last index.
    const std::vector<Case> cases = {
        {"beyond the last node of an open route", {{0, 0}, {1000, 0}}, false, {1500, 0}, 1},
        {"short of the last node of an open route", {{1000, 0}, {2000, 0}}, false, {1900, 0}, 1},
        {"beyond the last node of a loop, towards node 0", {{0, 0}, {1000, 0}, {1000, 1000}}, true, {900, 900}, 0},
        {"short of the nearest node", {{0, 0}, {1000, 0}, {2000, 0}}, false, {800, 0}, 1},
        {"past the nearest node", {{0, 0}, {1000, 0}, {2000, 0}}, false, {1200, 0}, 2},
        {"equal distances keep the higher index", {{0, 0}, {1000, 0}, {1000, 1000}}, false, {500, 0}, 2},
        {"a loop without nodes", {}, true, {500, 0}, -1},
        {"an open route without nodes", {}, false, {500, 0}, -1},
        // 500.4 truncated ties with node 0's 500, so node 1 stays; past it, towards node 2.
        {"distances are truncated before they are compared", {{0, -500}, {20, 500}, {20, -1500}}, false, {0, 0}, 2},
        // Squares beyond 2^31: node 1 at 50000 must not look nearer than node 0 at 40000.
        {"distances beyond 46341 do not wrap", {{40000, 0}, {50000, 0}}, false, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        pARRAY array = route(c.nodes);
        EXPECT_EQ(warloom::FindRouteIndex(array, c.point.first, c.point.second, c.cyclic), c.expected) << c.what;
    }
    pARRAY invalid;
    // An invalid array also gives -1.
    EXPECT_EQ(warloom::FindRouteIndex(invalid, 0, 0, true), -1);
}

TEST_F(HelpersTest, ProjectOnRouteMovesTheWatchPointOntoTheNearerLeg)
{
    struct Case {
        const char* what;
        Point previous;
        Point group;
        Point expected;
    };
    // The pivot is the shared node of two legs: in most cases (0, 0) to (1000, 0) before it and
    // (1000, 0) to (1000, 1000) after it.
    const Point pivot{1000, 0};
    const Point next{1000, 1000};
    // A worked tie: (700, 300) lies 300 from (700, 0) on the previous leg and 300 from (1000, 300)
    // on the next, and the previous leg wins. Points beyond a leg's ends are clamped to them, so
    // (1000, 2500) lands on (1000, 1000).
    const std::vector<Case> cases = {
        {"centre on the pivot", {0, 0}, {1000, 0}, {1000, 0}},
        {"beside the previous leg", {0, 0}, {500, 100}, {500, 0}},
        {"beside the next leg", {0, 0}, {1100, 700}, {1000, 700}},
        {"beyond the next node: clamped", {0, 0}, {1000, 2500}, {1000, 1000}},
        {"behind the pivot on both legs: clamped to the pivot", {0, 0}, {1500, -200}, {1000, 0}},
        {"as far along either leg: the previous leg", {0, 0}, {700, 300}, {700, 0}},
        {"a leg of no length projects on the pivot", {1000, 0}, {1000, 500}, {1000, 500}},
    };
    // The scene stands away from the origin so that every difference of coordinates counts.
    const auto shifted = [](Point p) { return Point(p.first + 250, p.second + 400); };
    int32_t index = 0;
    for (const Case& c : cases) {
        // The out node starts at (-1, -1) with radius 300. The helper moves it and leaves its
        // radius as it was.
        iNode out(world.addNode(-1, -1, 300));
        iNode previous(world.addNode(shifted(c.previous).first, shifted(c.previous).second, 0));
        iNode middle(world.addNode(shifted(pivot).first, shifted(pivot).second, 0));
        iNode last(world.addNode(shifted(next).first, shifted(next).second, 0));
        // Each case's group gets its own name.
        pGroup group = groupAt(shifted(c.group).first, shifted(c.group).second, "P" + std::to_string(index++));
        // The helper answers 1 when every handle is valid.
        ASSERT_EQ(warloom::ProjectOnRoute(out, group, previous, middle, last), 1) << c.what;
        EXPECT_EQ(Point(out.getX(), out.getY()), shifted(c.expected)) << c.what;
        EXPECT_EQ(out.getR(), 300) << c.what;
    }
}

TEST_F(HelpersTest, ProjectOnRouteNeedsEveryHandleValid)
{
    iNode out(world.addNode(-1, -1, 300));
    iNode start(world.addNode(0, 0, 0));
    iNode pivot(world.addNode(1000, 0, 0));
    iNode end(world.addNode(1000, 1000, 0));
    pGroup group = groupAt(500, 100);
    iNode noNode;
    pGroup noGroup;
    EXPECT_EQ(warloom::ProjectOnRoute(noNode, group, start, pivot, end), 0);
    EXPECT_EQ(warloom::ProjectOnRoute(out, noGroup, start, pivot, end), 0);
    EXPECT_EQ(warloom::ProjectOnRoute(out, group, noNode, pivot, end), 0);
    EXPECT_EQ(warloom::ProjectOnRoute(out, group, start, noNode, end), 0);
    EXPECT_EQ(warloom::ProjectOnRoute(out, group, start, pivot, noNode), 0);
    // Every refusal leaves the out node where it was.
    EXPECT_EQ(Point(out.getX(), out.getY()), Point(-1, -1));
}

TEST_F(HelpersTest, SumPairCountsAddsTheCountsOfWholePairs)
{
    // Values are read in pairs and the second of each pair is summed. {5, 3, 7, 2} gives 3 + 2 =
    // 5, a trailing lone value is dropped so {5, 3, 7} gives 3, and fewer than two values give 0.
    const std::vector<std::pair<std::vector<int32_t>, int32_t>> cases = {
        {{5, 3, 7, 2}, 5}, {{5, 3, 7}, 3}, {{4}, 0}, {{}, 0}};
    for (const auto& [values, sum] : cases) {
        pARRAY pairs = world.newArray();
        for (int32_t value : values)
            world.pushInt(pairs, value);
        EXPECT_EQ(warloom::SumPairCounts(pairs), sum);
    }
    pARRAY invalid;
    // An invalid array sums to 0.
    EXPECT_EQ(warloom::SumPairCounts(invalid), 0);
}

TEST_F(HelpersTest, AnswerIsFreeAnswersOnlyTheQuestionWithAnAnswerSlot)
{
    // One list with a bFREE slot and one without.
    pParamList slot = world.newList();
    slot.addBOOL("bFREE") = false;
    pParamList noSlot = world.newList();
    noSlot.addINT("other") = 1;

    pMSG otherMessage(world.createMessage("MSG_UPDATE", slot.id(), -1));
    pMSG withoutList(world.createMessage("MSG_IS_FREE", -1, -1));
    pMSG withoutSlot(world.createMessage("MSG_IS_FREE", noSlot.id(), -1));
    pMSG question(world.createMessage("MSG_IS_FREE", slot.id(), -1));

    // A message of another kind gives false and leaves the slot untouched.
    EXPECT_FALSE(warloom::AnswerIsFree(otherMessage, true));
    EXPECT_FALSE(slot.getBOOL("bFREE"));
    EXPECT_FALSE(warloom::AnswerIsFree(withoutList, true));
    // A list without the slot gives false, and no slot is created.
    EXPECT_FALSE(warloom::AnswerIsFree(withoutSlot, true));
    EXPECT_FALSE(noSlot.check("bFREE"));
    // Only MSG_IS_FREE with the slot already in place gets the value written.
    EXPECT_TRUE(warloom::AnswerIsFree(question, true));
    EXPECT_TRUE(slot.getBOOL("bFREE"));
}

TEST_F(HelpersTest, SOGroupLostReleasesAnEmptyGroupAndClearsTheList)
{
    // A unit with default fields, alive until killed below.
    const int32_t unit = world.addUnit({});
    const int32_t group = world.addGroup("Lost", {unit});
    pSMARTOBJECT so(world.createSmartObject("FSM_GUARD"));
    so.getPARAMS().addINT("R") = 500;
    so.setOBJ("Lost");
    // While the group has a living unit it is not lost, and the list keeps its values.
    EXPECT_FALSE(warloom::SOGroupLost(so));
    EXPECT_TRUE(so.getPARAMS().check("R"));

    world.killUnit(unit);
    // Once the last unit dies, the group is lost, the list is cleared and the group is released
    // from the machine.
    EXPECT_TRUE(warloom::SOGroupLost(so));
    EXPECT_FALSE(so.getPARAMS().check("R"));
    EXPECT_FALSE(world.runsKind(group, "FSM_GUARD"));
    EXPECT_TRUE(world.journal.contains("FreeSO_pVAR(Lost)"));

    pSMARTOBJECT alone(world.createSmartObject("FSM_GUARD"));
    alone.getPARAMS().addINT("R") = 1;
    // A machine with no group at all counts as lost, but nothing in its list is cleared.
    EXPECT_TRUE(warloom::SOGroupLost(alone));
    EXPECT_TRUE(alone.getPARAMS().check("R")) << "without a group nothing is changed";
}

TEST_F(HelpersTest, CountUnitsInZonesCountsLivingUnitsOfOtherNations)
{
    world.addUnit({1, 0, 0, 0});                // own nation: excluded by the mask
    world.addUnit({1, 1, 50, 0});               // enemy, idle
    const int32_t fighter = world.addUnit({1, 2, 0, 50});
    world.giveOrder(fighter, {sim::kOrderAttack, 0, 0, -1});  // enemy, fighting
    world.killUnit(world.addUnit({1, 1, 10, 10}));           // dead enemy
    world.addUnit({1, 1, 250, 0});              // enemy beyond the radius
    // The post sits at the origin with radius 200. The unit at 250 lies 50 beyond it.
    iNode post(world.addNode(0, 0, 200));

    struct Case {
        int32_t mask, extra, option, expected;
    };
    // Each row is {mask, extra, option, expected}. Mask 1 spares nation 0 and leaves the idle and
    // fighting enemies (2). Extra 100 widens the post to 300 and takes in the unit at 250 (3).
    // Option 2 counts only the fighter (1). Mask 1 | 4 also spares nation 2 and leaves the idle
    // enemy (1). The dead enemy is never counted.
    for (const Case& c : std::vector<Case>{{1, 0, 1, 2}, {1, 100, 1, 3}, {1, 0, 2, 1}, {1 | 4, 0, 1, 1}}) {
        EXPECT_EQ(warloom::CountUnitsInNode(c.mask, post, c.extra, c.option), c.expected)
            << "mask " << c.mask << " extra " << c.extra << " option " << c.option;
        // The circle form with the same centre and radius agrees in every row.
        EXPECT_EQ(warloom::CountUnitsInCircle(c.mask, 0, 0, 200, c.extra, c.option), c.expected);
    }
}

TEST_F(HelpersTest, GroupInsideNodesNeedsEveryUnitInSomeNode)
{
    pARRAY posts = route({{0, 0}, {1000, 0}});
    // The wanderer at (1000, 50) is 50 from node 1, inside its radius 100.
    const int32_t wanderer = world.addUnit({1, 0, 1000, 50});
    pGroup group(world.addGroup("Posted", {world.addUnit({1, 0, 10, 0}), wanderer}));
    pGroup empty(world.addGroup("Nobody"));
    pARRAY invalid;
    pGroup noGroup;
    EXPECT_EQ(warloom::GroupInsideNodes(group, posts), 1);
    // An empty group passes, because no unit stands outside the nodes.
    EXPECT_EQ(warloom::GroupInsideNodes(empty, posts), 1);
    EXPECT_EQ(warloom::GroupInsideNodes(group, invalid), 0);
    EXPECT_EQ(warloom::GroupInsideNodes(noGroup, posts), 0) << "unlike an empty group";
    // At (500, 0) the wanderer is 500 from both nodes and inside neither.
    world.unit(wanderer)->x = 500;
    EXPECT_EQ(warloom::GroupInsideNodes(group, posts), 0);
}

class TargetAreaTest : public HelpersTest {
protected:
    void SetUp() override
    {
        // The third field is the owning nation and the last is the power: A has 50 and B 20 for
        // nation 1, C has 5 for nation 2.
        areaA = world.addArea({10, 10, 1, 0, 0, 100, 50});
        areaB = world.addArea({12, 10, 1, 0, 0, 100, 20});
        areaC = world.addArea({30, 30, 2, 0, 0, 100, 5});
        // Saboteurs is one unit of nation 0 at the origin.
        saboteurs = groupAt(0, 0, "Saboteurs");
    }
    int32_t areaA = -1, areaB = -1, areaC = -1;
    pGroup saboteurs;
};

TEST_F(TargetAreaTest, TheLastEnemyNationWithAreasGivesItsWeakestArea)
{
    // With the default mask the last hostile nation that owns areas, nation 2, is chosen, so C
    // comes back.
    EXPECT_EQ(warloom::FindWeakestEnemyArea(saboteurs, 1), areaC);
    saboteurs.setNMASK(1 | 4);  // nation 2 is a friend now
    EXPECT_EQ(warloom::FindWeakestEnemyArea(saboteurs, 1), areaB);
    // A defender with 100 placed inside B raises B above A's 50.
    world.addUnit({1, 1, 12 * 64 + 32, 10 * 64 + 32, 100});  // a defender makes B the stronger
    EXPECT_EQ(warloom::FindWeakestEnemyArea(saboteurs, 1), areaA);
    saboteurs.setNMASK(255);
    // Mask 255 spares every nation, so no area is found.
    EXPECT_EQ(warloom::FindWeakestEnemyArea(saboteurs, 1), -1);
    pGroup invalid;
    EXPECT_EQ(warloom::FindWeakestEnemyArea(invalid, 1), -1);
    pGroup empty(world.addGroup("Empty"));
    world.journal.clear();
    EXPECT_EQ(warloom::FindWeakestEnemyArea(empty, 1), -1);
    EXPECT_FALSE(world.journal.contains("wl_CAreaListPowerData.create")) << "an empty group asks for no areas";
}

TEST_F(TargetAreaTest, TheFirstAndTheLastNationsAreSearchedToo)
{
    const int32_t areaOfNation0 = world.addArea({60, 60, 0, 0, 0, 100, 10});
    // Mask 2 | 4 spares nations 1 and 2 but not the group's own nation 0.
    saboteurs.setNMASK(2 | 4);  // a group at peace with the owners of A, B and C
    EXPECT_EQ(warloom::FindWeakestEnemyArea(saboteurs, 1), areaOfNation0);
    const int32_t areaOfNation7 = world.addArea({50, 50, 7, 0, 0, 100, 90});
    // Nation 7 is searched as well and, being the last nation, wins over nation 0 despite its
    // power of 90.
    EXPECT_EQ(warloom::FindWeakestEnemyArea(saboteurs, 1), areaOfNation7);
}

TEST_F(TargetAreaTest, WeakestAreaInTotalTakesTheWeakestEntryBelowTheThreshold)
{
    const int32_t areaD = world.addArea({40, 40, 1, 0, 1, 100, 30});  // a second cluster of nation 1
    wl_CTotalALPD total;
    // create(0, 1, 1) gathers nation 1's areas into one total per cluster: two entries, 70 (A 50 +
    // B 20) and 30 (D).
    ASSERT_TRUE(total.create(0, 1, 1));
    ASSERT_EQ(total.getN(), 2);
    // With no threshold (-1) or a threshold of 40, the result is D, whose 30 is the least. At 10
    // no entry is weak enough.
    EXPECT_EQ(warloom::FindWeakestAreaInTotal(total, -1), areaD);
    EXPECT_EQ(warloom::FindWeakestAreaInTotal(total, 40), areaD);
    EXPECT_EQ(warloom::FindWeakestAreaInTotal(total, 10), -1);
}

TEST_F(TargetAreaTest, WeakestAreaInTotalKeepsTheEarlierOfEqualEntries)
{
    world.addArea({40, 40, 1, 0, 1, 100, 70});  // a second cluster as strong as the first (50 + 20)
    wl_CTotalALPD total;
    ASSERT_TRUE(total.create(0, 1, 1));
    // Both clusters total 70. The first entry is kept, and its weaker area B (20 against A's 50)
    // is returned.
    EXPECT_EQ(warloom::FindWeakestAreaInTotal(total, -1), areaB);
}

TEST_F(TargetAreaTest, NoAreaWhenTheEngineCannotListTheReachableAreas)
{
    // The engine refuses the area lists, so the search gives -1 before it builds any totals.
    world.areaListsFail = true;
    EXPECT_EQ(warloom::FindWeakestEnemyArea(saboteurs, 1), -1);
    EXPECT_FALSE(world.journal.contains("wl_CTotalALPD.create"));
}

TEST_F(TargetAreaTest, PickTargetAreaFillsOnlyAnUnsetAreaVariable)
{
    pSMARTOBJECT so(world.createSmartObject("FSM_SABOTEUR"));
    so.setOBJ("Saboteurs");
    pParamList params = so.getPARAMS();
    // With no AREAID variable at all, nothing is picked.
    EXPECT_FALSE(warloom::PickTargetArea(so, "AREAID"));
    params.addINT("AREAID") = 5;
    // A value already set, 5, is left alone.
    EXPECT_FALSE(warloom::PickTargetArea(so, "AREAID"));
    EXPECT_EQ(params.getINT("AREAID"), 5);
    params.getINT("AREAID") = -1;
    world.journal.clear();
    // -1 counts as unset and is filled with C. The journal shows nation 2's totals built with mode
    // 1.
    EXPECT_TRUE(warloom::PickTargetArea(so, "AREAID"));
    EXPECT_EQ(params.getINT("AREAID"), areaC);
    EXPECT_TRUE(world.journal.contains("wl_CTotalALPD.create(0, 2, 1)")) << "the engine's power figures of mode 1";

    pSMARTOBJECT groupless(world.createSmartObject("FSM_SABOTEUR"));
    groupless.getPARAMS().addINT("AREAID") = -1;
    // A machine without a group and a default handle both give false.
    EXPECT_FALSE(warloom::PickTargetArea(groupless, "AREAID"));
    pSMARTOBJECT gone;
    EXPECT_FALSE(warloom::PickTargetArea(gone, "AREAID"));
    EXPECT_EQ(world.unexpected, std::vector<std::string>{}) << "nothing read through a dead handle";

    params.getINT("AREAID") = -1;
    // Mask 255 leaves no enemy area, so the call gives false and the variable stays -1.
    saboteurs.setNMASK(255);
    EXPECT_FALSE(warloom::PickTargetArea(so, "AREAID"));
    EXPECT_EQ(params.getINT("AREAID"), -1);
}

}  // namespace
