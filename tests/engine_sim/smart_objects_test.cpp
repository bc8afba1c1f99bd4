// The simulated engine's smart objects, clock, chance, unit sets and journal.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_sim/world.h"

namespace {

using Reaction = std::function<int32_t(pSMARTOBJECT&, const std::string& state, const std::string& message)>;

// A state machine that notes every call as "state:message" and runs the test's reaction.
struct Machine {
    std::vector<std::string> calls;
    Reaction react;
};
Machine* g_machine = nullptr;

int32_t recordingMachine(pSMARTOBJECT& smartObject, _str& state, pMSG& message)
{
    const std::string stateName = state.pchar() ? state.pchar() : "";
    g_machine->calls.push_back(stateName + ":" + message.str());
    return g_machine->react ? g_machine->react(smartObject, stateName, message.str()) : 1;
}

class SmartObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_machine = &machine;
        world.bindKind("TEST_KIND", recordingMachine);
        so = world.createSmartObject("TEST_KIND");
        world.smartObject(so)->state = "ST_A";
    }
    void TearDown() override { g_machine = nullptr; }

    sim::World world;
    Machine machine;
    int32_t so = -1;
};

// A smart object that is not there has no list to read, and asking for it is refused.
TEST(SmartObjectHandleTest, ReadingThroughADeadHandleIsRefused)
{
    sim::World world;
    pSMARTOBJECT gone;
    EXPECT_FALSE(gone.getPARAMS().Valid());
    EXPECT_EQ(world.unexpected, std::vector<std::string>{"smart object -1.getPARAMS(): none such"});
}

TEST_F(SmartObjectTest, StateChangeTakesEffectWhenTheOutermostDeliveryReturns)
{
    machine.react = [](pSMARTOBJECT& self, const std::string& state, const std::string& message) {
        if (state == "ST_A" && message == "MSG_GO") {
            self.next_STATE("ST_B");
            self.FSC(true);
            GameInterface::SendMSG("MSG_NESTED", self, self);
        }
        return 1;
    };
    world.send(so, "MSG_GO");
    EXPECT_EQ(machine.calls,
              (std::vector<std::string>{"ST_A:MSG_GO", "ST_A:MSG_NESTED", "ST_A:MSG_EXIT", "ST_B:MSG_ENTER"}));
    EXPECT_STREQ(pSMARTOBJECT(so).getSTATE(), "ST_B");
}

// Each change is noted as it is made, with what the plug-in was handling when it asked for it: a change
// asked for in one message and made after it is that message's.
TEST_F(SmartObjectTest, EveryChangeIsNotedWithWhatAskedForIt)
{
    world.bindScriptFunction("SetUp", [](pParamList*) {
        pSMARTOBJECT(0).setSTATE("ST_SET");
        return 1;
    });
    machine.react = [](pSMARTOBJECT& self, const std::string& state, const std::string& message) {
        if (message == "MSG_GO") {
            self.next_STATE("ST_B");
            self.FSC(true);
        } else if (state == "ST_B" && message == "MSG_ENTER") {
            self.next_STATE("ST_C");
            self.FSC(true);
        }
        return 1;
    };
    pParamList none = world.newList();
    world.call("SetUp", &none);
    world.send(so, "MSG_GO");
    std::vector<std::string> noted;
    for (const sim::StateChange& change : world.stateChanges)
        noted.push_back(std::to_string(change.smartObject) + " " + change.kind + " " + change.from + ">" + change.to +
                        " in " + change.cause);
    EXPECT_EQ(noted, (std::vector<std::string>{"0 TEST_KIND ST_A>ST_SET in SetUp", "0 TEST_KIND ST_SET>ST_B in MSG_GO",
                                               "0 TEST_KIND ST_B>ST_C in MSG_ENTER"}));
}

TEST_F(SmartObjectTest, LastRequestWinsAndAWithdrawnRequestChangesNothing)
{
    machine.react = [](pSMARTOBJECT& self, const std::string&, const std::string& message) {
        if (message == "MSG_TWICE") {
            self.next_STATE("ST_B");
            self.FSC(true);
            self.next_STATE("ST_C");
            self.FSC(true);
        } else if (message == "MSG_WITHDRAW") {
            self.next_STATE("ST_D");
            self.FSC(true);
            self.FSC(false);
        }
        return 1;
    };
    world.send(so, "MSG_TWICE");
    EXPECT_STREQ(pSMARTOBJECT(so).getSTATE(), "ST_C");
    machine.calls.clear();
    world.send(so, "MSG_WITHDRAW");
    EXPECT_STREQ(pSMARTOBJECT(so).getSTATE(), "ST_C");
    EXPECT_EQ(machine.calls, std::vector<std::string>{"ST_C:MSG_WITHDRAW"});
}

