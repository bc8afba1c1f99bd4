// Group commands through their declared names.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/warloom/plugin_fixture.h"

namespace {

// Fixture for the group commands: a node "post" at (0, 0) with third argument 100, and squads
// placed inside and outside it.
class GroupsTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        post = world.addNode(0, 0, 100);
        guards = squad("Guards", 0, 2, -10, 0);       // inside the post
        raiders = squad("Raiders", 1, 3, 50, 0, 7);   // inside, type 7
        squad("Far", 1, 2, 500, 0);                   // outside
        // Cleared so each test's journal holds only the calls it makes itself.
        world.journal.clear();
    }
    // Count of the units in a group right now.
    std::size_t size(int32_t group) const { return members(group).size(); }
    int32_t post = -1, guards = -1, raiders = -1;
};

TEST_F(GroupsTest, MembershipFromZonesSelectionsAndOtherGroups)
{
    // Starts with one guard, so the Add flag's effect on existing members can be seen.
    const int32_t catcher = world.addGroup("Catcher", {members(guards)[0]});
    Args inZone = Args(world).group("Group", catcher).integer("Nation", 1).node("Node", post).flag("Add", true);
    // With Add set, the three raiders of nation 1 inside the post join the guard; "Far" is outside
    // at x 500.
    EXPECT_EQ(call("GROUP_AddInZone", inZone), 1);
    EXPECT_EQ(size(catcher), 4u) << "kept its guard, added the three raiders";
    Args replace = Args(world).group("Group", catcher).integer("Nation", 1).node("Node", post).flag("Add", false);
    // With Add false the group is replaced by the units in the zone, dropping the guard: 3.
    EXPECT_EQ(call("GROUP_AddInZone", replace), 1);
    EXPECT_EQ(size(catcher), 3u);

    const int32_t typed = world.addGroup("Typed");
    // A nation-1 unit in the post whose type, 8, differs from the 7 asked for, so it must stay
    // out.
    world.addUnit({8, 1, 0, 0});
    Args byType = Args(world).group("Group", typed).integer("Nation", 1).integer("UnitType", 7);
    byType.node("Node", post).flag("Add", true);
    EXPECT_EQ(call("GROUP_AddTypeInZone", byType), 1);
    EXPECT_EQ(size(typed), 3u);
    EXPECT_TRUE(world.journal.contains("Typed.AddUnitsTypeInZone(1, 7, node 0, true)"));

    const int32_t moved = world.addGroup("Moved");
    // One raider is moved outside the post, so only two are moved and the answer is that count.
    world.unit(members(raiders)[2])->x = 400;
    Args transfer = Args(world).group("srceGR", raiders).group("destGR", moved).node("trnsND", post);
    EXPECT_EQ(call("RemoveUnitsInZoneToGroup", transfer), 2);
    EXPECT_EQ(size(moved), 2u);
    EXPECT_EQ(size(raiders), 1u);

    pUnitsList selected = pSelected::units(1);
    // Nation 1's selection holds only this one unit, which is the whole of what GROUP_AddSelected
    // adds.
    selected += pUnit(members(moved)[0]);
    const int32_t picked = world.addGroup("Picked");
    Args selection = Args(world).group("Group", picked).integer("Nation", 1);
    EXPECT_EQ(call("GROUP_AddSelected", selection), 1);
    EXPECT_EQ(size(picked), 1u);
}

TEST_F(GroupsTest, CountsLockTypeAndEmptying)
{
    const int32_t mixed = world.addGroup("Mixed", {members(guards)[0], members(raiders)[0], members(raiders)[1]});
    Args count = Args(world).group("Group", mixed).integer("Nation", 1);
    // One guard of nation 0 and two raiders of nation 1: the count for nation 1 is 2.
    EXPECT_EQ(call("GROUP_GetNationAmout", count), 2);

    Args lock = Args(world).group("Group", mixed).integer("LockType", 3);
    EXPECT_EQ(call("GROUP_SetLockType", lock), 1);
    EXPECT_EQ(world.unitSet(mixed)->lockType, 3);

    Args empty = Args(world).group("Group", mixed);
    EXPECT_EQ(call("GROUP_RemoveAllUnits", empty), 1);
    EXPECT_EQ(size(mixed), 0u);
    // The units are only taken out of the group, not removed from the world.
    EXPECT_EQ(world.unit(members(raiders)[0])->alive, true) << "emptying a group harms no unit";
}

