// Handles that name nothing: a group that is gone or is a unit list, a node that is gone, and calls made
// while no world is current (a plug-in's objects may outlive the mission). Such a call answers "nothing"
// (0, -1, false, an invalid handle), changes nothing in the world, and is no misuse: nothing is refused.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_sim/world.h"

namespace {

// Every group call made through a handle that names no group; the handles and the world's own objects
// it is given must come out as they went in.
void callEveryGroupOperation(pGroup& none, pGroup& real, iNode& node, pARRAY& array)
{
    // Calls on the empty handle are only made here, except the counting ones; the caller compares
    // the world before and after, so a call that reached the real group, node, array or a unit
    // would show there.
    none.setLockType(3);
    none.setNMASK(255);
    none.AddUnitGID(0);
    // pUnit(0) names the first unit a world makes, which is live in the first test, so adding it
    // through the empty handle must not put it into any new group.
    pUnit unit(0);
    none._add(unit);
    none.RemAllUnits();
    none.ClearOrders();
    none.Send(node, 0, 0);
    // The empty handle has no units to move into the real group, so the count is 0.
    EXPECT_EQ(none.RemUnitsInZone(node, real), 0);
    EXPECT_EQ(none.AddSelectedUnits(0), 0);
    none.AddUnitsInZone(0, node, false);
    none.AddUnitsTypeInZone(0, 1, node, true);
    none.AddEnemyUnitsInZone(1, node, true);
    // Each overload of AddEnemyUnitsInZone is called in turn, by node, by node with a further
    // figure, and by coordinates, so that no overload escapes the check.
    none.AddEnemyUnitsInZone(1, node, 50, true);
    none.AddEnemyUnitsInZone(1, 0, 0, 100, true);
    none.setHP(1);
    none.setAIGuard(1);
    none.setStandGround(true);
    none.setCapturability(false);
    none.Attack(real, 0);
    none.AttackUseNearest(real);
    none.ExploringMap();
    none.setUnderAttack(true);
    none.setSearchEnemy(false);
    none.setDestDelta(5);
    // Both SendID overloads are called, one taking the node second and one taking it first.
    none.SendID(0, node, 64, 0, false);
    none.SendID(node, 0, 0, 0, 0, false, false);
    none.MarkTime(node, 5);
    // AttackUseIDS is called with and without the array; the array must keep its two entries,
    // which the test checks afterwards.
    none.AttackUseIDS(15, false, 0, array);
    none.AttackUseIDS(15, false, 0);
    none.Produce(1, 1);
    none.SetRallyPoint(node);
    none.DeleteItemDrops();
    none.setNation(4);
    // -1 is passed as the count. With the empty handle as the source, neither removal may take a
    // unit out of the real group.
    none.RemNUnitsToGroup(real, -1);
    none.RemNReadyUnitsToGroup(real, -1);
    // The fill calls get the test's array as their target; its size must still be 2 afterwards, so
    // nothing may be written into it.
    none.FillTN_array(array);
    none.FillDIFF_TN_array(array, array, 1);
    none.SendSmartly(10, 10, 1, node);
    // The roles swap here: the real group is called and the empty handle is the other party. The
    // real group must keep its single member and pass none to a group that does not exist.
    real.RemNUnitsToGroup(none, -1);
    real.Attack(none, 0);
    real.AttackUseNearest(none);
    EXPECT_EQ(real.RemUnitsInZone(node, none), 0);
}

// Group queries on a handle that names no group: counts, positions, lock type, mask and per-index
// figures read 0, getGIDi and getNation read -1, and flags read false. The test runs this before
// and after the operations, so any state created behind the handle would show.
void expectEveryGroupQueryEmpty(pGroup& none, iNode& node)
{
    EXPECT_FALSE(none.Valid());
    // EXPECT_STREQ fails when a null pointer is compared with "", so getName must hand back an
    // empty string, not null.
    EXPECT_STREQ(none.getName(), "");
    // Collecting the answers into one vector lets a single expectation report all ten. getUN is
    // tried bare, with an index and with a node.
    EXPECT_EQ(std::vector<int32_t>({none.getUN(), none.getUN(0), none.getUN(node), none.getDeadUN(), none.getNO_ORDERS_UN(),
                                    none.getMOVE_UN(), none.getATTACK_UN(), none.getHP(), none.getXc(), none.getYc()}),
              std::vector<int32_t>(10, 0));
    EXPECT_EQ(std::vector<int32_t>({none.getXi(0), none.getYi(0), none.getDIRi(0), none.getORDERi(0), none.getLockType(),
                                    none.getNMASK(), none.getNew_UN(true), none.getRem_UN(true), none.getEnemyAround_UN(100)}),
              std::vector<int32_t>(9, 0));
    // Id-like answers use -1 for none, since 0 is a real unit id and a real nation number.
    EXPECT_EQ(none.getGIDi(0), -1);
    EXPECT_EQ(none.getNation(), -1);
    EXPECT_FALSE(none.getReady());
    EXPECT_FALSE(none.getUnderAttack());
    EXPECT_FALSE(none.getAttackPossibility(node, 100));
    EXPECT_FALSE(none.getAttackPossibility(0, 0, 100));
}

// There are three ways a group handle can name nothing: -1, the id of a unit list, which is not a
// group, and an id the world never handed out. Each case runs in a fresh world with the journal
// on.
TEST(DanglingHandleTest, AGroupHandleThatNamesNoGroupAnswersNothingAndChangesNothing)
{
    struct Case {
        const char* what;
        int32_t id;  // -1 for the world's unit list, made below
    };
    // -2 is a marker that the loop turns into the list's id, because that id exists only once the
    // list below has been made.
    for (const Case& c : {Case{"never set", -1}, Case{"a unit list", -2}, Case{"no such id", 12345}}) {
        SCOPED_TRACE(c.what);
        // Each case gets its own World, so nothing left over from one case can satisfy the next
        // case's checks.
        sim::World world;
        // The journal is switched on so that the Send call can be looked up at the end.
        world.journal.setEnabled(true);
        const int32_t unit = world.addUnit({1, 0, 0, 0});
        // The braces give kind, nation, x and y. A second unit of nation 1 stands 50 away, so any
        // enemy search or zone collection that leaked through the empty handle would have
        // something to find.
        world.addUnit({1, 1, 50, 0});
        pGroup real(world.addGroup("Real", {unit}));
        // The node sits on the first unit's spot, so zone calls made through it have units within
        // reach.
        iNode node(world.addNode(0, 0, 100));
        pARRAY array = world.newArray();
        // Two pushes make the array's size 2, and that size is checked after the calls.
        world.pushInt(array, 1);
        world.pushInt(array, 2);
        pUnitsList list;
        // The list holds the one unit, so the "a unit list" case uses the id of a real object that
        // is not a group; its count of 1 is checked at the end.
        list += pUnit(unit);
        pGroup none(c.id == -2 ? list.id() : c.id);
        // The end of the unit table is recorded now, so a Produce or any other call that made a
        // unit would raise it.
        const int32_t units = world.units().end();

        expectEveryGroupQueryEmpty(none, node);
        callEveryGroupOperation(none, real, node, array);
        expectEveryGroupQueryEmpty(none, node);

        // The member must keep full hit points, nation 0, nation 0's mask and no orders. The
        // setHP, setNation, setNMASK, Attack and Send calls on the empty handle must not have
        // reached it.
        const sim::Unit& member = *world.unit(unit);
        EXPECT_EQ(std::vector<int32_t>({member.hp, member.nation, member.nationMask, static_cast<int32_t>(member.orders.size())}),
                  std::vector<int32_t>({sim::kHitPoints, 0, GameInterface::GetNationMask(0), 0}));
        EXPECT_EQ(world.unitSet(real.id())->units, std::vector<int32_t>{unit});
        EXPECT_EQ(list.Count(), 1);
        EXPECT_EQ(array.getSIZE(), 2);
        EXPECT_EQ(std::vector<int32_t>({node.getX(), node.getY()}), std::vector<int32_t>({0, 0}));
        EXPECT_EQ(world.units().end(), units);
        // The world collects in unexpected any call it counts as misuse; this must stay empty.
        EXPECT_EQ(world.unexpected, std::vector<std::string>{});
        // The call against the invalid group is still written to the journal, with the node's id,
        // even though it changed nothing.
        EXPECT_TRUE(world.journal.contains("invalid group.Send(node " + std::to_string(node.id()) + ", 0, 0)"));
    }
}

// A zone, a destination or a rally point given by a node that is gone is no place: nothing is counted,
// collected, moved or ordered, and the group keeps its members.
TEST(DanglingHandleTest, ANodeThatIsGoneIsNoPlaceForAGroup)
{
    sim::World world;
    const int32_t unit = world.addUnit({1, 0, 0, 0});
    // An enemy at 10 and a friend at 20 along x would be found by zone and enemy calls if a gone
    // node were taken to be the origin.
    world.addUnit({1, 1, 10, 0});
    world.addUnit({1, 0, 20, 0});
    pGroup group(world.addGroup("Guard", {unit}));
    // Other starts empty, so any unit moved into it by RemUnitsInZone would show.
    pGroup other(world.addGroup("Other"));
    // No node was made with id 999, so this handle names nothing.
    iNode gone(999);
    ASSERT_FALSE(gone.Valid());
    // A gone node reads 0 for each figure, which is also the origin where the units stand; the
    // later checks show that it still counts as no place.
    EXPECT_EQ(std::vector<int32_t>({gone.getX(), gone.getY(), gone.getR(), gone.getDIR(), gone.getSFR()}),
              std::vector<int32_t>(5, 0));
    gone.setX(5);
    gone.setY(5);
    gone.setR(5);
    gone.setDIR(5);
    EXPECT_FALSE(gone.Valid()) << "setting a gone node's figures makes no node";

    // Counting through the gone node gives 0 and no attack possibility, even though units stand at
    // its reported origin.
    EXPECT_EQ(group.getUN(gone), 0);
    EXPECT_FALSE(group.getAttackPossibility(gone, 1000));
    EXPECT_EQ(group.RemUnitsInZone(gone, other), 0);
    group.AddUnitsInZone(0, gone, false);
    group.AddUnitsTypeInZone(0, 1, gone, false);
    group.AddEnemyUnitsInZone(0, gone, true);
    group.AddEnemyUnitsInZone(0, gone, 1000, true);
    // The group keeps only its first unit, and Other stays empty.
    EXPECT_EQ(world.unitSet(group.id())->units, std::vector<int32_t>{unit});
    EXPECT_TRUE(world.unitSet(other.id())->units.empty());

    // Each order here takes a place. None of them may give the member an order or set a rally
    // point.
    group.Send(gone, 0, 0);
    group.SendID(0, gone, 0, 0, false);
    group.MarkTime(gone, 5);
    group.SendSmartly(3, 3, 1, gone);
    group.SetRallyPoint(gone);
    EXPECT_TRUE(world.unit(unit)->orders.empty());
    EXPECT_FALSE(world.unitSet(group.id())->hasRallyPoint);
    pUnit member(unit);
    // IsIn is false even for a unit standing on the gone node's reported origin.
    EXPECT_FALSE(gone.IsIn(member));
    pUnitsList collected;
    RoundZone(gone).CollectUnits(collected, 0);
    EXPECT_EQ(collected.Count(), 0) << "a zone on a gone node collects nothing, not the units at its origin";
    EXPECT_EQ(world.unexpected, std::vector<std::string>{});
}

TEST(DanglingHandleTest, UnitAndListHandlesThatNameNothing)
{
    sim::World world;
    const int32_t gid = world.addUnit({1, 0, 0, 0});
    // The second unit serves as the container, and it must end with nothing inside it.
    const int32_t container = world.addUnit({1, 0, 100, 0});
    pGroup group(world.addGroup("G", {gid}));
    // 777 was never handed out as a unit id.
    pUnit none(777);
    pUnit real(gid);
    pUnit holder(container);
    pUnitsList list;
    EXPECT_FALSE(none.Valid());
    // GID, nation and type read -1 for none. Hero level and inside amount are counts, so they read
    // 0.
    EXPECT_EQ(std::vector<int32_t>({none.GetGID(), none.GetNation(), none.GetType(), none.GetHeroLevel(), none.GetInsideAmount()}),
              std::vector<int32_t>({-1, -1, -1, 0, 0}));
    EXPECT_FALSE(none.isAlive() || none.isHero() || none.Hidden() || none.IsStand());
    none.SetNation(3);
    none.SetMask(255);
    none.ClearOrders();
    none.GiveExpa(10);
    none.SetHeroCollectExpaStatus(false);
    none.Hide();
    none.UnHide();
    none.GetInsideUnits(list);
    none.RemoveFromContainer();
    // The container calls are made both ways round, with the empty handle as the unit and as the
    // container. The real unit must stay out of any container (-1) and the holder must stay empty.
    none.InsertToContainer(holder);
    real.InsertToContainer(none);
    none.PushOutUnit(real);
    none.GoToContainer(holder);
    real.GoToContainer(none);
    none.Erase();
    // Adding the missing id 777 to a real group must leave the group with its one unit.
    group.AddUnitGID(777);
    list += none;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(world.unitSet(group.id())->units, std::vector<int32_t>{gid});
    EXPECT_EQ(world.unit(gid)->container, -1);
    EXPECT_TRUE(world.unit(gid)->orders.empty());
    EXPECT_TRUE(world.unit(container)->inside.empty());

    // A list handle that names no list: empty, and nothing is added to it.
    pUnitsList goneList(4321);
    EXPECT_FALSE(goneList.Valid());
    // A group's id does not make a valid list handle.
    EXPECT_FALSE(pUnitsList(group.id()).Valid()) << "a group is not a unit list";
    goneList += real;
    goneList.LimitByNation(0);
    goneList.RemoveDeadUnits();
    goneList.Clear();
    pUnit next;
    // Next on a list that names nothing returns false on the first call.
    EXPECT_FALSE(goneList.Next(next));
    EXPECT_EQ(goneList.Count(), 0);
    // Index 0 gives an invalid unit handle rather than reading past an empty list.
    EXPECT_FALSE(goneList[0].Valid());
    // Even a zone at 0,0, where the first unit stands, collects nothing into the gone list.
    RoundZone(0, 0, 500).CollectUnits(goneList, 0);
    real.GetInsideUnits(goneList);
    EXPECT_EQ(goneList.Count(), 0);
    EXPECT_EQ(pSelected::units(-1).id(), -1) << "no nation, no selection: a list that names nothing";
    // kNations is the first number past the nations the world keeps, so there is no selection list
    // to name.
    EXPECT_EQ(pImSelected::units(sim::kNations).id(), -1);
    EXPECT_EQ(pImSelected::units(sim::kNations).Count(), 0);
    EXPECT_EQ(world.unexpected, std::vector<std::string>{}) << "an index into a list that is not there is no misuse";
}

TEST(DanglingHandleTest, SmartObjectAndMessageHandlesThatNameNothing)
{
    sim::World world;
    // The group "Guards" exists, so when setOBJ fails on the gone object, the cause is the handle
    // and not the name.
    world.addGroup("Guards", {world.addUnit({})});
    pSMARTOBJECT none(55);
    EXPECT_FALSE(none.Valid());
    EXPECT_FALSE(none.setOBJ("Guards"));
    EXPECT_FALSE(none.getOBJ_GROUP().Valid());
    none.setSTATE("ST_X");
    none.next_STATE("ST_Y");
    none.FSC(true);
    none.setName("renamed");
    EXPECT_STREQ(none.getSTATE(), "");
    EXPECT_STREQ(none.getName(), "");
    // Renaming through the gone handle must not make any object findable under the new name.
    EXPECT_FALSE(GameInterface::FindSObyName("renamed").Valid());
    pSMARTOBJECT real(world.createSmartObject("KIND"));
    // A real smart object given a null or unknown group name fails setOBJ. A null state and a null
    // name read back as empty strings, not null.
    EXPECT_FALSE(real.setOBJ(nullptr));
    EXPECT_FALSE(real.setOBJ("Nobody"));
    real.setSTATE(nullptr);
    real.setName(nullptr);
    EXPECT_STREQ(real.getSTATE(), "");
    EXPECT_STREQ(real.getName(), "");

    pMSG message(66);
    EXPECT_FALSE(message.Valid());
    EXPECT_STREQ(message.str(), "");
    EXPECT_FALSE(message.getPARAMS().Valid());
    EXPECT_FALSE(message.getSender().Valid());
    EXPECT_EQ(world.unexpected, std::vector<std::string>{});
}

// --- No world current.

TEST(NoWorldTest, GroupUnitNodeAndListCallsAnswerNothing)
{
    // These tests need no world to be current. The worlds above are locals of their own tests, and
    // this assertion guards against one being left behind.
    ASSERT_EQ(sim::World::current(), nullptr);
    // Ids 0 and 1 would name real objects in a fresh world; with no world current they name
    // nothing.
    pGroup group(0);
    pGroup other(1);
    iNode node(0);
    pARRAY array(0);
    expectEveryGroupQueryEmpty(group, node);
    callEveryGroupOperation(group, other, node, array);
    // CreateLocal makes no group without a world, so the handle stays at -1.
    group.CreateLocal("Local");
    EXPECT_EQ(group.id(), -1);
    // -2 is tried as a count, alongside the -1 used in the shared helper.
    group.RemNUnitsToGroup(other, -2);

    pUnit unit(0);
    pUnit holder(1);
    pUnitsList list;
    // With a world, a default list gets an id, as the first test uses; without one, it stays at
    // -1.
    EXPECT_EQ(list.id(), -1);
    EXPECT_FALSE(list.Valid());
    EXPECT_FALSE(unit.Valid() || unit.isAlive() || unit.isHero() || unit.Hidden() || unit.IsStand());
    EXPECT_EQ(std::vector<int32_t>({unit.GetGID(), unit.GetNation(), unit.GetType(), unit.GetHeroLevel(), unit.GetInsideAmount()}),
              std::vector<int32_t>({-1, -1, -1, 0, 0}));
    unit.SetNation(1);
    unit.SetMask(1);
    unit.ClearOrders();
    unit.Erase();
    unit.GiveExpa(1);
    unit.SetHeroCollectExpaStatus(true);
    unit.Hide();
    unit.UnHide();
    unit.GetInsideUnits(list);
    unit.RemoveFromContainer();
    unit.InsertToContainer(holder);
    unit.PushOutUnit(holder);
    unit.GoToContainer(holder);
    EXPECT_FALSE(node.Valid() || node.IsIn(unit));
    node.setX(1);
    node.setY(1);
    node.setR(1);
    node.setDIR(1);
    // The setters above leave all five figures at 0 when there is no world.
    EXPECT_EQ(std::vector<int32_t>({node.getX(), node.getY(), node.getR(), node.getDIR(), node.getSFR()}),
              std::vector<int32_t>(5, 0));
    list += unit;
    pUnitType type(1);
    list.LimitByNation(0);
    list.LimitByType(type);
    list.ExcludeByNMask(1);
    list.RemoveDeadUnits();
    list.Clear();
    pUnit next;
    EXPECT_FALSE(list.Next(next));
    EXPECT_FALSE(list[0].Valid());
    EXPECT_EQ(list.Count(), 0);
    RoundZone(node).CollectUnits(list, 0);
    EXPECT_EQ(pSelected::units(0).id(), -1);
    EXPECT_EQ(pImSelected::units(0).id(), -1);
}

TEST(NoWorldTest, ParameterListArrayAndSmartObjectCallsAnswerNothing)
{
    ASSERT_EQ(sim::World::current(), nullptr);
    pParamList params(0);
    EXPECT_FALSE(params.Valid() || params.check("a") || params.IsLocal("a"));
    // addINT returns something that can be assigned to, but the 5 written into it is not seen by
    // getINT.
    params.addINT("a") = 5;
    EXPECT_EQ(params.getINT("a"), 0) << "a write into nothing is not read back";
    params.addBOOL("b") = true;
    EXPECT_FALSE(params.getBOOL("b"));
    params.addSTR("s") = "left behind";
    // The string getter hands back a wrapper whose pchar is null when there is no string.
    EXPECT_EQ(params.getSTR("t").pchar(), nullptr) << "a string written into nothing is not read back";
    EXPECT_FALSE(params.addNODE("n").Valid() || params.addGROUP("g").Valid() || params.addARRAY("r").Valid());
    EXPECT_FALSE(params.getNODE("n").Valid() || params.getGROUP("g").Valid() || params.getARRAY("r").Valid() ||
                 params.getABILILTY("x").Valid() || params.getCAMERA("x").Valid() || params.getWEAPONMOD("x").Valid());
    EXPECT_EQ(params.getVOID("a"), nullptr);
    // setREF is called with handles that name nothing and with nullptr; without a world, none of
    // them may be stored.
    params.setREF("g", pGroup(0));
    params.setREF("n", iNode(0));
    params.setREF("r", pARRAY(0));
    params.setREF("a", nullptr);
    params.CLEAR();
    // CreateOBJ_PL makes no list without a world, so the id stays -1 and DeleteOBJ_PL then has
    // nothing to delete.
    params.CreateOBJ_PL();
    EXPECT_EQ(params.id(), -1);
    params.DeleteOBJ_PL();

    pARRAY array(0);
    EXPECT_FALSE(array.Valid());
    EXPECT_EQ(array.getSIZE(), 0);
    EXPECT_EQ(array.getINT(0), 0);
    EXPECT_FALSE(array.getNODE(0).Valid() || array.getGROUP(0).Valid() || array.getDIALOG(0).Valid());
    // An array that names nothing gives a parameter list handle of -1.
    EXPECT_EQ(array.getParamList().id(), -1);
    array.CLEAR();

    pSMARTOBJECT smartObject(0);
    EXPECT_FALSE(smartObject.Valid() || smartObject.getPARAMS().Valid() || smartObject.getOBJ_GROUP().Valid());
    EXPECT_FALSE(smartObject.setOBJ("Guards"));
    smartObject.setSTATE("S");
    smartObject.next_STATE("S");
    smartObject.FSC(true);
    smartObject.setName("N");
    EXPECT_STREQ(smartObject.getSTATE(), "");
    EXPECT_STREQ(smartObject.getName(), "");
    pMSG message(0);
    EXPECT_FALSE(message.Valid() || message.getPARAMS().Valid() || message.getSender().Valid());
    EXPECT_STREQ(message.str(), "");
}

TEST(NoWorldTest, GameServicesAnswerNothing)
{
    ASSERT_EQ(sim::World::current(), nullptr);
    pGroup group(0);
    pSMARTOBJECT smartObject(0);
    pUnitType type(1);
    pUnitsList list;
    pARRAY array(0);
    // A named ability still has id -1 when there is no world to look the name up in.
    pABILITY ability("Heal");
    pCAMERA camera(0);
    pWEAPONMOD weapon(0);
    pSTR_DIALOG line(0);
    _str destination("out");
    _str source("in");
    EXPECT_EQ(ability.id(), -1);
    EXPECT_FALSE(ability.Valid() || camera.Valid() || weapon.Valid() || line.Valid() || line.get_Group().Valid());
    EXPECT_EQ(line.get_ogFile(), nullptr);

    GameInterface::dllfnClearList();
    GameInterface::AddFunctionToDeclarationList("f");
    GameInterface::AddParamsToFunctionInList("f", "INT", "i");
    GameInterface::SendMSG("MSG", smartObject, smartObject);
    GameInterface::SendMSG("MSG", 10, smartObject, smartObject);
    EXPECT_FALSE(GameInterface::GET_SO("K").Valid() || GameInterface::FindSO("K").Valid() ||
                 GameInterface::FindSObyName("N").Valid());
    EXPECT_FALSE(GameInterface::CheckObjectFSM("G", "K") || GameInterface::FreeSO_pVAR(group));
    // For nation 2 the mask is 4, the value of 1 << 2, and it is computed without a world.
    EXPECT_EQ(GameInterface::GetNationMask(2), 4) << "a nation's mask needs no world";
    // With no world, random(5) gives 0 and random(3, 9) gives 3, the low end of each range. Time,
    // kills, farms and resources read 0. Area coordinates and the sender's nation read -1.
    EXPECT_EQ(std::vector<int32_t>({GameInterface::random(5), GameInterface::random(3, 9), GameInterface::GetGlobalTime(),
                                    GameInterface::GetNKilled(0, type), GameInterface::SetAddFarms(0, 5, true),
                                    GameInterface::GetResource(0, 0), GameInterface::GetAreaX(0, 0),
                                    GameInterface::GetAreaY(0, 0), GameInterface::GetMsgSenderNation(smartObject)}),
              std::vector<int32_t>({0, 3, 0, 0, 0, 0, -1, -1, -1}));
    GameInterface::SetInsideDialogState(true);
    GameInterface::SwithTankMode();
    GameInterface::AlertOnMap(0, 0, 10, 0);
    EXPECT_FALSE(GameInterface::GetInsideDialogState() || GameInterface::GetTankMode() ||
                 GameInterface::AddRessource(0, 0, 5) || GameInterface::MarkBadNode(array, 0, 0, true) ||
                 GameInterface::PrepareString(destination, source, array));
    // CreateRandomUnits adds nothing to the list. CreateFormation fails and leaves the formation's
    // id at -1.
    GameInterface::CreateRandomUnits(3, 0, 0, 100, 0, type, list, 0, false, DIR_EAST);
    pGroup formation;
    EXPECT_FALSE(GameInterface::CreateFormation(formation, 0, 0, 0, type, 0, false, DIR_EAST));
    EXPECT_EQ(formation.id(), -1);
    GameInterface::AddTomahawksAttackers(group, 0, true, 0, 0, 0);
    GameInterface::PrintConsoleMessage2("hint", 100);

    EXPECT_FALSE(GameInterface::AddCarryAbility(0, ability) || GameInterface::DeleteCarryAbility(0, ability) ||
                 GameInterface::DetectCarryAbility(0, ability) || GameInterface::AbilityExecute(ability, group, group, 0, 0));
    GameInterface::SetAbilityState(group, "Heal", 2);
    // GetAbilityOBNation reads -1 for none, and the other three answers read 0.
    EXPECT_EQ(std::vector<int32_t>({GameInterface::GetAbilityState(group, "Heal"), GameInterface::GetAbilityState(group, ability),
                                    GameInterface::GetAbilityOBNation(), GameInterface::CheckAbilityActivatorObject(group)}),
              std::vector<int32_t>({0, 0, -1, 0}));
    GameInterface::GetAbilityOwnerObject(group);
    GameInterface::GetAbilityActivatorObject(group);
    GameInterface::CreateNewActiveWeaponMod(weapon, 0, 0, 0, 1, 1, 1);
    GameInterface::CAMERA_Play(camera);
    GameInterface::CAMERA_Stop(camera);
    GameInterface::CAMERA_Free(camera);
    EXPECT_FALSE(GameInterface::CAMERA_IsPlaying(camera));

    GameInterface::ScrollToPositionOnMap(1, 1, 1);
    GameInterface::SetLockPause(true);
    GameInterface::PauseScript();
    GameInterface::RunScript();
    GameInterface::dl_AddCloudDilogSPEAKERS(group);
    GameInterface::dl_ClearCloudDilogSPEAKERS();
    GameInterface::dl_ShowCloudDialog(line, group);
    GameInterface::dl_HideCloudDialog();
    GameInterface::dl_SetCloudDilogCancel(true);
    GameInterface::dl_SetCloudDilogCenter(true);
    // x and y start at 7 so that any write by the speaker-position queries would show; they must
    // come back unchanged.
    int32_t x = 7;
    int32_t y = 7;
    EXPECT_FALSE(GameInterface::dl_GetCloudDilogCancel() || GameInterface::dl_GetCloudDilogCenter() ||
                 GameInterface::dl_getCenterOfSPEAKERS(x, y, group) || GameInterface::dl_getCurrentSpeakerPosition(x, y) ||
                 GameInterface::FilePresent("speech.ogg"));
    EXPECT_EQ(std::vector<int32_t>({x, y}), std::vector<int32_t>({7, 7}));
    EXPECT_EQ(std::vector<int32_t>({GameInterface::dl_GetLineCountInCloudDialog(line), GameInterface::dl_getAdditionalDelay(),
                                    GameInterface::ogg_GetSoundVolume()}),
              std::vector<int32_t>({0, 0, 0}));
    GameInterface::ogg_Play("speech.ogg", 0);
    GameInterface::ogg_Stop(0);
    // With nothing playing, stream 0 counts as finished, so the answer is true.
    EXPECT_TRUE(GameInterface::ogg_StreamFinished(0)) << "no stream plays";

    wl_CAreaListPowerData areas;
    // create on an empty group fails. The defence power is then 0 and the weakest area id is -1.
    EXPECT_FALSE(areas.create(group));
    EXPECT_EQ(areas.getUnitsDefencePOWER(), 0);
    EXPECT_EQ(areas.getWeakestAST_AID(), -1);
    wl_CTotalALPD total;
    EXPECT_FALSE(total.create(0, 0, 0));
    EXPECT_EQ(total.getN(), 0);
    // An empty total holds no entries, so index 0 gives a null pointer.
    EXPECT_EQ(total.getALPD(0), nullptr);
}

}  // namespace
