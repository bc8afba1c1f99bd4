// Parameter lists of the simulated engine: typed variables, bindings, live links and clearing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_sim/world.h"

namespace {

class ParamListTest : public ::testing::Test {
protected:
    sim::World world;
    pParamList script = world.newList();
    pParamList machine = world.newList();
};

TEST_F(ParamListTest, ReadersGiveTheListsOwnValuesAndMissingNamesReadAsZero)
{
    EXPECT_EQ(script.addINT("iNew"), 0) << "a new variable holds its type's nothing";
    EXPECT_FALSE(script.addBOOL("bNew"));
    script.addINT("iX") = 7;
    script.addBOOL("bOn") = true;
    script.addSTR("strName") = "hello";
    script.getINT("iX") += 1;

    EXPECT_EQ(script.getINT("iX"), 8);
    EXPECT_TRUE(script.getBOOL("bOn"));
    EXPECT_STREQ(script.getSTR("strName").pchar(), "hello");
    EXPECT_TRUE(script.check("iX"));
    EXPECT_FALSE(script.check("iY"));
    EXPECT_EQ(script.getINT("iY"), 0);
    EXPECT_EQ(world.unexpected, std::vector<std::string>{});
    EXPECT_EQ(script.getINT("bOn"), 0) << "a variable read with another type reads as missing";
    EXPECT_FALSE(script.getGROUP("iX").Valid());
    const std::string list = "params " + std::to_string(script.id());
    EXPECT_EQ(world.unexpected, (std::vector<std::string>{list + ".\"bOn\": read as INT, holds BOOL",
                                                         list + ".\"iX\": read as GROUP, holds INT"}))
        << "and is refused: the engine promises no value for it";
}

TEST_F(ParamListTest, ObjectVariablesDenoteTheObjectNotACopy)
{
    const int32_t node = world.addNode(10, 20, 30);
    machine.addNODE("nPost");
    machine.setREF("nPost", iNode(node));
    machine.getNODE("nPost").setX(99);
    EXPECT_EQ(world.node(node)->x, 99);

    pGroup created = machine.addGROUP("EnemyGroup");
    EXPECT_TRUE(created.Valid());
    EXPECT_EQ(machine.getGROUP("EnemyGroup").id(), created.id());
}

TEST_F(ParamListTest, LiveLinkReadsAndWritesTheScriptsVariable)
{
    script.addINT("wait") = 10;
    machine.addINT("wait");
    machine.setREF("wait", script.getVOID("wait"));
    EXPECT_FALSE(machine.IsLocal("wait"));
    EXPECT_TRUE(script.IsLocal("wait"));

    script.getINT("wait") = 25;
    EXPECT_EQ(machine.getINT("wait"), 25);
    machine.getINT("wait") = 3;
    EXPECT_EQ(script.getINT("wait"), 3);

    machine.setREF("wait", nullptr);
    EXPECT_EQ(machine.getINT("wait"), 0) << "unbound, it reads its own value again";
    machine.getINT("wait") = 40;
    EXPECT_EQ(script.getINT("wait"), 3) << "an unbound variable keeps its own value";
}

TEST_F(ParamListTest, LinkToAVariableThatIsGoneFallsBackToOwnValue)
{
    script.addBOOL("bDone");
    machine.addBOOL("bDone");
    machine.setREF("bDone", script.getVOID("bDone"));
    script.CLEAR();
    EXPECT_FALSE(script.check("bDone"));
    machine.getBOOL("bDone") = true;  // must not reach the cleared variable
    EXPECT_TRUE(machine.getBOOL("bDone"));
}

TEST_F(ParamListTest, BindingToAnUnknownAddressOrToItselfIsIgnored)
{
    int32_t stray = 5;
    machine.addINT("wait") = 1;
    machine.setREF("wait", &stray);
    machine.setREF("wait", machine.getVOID("wait"));
    EXPECT_EQ(machine.getINT("wait"), 1);
    EXPECT_TRUE(machine.IsLocal("wait"));
}

// A second add of a name is no promise of the engine's: refused, recorded, and nothing in the list or
// beside it changes.
TEST_F(ParamListTest, AddingANameTheListHoldsIsRefusedAndChangesNothing)
{
    script.addINT("a") = 1;
    script.addINT("b") = 2;
    script.addINT("a") = 3;
    EXPECT_FALSE(script.addNODE("b").Valid()) << "whatever the type";
    pARRAY array = world.newArray();
    world.pushInt(array, 4);
    world.pushInt(array, 5);
    EXPECT_EQ(script.getINT("a"), 1);
    EXPECT_EQ(script.getINT("b"), 2);
    EXPECT_EQ(array.getSIZE(), 2);
    EXPECT_EQ(array.getINT(1), 5);
    const std::string list = "params " + std::to_string(script.id());
    EXPECT_EQ(world.unexpected, (std::vector<std::string>{list + ".addINT(\"a\"): held already",
                                                         list + ".addNODE(\"b\"): held already"}));
}

TEST_F(ParamListTest, ClearingEmptiesTheListAndIsJournaled)
{
    world.journal.setEnabled(true);
    script.addINT("a") = 1;
    script.addGROUP("g");
    const int32_t a = world.findVariable(script.id(), "a");
    ASSERT_NE(world.variable(a), nullptr);
    script.CLEAR();
    EXPECT_FALSE(script.check("a"));
    EXPECT_FALSE(script.check("g"));
    EXPECT_EQ(world.variable(a), nullptr) << "its variables are gone, not just unnamed";
    script.addINT("a") = 2;
    EXPECT_EQ(script.getINT("a"), 2) << "a cleared name can be added again";
    EXPECT_EQ(world.journal.entries(), std::vector<std::string>{"params " + std::to_string(script.id()) + ".CLEAR()"});
    EXPECT_EQ(world.unexpected, std::vector<std::string>{});
}

// Reads outside an array, or of an element as another type than it holds, are refused and journaled;
// the last element and the first are read.
TEST_F(ParamListTest, ReadsOutsideAnArrayAreRefused)
{
    world.journal.setEnabled(true);
    ASSERT_EQ(world.addNode(0, 0, 10), 0) << "a node that no refused read may name";
    pARRAY array = world.newArray();
    world.pushInt(array, 4);
    world.pushInt(array, 5);
    EXPECT_EQ(array.getINT(0), 4);
    EXPECT_EQ(array.getINT(1), 5);
    EXPECT_EQ(world.unexpected, std::vector<std::string>{});
    EXPECT_EQ(array.getINT(2), 0);
    EXPECT_FALSE(array.getNODE(-1).Valid());
    EXPECT_FALSE(array.getGROUP(1).Valid());
    EXPECT_FALSE(array.getNODE(0).Valid());
    const std::string name = "array " + std::to_string(array.id());
    EXPECT_EQ(world.unexpected, (std::vector<std::string>{name + ".getINT(2): outside its 2 elements",
                                                         name + ".getNODE(-1): outside its 2 elements",
                                                         name + ".getGROUP(1): read as GROUP, holds INT",
                                                         name + ".getNODE(0): read as NODE, holds INT"}));
    EXPECT_EQ(world.journal.count("unexpected: " + name), 4u);
}

TEST_F(ParamListTest, TemporaryListsAndHandlesWithoutAWorldAreHarmless)
{
    pParamList temporary;
    temporary.CreateOBJ_PL();
    temporary.addINT("R") = 500;
    EXPECT_TRUE(temporary.Valid());
    temporary.DeleteOBJ_PL();
    EXPECT_FALSE(temporary.Valid());
    EXPECT_EQ(temporary.getINT("R"), 0);
    EXPECT_FALSE(pParamList(12345).check("R"));
}

// A link to a variable of another type is not followed, and links that go round end after a while
// instead of hanging the read.
TEST_F(ParamListTest, LinksThatCrossTypesOrGoRoundEndWhereTheyStand)
{
    script.addBOOL("flag") = true;
    machine.addINT("wait") = 4;
    machine.setREF("wait", script.getVOID("flag"));
    EXPECT_FALSE(machine.IsLocal("wait"));
    EXPECT_EQ(machine.getINT("wait"), 4) << "a number is not read through a flag";
    EXPECT_TRUE(script.getBOOL("flag"));

    pParamList third = world.newList();
    script.addINT("loop") = 1;
    third.addINT("loop") = 2;
    script.setREF("loop", third.getVOID("loop"));
    third.setREF("loop", script.getVOID("loop"));
    const int32_t read = script.getINT("loop");
    EXPECT_TRUE(read == 1 || read == 2) << read;
    EXPECT_EQ(world.unexpected, std::vector<std::string>{});
}

// A chain of up to 16 live links is followed to its end; a longer one is taken for a loop and read
// where the 16th link leads.
TEST_F(ParamListTest, SixteenLinksAreFollowedAndNoMore)
{
    std::vector<pParamList> lists;
    for (int32_t i = 0; i <= 17; ++i) {
        lists.push_back(world.newList());
        lists.back().addINT("v") = i;
    }
    for (std::size_t i = 0; i + 1 < lists.size(); ++i)
        if (i != 16)
            lists[i].setREF("v", lists[i + 1].getVOID("v"));
    EXPECT_EQ(lists[0].getINT("v"), 16) << "16 links, the last variable reached";
    lists[16].setREF("v", lists[17].getVOID("v"));
    EXPECT_EQ(lists[0].getINT("v"), 16) << "17 links: read where the 16th leads";
    EXPECT_EQ(lists[1].getINT("v"), 17);
}

// The world's own add of a name a list holds (the engine's callers never make one; a plug-in's second
// add is refused above) starts the variable afresh in its place: 0 for a number, no object, no flag.
TEST_F(ParamListTest, TheWorldsSecondAddOfANameStartsItAfresh)
{
    script.addINT("n") = 5;
    script.addBOOL("b") = true;
    const int32_t n = world.findVariable(script.id(), "n");
    EXPECT_EQ(world.addVariable(script.id(), "n", sim::VarType::Int), n);
    EXPECT_EQ(script.getINT("n"), 0);
    const int32_t b = world.addVariable(script.id(), "b", sim::VarType::Bool);
    EXPECT_FALSE(script.getBOOL("b"));
    EXPECT_EQ(world.variable(b)->number, -1) << "a flag holds no object";
    world.addVariable(script.id(), "n", sim::VarType::Group);
    EXPECT_FALSE(script.getGROUP("n").Valid());
}

// A list that is gone holds no variable and takes none; adding to it is no second add of a name.
TEST_F(ParamListTest, AListThatIsGoneHoldsAndTakesNothing)
{
    pParamList gone;
    gone.CreateOBJ_PL();
    gone.DeleteOBJ_PL();
    gone.addINT("R") = 5;
    gone.addBOOL("B") = true;
    EXPECT_FALSE(gone.check("R") || gone.check("B"));
    EXPECT_EQ(gone.getINT("R"), 0);
    EXPECT_FALSE(gone.getBOOL("B"));
    EXPECT_FALSE(gone.addGROUP("G").Valid());
    EXPECT_EQ(gone.getVOID("R"), nullptr);
    gone.setREF("R", script.getVOID("x"));
    EXPECT_EQ(world.unexpected, std::vector<std::string>{});
}

}  // namespace