TEST_F(GroupsTest, PutRandFormationCreatesUnitsButAnswersZero)
{
    const int32_t gate = world.addNode(1000, 1000, 200);
    // The random draw between minN and maxN returns 3, so 3 units join the 2 guards: 5.
    world.random.queue({3});
    Args args = Args(world).group("Group", guards).node("Node", gate).integer("Nation", 258).integer("UnitType", 9);
    args.integer("minN", 2).integer("maxN", 4);
    // The call answers 0 even though units were made.
    EXPECT_EQ(call("GROUP_PutRandFormation", args), 0);
    EXPECT_EQ(size(guards), 5u);
    const sim::Unit& created = *world.unit(members(guards).back());
    // 258 given as a single byte becomes 258 - 256 = 2.
    EXPECT_EQ(created.nation, 2) << "the nation goes to the engine as one byte";
    EXPECT_EQ(created.type, 9);
    EXPECT_TRUE(world.journal.contains("random(2, 4)"));
    EXPECT_EQ(world.journal.count("CreateRandomUnits(3, 1000, 1000, 200, 2, type 9, list "), 1u);
    EXPECT_NE(world.journal.matching("CreateRandomUnits").at(0).find(", 0, false, 512)"), std::string::npos);

    Args nowhere = Args(world).group("Group", guards).node("Node", -1).integer("Nation", 0).integer("UnitType", 9);
    nowhere.integer("minN", 2).integer("maxN", 4);
    world.journal.clear();
    // Without a node nothing is created and the group keeps its 5.
    EXPECT_EQ(call("GROUP_PutRandFormation", nowhere), 0);
    EXPECT_FALSE(world.journal.contains("CreateRandomUnits"));
    EXPECT_EQ(size(guards), 5u);
}

TEST_F(GroupsTest, ClearSelectionEmptiesBothListsOfAnyNation)
{
    pUnitsList selected = pSelected::units(0);
    pUnitsList second = pImSelected::units(0);
    selected += pUnit(members(guards)[0]);
    second += pUnit(members(guards)[1]);
    EXPECT_EQ(call("NATION_ClearSelection", Args(world).integer("Nation", 0)), 1);
    // The selected list and the second list are both emptied for nation 0.
    EXPECT_EQ(selected.Count() + second.Count(), 0);
    Args unknown = Args(world).integer("Nation", 99);
    // A nation with no units still answers 1.
    EXPECT_EQ(call("NATION_ClearSelection", unknown), 1);
}

TEST_F(GroupsTest, FreeFromFsmReleasesOnlyARunningBehaviour)
{
    // A kind whose handler answers 1 to everything, so a behaviour holding the guards can exist
    // without real logic.
    world.bindKind("FSM_GUARD", [](pSMARTOBJECT&, _str&, pMSG&) -> int32_t { return 1; });
    pSMARTOBJECT guard(world.createSmartObject("FSM_GUARD"));
    guard.setOBJ("Guards");
    world.unitSet(guards)->aiGuard = 1;
    Args args = Args(world).group("Group", guards);
    // The group is taken from the object running it, and the guard flag is cleared with it.
    EXPECT_EQ(call("GROUP_FreeFromFSM", args), 1);
    EXPECT_EQ(world.unitSet(guards)->aiGuard, 0);
    EXPECT_FALSE(guard.getOBJ_GROUP().Valid());

    world.unitSet(guards)->aiGuard = 1;
    // No behaviour holds the group any more: the answer is 0 and the flag set by hand stays.
    EXPECT_EQ(call("GROUP_FreeFromFSM", args), 0);
    EXPECT_EQ(world.unitSet(guards)->aiGuard, 1) << "the guard flag stays when nothing was released";
}

TEST_F(GroupsTest, AttackOrders)
{
    Args onGroup = Args(world).group("gAttack", guards).group("gTarget", raiders);
    EXPECT_EQ(call("GROUP_ATTACK_GROUP", onGroup), 1);
    // Every guard's first order is an attack.
    for (int32_t gid : members(guards))
        EXPECT_EQ(world.unit(gid)->orders.at(0).code, sim::kOrderAttack);

    Args onNode = Args(world).group("gGroup", raiders).node("nNode", post);
    world.journal.clear();
    EXPECT_EQ(call("GROUP_ATTACK_NODE", onNode), 1);
    // The group's nation, 1, and the post are passed on with false; the test message reads this as
    // hidden enemies included.
    EXPECT_EQ(world.journal.count(".AddEnemyUnitsInZone(1, node " + std::to_string(post) + ", false)"), 1u)
        << "the enemies of the group's nation in the node, hidden or not";
    for (int32_t gid : members(raiders)) {
        // Each raider is sent at some unit of nation 0, since the guards are the only enemies in
        // the post.
        const int32_t target = world.unit(gid)->orders.at(0).target;
        EXPECT_EQ(world.unit(target)->nation, 0) << "only the guards are enemies of nation 1";
    }
    // A node with third argument 5 at a guard's position holds a single enemy.
    Args loneGuard = Args(world).group("gGroup", raiders).node("nNode", world.addNode(-10, 0, 5));
    world.journal.clear();
    EXPECT_EQ(call("GROUP_ATTACK_NODE", loneGuard), 1);
    EXPECT_TRUE(world.journal.contains("Raiders.AttackUseNearest(")) << "a single enemy is attacked too";
    Args quietNode = Args(world).group("gGroup", raiders).node("nNode", world.addNode(5000, 5000, 10));
    world.journal.clear();
    // An empty node still answers 1, but no attack is issued.
    EXPECT_EQ(call("GROUP_ATTACK_NODE", quietNode), 1) << "1 also when no enemy is there";
    EXPECT_FALSE(world.journal.contains("AttackUseNearest"));

    Args blind = Args(world).group("gAttaker", guards).group("gTarget", -1).integer("iPower", 5);
    // The invalid target goes through to the engine as "invalid group".
    EXPECT_EQ(call("GROUP_ATTACK_00", blind), 1) << "the target is handed over untested";
    EXPECT_TRUE(world.journal.contains("Guards.Attack(invalid group, 5)"));

    EXPECT_EQ(call("ADD_STORM", Args(world).group("gGroup", raiders)), 1);
    EXPECT_TRUE(world.journal.contains("AddTomahawksAttackers(Raiders, 1, true, 0, 0, 0)"));
    // The attack force registered by ADD_STORM holds exactly the raiders.
    EXPECT_EQ(world.attackForces.at(0).units, members(raiders));

    EXPECT_EQ(call("GROUP_EXPLORING_MAP", Args(world).group("gGroup", guards)), 1);
    EXPECT_TRUE(world.unitSet(guards)->exploring);
}

