// Engine services as a plug-in sees them, at the edges its own tests do not reach: empty and missing
// objects, counts that start from a non-empty group, and units that already have orders.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_sim/world.h"

namespace {

TEST(AreaPowerTest, OnlyAGroupWithUnitsGetsItsAreasAndATotalHasNoEntryPastItsEnd)
{
    sim::World world;
    world.addArea({1, 1, 0, 0, 0});
    world.addArea({5, 5, 0, 0, 1});
    pGroup empty(world.addGroup("Empty"));
    pGroup filled(world.addGroup("Filled", {world.addUnit({1, 0, 0, 0})}));

    wl_CAreaListPowerData never;
    EXPECT_EQ(never.getWeakestAST_AID(), -1);
    EXPECT_EQ(never.getUnitsDefencePOWER(), 0);
    wl_CAreaListPowerData data;
    EXPECT_FALSE(data.create(empty));
    EXPECT_EQ(data.getWeakestAST_AID(), -1);
    EXPECT_TRUE(data.create(filled));
    EXPECT_GE(data.getWeakestAST_AID(), 0);

    wl_CTotalALPD total;
    ASSERT_TRUE(total.create(0, 0, 0));
    ASSERT_EQ(total.getN(), 2);
    for (int32_t index : {0, 1})
        EXPECT_NE(total.getALPD(index), nullptr) << index;
    for (int32_t index : {-1, 2, 3})
        EXPECT_EQ(total.getALPD(index), nullptr) << index;
    EXPECT_EQ(world.unexpected.size(), 3u) << "each read outside the total is refused";
}

// -1 moves every unit that qualifies, a count moves that many, and a count below -1 moves nothing and
// is refused.
TEST(MoveMembersTest, CountsAndTheReadyTest)
{
    sim::World world;
    std::vector<int32_t> units;
    for (int32_t i = 0; i < 4; ++i)
        units.push_back(world.addUnit({1, 0, 10 * i, 0}));
    world.giveOrder(units[1], {sim::kOrderMove, 500, 500, -1});
    pGroup from(world.addGroup("From", units));
    pGroup to(world.addGroup("To"));
    from.RemNUnitsToGroup(to, -2);
    EXPECT_EQ(world.unitSet(to.id())->units.size(), 0u);
    EXPECT_EQ(world.unexpected.size(), 1u);
    from.RemNUnitsToGroup(to, 2);
    EXPECT_EQ(world.unitSet(to.id())->units, (std::vector<int32_t>{units[0], units[1]}));
    from.RemNReadyUnitsToGroup(to, -1);
    EXPECT_EQ(world.unitSet(to.id())->units, (std::vector<int32_t>{units[0], units[1], units[2], units[3]}));
    pGroup busy(world.addGroup("Busy", {world.addUnit({1, 0, 0, 50})}));
    world.giveOrder(world.unitSet(busy.id())->units[0], {sim::kOrderMove, 500, 500, -1});
    busy.RemNReadyUnitsToGroup(to, -1);
    EXPECT_EQ(world.unitSet(busy.id())->units.size(), 1u) << "a unit with orders is not ready";
}

// A unit index a caller chooses (a position, a facing, an order, a move order for one unit, an element of
// a unit list) must name a member: the last one is read, one past it is refused and answers nothing.
// "No unit" (-1) is getGIDi's own answer, which a caller can test: asked past the end, it is no misuse.
TEST(UnitIndexTest, AnIndexPastTheMembersIsRefused)
{
    sim::World world;
    const int32_t first = world.addUnit({1, 0, 10, 20});
    const int32_t last = world.addUnit({1, 0, 30, 40});
    world.giveOrder(last, {sim::kOrderMarkTime, 0, 0, -1, -1, 5});
    pGroup pair(world.addGroup("Pair", {first, last}));
    pUnitsList list;
    list += pUnit(first);
    list += pUnit(last);
    iNode spot(world.addNode(500, 500, 10));
    EXPECT_EQ(std::vector<int32_t>({pair.getXi(1), pair.getYi(1), pair.getORDERi(1), pair.getGIDi(1), list[1].id()}),
              std::vector<int32_t>({30, 40, sim::kOrderMarkTime, last, last}));
    EXPECT_EQ(world.unexpected, std::vector<std::string>{});

    EXPECT_EQ(std::vector<int32_t>({pair.getXi(2), pair.getYi(-1), pair.getDIRi(2), pair.getORDERi(2)}),
              std::vector<int32_t>({0, 0, 0, sim::kOrderNone}));
    EXPECT_FALSE(list[2].Valid());
    pair.SendID(2, spot, 0, 0, false);
    EXPECT_EQ(pair.getGIDi(2), -1);
    const std::string list2 = "list " + std::to_string(list.id());
    EXPECT_EQ(world.unexpected, (std::vector<std::string>{
                                    "Pair.getXi(2): outside its 2 units", "Pair.getYi(-1): outside its 2 units",
                                    "Pair.getDIRi(2): outside its 2 units", "Pair.getORDERi(2): outside its 2 units",
                                    list2 + ".operator[](2): outside its 2 units", "Pair.SendID(2): outside its 2 units"}));
    EXPECT_TRUE(world.unit(first)->orders.empty()) << "no unit took the move order";
    EXPECT_EQ(world.unit(last)->orders.size(), 1u);
}

TEST(MessageSenderTest, TheSendersNationIsThatOfItsGroupsFirstUnitOrNoneWithoutOne)
{
    sim::World world;
    world.addGroup("Raiders", {world.addUnit({1, 3, 0, 0}), world.addUnit({1, 5, 0, 0})});
    pSMARTOBJECT sender(world.createSmartObject("SENDER"));
    EXPECT_EQ(GameInterface::GetMsgSenderNation(sender), -1) << "no group yet";
    ASSERT_TRUE(sender.setOBJ("Raiders"));
    EXPECT_EQ(GameInterface::GetMsgSenderNation(sender), 3);
    pSMARTOBJECT nobody;
    EXPECT_EQ(GameInterface::GetMsgSenderNation(nobody), -1);
}

TEST(SelectionTest, AddingTheSelectionCountsOnlyTheLivingUnitsTheGroupGained)
{
    sim::World world;
    const int32_t held = world.addUnit({1, 2, 0, 0});
    const int32_t fresh = world.addUnit({1, 2, 0, 0});
    const int32_t fallen = world.addUnit({1, 2, 0, 0});
    world.killUnit(fallen);
    pGroup group(world.addGroup("Guard", {world.addUnit({1, 2, 0, 0}), held}));
    world.unitSet(world.selection(2, false))->units = {held, fresh, fallen};
    EXPECT_EQ(group.AddSelectedUnits(2), 1);
    EXPECT_EQ(world.unitSet(group.id())->units.size(), 3u);
}

TEST(EngineTargetsTest, OnlyTheAllOutKindRetargetsUnitsThatHaveOrders)
{
    struct Case {
        int32_t kind;
        bool busyRetargeted;
    };
    for (const Case& c : {Case{3, false}, Case{15, true}}) {
        SCOPED_TRACE(c.kind);
        sim::World world;
        const int32_t idle = world.addUnit({1, 0, 0, 0});
        const int32_t busy = world.addUnit({1, 0, 0, 100});
        world.giveOrder(busy, {sim::kOrderMove, 0, 5000});
        const int32_t enemy = world.addUnit({1, 1, 200, 0});
        pGroup group(world.addGroup("Squad", {idle, busy}));
        group.AttackUseIDS(c.kind, false, 0);
        EXPECT_EQ(world.unit(idle)->orders.front().target, enemy);
        EXPECT_EQ(world.unit(busy)->orders.front().code, c.busyRetargeted ? sim::kOrderAttack : sim::kOrderMove);
    }
}

}  // namespace
