// Ability and weapon commands through their declared names.
#include <string>
#include <vector>

#include "tests/warloom/plugin_fixture.h"

namespace {

// Starts each test with an ability named Heal and a squad named Casters in which only the first
// member carries it. The cases below count three members in all.
class AbilitiesTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        heal = world.addAbility("Heal");
        casters = squad("Casters", 0, 3);
        // Giving Heal to one member only means detect and add answer differently: 1 for detect, 2
        // for add.
        world.unit(members(casters)[0])->abilities.insert(heal);
        // Setup's own engine calls are wiped, so journal matches in the tests see only the calls
        // under test.
        world.journal.clear();
    }
    // Adds each member's count of heal, giving how many of the squad carry it now.
    int32_t carriers() const
    {
        int32_t count = 0;
        for (int32_t gid : members(casters))
            count += static_cast<int32_t>(world.unit(gid)->abilities.count(heal));
        return count;
    }
    int32_t heal = -1;
    int32_t casters = -1;
};

// The rows run in order on shared state, so each row starts from the previous row's carriersAfter.
// Each result counts the units for which the engine answered true. The first detect finds the one
// carrier. Add then answers 2, for the two members that lacked Heal, which leaves 3 carriers. A
// delete by handle answers 3 and leaves 0. After a re-add, a delete by name answers 3. Repeating
// that delete answers 0, since no member carries Heal any more.
TEST_F(AbilitiesTest, PerUnitCommandsCountTheEnginesTrueAnswers)
{
    struct Case {
        const char* function;
        bool byName;
        int32_t result;
        int32_t carriersAfter;
    };
    const std::vector<Case> cases = {
        {"ABIL_DetectCarryAbility", false, 1, 1},  {"ABIL_AddCarryAbility", false, 2, 3},
        {"ABIL_DetectCarryAbility", false, 3, 3},  {"ABIL_DelCarryAbility_ptr", false, 3, 0},
        {"ABIL_AddCarryAbility", false, 3, 3},     {"ABIL_DelCarryAbility_str", true, 3, 0},
        {"ABIL_DelCarryAbility_str", true, 0, 0},
    };
    for (const Case& c : cases) {
        Args args(world);
        // Rows marked byName pass the ability as its name text. The other rows pass the handle.
        if (c.byName)
            args.text("Ability", "Heal");
        else
            args.ability("Ability", heal);
        args.group("Group", casters);
        EXPECT_EQ(call(c.function, args), c.result) << c.function;
        EXPECT_EQ(carriers(), c.carriersAfter) << c.function;
    }
}

// The expected journal lists units[2], then units[1], then units[0]. units[0] already carries Heal
// and is still asked.
TEST_F(AbilitiesTest, PerUnitCommandsAskFromTheLastUnitDownAndRefuseInvalidHandles)
{
    Args args(world);
    args.ability("Ability", heal).group("Group", casters);
    call("ABIL_AddCarryAbility", args);
    const auto& units = members(casters);
    EXPECT_EQ(world.journal.matching("AddCarryAbility("),
              (std::vector<std::string>{"AddCarryAbility(" + std::to_string(units[2]) + ", ability 0)",
                                        "AddCarryAbility(" + std::to_string(units[1]) + ", ability 0)",
                                        "AddCarryAbility(" + std::to_string(units[0]) + ", ability 0)"}));

    // Ability 99 was never added to the world.
    Args unknownAbility(world);
    unknownAbility.ability("Ability", 99).group("Group", casters);
    Args emptyName(world);
    // An empty name is only tried on the delete by name, the one command that takes a name.
    emptyName.text("Ability", "").group("Group", casters);
    Args invalidGroup(world);
    invalidGroup.ability("Ability", heal).group("Group", -1);
    // Clearing here makes the zero count below cover only the invalid calls.
    world.journal.clear();
    for (const char* function : {"ABIL_AddCarryAbility", "ABIL_DelCarryAbility_ptr", "ABIL_DetectCarryAbility"}) {
        EXPECT_EQ(call(function, unknownAbility), 0) << function;
        EXPECT_EQ(call(function, invalidGroup), 0) << function;
    }
    EXPECT_EQ(call("ABIL_DelCarryAbility_str", emptyName), 0);
    // None of the invalid calls reached the engine: no CarryAbility call of any kind was
    // journaled.
    EXPECT_EQ(world.journal.count("CarryAbility("), 0u);
    // The three carriers come from the add at the top of the test, untouched by the refused calls.
    EXPECT_EQ(carriers(), 3);
}

