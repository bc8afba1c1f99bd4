// The journal's words for the operations a plug-in calls on the engine's objects: each call is one entry
// naming its receiver (a group by its name, "unit 4", "node 2", "list 6", a zone by its circle, a smart
// object by its name), the operation, and its arguments in the order the plug-in gave them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_sim/world.h"

namespace {

// Builds the word for a receiver or argument held by id, for example numbered("node", 2) gives
// "node 2".
std::string numbered(const char* kind, int32_t id)
{
    return std::string(kind) + " " + std::to_string(id);
}

// Four calls on four different receivers are journaled without a clear in between, so the entries
// must appear in call order, each with its arguments in the order given.
TEST(JournaledCallsTest, HandOverRallyPointListFilterAndRenamingAreJournaledWithTheirArguments)
{
    sim::World world;
    // Workshop gets two units and Army none, so handing over one ready unit leaves Army with a
    // count of 1.
    pGroup workshop(world.addGroup("Workshop", {world.addUnit({1, 0, 0, 0}), world.addUnit({1, 0, 10, 0})}));
    pGroup army(world.addGroup("Army"));
    iNode gate(world.addNode(300, 400, 20));
    pUnitsList nearby;
    pSMARTOBJECT producer(world.createSmartObject("PRODUCER"));
    // The name is read before renaming because the setName entry uses the name the object had when
    // called, not "Smithy".
    const std::string producerName = producer.getName();
    // Journaling starts only after setup, so the journal holds exactly the four calls below.
    world.journal.setEnabled(true);

    workshop.RemNReadyUnitsToGroup(army, 1);
    workshop.SetRallyPoint(gate);
    nearby.ExcludeByNMask(6);
    producer.setName("Smithy");

    EXPECT_EQ(world.journal.entries(),
              (std::vector<std::string>{"Workshop.RemNReadyUnitsToGroup(Army, 1)",
                                        "Workshop.SetRallyPoint(node " + std::to_string(gate.id()) + ")",
                                        "list " + std::to_string(nearby.id()) + ".ExcludeByNMask(6)",
                                        producerName + ".setName(\"Smithy\")"}));
    // Journaling does not replace the calls' effects: Army gained the unit and the producer now
    // carries the new name.
    EXPECT_EQ(army.getUN(), 1) << "the calls still did their work";
    EXPECT_STREQ(producer.getName(), "Smithy");
}

// Two scouts of nation 2 in a post, a raider of nation 5 outside it, a tower to hold units, and the
// other objects the operations take. The scouts keep both their members through every call, so that
// an index of 1 is never refused (a refusal would add an entry of its own).
class ObjectJournalTest : public ::testing::Test {
protected:
    // A case pairs a call with the one entry it alone must write. The entry also labels a failure.
    struct Case {
        std::function<void()> call;
        std::string entry;
    };

    // Each call, made alone, writes its entry and nothing else.
    void expectEachCallWritesItsEntry(const std::vector<Case>& cases)
    {
        // Each test turns journaling on only here, after the fixture and any setup in the test
        // body, so setup calls never reach the comparisons.
        world.journal.setEnabled(true);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.entry);
            // Clearing before every case keeps one call's entry out of the next case's comparison.
            world.journal.clear();
            c.call();
            EXPECT_EQ(world.journal.entries(), std::vector<std::string>{c.entry});
        }
    }

    // Members are initialised in declaration order, so world must come first: every member below
    // calls into it.
    sim::World world;
    const int32_t scout = world.addUnit({1, 2, 100, 100});
    const int32_t tracker = world.addUnit({4, 2, 140, 100});
    const int32_t raider = world.addUnit({3, 5, 400, 400});
    const int32_t towerId = world.addUnit({9, 2, 120, 120});
    // Scouts holds two members. The class comment explains why calls must keep both, so that index
    // 1 stays valid.
    pGroup scouts{world.addGroup("Scouts", {scout, tracker})};
    pGroup raiders{world.addGroup("Raiders", {raider})};
    // Reserve starts empty and is the group the adding and removing cases work on.
    pGroup reserve{world.addGroup("Reserve")};
    iNode post{world.addNode(100, 100, 60)};
    // The three arrays are created empty. Only their ids appear in the entries, as "array <id>".
    pARRAY route = world.newArray();
    pARRAY pairs = world.newArray();
    pARRAY lacking = world.newArray();
    pUnitsList nearby;
    // lookout and tower are unit handles on the scout's and the tower's ids, journaled as "unit
    // <id>".
    pUnit lookout{scout};
    pUnit tower{towerId};

    // These strings are computed once from the handles' ids. They rely on post and nearby being
    // declared above them, since members initialise in declaration order.
    const std::string node = numbered("node", post.id());
    const std::string list = numbered("list", nearby.id());
};