TEST_F(GroupsTest, InvalidGroupsGiveZeroAndLeaveTheWorldAlone)
{
    // Every case differs from a working call only in one invalid group or node (-1).
    const std::vector<std::pair<const char*, std::function<Args()>>> cases = {
        {"RemoveUnitsInZoneToGroup",
         [&] { return Args(world).group("srceGR", raiders).group("destGR", -1).node("trnsND", post); }},
        {"RemoveUnitsInZoneToGroup",
         [&] { return Args(world).group("srceGR", -1).group("destGR", guards).node("trnsND", post); }},
        {"RemoveUnitsInZoneToGroup",
         [&] { return Args(world).group("srceGR", raiders).group("destGR", guards).node("trnsND", -1); }},
        {"GROUP_AddSelected", [&] { return Args(world).group("Group", -1).integer("Nation", 0); }},
        {"GROUP_AddInZone",
         [&] { return Args(world).group("Group", guards).integer("Nation", 1).node("Node", -1).flag("Add", true); }},
        {"GROUP_AddInZone",
         [&] { return Args(world).group("Group", -1).integer("Nation", 1).node("Node", post).flag("Add", true); }},
        {"GROUP_AddTypeInZone",
         [&] {
             Args args = Args(world).group("Group", guards).integer("Nation", 1).integer("UnitType", 7);
             return args.node("Node", -1).flag("Add", true);
         }},
        {"GROUP_AddTypeInZone",
         [&] {
             Args args = Args(world).group("Group", -1).integer("Nation", 1).integer("UnitType", 7);
             return args.node("Node", post).flag("Add", true);
         }},
        {"GROUP_PutRandFormation",
         [&] {
             Args args = Args(world).group("Group", -1).node("Node", post).integer("Nation", 0).integer("UnitType", 1);
             return args.integer("minN", 1).integer("maxN", 1);
         }},
        {"GROUP_SetLockType", [&] { return Args(world).group("Group", -1).integer("LockType", 1); }},
        {"GROUP_GetNationAmout", [&] { return Args(world).group("Group", -1).integer("Nation", 1); }},
        {"GROUP_RemoveAllUnits", [&] { return Args(world).group("Group", -1); }},
        {"GROUP_FreeFromFSM", [&] { return Args(world).group("Group", -1); }},
        {"GROUP_ATTACK_GROUP", [&] { return Args(world).group("gAttack", guards).group("gTarget", -1); }},
        {"GROUP_ATTACK_GROUP", [&] { return Args(world).group("gAttack", -1).group("gTarget", raiders); }},
        {"GROUP_ATTACK_NODE", [&] { return Args(world).group("gGroup", guards).node("nNode", -1); }},
        {"GROUP_ATTACK_NODE", [&] { return Args(world).group("gGroup", -1).node("nNode", post); }},
        {"ADD_STORM", [&] { return Args(world).group("gGroup", -1); }},
        {"GROUP_ATTACK_00", [&] { return Args(world).group("gAttaker", -1).group("gTarget", raiders).integer("iPower", 1); }},
        {"GROUP_EXPLORING_MAP", [&] { return Args(world).group("gGroup", -1); }},
    };
    for (const auto& [function, build] : cases) {
        Args args = build();
        world.journal.clear();
        EXPECT_EQ(call(function, args), 0) << function;
        // A refused call must not touch the engine at all, so the journal stays empty.
        EXPECT_EQ(world.journal.entries(), std::vector<std::string>{}) << function;
    }
    // The guards and raiders keep their sizes after all the refused calls.
    EXPECT_EQ(size(guards), 2u);
    EXPECT_EQ(size(raiders), 3u);
}

}  // namespace
