// What the machines share: the answer for a state name a machine does not have, variables a machine
// sets that were in its list before it started, and the producers' handling of a new unit.
#include <ostream>
#include <string>
#include <vector>

#include "tests/warloom/plugin_fixture.h"

namespace {

class SharedStepsTest : public PluginTest {};

// Each machine is started, then put in a state it does not have and asked "MSG_IS_FREE": the saboteur
// answers 1 in every state, the others 0; a producer does not answer the question there.
TEST_F(SharedStepsTest, AStateTheMachineDoesNotHave)
{
    struct Case {
        const char* kind;
        int expected;
    };
    const Case cases[] = {{"FSM_SABOTEUR", 1}, {"FSM_PRODUCE_00", 0}, {"FSM_PRODUCE_01", 0}, {"FSM_PATROL", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const int32_t group = squad(std::string("G") + c.kind, 3, 2);
        pSMARTOBJECT so(world.createSmartObject(c.kind));
        so.setOBJ(world.unitSet(group)->name.c_str());
        so.setSTATE("ST_GLOBAL");
        world.send(so.id(), "MSG_ENTER");
        so.setSTATE("ST_NOWHERE");
        pParamList question = world.newList();
        question.addBOOL("bFREE") = true;
        EXPECT_EQ(world.send(so.id(), "MSG_IS_FREE", question.id()), c.expected);
        EXPECT_EQ(world.send(so.id(), "MSG_UPDATE"), c.expected);
        EXPECT_TRUE(question.getBOOL("bFREE")) << "the question is left unanswered";
        EXPECT_EQ(stateOf(so), "ST_NOWHERE");
    }
}

// When the engine (or a mission) links a preset variable to one of its own, the machine's writes go
// through the link instead of replacing the variable with a fresh one that nobody else sees.
TEST_F(SharedStepsTest, TheVillageWritesItsOwnerAndOrderThroughLinkedVariables)
{
    world.addGroup("Barracks", {world.addUnit({50, 3, 0, 0})});
    pParamList mission = world.newList();
    mission.addINT("owner") = -7;
    mission.addINT("nation") = -7;

    pSMARTOBJECT so(world.createSmartObject("FSM_PRODUCE_00"));
    so.setOBJ("Barracks");
    pParamList params = so.getPARAMS();
    for (const auto& [name, target] : {std::pair{"iVillageOwner", "owner"}, std::pair{"iNewNation", "nation"}}) {
        params.addINT(name);
        params.setREF(name, mission.getVOID(target));
    }
    so.setSTATE("ST_GLOBAL");
    world.send(so.id(), "MSG_ENTER");
    EXPECT_EQ(mission.getINT("owner"), 3) << "the producer's nation, written through the link";

    pParamList order = world.newList();
    order.addINT("iUnitType") = 7;
    order.addINT("iUnitNUM") = 1;
    order.addINT("iNewNation") = 5;
    world.send(so.id(), "MSG_ORDER", order.id());
    EXPECT_EQ(stateOf(so), "ST_PRODUCE");
    EXPECT_EQ(mission.getINT("nation"), 5) << "the order's receiving nation, written through the link";
}

// Production 02 takes each new unit into its batch, clears the batch's item drops and sets its guard
// flag: on, except for batches that wait to join the destination when ready.
struct NewUnitCase {
    const char* binder;
    const char* guardFlag;
};

void PrintTo(const NewUnitCase& c, std::ostream* os)
{
    *os << c.binder;
}

class NewUnitTest : public PluginTest, public ::testing::WithParamInterface<NewUnitCase> {};

TEST_P(NewUnitTest, EachNewUnitOfProduction02JoinsTheBatchWithItsGuardFlag)
{
    const int32_t producer = squad("Barracks", 3, 1);
    pARRAY list = world.newArray();
    for (int32_t value : {7, 3})
        world.pushInt(list, value);
    Args args(world);
    args.group("Object", producer).integer("iOwnerNat", 3).array("arrTN", list).integer("iWaitTime", 500);
    args.group("g_gDestGroup", world.addGroup("Destination"));
    ASSERT_EQ(call(GetParam().binder, args), 1);
    for (int i = 0; i < 200 && world.journal.count("AddUnitGID(") < 3; ++i)
        world.Tick();
    const std::vector<std::string> added = world.journal.matching("AddUnitGID(");
    ASSERT_EQ(added.size(), 3u);
    const std::string batch = added[0].substr(0, added[0].find('.') + 1);
    EXPECT_EQ(world.journal.count(batch + GetParam().guardFlag), 3u);
    EXPECT_GE(world.journal.count(batch + "DeleteItemDrops()"), 3u);
}

INSTANTIATE_TEST_SUITE_P(Commands, NewUnitTest,
                         ::testing::Values(NewUnitCase{"ACF_ProduseUnits_02", "setAIGuard(1)"},
                                           NewUnitCase{"ACF_ProduseUnits_04", "setAIGuard(0)"}),
                         [](const ::testing::TestParamInfo<NewUnitCase>& param) { return std::string(param.param.binder); });

}  // namespace
