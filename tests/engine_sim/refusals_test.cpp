// Calls the engine does not promise anything for are refused: they answer nothing, change nothing, and
// are recorded in these words in `world.unexpected` and, as "unexpected: ...", in the journal.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_sim/world.h"

namespace {

// Pairs the operation's name, as it appears in the refusal text, with a member-function pointer,
// so one loop runs both hand-over calls through the same checks.
struct HandOverCase {
    const char* operation;
    // Called as (from.*c.call)(to, count): the group the units leave is the object, and the target
    // group and the count are the arguments.
    void (pGroup::*call)(pGroup&, int32_t);
};

// Each operation gets a fresh world, so the refusal and journal entry left by the first call
// cannot show up in the second call's expectations.
TEST(RefusedCallTest, ACountBelowMinusOneMovesNothing)
{
    for (const HandOverCase& c : {HandOverCase{"RemNUnitsToGroup", &pGroup::RemNUnitsToGroup},
                                  HandOverCase{"RemNReadyUnitsToGroup", &pGroup::RemNReadyUnitsToGroup}}) {
        SCOPED_TRACE(c.operation);
        sim::World world;
        // Enabled before the call because the refusal must also reach the journal, with
        // "unexpected: " in front of the same text.
        world.journal.setEnabled(true);
        // From starts with two units and To with none. After the refused call, 2 and 0 show that
        // nothing moved. Elsewhere -1 means "every unit", so -2 is the first count refused.
        pGroup from(world.addGroup("From", {world.addUnit({}), world.addUnit({})}));
        pGroup to(world.addGroup("To"));
        (from.*c.call)(to, -2);
        // Built from the group names, the operation and the arguments as they were passed, e.g.
        // "From.RemNUnitsToGroup(To, -2): a count below -1".
        const std::string text = std::string("From.") + c.operation + "(To, -2): a count below -1";
        // Exactly one entry: the call is refused once as a whole, not once per unit.
        EXPECT_EQ(world.unexpected, std::vector<std::string>{text});
        EXPECT_TRUE(world.journal.contains("unexpected: " + text));
        EXPECT_EQ(world.unitSet(from.id())->units.size(), 2u);
        EXPECT_TRUE(world.unitSet(to.id())->units.empty());
    }
}

// A unit index outside a group's or a unit list's members, for any call that takes one; an empty group
// has no index at all.
TEST(RefusedCallTest, AUnitIndexOutsideTheMembersIsRefusedForEveryCallThatTakesOne)
{
    // One world serves every case; the loop clears world.unexpected before each call, so each case
    // expects only its own entry.
    sim::World world;
    pGroup pair(world.addGroup("Pair", {world.addUnit({1, 0, 10, 20}), world.addUnit({1, 0, 30, 40})}));
    pGroup empty(world.addGroup("Empty"));
    iNode spot(world.addNode(500, 500, 10));
    // The list holds one unit, so 1 is one past its end and -1 is before its start.
    pUnitsList list;
    list += pUnit(world.unitSet(pair.id())->units[0]);
    // A unit list is named in refusals by "list " and its id, while a group is named by the name
    // it was added with.
    const std::string listName = "list " + std::to_string(list.id());
    struct Case {
        std::function<void()> call;
        std::string text;
    };
    // Each refused read also checks what it answers: 0 for a position or facing, kOrderNone for an
    // order, an invalid unit for a list element. Both SendID overloads take a unit index, and
    // their text shows only that index.
    const std::vector<Case> cases = {
        {[&] { EXPECT_EQ(pair.getXi(-1), 0); }, "Pair.getXi(-1): outside its 2 units"},
        {[&] { EXPECT_EQ(empty.getYi(0), 0); }, "Empty.getYi(0): outside its 0 units"},
        {[&] { EXPECT_EQ(empty.getDIRi(0), 0); }, "Empty.getDIRi(0): outside its 0 units"},
        {[&] { EXPECT_EQ(pair.getORDERi(-3), sim::kOrderNone); }, "Pair.getORDERi(-3): outside its 2 units"},
        {[&] { pair.SendID(spot, 0, 2, 0, 0, false, false); }, "Pair.SendID(2): outside its 2 units"},
        {[&] { pair.SendID(-1, spot, 0, 0, true); }, "Pair.SendID(-1): outside its 2 units"},
        {[&] { EXPECT_FALSE(list[1].Valid()); }, listName + ".operator[](1): outside its 1 units"},
        {[&] { EXPECT_FALSE(list[-1].Valid()); }, listName + ".operator[](-1): outside its 1 units"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        world.unexpected.clear();
        c.call();
        EXPECT_EQ(world.unexpected, std::vector<std::string>{c.text});
    }
    // Both SendID calls were refused, so no unit in the world may hold an order afterwards.
    // forEach hands each unit to the check with its id.
    world.units().forEach([](int32_t gid, const sim::Unit& unit) { EXPECT_TRUE(unit.orders.empty()) << gid; });
}

// A variable read as another type than it holds, whatever the two types: the read answers nothing.
TEST(RefusedCallTest, AVariableReadAsAnotherTypeIsRefused)
{
    sim::World world;
    pParamList params = world.newList();
    params.addINT("iCount") = 4;
    params.addBOOL("bFlag") = true;
    params.addSTR("strName") = "north";
    params.addNODE("nPost");
    params.addGROUP("gSquad");
    params.addARRAY("aRoute");
    // Prefix of every expected text; each case appends only the variable's name and the two types.
    const std::string list = "params " + std::to_string(params.id()) + ".";
    struct Case {
        std::function<bool()> answersNothing;
        std::string text;
    };
    // Every type the list holds is read wrongly at least once, and iCount is read as three
    // different wrong types. Each lambda returns true when the read gives that type's empty
    // answer: false, a null string, an invalid handle, id -1 or 0.
    const std::vector<Case> cases = {
        {[&] { return !params.getBOOL("iCount"); }, "\"iCount\": read as BOOL, holds INT"},
        {[&] { return params.getSTR("bFlag").pchar() == nullptr; }, "\"bFlag\": read as STR, holds BOOL"},
        {[&] { return !params.getNODE("strName").Valid(); }, "\"strName\": read as NODE, holds STR"},
        {[&] { return !params.getGROUP("nPost").Valid(); }, "\"nPost\": read as GROUP, holds NODE"},
        {[&] { return !params.getARRAY("gSquad").Valid(); }, "\"gSquad\": read as ARRAY, holds GROUP"},
        {[&] { return params.getABILILTY("aRoute").id() == -1; }, "\"aRoute\": read as ABILITY, holds ARRAY"},
        {[&] { return params.getCAMERA("iCount").id() == -1; }, "\"iCount\": read as CAMERA, holds INT"},
        {[&] { return params.getWEAPONMOD("iCount").id() == -1; }, "\"iCount\": read as WEAPONMOD, holds INT"},
        {[&] { return params.getINT("aRoute") == 0; }, "\"aRoute\": read as INT, holds ARRAY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        world.unexpected.clear();
        // Both the empty answer and exactly one recorded refusal are required for each case.
        EXPECT_TRUE(c.answersNothing());
        EXPECT_EQ(world.unexpected, std::vector<std::string>{list + c.text});
    }
    // After nine refused reads, the variables still hold their values; the correctly typed reads
    // here record nothing.
    EXPECT_EQ(params.getINT("iCount"), 4) << "the variable read wrongly keeps its value";
    EXPECT_STREQ(params.getSTR("strName").pchar(), "north");
}

// An element of an array read as another type than it holds, a number included, or read past the end.
TEST(RefusedCallTest, AnArrayElementReadAsAnotherTypeOrPastTheEndIsRefused)
{
    sim::World world;
    const int32_t group = world.addGroup("Squad");
    // Gives the array a third element type, so that INT sits at 0, GROUP at 1 and DIALOG at 2.
    const int32_t line = world.addDialogLine({group, "", 1});
    pARRAY array = world.newArray();
    world.pushInt(array, 42);
    world.pushGroup(array, group);
    world.pushElement(array, sim::VarType::Dialog, line);
    const std::string name = "array " + std::to_string(array.id()) + ".";
    // The correctly typed reads come first and must record nothing, so the later comparison holds
    // only the four refusals.
    EXPECT_EQ(array.getINT(0), 42);
    EXPECT_EQ(array.getGROUP(1).id(), group);
    EXPECT_EQ(array.getDIALOG(2).id(), line);
    EXPECT_EQ(world.unexpected, std::vector<std::string>{});

    // Index 3 is past the end and is reported as outside the 3 elements, not as a type mismatch.
    EXPECT_EQ(array.getINT(1), 0) << "a group is no number";
    EXPECT_FALSE(array.getDIALOG(0).Valid());
    EXPECT_FALSE(array.getNODE(2).Valid());
    EXPECT_FALSE(array.getDIALOG(3).Valid());
    EXPECT_EQ(world.unexpected, (std::vector<std::string>{name + "getINT(1): read as INT, holds GROUP",
                                                         name + "getDIALOG(0): read as DIALOG, holds INT",
                                                         name + "getNODE(2): read as NODE, holds DIALOG",
                                                         name + "getDIALOG(3): outside its 3 elements"}));
}

// A second add of a name the list holds, of any type: the held variable keeps its type and value, and
// what the refused add hands back reaches nothing.
TEST(RefusedCallTest, AddingANameHeldAlreadyIsRefusedForEveryType)
{
    sim::World world;
    pParamList params = world.newList();
    params.addINT("held") = 7;
    const std::string list = "params " + std::to_string(params.id()) + ".";
    struct Case {
        std::function<bool()> addAndWrite;  // true when the add handed back nothing valid
        std::string text;
    };
    const std::vector<Case> cases = {
        {[&] { return (params.addINT("held") = 1) == 1; }, "addINT(\"held\"): held already"},
        {[&] { return (params.addBOOL("held") = true); }, "addBOOL(\"held\"): held already"},
        {[&] { return (params.addSTR("held") = "over").pchar() != nullptr; }, "addSTR(\"held\"): held already"},
        {[&] { return !params.addNODE("held").Valid(); }, "addNODE(\"held\"): held already"},
        {[&] { return !params.addGROUP("held").Valid(); }, "addGROUP(\"held\"): held already"},
        {[&] { return !params.addARRAY("held").Valid(); }, "addARRAY(\"held\"): held already"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        world.unexpected.clear();
        EXPECT_TRUE(c.addAndWrite());
        EXPECT_EQ(world.unexpected, std::vector<std::string>{list + c.text});
        // "held" keeps its INT type and its value 7 after every refused add and write.
        EXPECT_EQ(params.getINT("held"), 7);
    }
    // The list is cleared at each pass and the getINT reads are correctly typed, so only the last
    // case's refusal remains.
    EXPECT_EQ(world.unexpected.size(), 1u) << "the reads of the held variable were no misuse";
}

}  // namespace
