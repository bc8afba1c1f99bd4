// What the machines share: the answer for a state name a machine does not have, variables a machine
// sets that were in its list before it started, and the producers' handling of a new unit.
#include <ostream>
#include <string>
#include <vector>

#include "tests/warloom/plugin_fixture.h"

namespace {

class SharedStepsTest : public PluginTest {};

// Each machine is started, then put in a state it does not have and asked "MSG_IS_FREE": the saboteur
// answers 1 in every state, the others 0; a producer does not answer the question there. A name of a
// single character is a state name like any other.
TEST_F(SharedStepsTest, AStateTheMachineDoesNotHave)
{
    struct Case {
        const char* kind;
        int expected;
    };
    const Case cases[] = {{"FSM_SABOTEUR", 1}, {"FSM_PRODUCE_00", 0}, {"FSM_PRODUCE_01", 0}, {"FSM_PATROL", 0}};
    for (const Case& c : cases) {
        for (const char* state : {"ST_NOWHERE", "X"}) {
            SCOPED_TRACE(std::string(c.kind) + " in " + state);
            const int32_t group = squad(std::string("G") + c.kind + state, 3, 2);
            pSMARTOBJECT so(world.createSmartObject(c.kind));
            so.setOBJ(world.unitSet(group)->name.c_str());
            so.setSTATE("ST_GLOBAL");
            world.send(so.id(), "MSG_ENTER");
            so.setSTATE(state);
            pParamList question = world.newList();
            question.addBOOL("bFREE") = true;
            EXPECT_EQ(world.send(so.id(), "MSG_IS_FREE", question.id()), c.expected);
            EXPECT_EQ(world.send(so.id(), "MSG_UPDATE"), c.expected);
            EXPECT_TRUE(question.getBOOL("bFREE")) << "the question is left unanswered";
            EXPECT_EQ(stateOf(so), state);
        }
    }
}

// Every binder clears the list of the smart object it got before it attaches the group: an engine may
// hand out a smart object whose list still holds an earlier machine's variables.
// And none touches a smart object it could not get.
TEST_F(SharedStepsTest, BindersClearTheNewListFirstAndTouchNoSmartObjectTheyCouldNotGet)
{
    struct Case {
        const char* binder;
        const char* kind;     // the kind of the binder's own smart object
        const char* without;  // a kind the engine then has none of
        int32_t refused;      // what the binder answers then
    };
    const Case cases[] = {
        {"ACF_GuardZone00", "FSM_GUARD", "FSM_GUARD", 0},
        {"ACF_AmbushZone00", "FSM_Ambush", "FSM_Ambush", 0},
        {"ACF_AmbushMultyZone", "FSM_AmbushMultyZone", "FSM_AmbushMultyZone", 0},
        {"ACF_PatrolZone00", "FSM_PATROL", "FSM_PATROL", 0},
        {"ACF_AttackZone00", "FSM_AttackZone00", "FSM_AttackZone00", 0},
        {"ACF_SABOTEUR", "FSM_SABOTEUR", "FSM_SABOTEUR", 0},
        {"ACF_ProduseUnits_02", "FSM_PRODUCE_02", "FSM_PRODUCE_02", 0},
        {"ACF_ProduseUnits_02", "FSM_PRODUCE_02", "FSM_GUARD", 1},  // its guard group goes unguarded
        {"ACF_CloudDialog", "FSM_CloudDialog", "FSM_CloudDialog", 0},
    };
    const pARRAY route = nodes({{0, 0}, {900, 0}});
    pARRAY production = world.newArray();
    world.pushInt(production, 7);
    world.pushInt(production, 1);
    pARRAY conversation = world.newArray();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.binder) + " without " + c.without);
        const std::string name = "G" + std::to_string(n++);
        const int32_t group = squad(name, 3, 2, 100 * n);
        const int32_t guard = squad(name + "Guard", 3, 2, 100 * n, 500);
        world.pushElement(conversation, sim::VarType::Dialog, world.addDialogLine({group, "", 1}));
        const auto args = [&] {
            Args a(world);
            a.group("Object", group).array("arrNode", route).integer("iOwnerNat", 3).array("arrTN", production);
            a.integer("iWaitTime", 500).group("g_gGuard", guard).array("DialogArr", conversation);
            return a;
        };
        const int32_t refusedGroup = squad(name + "Refused", 3, 2, 100 * n, 1000);
        world.forgetKind(c.without);
        Args refusedArgs = args();
        refusedArgs.group("Object", refusedGroup);
        EXPECT_EQ(call(c.binder, refusedArgs), c.refused);
        EXPECT_EQ(world.unexpected, std::vector<std::string>{});
        plugin().declare(world);

        world.journal.clear();
        ASSERT_EQ(call(c.binder, args()), 1);
        const pSMARTOBJECT so = GameInterface::FindSObyName(name.c_str());
        ASSERT_TRUE(so.Valid());
        const std::size_t got = firstEntry("GET_SO(\"" + std::string(c.kind) + "\")");
        const std::size_t cleared = firstEntry("params " + std::to_string(so.getPARAMS().id()) + ".CLEAR()");
        EXPECT_LT(got, cleared);
        EXPECT_LT(cleared, firstEntry(".setOBJ(\"" + name + "\")"));
    }
}

// Only the attack-zone binders (and the conversation, which could never run) give up when the group
// cannot be attached; the others go on and answer 1.
TEST_F(SharedStepsTest, BindersOtherThanTheAttackZoneGoOnWhenTheGroupCannotBeAttached)
{
    pARRAY production = world.newArray();
    world.pushInt(production, 7);
    world.pushInt(production, 1);
    world.attachFails = true;
    int n = 0;
    for (const char* binder : {"ACF_GuardZone00", "ACF_AmbushZone00", "ACF_AmbushMultyZone", "ACF_PatrolZone00",
                               "ACF_SABOTEUR", "ACF_ProduseUnits_02"}) {
        ++n;
        const int32_t group = squad("G" + std::to_string(n), 3, 2, 100 * n);
        Args args(world);
        args.group("Object", group).array("arrNode", nodes({{0, 0}})).integer("iOwnerNat", 3);
        args.array("arrTN", production).integer("iWaitTime", 500);
        EXPECT_EQ(call(binder, args), 1) << binder;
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
// flag: on, except for batches that wait to join the destination when ready. A message that names no
// unit touches nothing.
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
    const pSMARTOBJECT so = machineOf(producer, "FSM_PRODUCE_02");
    ASSERT_EQ(tickUntil(so, "ST_PRODUCE", 20).back(), "ST_PRODUCE");
    world.send(so.id(), "MSG_NEW_UNIT", world.newList().id());  // names no unit
    world.send(so.id(), "MSG_NEW_UNIT");                        // carries no list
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
