// The simulated engine's smart objects, clock, chance, unit sets and journal.
#include <chrono>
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
// Global because a machine is bound as a plain function pointer and cannot carry the fixture.
// SetUp points it at the fixture's machine and TearDown clears it; recordingMachine dereferences
// it unchecked, so a delivery is only valid while a fixture test runs.
Machine* g_machine = nullptr;

// Notes the call first, then asks the test's reaction for the answer; with no reaction it answers
// 1, which counts as handled. A null state name is noted as the empty string, which is why a move
// to no state shows as ":MSG_ENTER".
int32_t recordingMachine(pSMARTOBJECT& smartObject, _str& state, pMSG& message)
{
    const std::string stateName = state.pchar() ? state.pchar() : "";
    g_machine->calls.push_back(stateName + ":" + message.str());
    return g_machine->react ? g_machine->react(smartObject, stateName, message.str()) : 1;
}

// Each test gets its own world with TEST_KIND bound to recordingMachine and one smart object, so,
// starting in ST_A; being the first made, so has id 0.
class SmartObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_machine = &machine;
        world.bindKind("TEST_KIND", recordingMachine);
        so = world.createSmartObject("TEST_KIND");
        // The state field is written directly rather than through setSTATE, because
        // EveryChangeIsNotedWithWhatAskedForIt shows that setSTATE notes a change in stateChanges.
        world.smartObject(so)->state = "ST_A";
    }
    // Clearing the global keeps a later test without this fixture from reaching a machine whose
    // world is gone.
    void TearDown() override { g_machine = nullptr; }

    sim::World world;
    Machine machine;
    int32_t so = -1;
};

// A smart object that is not there has no list to read, and asking for it is refused.
TEST(SmartObjectHandleTest, ReadingThroughADeadHandleIsRefused)
{
    sim::World world;
    // A default handle names id -1, as the refusal noted below shows.
    pSMARTOBJECT gone;
    EXPECT_FALSE(gone.getPARAMS().Valid());
    // The refusal is noted in world.unexpected as "smart object <id>.<call>: none such" instead of
    // failing the test outright.
    EXPECT_EQ(world.unexpected, std::vector<std::string>{"smart object -1.getPARAMS(): none such"});
}

TEST_F(SmartObjectTest, StateChangeTakesEffectWhenTheOutermostDeliveryReturns)
{
    machine.react = [](pSMARTOBJECT& self, const std::string& state, const std::string& message) {
        if (state == "ST_A" && message == "MSG_GO") {
            // The request and its confirmation are made first; the nested send that follows still
            // sees ST_A, because the change waits for the outermost delivery.
            self.next_STATE("ST_B");
            self.FSC(true);
            GameInterface::SendMSG("MSG_NESTED", self, self);
        }
        return 1;
    };
    world.send(so, "MSG_GO");
    // Order traced: the reaction to MSG_GO sends MSG_NESTED at once (no delay), still in ST_A.
    // Only after MSG_GO's delivery returns is the change made, with MSG_EXIT in the old state and
    // MSG_ENTER in the new one.
    EXPECT_EQ(machine.calls,
              (std::vector<std::string>{"ST_A:MSG_GO", "ST_A:MSG_NESTED", "ST_A:MSG_EXIT", "ST_B:MSG_ENTER"}));
    EXPECT_STREQ(pSMARTOBJECT(so).getSTATE(), "ST_B");
}