// The by-name Get writes the state into its State parameter. The by-handle _ref query returns the
// state as its result instead.
TEST_F(AbilitiesTest, StatesAreSetReadAndHandedBack)
{
    Args set(world);
    set.group("Group", casters).text("AblName", "Heal").integer("State", 4);
    EXPECT_EQ(call("ABIL_SetAbilityState", set), 1);

    Args get(world);
    // State starts at -1, so the 4 read back can only have come from the call.
    get.group("Group", casters).text("AblName", "Heal").integer("State", -1);
    EXPECT_EQ(call("ABIL_GetAbilityState", get), 1);
    EXPECT_EQ(get->getINT("State"), 4);

    Args byHandle(world);
    byHandle.group("Group", casters).ability("Ability", heal).integer("State", 0);
    EXPECT_EQ(call("ABIL_GetAbilityState_ref", byHandle), 4);
    EXPECT_EQ(byHandle->getINT("State"), 0) << "the by-handle query writes nothing back";
    world.journal.clear();
    // Tries an invalid group with a valid ability, then a valid group with an invalid ability.
    // Both answer 0.
    for (const auto& [group, ability] : std::vector<std::pair<int32_t, int32_t>>{{-1, heal}, {casters, -1}}) {
        Args nothing(world);
        nothing.group("Group", group).ability("Ability", ability).integer("State", 0);
        EXPECT_EQ(call("ABIL_GetAbilityState_ref", nothing), 0) << group << " " << ability;
    }
    EXPECT_FALSE(world.journal.contains("GetAbilityState")) << "nothing asked for a group or ability not there";

    Args unnamed(world);
    // With an empty name the query answers 0 and leaves State at its preset -1.
    unnamed.group("Group", casters).text("AblName", "").integer("State", -1);
    EXPECT_EQ(call("ABIL_GetAbilityState", unnamed), 0);
    EXPECT_EQ(unnamed->getINT("State"), -1);

    Args setOnNothing(world);
    setOnNothing.group("Group", -1).text("AblName", "Heal").integer("State", 9);
    world.journal.clear();
    // Set answers 1 even when the group is invalid, yet the engine is never asked to set anything.
    EXPECT_EQ(call("ABIL_SetAbilityState", setOnNothing), 1) << "1 although the group is invalid";
    EXPECT_FALSE(world.journal.contains("SetAbilityState"));
}

TEST_F(AbilitiesTest, TheProcessedAbilitysOwnerAndActivator)
{
    // The owner's nation is read back as 6, the second value it was added with.
    const int32_t owner = world.addUnit({5, 6, 0, 0});
    const int32_t activator = members(casters)[1];
    world.setProcessedAbility(owner, activator);

    Args nation(world);
    nation.integer("Nation", -1);
    EXPECT_EQ(call("ABIL_GetOwnerNation", nation), 1);
    EXPECT_EQ(nation->getINT("Nation"), 6);

    // The activator is member 1 of Casters, so Casters passes the check and a squad without it
    // fails.
    Args holder = Args(world).group("Group", casters);
    Args stranger = Args(world).group("Group", squad("Strangers", 0, 1));
    EXPECT_EQ(call("ABIL_CheckActivatorObject", holder), 1);
    EXPECT_EQ(call("ABIL_CheckActivatorObject", stranger), 0);
}