TEST_F(SmartObjectTest, EndlessStateChangesAreCutInsteadOfHanging)
{
    machine.react = [](pSMARTOBJECT& self, const std::string& state, const std::string& message) {
        if (message == "MSG_ENTER" || message == "MSG_GO") {
            self.next_STATE(state == "ST_A" ? "ST_B" : "ST_A");
            self.FSC(true);
        }
        return 1;
    };
    world.send(so, "MSG_GO");
    EXPECT_GT(machine.calls.size(), 100u);
}

TEST_F(SmartObjectTest, DelayedMessagesWaitForTheClockAndUpdatesFollowThem)
{
    pSMARTOBJECT handle(so);
    GameInterface::SendMSG("MSG_ORDER", 250, handle, handle);
    world.Tick(100);
    world.Tick(100);
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"ST_A:MSG_UPDATE", "ST_A:MSG_UPDATE"}));
    machine.calls.clear();
    world.Tick(100);
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"ST_A:MSG_ORDER", "ST_A:MSG_UPDATE"}));
    EXPECT_EQ(GameInterface::GetGlobalTime(), 300);
}

TEST_F(SmartObjectTest, ObjectsMadeForACallAreGoneWhenItReturns)
{
    pUnitsList kept;  // made outside any call: lasts
    int32_t madeInside = -1;
    machine.react = [&](pSMARTOBJECT&, const std::string&, const std::string&) {
        pUnitsList scratch;
        madeInside = scratch.id();
        EXPECT_TRUE(scratch.Valid());
        return 1;
    };
    world.send(so, "MSG_GO");
    EXPECT_FALSE(pUnitsList(madeInside).Valid());
    EXPECT_TRUE(kept.Valid());
}

TEST_F(SmartObjectTest, GroupsAttachReleaseAndAreFoundByName)
{
    const int32_t group = world.addGroup("Guards", {world.addUnit({})});
    pSMARTOBJECT handle(so);
    EXPECT_FALSE(handle.setOBJ("Nobody"));
    EXPECT_TRUE(handle.setOBJ("Guards"));
    EXPECT_TRUE(GameInterface::CheckObjectFSM("Guards", "TEST_KIND"));
    EXPECT_FALSE(GameInterface::CheckObjectFSM("Guards", "FSM_GUARD"));
    EXPECT_EQ(GameInterface::FindSObyName("Guards").id(), so);
    EXPECT_EQ(GameInterface::FindSObyName(handle.getName()).id(), so);
    world.findsByInstanceNameOnly = true;
    EXPECT_FALSE(GameInterface::FindSObyName("Guards").Valid());
    EXPECT_EQ(GameInterface::FindSObyName(handle.getName()).id(), so);
    world.findsByInstanceNameOnly = false;
    pGroup guards(group);
    EXPECT_TRUE(GameInterface::FreeSO_pVAR(guards));
    EXPECT_FALSE(GameInterface::FreeSO_pVAR(guards));
    EXPECT_FALSE(handle.getOBJ_GROUP().Valid());
    EXPECT_FALSE(GameInterface::GET_SO("UNKNOWN_KIND").Valid());
    // An instance name wins over a group of the same name, even for the first smart object made.
    pSMARTOBJECT other(world.createSmartObject("TEST_KIND"));
    world.addGroup(handle.getName(), {world.addUnit({})});
    EXPECT_TRUE(other.setOBJ(handle.getName()));
    EXPECT_EQ(GameInterface::FindSObyName(handle.getName()).id(), so);
}

TEST_F(SmartObjectTest, AnUpdatePassReachesSmartObjectsMadeDuringIt)
{
    int32_t made = -1;
    machine.react = [&](pSMARTOBJECT&, const std::string& state, const std::string& message) {
        if (state == "ST_A" && message == "MSG_UPDATE" && made < 0) {
            pSMARTOBJECT fresh = GameInterface::GET_SO("TEST_KIND");
            fresh.setSTATE("ST_NEW");
            made = fresh.id();
        }
        return 1;
    };
    world.Tick();
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"ST_A:MSG_UPDATE", "ST_NEW:MSG_UPDATE"}));
}