// Each change is noted as it is made, with what the plug-in was handling when it asked for it: a change
// asked for in one message and made after it is that message's.
TEST_F(SmartObjectTest, EveryChangeIsNotedWithWhatAskedForIt)
{
    // A script function changes smart object 0, which is so, directly with setSTATE. The change is
    // noted with the function's name as its cause.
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
    // newList gives the empty parameter list that call expects.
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

// A tool following the plug-in hears what was being handled before a handling begins within it and as
// each ends, so that work done in a script function before it sends a message falls to the function.
TEST_F(SmartObjectTest, AFollowerHearsWhatWasHandledAroundEachNestedHandling)
{
    // The script function sends to object 0, so a handling (MSG_GO) begins inside the function
    // Start, and MSG_NESTED begins inside MSG_GO.
    world.bindScriptFunction("Start", [](pParamList*) {
        pSMARTOBJECT first(0);
        GameInterface::SendMSG("MSG_GO", first, first);
        return 1;
    });
    machine.react = [](pSMARTOBJECT& self, const std::string&, const std::string& message) {
        if (message == "MSG_GO")
            GameInterface::SendMSG("MSG_NESTED", self, self);
        return 1;
    };
    std::vector<std::string> heard;
    // Trace of what is heard. MSG_GO begins inside Start, so "Start" is heard. MSG_NESTED begins
    // inside MSG_GO, so "MSG_GO" is heard. Then "MSG_NESTED", "MSG_GO" and "Start" are heard as
    // each ends. The top-level MSG_ALONE has nothing before it, so it is heard only as it ends.
    world.onHandling = [&](const std::string& handling) { heard.push_back(handling); };
    pParamList none = world.newList();
    world.call("Start", &none);
    EXPECT_EQ(heard.back(), "Start") << "heard as the call ends, not only when another handling begins";
    world.send(so, "MSG_ALONE");
    EXPECT_EQ(heard, (std::vector<std::string>{"Start", "MSG_GO", "MSG_NESTED", "MSG_GO", "Start", "MSG_ALONE"}));
}

// Two confirmed requests in one delivery make one change, to the later one (ST_C), with no stop in
// ST_B. A request confirmed and then withdrawn makes no change at all.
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
    // Cleared so the check below sees only the second delivery: no MSG_EXIT or MSG_ENTER, since
    // nothing changed.
    machine.calls.clear();
    world.send(so, "MSG_WITHDRAW");
    EXPECT_STREQ(pSMARTOBJECT(so).getSTATE(), "ST_C");
    EXPECT_EQ(machine.calls, std::vector<std::string>{"ST_C:MSG_WITHDRAW"});
}

// Every entry asks to flip back, so the chain never ends by itself. The test only needs send to
// return after many calls; AChainOfChangesIsCarriedOutUpTo1000InARow shows the cut comes after
// 1000 changes.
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
    // Due at time 250 on a clock that, by the final check, starts at 0 and moves by each Tick's
    // argument.
    GameInterface::SendMSG("MSG_ORDER", 250, handle, handle);
    world.Tick(100);
    world.Tick(100);
    // At 100 and 200 the message is not yet due, so each update pass only sends MSG_UPDATE.
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"ST_A:MSG_UPDATE", "ST_A:MSG_UPDATE"}));
    machine.calls.clear();
    world.Tick(100);
    // The Tick that reaches 300 passes 250, so the delayed message arrives first and that Tick's
    // update follows it.
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"ST_A:MSG_ORDER", "ST_A:MSG_UPDATE"}));
    EXPECT_EQ(GameInterface::GetGlobalTime(), 300);
}

TEST_F(SmartObjectTest, ObjectsMadeForACallAreGoneWhenItReturns)
{
    // Made outside any call, so nothing reclaims it when the delivery below returns.
    pUnitsList kept;  // made outside any call: lasts
    int32_t madeInside = -1;
    int32_t messageInside = -1;
    machine.react = [&](pSMARTOBJECT&, const std::string&, const std::string&) {
        pUnitsList scratch;
        madeInside = scratch.id();
        EXPECT_TRUE(scratch.Valid());
        // A message made with createMessage during the call belongs to the call and is gone after
        // it, as checked below.
        messageInside = sim::World::current()->createMessage("MSG_NOTE", -1, -1);
        return 1;
    };
    world.send(so, "MSG_GO");
    EXPECT_FALSE(pUnitsList(madeInside).Valid());
    EXPECT_EQ(world.message(messageInside), nullptr) << "a message made in the call goes with it";
    EXPECT_TRUE(kept.Valid());
}