// Without Target and Node, the engine receives an invalid group and 0, 0. With them, it receives
// Target's name and the node's 300, 400.
TEST_F(AbilitiesTest, TryExecuteUsesAnEmptyTargetAndTheOriginWithoutTheOptionalParameters)
{
    Args bare(world);
    bare.ability("Ability", heal).group("Caster", casters);
    EXPECT_EQ(call("ABIL_TryExecute", bare), 1);
    EXPECT_TRUE(world.journal.contains("AbilityExecute(ability 0, Casters, invalid group, 0, 0)"));

    const int32_t target = squad("Target", 1, 1);
    Args full(world);
    full.ability("Ability", heal).group("Caster", casters).group("Target", target);
    full.node("Node", world.addNode(300, 400, 10));
    EXPECT_EQ(call("ABIL_TryExecute", full), 1);
    EXPECT_TRUE(world.journal.contains("AbilityExecute(ability 0, Casters, Target, 300, 400)"));

    Args notCarried(world);
    // Fly is not carried by the caster, so execution answers 0. abilityUses stays at the two uses
    // from the successful calls above.
    notCarried.ability("Ability", world.addAbility("Fly")).group("Caster", casters);
    EXPECT_EQ(call("ABIL_TryExecute", notCarried), 0);
    EXPECT_EQ(world.abilityUses.size(), 2u);
}

TEST_F(AbilitiesTest, TryExecuteAsksTheEngineNothingForAnInvalidAbilityOrCaster)
{
    Args unknownAbility(world);
    unknownAbility.ability("Ability", 99).group("Caster", casters);
    Args noCaster(world);
    noCaster.ability("Ability", heal).group("Caster", -1);
    // Clearing first makes the check below cover only these two calls.
    world.journal.clear();
    EXPECT_EQ(call("ABIL_TryExecute", unknownAbility), 0);
    EXPECT_EQ(call("ABIL_TryExecute", noCaster), 0);
    EXPECT_FALSE(world.journal.contains("AbilityExecute"));
}

// hero starts inside gateA. gateA is the processed ability's owner and hero its activator. The
// group GateB names the second gate as a destination.
class TeleportTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        gateA = world.addUnit({50, 0, 0, 0});
        gateB = world.addUnit({50, 0, 2000, 0});
        hero = world.addUnit({3, 0, 0, 0, 300, true, 2});
        world.addGroup("GateB", {gateB});
        world.putInside(hero, gateA);
        world.setProcessedAbility(gateA, hero);
    }
    int32_t gateA = -1, gateB = -1, hero = -1;
};

TEST_F(TeleportTest, TheHeroGoesThroughInTwoHalves)
{
    // Without gDestGate the first half refuses, and hero stays in gateA.
    Args noDestination(world);
    EXPECT_EQ(call("ABIL_Process_Teleport", noDestination), 0);
    EXPECT_EQ(world.unit(hero)->container, gateA);

    Args toB = Args(world).group("gDestGate", world.groupByName("GateB"));
    world.journal.clear();
    // The first half hides hero and moves it from gateA into gateB.
    EXPECT_EQ(call("ABIL_Process_Teleport", toB), 1);
    EXPECT_TRUE(world.unit(hero)->hidden);
    EXPECT_EQ(world.unit(hero)->container, gateB);
    const std::string walker = "unit " + std::to_string(hero) + ".";
    EXPECT_EQ(world.journal.matching("Container("),
              (std::vector<std::string>{walker + "RemoveFromContainer()",
                                        walker + "InsertToContainer(unit " + std::to_string(gateB) + ")"}))
        << "taken out of the first gate before it enters the second";

    // With gateB as the owner, the same command performs the second half. It takes hero out,
    // visible again, and leaves it in no container (-1).
    world.setProcessedAbility(gateB, hero);
    EXPECT_EQ(call("ABIL_Process_Teleport", nullptr), 1) << "the second half needs no list";
    EXPECT_FALSE(world.unit(hero)->hidden);
    EXPECT_EQ(world.unit(hero)->container, -1);
    world.journal.clear();
    EXPECT_EQ(call("ABIL_Process_Teleport", nullptr), 0) << "the gate is empty now";
    EXPECT_FALSE(world.journal.contains("GetInsideUnits")) << "an empty gate has no first unit to read";
}

