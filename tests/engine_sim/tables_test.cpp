// Slots of short-lived engine objects are reused, so a long mission does not pile up dead slots; a handle
// kept on an object that is gone must still find nothing, and groups keep the order they were made in.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_sim/table.h"
#include "engine_sim/world.h"

namespace {

// Few generations, so that slots retire within a short test.
using SmallTable = sim::Table<std::string, 29>;

std::vector<std::string> walk(const SmallTable& table)
{
    std::vector<std::string> seen;
    table.forEach([&](int32_t id, const std::string& value) {
        EXPECT_EQ(table.get(id), &value);
        seen.push_back(value);
    });
    return seen;
}

TEST(TableTest, AReusedSlotGivesANewIdAndTheOldOneFindsNothing)
{
    SmallTable table;
    std::set<int32_t> handedOut;
    std::vector<int32_t> gone;
    // One slot taken and freed over and over: through all its generations, then retired.
    for (int round = 0; round < 10; ++round) {
        const int32_t id = table.addReusing(std::make_unique<std::string>("round " + std::to_string(round)));
        EXPECT_TRUE(handedOut.insert(id).second) << "id " << id << " handed out twice";
        for (int32_t old : gone)
            EXPECT_EQ(table.get(old), nullptr) << old;
        EXPECT_EQ(*table.get(id), "round " + std::to_string(round));
        table.remove(id);
        table.remove(id);  // a second removal must not free the slot twice
        gone.push_back(id);
    }
    EXPECT_EQ(table.end(), 3);  // 10 objects in slots reused up to their last generation
    for (int32_t id : {-1, 3, 2 | (2 << 29)})  // before any slot, past the last, a generation not yet given
        EXPECT_EQ(table.get(id), nullptr) << id;
}

// A list removed takes its variables with it.
TEST(TableTest, ARemovedListsVariablesAreGone)
{
    sim::World world;
    const int32_t list = world.createList(false);
    const int32_t variable = world.addVariable(list, "inewGID", sim::VarType::Int);
    ASSERT_NE(world.variable(variable), nullptr);
    world.removeList(list);
    EXPECT_EQ(world.list(list), nullptr);
    EXPECT_EQ(world.variable(variable), nullptr);
}

TEST(TableTest, ObjectsAddedFreshAreWalkedInTheOrderTheyWereMade)
{
    SmallTable table;
    const int32_t first = table.add(std::make_unique<std::string>("first"));
    const int32_t scratch = table.addReusing(std::make_unique<std::string>("scratch"));
    table.add(std::make_unique<std::string>("second"));
    table.remove(first);
    table.remove(scratch);
    table.add(std::make_unique<std::string>("third"));                // not into a freed slot
    table.addReusing(std::make_unique<std::string>("reused"));        // into one
    EXPECT_EQ(walk(table), (std::vector<std::string>{"reused", "second", "third"}));
}

// A machine that makes a unit list (and so a message and its slot) at every delivery and notes its id.
std::vector<int32_t> g_lists;
int32_t makeAList(pSMARTOBJECT&, _str&, pMSG&)
{
    pUnitsList scratch;
    g_lists.push_back(scratch.id());
    return 1;
}

TEST(TableTest, ListsMadeForEachDeliveryDoNotPileUpAndOldHandlesFindNothing)
{
    sim::World world;
    g_lists.clear();
    world.bindKind("LISTER", makeAList);
    const int32_t lister = world.createSmartObject("LISTER");
    for (int i = 0; i < 1000; ++i)
        world.send(lister, "MSG_GO");
    ASSERT_EQ(g_lists.size(), 1000u);
    EXPECT_EQ(std::set<int32_t>(g_lists.begin(), g_lists.end()).size(), g_lists.size());
    for (int32_t id : g_lists)
        EXPECT_EQ(world.unitSet(id), nullptr) << id;
    // A group takes a fresh slot: its id tells how many slots the thousand lists left behind.
    EXPECT_LT(world.addGroup("Late"), 100);
    pUnitsList kept;  // made outside any call: it stays, and no old handle finds it
    for (int32_t id : g_lists)
        EXPECT_NE(id, kept.id());
}

// A local group named like an older group, made in the same call, must not be found in its place.
int32_t g_found = -1;
int32_t makeTwoLists(pSMARTOBJECT&, _str&, pMSG&)
{
    const pUnitsList first;
    const pUnitsList second;
    return first.Valid() && second.Valid() ? 1 : 0;
}

int32_t nameALocalGroup(pSMARTOBJECT&, _str&, pMSG&)
{
    pGroup local;
    local.CreateLocal("Dup");
    g_found = sim::World::current()->groupByName("Dup");
    return 1;
}

TEST(TableTest, GroupsAreFoundByNameOldestFirstWhateverSlotsWereFreed)
{
    sim::World world;
    world.bindKind("LISTER", makeTwoLists);
    world.bindKind("NAMER", nameALocalGroup);
    const int32_t lister = world.createSmartObject("LISTER");
    const int32_t namer = world.createSmartObject("NAMER");
    world.send(lister, "MSG_GO");  // frees slots next to where the group made next goes
    const int32_t older = world.addGroup("Dup");
    world.send(namer, "MSG_GO");
    EXPECT_EQ(g_found, older);
}

}  // namespace