TEST_F(SmartObjectTest, GroupsAttachReleaseAndAreFoundByName)
{
    // One group named Guards, holding one unit.
    const int32_t group = world.addGroup("Guards", {world.addUnit({})});
    pSMARTOBJECT handle(so);
    // setOBJ refuses a name that no group has and leaves the object unattached.
    EXPECT_FALSE(handle.setOBJ("Nobody"));
    EXPECT_TRUE(handle.setOBJ("Guards"));
    EXPECT_TRUE(GameInterface::CheckObjectFSM("Guards", "TEST_KIND"));
    EXPECT_FALSE(GameInterface::CheckObjectFSM("Guards", "FSM_GUARD"));
    // Once attached, the group's name finds the smart object just as its own instance name does.
    EXPECT_EQ(GameInterface::FindSObyName("Guards").id(), so);
    EXPECT_EQ(GameInterface::FindSObyName(handle.getName()).id(), so);
    // With findsByInstanceNameOnly set, only the instance name still finds the object; the flag is
    // reset before the checks below rely on group names.
    world.findsByInstanceNameOnly = true;
    EXPECT_FALSE(GameInterface::FindSObyName("Guards").Valid());
    EXPECT_EQ(GameInterface::FindSObyName(handle.getName()).id(), so);
    world.findsByInstanceNameOnly = false;
    pGroup guards(group);
    // A release succeeds once: the second finds nothing attached, and the smart object no longer
    // has a group.
    EXPECT_TRUE(GameInterface::FreeSO_pVAR(guards));
    EXPECT_FALSE(GameInterface::FreeSO_pVAR(guards));
    EXPECT_FALSE(handle.getOBJ_GROUP().Valid());
    EXPECT_FALSE(GameInterface::GET_SO("UNKNOWN_KIND").Valid());
    // An instance name wins over a group of the same name, even for the first smart object made.
    pSMARTOBJECT other(world.createSmartObject("TEST_KIND"));
    // A group named after so's instance name. Because so has id 0, this checks that id 0 is still
    // taken as found rather than as none.
    world.addGroup(handle.getName(), {world.addUnit({})});
    EXPECT_TRUE(other.setOBJ(handle.getName()));
    EXPECT_EQ(GameInterface::FindSObyName(handle.getName()).id(), so);
}

