// The plug-in's entry: its interface object, its table of virtual operations and its declarations.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/warloom/expected_declarations.h"
#include "tests/warloom/plugin_fixture.h"

namespace {

// Renders each declared function as its name followed by " param:type" for each parameter, so a
// whole declaration list compares line by line with `expected::kDeclarations`; the name ends at
// the first space, which the export test below relies on.
std::vector<std::string> declaredAsText(const std::vector<sim::DeclaredFunction>& declared)
{
    std::vector<std::string> lines;
    for (const sim::DeclaredFunction& function : declared) {
        std::string line = function.name;
        for (const sim::DeclaredParam& param : function.params)
            line += " " + param.name + ":" + param.type;
        lines.push_back(line);
    }
    return lines;
}

// SetUp has already declared once, so these are the second and third declarations; the list must
// still hold each expected function once, in the expected order.
TEST_F(PluginTest, DeclaringTwiceLeavesExactlyTheDeclaredFunctionsOnceInOrder)
{
    // SetUp empties the journal after its own declaration, so the count of two below counts only
    // these two calls: each one empties the engine's list before filling it.
    plugin().declare(world, true);
    plugin().declare(world);
    // Copied into a vector so gtest can compare it with the rendered list and print the
    // difference.
    const std::vector<std::string> expected(std::begin(expected::kDeclarations), std::end(expected::kDeclarations));
    EXPECT_EQ(declaredAsText(world.declarations()), expected);
    EXPECT_EQ(world.journal.count("dllfnClearList()"), 2u);
}

// The loader's reason must outlive its construction: a host shows it to say why nothing runs.
TEST(PluginLoading, ALibraryThatCannotBeLoadedSaysWhy)
{
    // The path names no existing file, so loading fails and the object must keep a non-empty
    // reason.
    const sim::Plugin missing("no-such-folder/no-such-plugin.library");
    EXPECT_FALSE(missing.loaded());
    EXPECT_NE(missing.error(), "");
}

TEST_F(PluginTest, GetInterfaceAlwaysHandsOutTheSameObject)
{
    // Asked twice, the plug-in must return the same pointer, and that object must be a
    // `GameInterface`.
    BaseClass* first = plugin().interfaceObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(plugin().interfaceObject(), first);
    EXPECT_NE(dynamic_cast<GameInterface*>(first), nullptr);
}

TEST_F(PluginTest, DeclaringNotificationsRunThroughTheEnginesBaseClasses)
{
    // Both notifications are called through `GameExtension`, the engine's type, so they reach the
    // plug-in's overrides only by virtual dispatch.
    BaseClass* object = plugin().interfaceObject();
    auto* extension = dynamic_cast<GameExtension*>(object);
    ASSERT_NE(extension, nullptr);
    for (const auto& notify : std::vector<std::function<void()>>{[&] { extension->OnRegisterScriptFunctions(); },
                                                                  [&] { extension->OnRefreshScriptFunctions(); }}) {
        // Declarations and journal are emptied before each notification, so each one must rebuild
        // the full list of 81 by itself.
        world.declarations().clear();
        world.journal.clear();
        notify();
        EXPECT_EQ(world.declarations().size(), 81u);
        EXPECT_EQ(world.journal.entries().front(), "dllfnClearList()");
        // The engine's base versions journal their own names, so an entry ending in
        // "ScriptFunctions()" would mean the base version ran instead of the plug-in's.
        EXPECT_FALSE(world.journal.contains("ScriptFunctions()")) << "the engine's own notification ran";
    }
}

// Every other virtual operation, called through the engine's classes, must reach the engine's own.
TEST_F(PluginTest, EveryOtherVirtualOperationIsTheEnginesOwn)
{
    // Every operation below is called through a `BaseClass&` or `GameExtension&` reference, or
    // through the `GameInterface` pointer for its own members, so each call goes through the
    // virtual table as the engine's would.
    auto* game = dynamic_cast<GameInterface*>(plugin().interfaceObject());
    ASSERT_NE(game, nullptr);
    GameExtension& e = *game;
    BaseClass& b = *game;
    // Default-constructed handles and plain locals fill parameters taken by reference; only the
    // call's journal entry is checked, not what it does with them.
    pUnit unit;
    pGroup group;
    bool flag = false;
    int32_t number = 0;
    // Each name is the exact journal text the engine's base implementation writes; three of them
    // carry the "GameInterface::" prefix because that is how their entries read.
    const std::vector<std::pair<std::string, std::function<void()>>> operations = {
        {"reset_class", [&] { b.reset_class(nullptr); }},
        {"GetClassName", [&] { b.GetClassName(); }},
        {"GetAmountOfElements", [&] { b.GetAmountOfElements(); }},
        {"GetElementID", [&] { b.GetElementID(0); }},
        {"GetElementClass", [&] { b.GetElementClass(0); }},
        {"GetElementPtr", [&] { b.GetElementPtr(0, nullptr); }},
        {"DelElement", [&] { b.DelElement(0); }},
        {"ExpandWith", [&] { b.ExpandWith("", nullptr); }},
        {"CheckIfElementInvisible", [&] { b.CheckIfElementInvisible(0, nullptr); }},
        {"OnChangeMember", [&] { b.OnChangeMember(nullptr, nullptr, ""); }},
        {"GetClassStorage", [&] { b.GetClassStorage(); }},
        {"ProcessingGame", [&] { e.ProcessingGame(); }},
        {"OnGameStart", [&] { e.OnGameStart(); }},
        {"OnGameEnd", [&] { e.OnGameEnd(); }},
        {"OnVictory", [&] { e.OnVictory(0); }},
        {"OnDefeat", [&] { e.OnDefeat(0); }},
        {"OnManualExit", [&] { e.OnManualExit(0); }},
        {"OnClassRegistration", [&] { e.OnClassRegistration(); }},
        {"OnClassUnRegister", [&] { e.OnClassUnRegister(); }},
        {"BeforeLoadMD", [&] { e.BeforeLoadMD(); }},
        {"BeforeLoadNations", [&] { e.BeforeLoadNations(); }},
        {"GameInterface::OnUnloading", [&] { e.OnUnloading(); }},
        {"OnReloading", [&] { e.OnReloading(); }},
        {"OnEditorEnd", [&] { e.OnEditorEnd(); }},
        {"OnMapSaving", [&] { e.OnMapSaving(); }},
        {"OnMapLoading", [&] { e.OnMapLoading(); }},
        {"OnGameSaving", [&] { e.OnGameSaving(); }},
        {"OnGameLoading", [&] { e.OnGameLoading(); }},
        {"OnCheatEntering", [&] { e.OnCheatEntering(""); }},
        {"OnCheatReceived", [&] { e.OnCheatReceived(0, ""); }},
        {"OnMouseHandling", [&] { e.OnMouseHandling(0, 0, flag, flag); }},
        {"OnEndGameMessage", [&] { e.OnEndGameMessage(0, false); }},
        {"OnMapUnLoading", [&] { e.OnMapUnLoading(); }},
        {"CheckActivityOfEditor", [&] { e.CheckActivityOfEditor(); }},
        {"ClearActivityOfEditor", [&] { e.ClearActivityOfEditor(); }},
        {"DrawEditorInterface", [&] { e.DrawEditorInterface(); }},
        {"GetEditorAttributes", [&] { e.GetEditorAttributes(); }},
        {"CheckIfMouseOverEditorInterface", [&] { e.CheckIfMouseOverEditorInterface(0, 0); }},
        {"OnMouseWheel", [&] { e.OnMouseWheel(0); }},
        {"ActivateEditor", [&] { e.ActivateEditor(); }},
        {"OnShowInGameDialog", [&] { e.OnShowInGameDialog(0); }},
        {"OnDrawOnMapAfterLandscape", [&] { e.OnDrawOnMapAfterLandscape(); }},
        {"OnDrawOnMapAfterUnits", [&] { e.OnDrawOnMapAfterUnits(); }},
        {"OnDrawOnMapBeforeWater", [&] { e.OnDrawOnMapBeforeWater(); }},
        {"OnDrawOnMapAfterWater", [&] { e.OnDrawOnMapAfterWater(); }},
        {"OnDrawOnMapAfterTransparentEffects", [&] { e.OnDrawOnMapAfterTransparentEffects(); }},
        {"OnDrawOnMapAfterFogOfWar", [&] { e.OnDrawOnMapAfterFogOfWar(); }},
        {"GameInterface::OnDrawOnMapOverAll", [&] { e.OnDrawOnMapOverAll(); }},
        {"OnDrawOnMiniMap", [&] { e.OnDrawOnMiniMap(0, 0, 0); }},
        {"OnSetupCamera", [&] { e.OnSetupCamera(); }},
        {"OnUnitBirth", [&] { e.OnUnitBirth(unit); }},
        {"OnUnitDie", [&] { e.OnUnitDie(unit, unit); }},
        {"OnUnitDamage", [&] { e.OnUnitDamage(unit, unit, number); }},
        {"OnUnitCapture", [&] { e.OnUnitCapture(unit, unit); }},
        {"OnUnitPanic", [&] { e.OnUnitPanic(unit); }},
        {"OnAttemptToAttack", [&] { e.OnAttemptToAttack(unit, unit); }},
        {"OnAttemptToMove", [&] { e.OnAttemptToMove(unit, 0, 0); }},
        {"OnAttemptToTakeResource", [&] { e.OnAttemptToTakeResource(unit, 0); }},
        {"OnCheckingBuildPossibility", [&] { e.OnCheckingBuildPossibility(0, 0, 0, 0); }},
        {"OnUnitWasProduced", [&] { e.OnUnitWasProduced(unit, unit); }},
        {"OnBrigadeCreated", [&] { e.OnBrigadeCreated(group); }},
        {"OnBrigadeFreedManually", [&] { e.OnBrigadeFreedManually(group); }},
        {"OnBrigadeKilled", [&] { e.OnBrigadeKilled(group, 0); }},
        {"OnSavePiece", [&] { e.OnSavePiece(""); }},
        {"OnLoadPiece", [&] { e.OnLoadPiece(""); }},
        {"OnPreviewPiece", [&] { e.OnPreviewPiece(""); }},
        {"OnUnknownCommandInMD_File", [&] { e.OnUnknownCommandInMD_File(""); }},
        {"OnUnknownCommandInNDS_File", [&] { e.OnUnknownCommandInNDS_File(""); }},
        {"OnUnknownCommandInRDS_File", [&] { e.OnUnknownCommandInRDS_File(""); }},
        {"ProcessScript", [&] { game->ProcessScript(); }},
        {"Save", [&] { game->Save(""); }},
        {"Load", [&] { game->Load(""); }},
        {"ExposeMyInterfaces", [&] { game->ExposeMyInterfaces(); }},
    };
    // The journal is emptied per operation, so each call must leave exactly one entry, its own
    // name followed by "()"; any plug-in work or extra engine call adds an entry and fails the
    // check.
    for (const auto& [name, operation] : operations) {
        world.journal.clear();
        operation();
        EXPECT_EQ(world.journal.entries(), std::vector<std::string>{name + "()"}) << name;
    }
}

// A call is checked before anything is read from it: every machine refuses one without a message.
TEST_F(PluginTest, EveryMachineRefusesACallWithoutAMessage)
{
    // A real group named "Anyone" lets `setOBJ` succeed, so a refusal can only come from the
    // missing message.
    world.addGroup("Anyone", {world.addUnit({1, 0, 0, 0})});
    // `machineKinds` pairs each smart-object kind with the exported function that runs it.
    for (const auto& [kind, function] : sim::machineKinds()) {
        // The function is looked up by name and called directly with the engine's calling
        // signature; a null here means the name is not exported.
        const auto machine = reinterpret_cast<sim::StateMachineFunction>(plugin().symbol(function));
        ASSERT_NE(machine, nullptr) << function;
        pSMARTOBJECT so(world.createSmartObject(kind));
        so.setOBJ("Anyone");
        _str state("ST_IDLE");
        // A default-constructed `pMSG` is the message-less call; every machine must return 0 for
        // it while the state is "ST_IDLE".
        pMSG none;
        EXPECT_EQ(machine(so, state, none), 0) << function;
    }
}

TEST_F(PluginTest, EveryDeclaredNameStateMachineAndLocalBinderIsExported)
{
    // Every import the plug-in needs from the engine must resolve in the simulated world.
    EXPECT_EQ(plugin().unresolved(), std::vector<std::string>{});
    std::vector<std::string> exported;
    // The exported name is the first word of each expected declaration line.
    for (const char* line : expected::kDeclarations)
        exported.push_back(std::string(line).substr(0, std::string(line).find(' ')));
    // These functions must be exported but never declared to scripts; the loop below checks that
    // the engine's declaration list names none of them.
    const std::vector<std::string> undeclared = {
        "FSM_AttackZone_00",   "FSM_CloudDialog",     "FSM_GuardZone_00",    "FSM_AmbushZone_00",
        "FSM_AmbushZone_01",   "FSM_PatrolZone_00",   "FSM_ProduseUnits_00", "FSM_ProduseUnits_01",
        "FSM_ProduseUnits_02", "FSM_SABOTEUR",        "ACF_GuardZone00_local", "AFC_ProduseUnits_02_local"};
    exported.insert(exported.end(), undeclared.begin(), undeclared.end());
    for (const std::string& name : exported)
        EXPECT_NE(plugin().symbol(name), nullptr) << name;
    for (const sim::DeclaredFunction& declared : world.declarations())
        EXPECT_EQ(std::count(undeclared.begin(), undeclared.end(), declared.name), 0) << declared.name;
    // `world.call` returns -1 for a name the plug-in does not export, so an unknown script
    // function cannot reach the plug-in.
    EXPECT_EQ(call("NO_SUCH_FUNCTION", nullptr), -1);
}

}  // namespace