TEST_F(TeleportTest, OnlyAStandingVisibleHeroStartsTheFirstHalf)
{
    // A destination group with no unit in it yields 0, and hero is left as it was.
    Args toNowhere = Args(world).group("gDestGate", world.addGroup("NoGate"));
    EXPECT_EQ(call("ABIL_Process_Teleport", toNowhere), 0) << "a destination without a gate";
    EXPECT_FALSE(world.unit(hero)->hidden);
    EXPECT_EQ(world.unit(hero)->container, gateA);

    Args toB = Args(world).group("gDestGate", world.groupByName("GateB"));
    // A hero with a pending move order is refused. So is a unit whose hero flag is cleared.
    world.unit(hero)->orders.push_back({sim::kOrderMove, 5, 5, -1});
    EXPECT_EQ(call("ABIL_Process_Teleport", toB), 0);
    world.unit(hero)->orders.clear();
    world.unit(hero)->hero = false;
    EXPECT_EQ(call("ABIL_Process_Teleport", toB), 0);
    EXPECT_EQ(world.unit(hero)->container, gateA);
}

TEST_F(TeleportTest, ClickSendsTheActivatorIntoTheGate)
{
    // Click starts with hero outside the gate. The expected result is a first order targeting
    // gateA.
    world.takeOut(hero);
    EXPECT_EQ(call("ABIL_Click_Teleport", nullptr), 1);
    EXPECT_EQ(world.unit(hero)->orders.at(0).target, gateA);
    world.journal.clear();
    // An invalid owner or an invalid activator each yield 0. Neither reaches GoToContainer.
    for (const auto& [owner, activator] : std::vector<std::pair<int32_t, int32_t>>{{-1, hero}, {gateA, -1}}) {
        world.setProcessedAbility(owner, activator);
        EXPECT_EQ(call("ABIL_Click_Teleport", nullptr), 0) << owner << " " << activator;
    }
    EXPECT_FALSE(world.journal.contains("GoToContainer")) << "no gate or no walker: nobody moves";
}

TEST_F(AbilitiesTest, WeaponsFireBetweenTheNodesFromTheGivenUnits)
{
    const int32_t arrow = world.addWeaponMod("Arrow");
    const int32_t from = world.addNode(10, 20, 5);
    const int32_t to = world.addNode(30, 40, 5);
    const int32_t target = squad("Target", 1, 2);
    Args plain(world);
    plain.weapon("WeaponMod", arrow).node("SrcNode", from).node("DstNode", to);
    // CreateNew ignores these groups: its journal line carries -1 for both units.
    plain.group("SrcGrp", casters).group("DstGrp", target);  // not parameters of the plain command
    Args bare(world);
    bare.weapon("WeaponMod", arrow).node("SrcNode", from).node("DstNode", to);
    Args withUnits(world);
    withUnits.weapon("WeaponMod", arrow).node("SrcNode", from).node("DstNode", to);
    withUnits.group("SrcGrp", casters).group("DstGrp", target);
    Args invalidWeapon(world);
    invalidWeapon.weapon("WeaponMod", 77).node("SrcNode", from).node("DstNode", to);

    // CreateNew_ID passes the first member of each group when given, else -1. An unknown weapon 77
    // is still passed through and answered with 1.
    EXPECT_EQ(call("WEAPON_CreateNew", plain), 1);
    EXPECT_EQ(call("WEAPON_CreateNew_ID", bare), 1);
    EXPECT_EQ(call("WEAPON_CreateNew_ID", withUnits), 1);
    EXPECT_EQ(call("WEAPON_CreateNew", invalidWeapon), 1) << "1 once the three parameters are present";
    // This is the tail expected when the groups are given: first caster, source node x and y,
    // first target, destination node x and y.
    const std::string gids =
        std::to_string(members(casters)[0]) + ", 10, 20, " + std::to_string(members(target)[0]) + ", 30, 40)";
    EXPECT_EQ(world.journal.matching("CreateNewActiveWeaponMod"),
              (std::vector<std::string>{"CreateNewActiveWeaponMod(weapon 0, -1, 10, 20, -1, 30, 40)",
                                        "CreateNewActiveWeaponMod(weapon 0, -1, 10, 20, -1, 30, 40)",
                                        "CreateNewActiveWeaponMod(weapon 0, " + gids,
                                        "CreateNewActiveWeaponMod(weapon 77, -1, 10, 20, -1, 30, 40)"}));
}

}  // namespace