TEST_F(SmartObjectTest, AnUpdatePassReachesSmartObjectsMadeDuringIt)
{
    int32_t made = -1;
    machine.react = [&](pSMARTOBJECT&, const std::string& state, const std::string& message) {
        // Only the first object's update makes a new object, once; guarding on made keeps any
        // later update from making more.
        if (state == "ST_A" && message == "MSG_UPDATE" && made < 0) {
            pSMARTOBJECT fresh = GameInterface::GET_SO("TEST_KIND");
            fresh.setSTATE("ST_NEW");
            made = fresh.id();
        }
        return 1;
    };
    world.Tick();
    // The object made during the pass gets its own MSG_UPDATE in the same Tick, after the one that
    // made it.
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
    // The list id is taken now, since once second is reclaimed it can no longer be asked for it.
    const int32_t secondList = second.getPARAMS().id();
    machine.react = [&](pSMARTOBJECT& self, const std::string& state, const std::string& message) {
        if (state == "ST_A" && message == "MSG_UPDATE") {
            pGroup guards = self.getOBJ_GROUP();
            // The release detaches both objects, yet the send below still reaches second. First
            // attaches again with setOBJ before the call returns, so only second is reclaimed.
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
    // Second is reclaimed when the outermost call, the update of first, returns. That is why it
    // gets no MSG_UPDATE later in the same pass.
    EXPECT_FALSE(second.Valid());
    EXPECT_FALSE(pParamList(secondList).Valid()) << "its list goes with it";
    EXPECT_FALSE(GameInterface::FindSObyName(second.getName()).Valid());

    // With no reaction the machine answers 1, which send returns.
    machine.react = nullptr;
    pSMARTOBJECT loose(world.createSmartObject("TEST_KIND"));
    EXPECT_EQ(world.send(loose.id(), "MSG_GO"), 1);
    EXPECT_TRUE(loose.Valid()) << "one that never had a group stays";
    pGroup guards = first.getOBJ_GROUP();
    GameInterface::FreeSO_pVAR(guards);
    // A release made outside any call waits for the next update pass to decide what is reclaimed.
    EXPECT_TRUE(first.Valid()) << "released outside any call: judged at the next update";
    world.Tick();
    EXPECT_FALSE(first.Valid());
}

TEST(WorldTest, ChanceIsRepeatableOrScripted)
{
    sim::World first;
    // The same seed gives the same five draws in a second world. The draws after second is made
    // come from second, which shows the GameInterface calls act on the most recently made world.
    first.random.seed(42);
    std::vector<int32_t> drawn;
    for (int i = 0; i < 5; ++i)
        drawn.push_back(GameInterface::random(0, 100));
    sim::World second;
    second.random.seed(42);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(GameInterface::random(0, 100), drawn[static_cast<std::size_t>(i)]);
    // Queued values come back in order whatever the range asked for, even 7 for random(300) and -3
    // outside 0..100.
    second.random.queue({7, -3});
    EXPECT_EQ(GameInterface::random(300), 7);
    EXPECT_EQ(GameInterface::random(0, 100), -3);
    for (int i = 0; i < 200; ++i) {
        const int32_t draw = GameInterface::random(0, 2);
        // Once the queue is empty, random(0, 2) includes both ends of its range.
        EXPECT_TRUE(draw >= 0 && draw <= 2);
    }
}

TEST(WorldTest, DeadUnitsLeaveGroupsButStayInCollectedLists)
{
    sim::World world;
    const int32_t a = world.addUnit({1, 0, 0, 0});
    const int32_t b = world.addUnit({1, 0, 10, 0});
    pGroup group(world.addGroup("G", {a, b}));
    // Killing a unit moves it from the group's live count to its dead count. The kill is counted
    // under GetNKilled(1, type) and not under nation 2.
    world.killUnit(a, 1);
    EXPECT_EQ(group.getUN(), 1);
    EXPECT_EQ(group.getDeadUN(), 1);
    pUnitsList around;
    RoundZone(0, 0, 50).CollectUnits(around, 1);
    // Collecting gathers both units, dead or alive; only RemoveDeadUnits drops the dead one.
    EXPECT_EQ(around.Count(), 2);
    around.RemoveDeadUnits();
    EXPECT_EQ(around.Count(), 1);
    pUnitType type(1);
    EXPECT_EQ(GameInterface::GetNKilled(1, type), 1);
    EXPECT_EQ(GameInterface::GetNKilled(2, type), 0) << "a nation that killed nothing";
}

TEST(WorldTest, JournalNamesReceiverOperationAndArguments)
{
    sim::World world;
    // The journal is off by default (see JournalWritesEachKindOfArgumentAndNothingWhileOff), so it
    // is switched on before the calls it should record.
    world.journal.setEnabled(true);
    pGroup group(world.addGroup("Scouts", {world.addUnit({})}));
    iNode node(world.addNode(100, 200, 50));
    group.Send(node, 512, 2);
    pUnitType type(7);
    GameInterface::GetNKilled(3, type);
    // Calls through an object are written "receiver.operation(args)", with the group by name, a
    // node as "node <id>" and a unit type as "type <n>". Static GameInterface calls have no
    // receiver.
    EXPECT_EQ(world.journal.entries(),
              (std::vector<std::string>{"Scouts.Send(node " + std::to_string(node.id()) + ", 512, 2)",
                                        "GetNKilled(3, type 7)"}));
}

// A smart object whose kind has no machine, or one that is gone, receives nothing: the delivery answers
// 0 and is not taken for a machine's refusal.
TEST_F(SmartObjectTest, AMessageWithNoMachineToReceiveItIsNotDelivered)
{
    const int32_t orphan = world.createSmartObject("NO_MACHINE");
    // No machine for the kind, or no object at that id, answers 0, and neither delivery is noted
    // in world.unhandled.
    EXPECT_EQ(world.send(orphan, "MSG_GO"), 0);
    EXPECT_EQ(world.send(9999, "MSG_GO"), 0);
    pSMARTOBJECT sender(so);
    pSMARTOBJECT receiver(orphan);
    GameInterface::SendMSG("MSG_GO", sender, receiver);
    // A null message is dropped, with a delay or without; only so's update reaches the machine.
    GameInterface::SendMSG(nullptr, sender, sender);
    GameInterface::SendMSG(nullptr, 100, sender, sender);
    world.Tick();
    EXPECT_EQ(machine.calls, std::vector<std::string>{"ST_A:MSG_UPDATE"});
    EXPECT_EQ(world.unhandled, std::vector<std::string>{});
    // Forgetting a kind stops GET_SO from making more of it, but FindSO still finds those already
    // made.
    world.forgetKind("TEST_KIND");
    EXPECT_FALSE(GameInterface::GET_SO("TEST_KIND").Valid()) << "no more of a kind the engine forgot";
    EXPECT_EQ(GameInterface::FindSO("TEST_KIND").id(), so) << "those made before are still found";
}

// Messages due at the same time arrive in the order they were sent, after those due earlier; a delay
// below zero is no delay.
TEST_F(SmartObjectTest, DelayedMessagesDueTogetherArriveInTheOrderTheyWereSent)
{
    pSMARTOBJECT handle(so);
    GameInterface::SendMSG("MSG_FIRST", 250, handle, handle);
    GameInterface::SendMSG("MSG_SECOND", 250, handle, handle);
    GameInterface::SendMSG("MSG_EARLIER", 150, handle, handle);
    // A negative delay counts as none, so MSG_NOW arrives first. The two messages due at 250
    // follow MSG_EARLIER, in the order they were sent.
    GameInterface::SendMSG("MSG_NOW", -50, handle, handle);
    world.Tick(300);
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"ST_A:MSG_NOW", "ST_A:MSG_EARLIER", "ST_A:MSG_FIRST",
                                                       "ST_A:MSG_SECOND", "ST_A:MSG_UPDATE"}));
}