// Every group operation is journaled with the group's name as receiver. The three
// AddEnemyUnitsInZone overloads differ only in the argument lists their entries show. Cases share
// the fixture in order, so AddUnitGID and _add act on Reserve before RemAllUnits runs.
TEST_F(ObjectJournalTest, EachGroupOperationIsOneEntryWithItsArguments)
{
    expectEachCallWritesItsEntry({
        {[&] { scouts.getDeadUN(); }, "Scouts.getDeadUN()"},
        {[&] { scouts.getNO_ORDERS_UN(); }, "Scouts.getNO_ORDERS_UN()"},
        {[&] { scouts.getMOVE_UN(); }, "Scouts.getMOVE_UN()"},
        {[&] { scouts.getATTACK_UN(); }, "Scouts.getATTACK_UN()"},
        {[&] { scouts.getHP(); }, "Scouts.getHP()"},
        {[&] { scouts.getXc(); }, "Scouts.getXc()"},
        {[&] { scouts.getYc(); }, "Scouts.getYc()"},
        {[&] { scouts.getORDERi(1); }, "Scouts.getORDERi(1)"},
        {[&] { scouts.getNation(); }, "Scouts.getNation()"},
        {[&] { scouts.getNMASK(); }, "Scouts.getNMASK()"},
        {[&] { scouts.getLockType(); }, "Scouts.getLockType()"},
        {[&] { scouts.setLockType(3); }, "Scouts.setLockType(3)"},
        {[&] { scouts.setNMASK(6); }, "Scouts.setNMASK(6)"},
        {[&] { scouts.getUN(2); }, "Scouts.getUN(2)"},
        {[&] { scouts.getUN(post); }, "Scouts.getUN(" + node + ")"},
        {[&] { scouts.ClearOrders(); }, "Scouts.ClearOrders()"},
        {[&] { reserve.AddUnitGID(raider); }, "Reserve.AddUnitGID(" + std::to_string(raider) + ")"},
        {[&] { reserve._add(tower); }, "Reserve._add(" + numbered("unit", towerId) + ")"},
        {[&] { reserve.RemAllUnits(); }, "Reserve.RemAllUnits()"},
        {[&] { raiders.RemUnitsInZone(post, scouts); }, "Raiders.RemUnitsInZone(" + node + ", Scouts)"},
        {[&] { reserve.AddSelectedUnits(2); }, "Reserve.AddSelectedUnits(2)"},
        {[&] { reserve.AddUnitsInZone(2, post, true); }, "Reserve.AddUnitsInZone(2, " + node + ", true)"},
        {[&] { reserve.AddUnitsTypeInZone(2, 4, post, false); },
         "Reserve.AddUnitsTypeInZone(2, 4, " + node + ", false)"},
        {[&] { reserve.AddEnemyUnitsInZone(5, post, true); }, "Reserve.AddEnemyUnitsInZone(5, " + node + ", true)"},
        {[&] { reserve.AddEnemyUnitsInZone(5, post, 30, false); },
         "Reserve.AddEnemyUnitsInZone(5, " + node + ", 30, false)"},
        {[&] { reserve.AddEnemyUnitsInZone(5, 10, 20, 30, true); }, "Reserve.AddEnemyUnitsInZone(5, 10, 20, 30, true)"},
        {[&] { scouts.setHP(70); }, "Scouts.setHP(70)"},
        {[&] { scouts.setAIGuard(2); }, "Scouts.setAIGuard(2)"},
        {[&] { scouts.setStandGround(true); }, "Scouts.setStandGround(true)"},
        {[&] { scouts.setCapturability(false); }, "Scouts.setCapturability(false)"},
        {[&] { scouts.Attack(raiders, 3); }, "Scouts.Attack(Raiders, 3)"},
        {[&] { scouts.AttackUseNearest(raiders); }, "Scouts.AttackUseNearest(Raiders)"},
        {[&] { scouts.ExploringMap(); }, "Scouts.ExploringMap()"},
        {[&] { scouts.getUnderAttack(); }, "Scouts.getUnderAttack()"},
        {[&] { scouts.setUnderAttack(true); }, "Scouts.setUnderAttack(true)"},
        {[&] { scouts.setDestDelta(12); }, "Scouts.setDestDelta(12)"},
        {[&] { scouts.getNew_UN(true); }, "Scouts.getNew_UN(true)"},
        {[&] { scouts.getRem_UN(false); }, "Scouts.getRem_UN(false)"},
        {[&] { scouts.getEnemyAround_UN(250); }, "Scouts.getEnemyAround_UN(250)"},
        {[&] { scouts.getAttackPossibility(post, 40); }, "Scouts.getAttackPossibility(" + node + ", 40)"},
        {[&] { scouts.getAttackPossibility(10, 20, 30); }, "Scouts.getAttackPossibility(10, 20, 30)"},
        {[&] { scouts.SendID(1, post, 90, 512, true); }, "Scouts.SendID(1, " + node + ", 90, 512, true)"},
        {[&] { scouts.SendID(post, 15, 1, 512, 2, true, false); },
         "Scouts.SendID(" + node + ", 15, 1, 512, 2, true, false)"},
        {[&] { scouts.MarkTime(post, 7); }, "Scouts.MarkTime(" + node + ", 7)"},
        {[&] { scouts.AttackUseIDS(15, true, 900, route); },
         "Scouts.AttackUseIDS(15, true, 900, " + numbered("array", route.id()) + ")"},
        {[&] { scouts.AttackUseIDS(3, false, 700); }, "Scouts.AttackUseIDS(3, false, 700)"},
        {[&] { scouts.getReady(); }, "Scouts.getReady()"},
        {[&] { scouts.Produce(4, 3); }, "Scouts.Produce(4, 3)"},
        {[&] { scouts.DeleteItemDrops(); }, "Scouts.DeleteItemDrops()"},
        {[&] { scouts.setNation(5); }, "Scouts.setNation(5)"},
        {[&] { raiders.RemNUnitsToGroup(reserve, 1); }, "Raiders.RemNUnitsToGroup(Reserve, 1)"},
        {[&] { scouts.FillTN_array(pairs); }, "Scouts.FillTN_array(" + numbered("array", pairs.id()) + ")"},
        {[&] { scouts.FillDIFF_TN_array(pairs, lacking, 2); },
         "Scouts.FillDIFF_TN_array(" + numbered("array", pairs.id()) + ", " + numbered("array", lacking.id()) + ", 2)"},
        {[&] { scouts.SendSmartly(3, 4, 5, post); }, "Scouts.SendSmartly(3, 4, 5, " + node + ")"},
    });
}