// Two smart objects on one group; the first one's reaction releases the group during an update.
TEST_F(SmartObjectTest, ReleasedSmartObjectsGoWhenTheOutermostCallReturnsUnlessTakenBack)
{
    world.addGroup("Guards", {world.addUnit({})});
    pSMARTOBJECT first(so);
    pSMARTOBJECT second(world.createSmartObject("TEST_KIND"));
    world.smartObject(second.id())->state = "ST_OTHER";
    first.setOBJ("Guards");
    second.setOBJ("Guards");
    const int32_t secondList = second.getPARAMS().id();
    machine.react = [&](pSMARTOBJECT& self, const std::string& state, const std::string& message) {
        if (state == "ST_A" && message == "MSG_UPDATE") {
            pGroup guards = self.getOBJ_GROUP();
            GameInterface::FreeSO_pVAR(guards);
            GameInterface::SendMSG("MSG_STILL_THERE", self, second);  // nothing is reclaimed mid-call
            self.setOBJ("Guards");
        }
        return 1;
    };
    world.Tick();
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"ST_A:MSG_UPDATE", "ST_OTHER:MSG_STILL_THERE"}))
        << "the reclaimed one gets no update later in the pass";
    EXPECT_TRUE(first.getOBJ_GROUP().Valid());
    EXPECT_FALSE(second.Valid());
    EXPECT_FALSE(pParamList(secondList).Valid()) << "its list goes with it";
    EXPECT_FALSE(GameInterface::FindSObyName(second.getName()).Valid());

    machine.react = nullptr;
    pSMARTOBJECT loose(world.createSmartObject("TEST_KIND"));
    EXPECT_EQ(world.send(loose.id(), "MSG_GO"), 1);
    EXPECT_TRUE(loose.Valid()) << "one that never had a group stays";
    pGroup guards = first.getOBJ_GROUP();
    GameInterface::FreeSO_pVAR(guards);
    EXPECT_TRUE(first.Valid()) << "released outside any call: judged at the next update";
    world.Tick();
    EXPECT_FALSE(first.Valid());
}

TEST(WorldTest, ChanceIsRepeatableOrScripted)
{
    sim::World first;
    first.random.seed(42);
    std::vector<int32_t> drawn;
    for (int i = 0; i < 5; ++i)
        drawn.push_back(GameInterface::random(0, 100));
    sim::World second;
    second.random.seed(42);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(GameInterface::random(0, 100), drawn[static_cast<std::size_t>(i)]);
    second.random.queue({7, -3});
    EXPECT_EQ(GameInterface::random(300), 7);
    EXPECT_EQ(GameInterface::random(0, 100), -3);
    for (int i = 0; i < 200; ++i) {
        const int32_t draw = GameInterface::random(0, 2);
        EXPECT_TRUE(draw >= 0 && draw <= 2);
    }
}

TEST(WorldTest, DeadUnitsLeaveGroupsButStayInCollectedLists)
{
    sim::World world;
    const int32_t a = world.addUnit({1, 0, 0, 0});
    const int32_t b = world.addUnit({1, 0, 10, 0});
    pGroup group(world.addGroup("G", {a, b}));
    world.killUnit(a, 1);
    EXPECT_EQ(group.getUN(), 1);
    EXPECT_EQ(group.getDeadUN(), 1);
    pUnitsList around;
    RoundZone(0, 0, 50).CollectUnits(around, 1);
    EXPECT_EQ(around.Count(), 2);
    around.RemoveDeadUnits();
    EXPECT_EQ(around.Count(), 1);
    pUnitType type(1);
    EXPECT_EQ(GameInterface::GetNKilled(1, type), 1);
}

TEST(WorldTest, JournalNamesReceiverOperationAndArguments)
{
    sim::World world;
    world.journal.setEnabled(true);
    pGroup group(world.addGroup("Scouts", {world.addUnit({})}));
    iNode node(world.addNode(100, 200, 50));
    group.Send(node, 512, 2);
    pUnitType type(7);
    GameInterface::GetNKilled(3, type);
    EXPECT_EQ(world.journal.entries(),
              (std::vector<std::string>{"Scouts.Send(node " + std::to_string(node.id()) + ", 512, 2)",
                                        "GetNKilled(3, type 7)"}));
}

}  // namespace