// A change of state a script function requests takes effect when the function returns; called during a
// delivery, when the delivery returns.
pSMARTOBJECT g_changed;
// A plain function so it can be bound. It acts through the global handle and returns 7, so the
// test can see that call hands back the function's own answer.
int32_t requestChange(pParamList*)
{
    g_changed.next_STATE("ST_B");
    g_changed.FSC(true);
    return 7;
}

TEST_F(SmartObjectTest, AStateChangeAScriptFunctionRequestsWaitsForTheOutermostCall)
{
    g_changed = pSMARTOBJECT(so);
    world.bindScriptFunction("RequestChange", requestChange);
    // Calling a name that was never bound answers -1.
    EXPECT_EQ(world.call("NotBound", nullptr), -1);
    EXPECT_EQ(world.call("RequestChange", nullptr), 7);
    EXPECT_STREQ(g_changed.getSTATE(), "ST_B");
    // Called at top level, the change is made as the call returns, with MSG_EXIT and MSG_ENTER
    // delivered then.
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"ST_A:MSG_EXIT", "ST_B:MSG_ENTER"}));

    machine.calls.clear();
    world.smartObject(so)->state = "ST_A";
    std::string stateAfterCall;
    machine.react = [&](pSMARTOBJECT& self, const std::string&, const std::string& message) {
        if (message == "MSG_GO") {
            // A call nested in a delivery does not make the change when it returns; the delivery
            // around it is the outermost call.
            sim::World::current()->call("RequestChange", nullptr);
            stateAfterCall = self.getSTATE();
        }
        return 1;
    };
    world.send(so, "MSG_GO");
    EXPECT_EQ(stateAfterCall, "ST_A") << "not while the delivery goes on";
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"ST_A:MSG_GO", "ST_A:MSG_EXIT", "ST_B:MSG_ENTER"}));

    // Nor while a script function that called the one asking goes on.
    world.smartObject(so)->state = "ST_A";
    world.bindScriptFunction("CallsRequestChange", [](pParamList*) -> int32_t {
        sim::World::current()->call("RequestChange", nullptr);
        // Answers 1 only if the state is still ST_A after the inner call returns, so the return
        // value proves the change waited for this outer function.
        return g_changed.getSTATE() == std::string("ST_A") ? 1 : 0;
    });
    EXPECT_EQ(world.call("CallsRequestChange", nullptr), 1);
    EXPECT_STREQ(g_changed.getSTATE(), "ST_B");
    // The global handle is reset so it does not name an object of a world that is gone.
    g_changed = pSMARTOBJECT();
}

