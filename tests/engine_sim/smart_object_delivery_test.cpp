// The simulated engine delivering messages to smart objects: what it notes of a machine's answer, when a
// delayed message is due, and how a machine's requests and confirmations of a change of state add up.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_sim/world.h"

namespace {

using Reaction = std::function<int32_t(pSMARTOBJECT&, const std::string& state, const std::string& message)>;

// The machine of the fixture's kind: notes every call as "state:message" and answers as the test says.
std::vector<std::string>* g_calls = nullptr;
Reaction* g_react = nullptr;

int32_t notingMachine(pSMARTOBJECT& smartObject, _str& state, pMSG& message)
{
    const std::string stateName = state.pchar() ? state.pchar() : "";
    g_calls->push_back(stateName + ":" + message.str());
    return *g_react ? (*g_react)(smartObject, stateName, message.str()) : 1;
}

class DeliveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls = &calls;
        g_react = &react;
        world.bindKind("TEST_KIND", notingMachine);
        so = world.createSmartObject("TEST_KIND");
        world.smartObject(so)->state = "ST_A";
    }
    void TearDown() override
    {
        g_calls = nullptr;
        g_react = nullptr;
    }

    sim::World world;
    std::vector<std::string> calls;
    Reaction react;
    int32_t so = -1;
};

// A machine that answers anything but 1 did not handle the message: the engine notes the kind, the state,
// the message and the answer.
TEST_F(DeliveryTest, EveryAnswerButOneIsNotedAsUnhandled)
{
    int32_t answer = 1;
    react = [&](pSMARTOBJECT&, const std::string&, const std::string&) { return answer; };
    for (const int32_t given : {1, 0, 2, -1}) {
        answer = given;
        EXPECT_EQ(world.send(so, "MSG_" + std::to_string(given)), given);
    }
    EXPECT_EQ(world.unhandled, (std::vector<std::string>{"TEST_KIND ST_A MSG_0 -> 0", "TEST_KIND ST_A MSG_2 -> 2",
                                                         "TEST_KIND ST_A MSG_-1 -> -1"}));
}

// A delayed message is due once the clock has gone its delay on, the update that reaches that time
// included; with no delay it is due at the time it was sent, ahead of one due a moment later.
TEST_F(DeliveryTest, ADelayedMessageIsDueWhenTheClockReachesItAndWithNoDelayAtOnce)
{
    pSMARTOBJECT handle(so);
    GameInterface::SendMSG("MSG_AFTER_AN_UPDATE", sim::kTickLength, handle, handle);
    GameInterface::SendMSG("MSG_AFTER_1", 1, handle, handle);
    GameInterface::SendMSG("MSG_NOW", 0, handle, handle);
    world.Tick();
    EXPECT_EQ(calls, (std::vector<std::string>{"ST_A:MSG_NOW", "ST_A:MSG_AFTER_1", "ST_A:MSG_AFTER_AN_UPDATE",
                                               "ST_A:MSG_UPDATE"}));
}

// A confirmation holds the request it confirms: confirming again keeps it, and once it is withdrawn a
// confirmation without a new request changes nothing.
TEST_F(DeliveryTest, AConfirmedRequestStaysConfirmedAndAWithdrawnOneNeedsAskingAgain)
{
    react = [](pSMARTOBJECT& self, const std::string&, const std::string& message) {
        if (message == "MSG_CONFIRM_TWICE") {
            self.next_STATE("ST_B");
            self.FSC(true);
            self.FSC(true);
        } else if (message == "MSG_WITHDRAW_THEN_CONFIRM") {
            self.next_STATE("ST_C");
            self.FSC(false);
            self.FSC(true);
        }
        return 1;
    };
    world.send(so, "MSG_CONFIRM_TWICE");
    EXPECT_STREQ(pSMARTOBJECT(so).getSTATE(), "ST_B");
    world.send(so, "MSG_WITHDRAW_THEN_CONFIRM");
    EXPECT_STREQ(pSMARTOBJECT(so).getSTATE(), "ST_B");
    EXPECT_EQ(calls, (std::vector<std::string>{"ST_A:MSG_CONFIRM_TWICE", "ST_A:MSG_EXIT", "ST_B:MSG_ENTER",
                                               "ST_B:MSG_WITHDRAW_THEN_CONFIRM"}));
}

// A machine that asks for another change on entering each state is carried through 1000 changes in a row
// after one delivery, and no further.
TEST_F(DeliveryTest, AChainOfChangesIsCarriedOutUpTo1000InARow)
{
    struct Case {
        int chain;
        int made;
    };
    for (const Case c : {Case{1000, 1000}, Case{1001, 1000}}) {
        const int32_t chained = world.createSmartObject("TEST_KIND");
        world.stateChanges.clear();
        int asked = 0;
        react = [&](pSMARTOBJECT& self, const std::string&, const std::string& message) {
            if ((message == "MSG_GO" || message == "MSG_ENTER") && asked < c.chain) {
                self.next_STATE(("S" + std::to_string(++asked)).c_str());
                self.FSC(true);
            }
            return 1;
        };
        world.send(chained, "MSG_GO");
        const std::string last = "S" + std::to_string(c.made);
        EXPECT_EQ(world.stateChanges.size(), static_cast<std::size_t>(c.made)) << "chain of " << c.chain;
        EXPECT_EQ(pSMARTOBJECT(chained).getSTATE(), last) << "chain of " << c.chain;
        EXPECT_EQ(calls.back(), last + ":MSG_ENTER") << "chain of " << c.chain;
    }
}

}  // namespace