TEST_F(ObjectJournalTest, EachUnitOperationIsOneEntryWithItsArguments)
{
    // The scout is written as "unit <id>" and the tower as the container. The container cases run
    // in order: go to the tower, insert into it, count and list its contents, push the lookout
    // out, then remove from the container.
    const std::string unit = numbered("unit", scout);
    const std::string container = numbered("unit", towerId);
    // The raider is erased last, through a temporary handle, so no case later in this test uses
    // it.
    expectEachCallWritesItsEntry({
        {[&] { lookout.isHero(); }, unit + ".isHero()"},
        {[&] { lookout.GetHeroLevel(); }, unit + ".GetHeroLevel()"},
        {[&] { lookout.SetMask(6); }, unit + ".SetMask(6)"},
        {[&] { lookout.ClearOrders(); }, unit + ".ClearOrders()"},
        {[&] { lookout.GiveExpa(40); }, unit + ".GiveExpa(40)"},
        {[&] { lookout.SetHeroCollectExpaStatus(true); }, unit + ".SetHeroCollectExpaStatus(true)"},
        {[&] { lookout.Hidden(); }, unit + ".Hidden()"},
        {[&] { lookout.IsStand(); }, unit + ".IsStand()"},
        {[&] { lookout.Hide(); }, unit + ".Hide()"},
        {[&] { lookout.UnHide(); }, unit + ".UnHide()"},
        {[&] { lookout.GoToContainer(tower); }, unit + ".GoToContainer(" + container + ")"},
        {[&] { lookout.InsertToContainer(tower); }, unit + ".InsertToContainer(" + container + ")"},
        {[&] { tower.GetInsideAmount(); }, container + ".GetInsideAmount()"},
        {[&] { tower.GetInsideUnits(nearby); }, container + ".GetInsideUnits(" + list + ")"},
        {[&] { tower.PushOutUnit(lookout); }, container + ".PushOutUnit(" + unit + ")"},
        {[&] { lookout.RemoveFromContainer(); }, unit + ".RemoveFromContainer()"},
        {[&] { pUnit(raider).Erase(); }, numbered("unit", raider) + ".Erase()"},
    });
}