// The time spent in the plug-in's calls is counted for the benchmarks.
TEST_F(SmartObjectTest, TheTimeInThePluginsCallsIsCounted)
{
    world.bindScriptFunction("Busy", [](pParamList*) -> int32_t {
        const auto start = std::chrono::steady_clock::now();
        // Spins until steady_clock has moved at least one tick, so the counted time cannot be
        // zero.
        while (std::chrono::steady_clock::now() == start) {
        }
        return 1;
    });
    EXPECT_EQ(world.pluginNanoseconds(), 0);
    const auto before = std::chrono::steady_clock::now();
    world.call("Busy", nullptr);
    const auto around = std::chrono::steady_clock::now() - before;
    EXPECT_GT(world.pluginNanoseconds(), 0);
    // The count cannot be greater than the time measured around the whole call, so it does not
    // start before the call.
    EXPECT_LE(world.pluginNanoseconds(), std::chrono::duration_cast<std::chrono::nanoseconds>(around).count())
        << "counted from the call's start";
}

// A request to change to no state names the empty state; a confirmation without a request changes nothing.
TEST_F(SmartObjectTest, AConfirmationWithoutARequestChangesNothing)
{
    machine.react = [](pSMARTOBJECT& self, const std::string&, const std::string& message) {
        // A confirmation with nothing requested leaves ST_A, and no MSG_EXIT or MSG_ENTER follows.
        if (message == "MSG_CONFIRM_ONLY")
            self.FSC(true);
        if (message == "MSG_TO_NOTHING") {
            // A null request still counts as a request: the object moves to the empty state and is
            // entered as "".
            self.next_STATE(nullptr);
            self.FSC(true);
        }
        return 1;
    };
    world.send(so, "MSG_CONFIRM_ONLY");
    EXPECT_STREQ(pSMARTOBJECT(so).getSTATE(), "ST_A");
    world.send(so, "MSG_TO_NOTHING");
    EXPECT_STREQ(pSMARTOBJECT(so).getSTATE(), "");
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"ST_A:MSG_CONFIRM_ONLY", "ST_A:MSG_TO_NOTHING", "ST_A:MSG_EXIT", ":MSG_ENTER"}));
}

// A group, a list or an area total made local during a call goes with the call; a group made outside any
// call stays, and so does a list the host makes during one. A group made without a name gets one of its own.
TEST_F(SmartObjectTest, ALocalGroupGoesWithTheCallItWasMadeIn)
{
    pGroup kept;
    // Made outside any call, so it stays. Left unnamed, it is named "~group" followed by its id.
    kept.CreateLocal();
    EXPECT_TRUE(kept.Valid());
    EXPECT_EQ(std::string(kept.getName()), "~group" + std::to_string(kept.id()));
    world.addArea({1, 1, 0, 0, 0});
    int32_t madeInside = -1;
    int32_t listInside = -1;
    int32_t hostsList = -1;
    wl_CTotalALPD total;
    machine.react = [&](pSMARTOBJECT&, const std::string&, const std::string&) {
        pGroup scratch;
        // A named local group made inside the delivery. After the call both the group and its name
        // are gone, so groupByName finds nothing.
        scratch.CreateLocal("Scratch");
        madeInside = scratch.id();
        pParamList list;
        list.CreateOBJ_PL();
        listInside = list.id();
        // newList is the host's list, not one the plug-in made local, so it outlives the call.
        hostsList = world.newList().id();
        EXPECT_TRUE(total.create(0, 0, 0));
        EXPECT_EQ(total.getN(), 1);
        // No smart object is attached to the fresh group, so CheckObjectFSM answers false.
        EXPECT_EQ(GameInterface::CheckObjectFSM("Scratch", "TEST_KIND"), false);
        return 1;
    };
    world.send(so, "MSG_GO");
    EXPECT_FALSE(pGroup(madeInside).Valid());
    EXPECT_EQ(world.list(listInside), nullptr);
    EXPECT_NE(world.list(hostsList), nullptr) << "the host's list is the host's to keep";
    // The total counted 1 inside the call and counts 0 once the call has returned.
    EXPECT_EQ(total.getN(), 0);
    EXPECT_EQ(world.groupByName("Scratch"), -1);
    EXPECT_TRUE(kept.Valid());
}

// Names the caller leaves out find nothing.
TEST(SmartObjectLookupTest, NullNamesFindNothing)
{
    sim::World world;
    world.bindKind("KIND", [](pSMARTOBJECT&, _str&, pMSG&) { return 1; });
    world.addGroup("Guards", {world.addUnit({})});
    pSMARTOBJECT(world.createSmartObject("KIND")).setOBJ("Guards");
    // A null name or kind finds nothing in every lookup, even though a smart object of KIND is
    // attached to Guards.
    EXPECT_FALSE(GameInterface::GET_SO(nullptr).Valid() || GameInterface::FindSO(nullptr).Valid() ||
                 GameInterface::FindSObyName(nullptr).Valid());
    EXPECT_FALSE(GameInterface::CheckObjectFSM(nullptr, "KIND") || GameInterface::CheckObjectFSM("Guards", nullptr));
    EXPECT_TRUE(GameInterface::CheckObjectFSM("Guards", "KIND"));
    EXPECT_FALSE(GameInterface::CheckObjectFSM("Nobody", "KIND"));
    EXPECT_FALSE(GameInterface::FindSO("OTHER").Valid());
}

// Of two smart objects of one kind, or of one name, and of two abilities of one name, the first made is
// found, the world's very first too.
TEST(SmartObjectLookupTest, TheFirstOfTwoIsFound)
{
    sim::World world;
    world.bindKind("TWIN_KIND", [](pSMARTOBJECT&, _str&, pMSG&) { return 1; });
    pSMARTOBJECT first(world.createSmartObject("TWIN_KIND"));
    pSMARTOBJECT second(world.createSmartObject("TWIN_KIND"));
    // Asserting id 0 makes sure the case where the first object found has id 0 is really covered.
    // The abilities check below is asserted the same way.
    ASSERT_EQ(first.id(), 0);
    EXPECT_EQ(GameInterface::FindSO("TWIN_KIND").id(), first.id());
    first.setName("Twin");
    second.setName("Twin");
    EXPECT_EQ(GameInterface::FindSObyName("Twin").id(), first.id());
    const int32_t heal = world.addAbility("Heal");
    world.addAbility("Heal");
    ASSERT_EQ(heal, 0);
    EXPECT_EQ(pABILITY("Heal").id(), heal);
}

TEST(WorldTest, AnEmptyRangeDrawsItsLowEnd)
{
    sim::World world;
    // Repeated 20 times so a chance match is not mistaken for the rule. The one-argument form
    // yields 0, and random(9, 2), whose high end is below its low end, yields 9.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(GameInterface::random(1), 0);
        EXPECT_EQ(GameInterface::random(-4), 0);
        EXPECT_EQ(GameInterface::random(9, 2), 9);
    }
}

// The journal writes strings quoted, a missing string as null, small numbers as numbers and an object
// that is not there as "invalid ..."; with the journal off nothing is written.
TEST(WorldTest, JournalWritesEachKindOfArgumentAndNothingWhileOff)
{
    sim::World world;
    pGroup scouts(world.addGroup("Scouts"));
    // Made while the journal is off, so it is not written; the empty check below confirms it.
    scouts.setSearchEnemy(false);
    EXPECT_TRUE(world.journal.entries().empty());
    world.journal.setEnabled(true);
    GameInterface::AddFunctionToDeclarationList(nullptr);
    GameInterface::PrintConsoleMessage2("Hold", 5);
    pUnit(3).SetNation(200);
    scouts.setSearchEnemy(true);
    // A group or smart object that is not there is written as "invalid group" or "invalid smart
    // object" instead of by name. A unit is written by its number, "unit 3".
    pGroup(999).getUN();
    pSMARTOBJECT(77).setSTATE("S");
    EXPECT_EQ(world.journal.entries(),
              (std::vector<std::string>{"AddFunctionToDeclarationList(null)", "PrintConsoleMessage2(\"Hold\", 5)",
                                        "unit 3.SetNation(200)", "Scouts.setSearchEnemy(true)", "invalid group.getUN()",
                                        "invalid smart object.setSTATE(\"S\")"}));
    // matching keeps the entries containing the text, in order. After clear, contains finds
    // nothing.
    EXPECT_EQ(world.journal.matching("invalid"),
              (std::vector<std::string>{"invalid group.getUN()", "invalid smart object.setSTATE(\"S\")"}));
    world.journal.clear();
    EXPECT_FALSE(world.journal.contains("Scouts"));
}

}  // namespace