TEST_F(ObjectJournalTest, EachNodeListAndZoneOperationIsOneEntryWithItsArguments)
{
    // The type handle prints as "type 4" in LimitByType's entry. The RoundZone receiver is written
    // by its circle's three numbers.
    pUnitType kind(4);
    expectEachCallWritesItsEntry({
        {[&] { post.setX(10); }, node + ".setX(10)"},
        {[&] { post.setY(20); }, node + ".setY(20)"},
        {[&] { post.setR(30); }, node + ".setR(30)"},
        {[&] { post.setDIR(40); }, node + ".setDIR(40)"},
        {[&] { RoundZone(150, 250, 90).CollectUnits(nearby, 2); },
         "RoundZone(150, 250, 90).CollectUnits(" + list + ", 2)"},
        {[&] { nearby.LimitByNation(2); }, list + ".LimitByNation(2)"},
        {[&] { nearby.LimitByType(kind); }, list + ".LimitByType(type 4)"},
        {[&] { nearby.RemoveDeadUnits(); }, list + ".RemoveDeadUnits()"},
        {[&] { nearby.Clear(); }, list + ".Clear()"},
    });
}

TEST_F(ObjectJournalTest, EachSmartObjectOperationIsOneEntryWithItsArguments)
{
    // The kind is bound before the object is created from it. Setting the world's stored name
    // directly makes the entries read "Herald" without writing a setName entry.
    world.bindKind("HERALD_KIND", [](pSMARTOBJECT&, _str&, pMSG&) { return 1; });
    pSMARTOBJECT herald(world.createSmartObject("HERALD_KIND"));
    world.smartObject(herald.id())->name = "Herald";
    expectEachCallWritesItsEntry({
        {[&] { herald.setOBJ("Scouts"); }, "Herald.setOBJ(\"Scouts\")"},
        {[&] { herald.next_STATE("ST_WAIT"); }, "Herald.next_STATE(\"ST_WAIT\")"},
        {[&] { herald.FSC(true); }, "Herald.FSC(true)"},
    });
}

}  // namespace
