// The journal as tools and tests read it: each question a plug-in asks the engine's services is one entry
// naming the operation and its arguments, and each of the extension interface's own operations notes its
// name when it is called instead of a plug-in's override.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "engine_sim/world.h"

namespace {

// Turns an id the world hands out at run time into the decimal text the journal prints, so
// expected entries need no fixed numbers. For example, id(12) gives "12".
std::string id(int32_t value)
{
    return std::to_string(value);
}

// Each service call in the table runs alone against a cleared journal and must leave exactly one
// entry. The expected texts show the wording rules. Groups and smart objects appear by name.
// Abilities, cameras, dialog lines and arrays appear as a kind word plus an id. Units and areas
// appear as bare ids, strings in quotes, and booleans as true or false.
TEST(ServiceJournalTest, EachQueryIsOneEntryWithItsArguments)
{
    sim::World world;
    // The ability is registered as "Heal" so both overloads of GetAbilityState can be checked
    // against the same ability: one takes a name and prints it quoted, the other takes a handle
    // and prints "ability" and its id.
    const int32_t healId = world.addAbility("Heal");
    pABILITY heal(healId);
    // Only the healer's id shows up in the entries, printed bare, as in "DetectCarryAbility(<id>,
    // ability <id>)".
    const int32_t healer = world.addUnit({1, 1, 100, 200});
    // Group arguments are journaled by their name, so this group appears as "Casters" in every
    // entry that takes it.
    pGroup casters(world.addGroup("Casters", {healer}));
    pCAMERA camera(world.addCamera("Intro"));
    // The dialog line is built from the casters' id, a sound file name and 2, but its entries
    // print only "line" and the line's own id.
    pSTR_DIALOG line(world.addDialogLine({casters.id(), "hello.ogg", 2}));
    // The kind's handler returns 1 for every message. The object created from it is renamed
    // "Herald" before its handle is taken, so GetMsgSenderNation prints that name.
    world.bindKind("HERALD_KIND", [](pSMARTOBJECT&, _str&, pMSG&) { return 1; });
    const int32_t heraldId = world.createSmartObject("HERALD_KIND");
    world.smartObject(heraldId)->name = "Herald";
    pSMARTOBJECT herald(heraldId);
    const int32_t area = world.addArea({3, 4, 1, 0, 0});
    // "tpl" is given the template "%d left" and the array is given the value 3, so PrepareString
    // has real inputs. Its entry still shows only the two quoted names and the array id, not the
    // text or the values.
    world.texts["tpl"] = "%d left";
    pARRAY values = world.newArray();
    world.pushInt(values, 3);
    // The route array holds one pushed node, but MarkBadNode's entry names only the array by its
    // id and then its three other arguments.
    pARRAY route = world.newArray();
    world.pushNode(route, world.addNode(0, 0, 10));
    _str destination("out");
    _str source("tpl");
    // The unit type handle is built straight from 7, and its entries print it as "type 7".
    pUnitType type(7);
    // x and y only receive output. The speaker-position entries leave them out, as in
    // "dl_getCenterOfSPEAKERS(Casters)" and "dl_getCurrentSpeakerPosition()".
    int32_t x = 0;
    int32_t y = 0;
    // The create calls on these two objects are journaled with the class name as their receiver,
    // for example "wl_CTotalALPD.create(0, 1, 2)".
    wl_CAreaListPowerData data;
    wl_CTotalALPD total;
    // Holder is a named group with no units. local and list are default-constructed, so
    // CreateLocal and the OBJ_PL calls act on fresh objects.
    pGroup holder(world.addGroup("Holder"));
    pGroup local;
    pParamList list;
    // Journaling is turned on only after all the setup. The clear at the start of each case is
    // what limits each expectation to its own call.
    world.journal.setEnabled(true);

    // A case pairs a call with the one entry it must write. The entry also serves as the failure
    // label.
    struct Case {
        std::function<void()> call;
        std::string entry;
    };
    // The cases share every object and run in table order, so each call sees the state earlier
    // calls left. For example, CAMERA_IsPlaying runs before the camera is played, stopped and then
    // freed last. The carry ability is detected before it is deleted.
    const std::vector<Case> cases = {
        {[&] { GameInterface::DetectCarryAbility(healer, heal); }, "DetectCarryAbility(" + id(healer) + ", ability " + id(healId) + ")"},
        {[&] { GameInterface::GetAbilityState(casters, "Heal"); }, "GetAbilityState(Casters, \"Heal\")"},
        {[&] { GameInterface::GetAbilityState(casters, heal); }, "GetAbilityState(Casters, ability " + id(healId) + ")"},
        {[&] { GameInterface::GetAbilityOBNation(); }, "GetAbilityOBNation()"},
        {[&] { GameInterface::CheckAbilityActivatorObject(casters); }, "CheckAbilityActivatorObject(Casters)"},
        {[&] { GameInterface::CAMERA_IsPlaying(camera); }, "CAMERA_IsPlaying(camera " + id(camera.id()) + ")"},
        {[&] { data.create(casters); }, "wl_CAreaListPowerData.create(Casters)"},
        {[&] { total.create(0, 1, 2); }, "wl_CTotalALPD.create(0, 1, 2)"},
        {[&] { GameInterface::dl_GetLineCountInCloudDialog(line); }, "dl_GetLineCountInCloudDialog(line " + id(line.id()) + ")"},
        {[&] { GameInterface::dl_getCenterOfSPEAKERS(x, y, casters); }, "dl_getCenterOfSPEAKERS(Casters)"},
        {[&] { GameInterface::dl_getCurrentSpeakerPosition(x, y); }, "dl_getCurrentSpeakerPosition()"},
        {[&] { GameInterface::dl_AddCloudDilogSPEAKERS(casters); }, "dl_AddCloudDilogSPEAKERS(Casters)"},
        {[&] { GameInterface::dl_ShowCloudDialog(line, casters); }, "dl_ShowCloudDialog(line " + id(line.id()) + ", Casters)"},
        {[&] { GameInterface::dl_HideCloudDialog(); }, "dl_HideCloudDialog()"},
        {[&] { GameInterface::dl_ClearCloudDilogSPEAKERS(); }, "dl_ClearCloudDilogSPEAKERS()"},
        {[&] { GameInterface::dl_SetCloudDilogCancel(true); }, "dl_SetCloudDilogCancel(true)"},
        {[&] { GameInterface::dl_SetCloudDilogCenter(false); }, "dl_SetCloudDilogCenter(false)"},
        {[&] { GameInterface::ScrollToPositionOnMap(10, 20, 3); }, "ScrollToPositionOnMap(10, 20, 3)"},
        {[&] { GameInterface::SetLockPause(true); }, "SetLockPause(true)"},
        {[&] { GameInterface::PauseScript(); }, "PauseScript()"},
        {[&] { GameInterface::RunScript(); }, "RunScript()"},
        {[&] { GameInterface::ogg_Play("a.ogg", 1); }, "ogg_Play(\"a.ogg\", 1)"},
        {[&] { GameInterface::ogg_Stop(1); }, "ogg_Stop(1)"},
        {[&] { GameInterface::AddRessource(2, 6, 40); }, "AddRessource(2, 6, 40)"},
        {[&] { GameInterface::FilePresent("hello.ogg"); }, "FilePresent(\"hello.ogg\")"},
        {[&] { GameInterface::GetResource(2, 6); }, "GetResource(2, 6)"},
        {[&] { GameInterface::GetMsgSenderNation(herald); }, "GetMsgSenderNation(Herald)"},
        {[&] { GameInterface::GetAreaX(area, 1); }, "GetAreaX(" + id(area) + ", 1)"},
        {[&] { GameInterface::GetAreaY(area, 2); }, "GetAreaY(" + id(area) + ", 2)"},
        {[&] { GameInterface::FindSO("HERALD_KIND"); }, "FindSO(\"HERALD_KIND\")"},
        {[&] { GameInterface::FindSObyName("Herald"); }, "FindSObyName(\"Herald\")"},
        {[&] { GameInterface::CheckObjectFSM("Casters", "HERALD_KIND"); }, "CheckObjectFSM(\"Casters\", \"HERALD_KIND\")"},
        {[&] { GameInterface::random(6); }, "random(6)"},
        {[&] { GameInterface::random(2, 9); }, "random(2, 9)"},
        {[&] { GameInterface::GetNKilled(3, type); }, "GetNKilled(3, type 7)"},
        {[&] { GameInterface::GetInsideDialogState(); }, "GetInsideDialogState()"},
        {[&] { GameInterface::GetTankMode(); }, "GetTankMode()"},
        {[&] { GameInterface::PrepareString(destination, source, values); },
         "PrepareString(\"out\", \"tpl\", array " + id(values.id()) + ")"},
        {[&] { GameInterface::MarkBadNode(route, 0, 1, false); }, "MarkBadNode(array " + id(route.id()) + ", 0, 1, false)"},
        {[&] { GameInterface::AddParamsToFunctionInList("Fn", "int", "count"); }, "AddParamsToFunctionInList(\"Fn\", \"int\", \"count\")"},
        {[&] { GameInterface::SetAbilityState(casters, "Heal", 2); }, "SetAbilityState(Casters, \"Heal\", 2)"},
        {[&] { GameInterface::GetAbilityOwnerObject(holder); }, "GetAbilityOwnerObject(Holder)"},
        {[&] { GameInterface::GetAbilityActivatorObject(holder); }, "GetAbilityActivatorObject(Holder)"},
        {[&] { GameInterface::DeleteCarryAbility(healer, heal); }, "DeleteCarryAbility(" + id(healer) + ", ability " + id(healId) + ")"},
        {[&] { GameInterface::SetAddFarms(3, 40, true); }, "SetAddFarms(3, 40, true)"},
        {[&] { GameInterface::SetInsideDialogState(true); }, "SetInsideDialogState(true)"},
        {[&] { GameInterface::SwithTankMode(); }, "SwithTankMode()"},
        {[&] { local.CreateLocal("Temp"); }, "CreateLocal(\"Temp\")"},
        {[&] { list.CreateOBJ_PL(); }, "CreateOBJ_PL()"},
        {[&] { list.DeleteOBJ_PL(); }, "DeleteOBJ_PL()"},
        {[&] { GameInterface::CAMERA_Play(camera); }, "CAMERA_Play(camera " + id(camera.id()) + ")"},
        {[&] { GameInterface::CAMERA_Stop(camera); }, "CAMERA_Stop(camera " + id(camera.id()) + ")"},
        {[&] { GameInterface::CAMERA_Free(camera); }, "CAMERA_Free(camera " + id(camera.id()) + ")"},
    };
    // Clearing before every case stops an entry from one call from reaching the next comparison.
    for (const Case& c : cases) {
        // On failure, the expected entry is printed as a trace, which identifies the case in this
        // long table.
        SCOPED_TRACE(c.entry);
        world.journal.clear();
        c.call();
        // The whole entry list is compared, so the case fails if the call writes a second entry,
        // writes none, or words its entry differently.
        EXPECT_EQ(world.journal.entries(), std::vector<std::string>{c.entry});
    }
}

// A reader that names the operations it wants gets only those: the rest are not put into words.
TEST(ServiceJournalTest, AReaderNamingOperationsGetsOnlyThose)
{
    sim::World world;
    world.journal.setEnabled(true);
    // Guards gets one unit and is journaled under its name, "Guards".
    pGroup guards(world.addGroup("Guards", {world.addUnit({1, 0, 0, 0})}));
    iNode post(world.addNode(100, 0, 10));
    // With {"Send"} named, only Send calls are put into words. getUN and SetAddFarms below still
    // run but add nothing.
    world.journal.takeOnly({"Send"});
    guards.getUN();
    guards.Send(post, 0, 0);
    GameInterface::SetAddFarms(3, 40, true);
    // The one surviving entry carries the receiver's name, "node" with the post's id, and both
    // zeros, in call order.
    EXPECT_EQ(world.journal.entries(), std::vector<std::string>{"Guards.Send(node " + id(post.id()) + ", 0, 0)"});
    // An empty list lifts the filter. It does not clear the journal, and it does not add back
    // calls that were filtered out earlier.
    world.journal.takeOnly({});
    guards.getUN();
    // The count is 2 because the earlier Send entry is still there (nothing clears the journal in
    // between) and this getUN adds one more.
    EXPECT_EQ(world.journal.entries().size(), 2u) << "naming none takes every operation again";
}

// The answer of an operation, put into words to compare with the default it must give.
template <class Call>
std::function<std::string()> answer(Call call)
{
    // The call is captured by copy and runs only when the returned function is invoked. Building
    // the table therefore runs nothing, and each operation runs inside the loop, after the journal
    // has been cleared.
    return [call] {
        using Result = decltype(call());
        // Result is the call's declared return type. if constexpr compiles only the matching
        // branch, so a void call never reaches a branch that uses a value.
        if constexpr (std::is_void_v<Result>) {
            call();
            // A void operation is still run for its journal entry, and its answer reads "nothing".
            return std::string("nothing");
        } else if constexpr (std::is_same_v<Result, bool>) {
            return std::string(call() ? "true" : "false");
        } else if constexpr (std::is_same_v<Result, int32_t>) {
            // Whole numbers are printed in decimal, so ExpandWith's default of -1 reads "-1".
            return std::to_string(call());
        } else if constexpr (std::is_same_v<Result, const char*>) {
            // A returned string is put in quotes, and a null pointer reads null. This keeps an
            // empty string, which reads "" in quotes, apart from no string at all.
            const char* text = call();
            return text ? "\"" + std::string(text) + "\"" : std::string("null");
        } else {
            // Any other result, such as an object pointer, is only tested for truth: it reads "an
            // object" when set and null when not. This branch requires the type to convert to
            // bool.
            return std::string(call() ? "an object" : "null");
        }
    };
}

// An extension that overrides nothing: every operation called on it is the engine's own.
class PlainExtension : public GameExtension {};

// Each operation the engine implements for the extension interface notes its name and gives the engine's
// default answer: no elements and no objects, false for every question, -1 for an element not added.
TEST(ExtensionDefaultsTest, EachOperationNotesItsNameAndGivesItsDefault)
{
    sim::World world;
    world.journal.setEnabled(true);
    // PlainExtension overrides nothing, so each call below reaches the interface's own body.
    PlainExtension plain;
    // Operations named in GameInterface itself are journaled with a "GameInterface::" prefix where
    // the name also exists on GameExtension, as with OnUnloading and OnDrawOnMapOverAll.
    // ProcessScript, Save, Load and ExposeMyInterfaces carry no prefix.
    GameInterface game;
    // The calls go through GameExtension and BaseClass references, so they resolve through those
    // interfaces' virtual functions. GetClassName answers "BaseClass" even though the object is a
    // PlainExtension.
    GameExtension& e = plain;
    BaseClass& b = plain;
    // The handles are default-constructed. flag and number are lvalues for reference parameters,
    // such as those of OnMouseHandling and OnUnitDamage.
    pUnit unit;
    pGroup group;
    bool flag = false;
    int32_t number = 0;
    // name is what the journal notes, answer is the default as worded by answer(), and call runs
    // the operation and returns that wording.
    struct Case {
        std::string name;
        std::function<std::string()> call;
        std::string answer;
    };
    // These entries carry no arguments: each is the operation's name followed by "()", unlike the
    // service entries in the first test.
    const std::vector<Case> cases = {
        {"reset_class", answer([&] { b.reset_class(nullptr); }), "nothing"},
        {"GetClassName", answer([&] { return b.GetClassName(); }), "\"BaseClass\""},
        {"GetAmountOfElements", answer([&] { return b.GetAmountOfElements(); }), "0"},
        {"GetElementID", answer([&] { return b.GetElementID(0); }), "\"\""},
        {"GetElementClass", answer([&] { return b.GetElementClass(0); }), "null"},
        {"GetElementPtr", answer([&] { return b.GetElementPtr(0, nullptr); }), "null"},
        {"DelElement", answer([&] { return b.DelElement(0); }), "false"},
        {"ExpandWith", answer([&] { return b.ExpandWith("element", nullptr); }), "-1"},
        {"CheckIfElementInvisible", answer([&] { return b.CheckIfElementInvisible(0, nullptr); }), "false"},
        {"OnChangeMember", answer([&] { return b.OnChangeMember(nullptr, nullptr, "member"); }), "false"},
        {"GetClassStorage", answer([&] { return b.GetClassStorage(); }), "null"},
        {"ProcessingGame", answer([&] { e.ProcessingGame(); }), "nothing"},
        {"OnGameStart", answer([&] { e.OnGameStart(); }), "nothing"},
        {"OnGameEnd", answer([&] { e.OnGameEnd(); }), "nothing"},
        {"OnVictory", answer([&] { return e.OnVictory(1); }), "false"},
        {"OnDefeat", answer([&] { return e.OnDefeat(1); }), "false"},
        {"OnManualExit", answer([&] { return e.OnManualExit(1); }), "false"},
        {"OnClassRegistration", answer([&] { e.OnClassRegistration(); }), "nothing"},
        {"OnClassUnRegister", answer([&] { e.OnClassUnRegister(); }), "nothing"},
        {"BeforeLoadMD", answer([&] { e.BeforeLoadMD(); }), "nothing"},
        {"BeforeLoadNations", answer([&] { e.BeforeLoadNations(); }), "nothing"},
        {"OnUnloading", answer([&] { e.OnUnloading(); }), "nothing"},
        {"OnReloading", answer([&] { e.OnReloading(); }), "nothing"},
        {"OnRegisterScriptFunctions", answer([&] { e.OnRegisterScriptFunctions(); }), "nothing"},
        {"OnRefreshScriptFunctions", answer([&] { e.OnRefreshScriptFunctions(); }), "nothing"},
        {"OnEditorEnd", answer([&] { e.OnEditorEnd(); }), "nothing"},
        {"OnMapSaving", answer([&] { e.OnMapSaving(); }), "nothing"},
        {"OnMapLoading", answer([&] { e.OnMapLoading(); }), "nothing"},
        {"OnGameSaving", answer([&] { e.OnGameSaving(); }), "nothing"},
        {"OnGameLoading", answer([&] { e.OnGameLoading(); }), "nothing"},
        {"OnCheatEntering", answer([&] { return e.OnCheatEntering("cheat"); }), "false"},
        {"OnCheatReceived", answer([&] { return e.OnCheatReceived(1, "cheat"); }), "false"},
        {"OnMouseHandling", answer([&] { return e.OnMouseHandling(0, 0, flag, flag); }), "false"},
        {"OnEndGameMessage", answer([&] { return e.OnEndGameMessage(1, true); }), "false"},
        {"OnMapUnLoading", answer([&] { e.OnMapUnLoading(); }), "nothing"},
        {"CheckActivityOfEditor", answer([&] { return e.CheckActivityOfEditor(); }), "false"},
        {"ClearActivityOfEditor", answer([&] { e.ClearActivityOfEditor(); }), "nothing"},
        {"DrawEditorInterface", answer([&] { e.DrawEditorInterface(); }), "nothing"},
        {"GetEditorAttributes", answer([&] { return e.GetEditorAttributes(); }), "0"},
        {"CheckIfMouseOverEditorInterface", answer([&] { return e.CheckIfMouseOverEditorInterface(0, 0); }), "false"},
        {"OnMouseWheel", answer([&] { return e.OnMouseWheel(1); }), "false"},
        {"ActivateEditor", answer([&] { e.ActivateEditor(); }), "nothing"},
        {"OnShowInGameDialog", answer([&] { return e.OnShowInGameDialog(1); }), "false"},
        {"OnDrawOnMapAfterLandscape", answer([&] { e.OnDrawOnMapAfterLandscape(); }), "nothing"},
        {"OnDrawOnMapAfterUnits", answer([&] { e.OnDrawOnMapAfterUnits(); }), "nothing"},
        {"OnDrawOnMapBeforeWater", answer([&] { e.OnDrawOnMapBeforeWater(); }), "nothing"},
        {"OnDrawOnMapAfterWater", answer([&] { e.OnDrawOnMapAfterWater(); }), "nothing"},
        {"OnDrawOnMapAfterTransparentEffects", answer([&] { e.OnDrawOnMapAfterTransparentEffects(); }), "nothing"},
        {"OnDrawOnMapAfterFogOfWar", answer([&] { e.OnDrawOnMapAfterFogOfWar(); }), "nothing"},
        {"OnDrawOnMapOverAll", answer([&] { e.OnDrawOnMapOverAll(); }), "nothing"},
        {"OnDrawOnMiniMap", answer([&] { e.OnDrawOnMiniMap(0, 0, 64); }), "nothing"},
        {"OnSetupCamera", answer([&] { e.OnSetupCamera(); }), "nothing"},
        {"OnUnitBirth", answer([&] { e.OnUnitBirth(unit); }), "nothing"},
        {"OnUnitDie", answer([&] { e.OnUnitDie(unit, unit); }), "nothing"},
        {"OnUnitDamage", answer([&] { return e.OnUnitDamage(unit, unit, number); }), "false"},
        {"OnUnitCapture", answer([&] { return e.OnUnitCapture(unit, unit); }), "false"},
        {"OnUnitPanic", answer([&] { return e.OnUnitPanic(unit); }), "false"},
        {"OnAttemptToAttack", answer([&] { return e.OnAttemptToAttack(unit, unit); }), "false"},
        {"OnAttemptToMove", answer([&] { return e.OnAttemptToMove(unit, 10, 20); }), "false"},
        {"OnAttemptToTakeResource", answer([&] { return e.OnAttemptToTakeResource(unit, 1); }), "false"},
        {"OnCheckingBuildPossibility", answer([&] { return e.OnCheckingBuildPossibility(1, 2, 3, 4); }), "false"},
        {"OnUnitWasProduced", answer([&] { e.OnUnitWasProduced(unit, unit); }), "nothing"},
        {"OnBrigadeCreated", answer([&] { e.OnBrigadeCreated(group); }), "nothing"},
        {"OnBrigadeFreedManually", answer([&] { e.OnBrigadeFreedManually(group); }), "nothing"},
        {"OnBrigadeKilled", answer([&] { e.OnBrigadeKilled(group, 1); }), "nothing"},
        {"OnSavePiece", answer([&] { return e.OnSavePiece("piece"); }), "false"},
        {"OnLoadPiece", answer([&] { return e.OnLoadPiece("piece"); }), "false"},
        {"OnPreviewPiece", answer([&] { return e.OnPreviewPiece("piece"); }), "false"},
        {"OnUnknownCommandInMD_File", answer([&] { return e.OnUnknownCommandInMD_File("line"); }), "false"},
        {"OnUnknownCommandInNDS_File", answer([&] { return e.OnUnknownCommandInNDS_File("line"); }), "false"},
        {"OnUnknownCommandInRDS_File", answer([&] { return e.OnUnknownCommandInRDS_File("line"); }), "false"},
        {"GameInterface::OnUnloading", answer([&] { game.OnUnloading(); }), "nothing"},
        {"GameInterface::OnDrawOnMapOverAll", answer([&] { game.OnDrawOnMapOverAll(); }), "nothing"},
        {"ProcessScript", answer([&] { game.ProcessScript(); }), "nothing"},
        {"Save", answer([&] { return game.Save("save"); }), "false"},
        {"Load", answer([&] { return game.Load("save"); }), "false"},
        {"ExposeMyInterfaces", answer([&] { game.ExposeMyInterfaces(); }), "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The journal is cleared before the call runs, so the entry checked below can only come
        // from this case.
        world.journal.clear();
        // c.call() is where the operation actually runs, because answer() only deferred it. Its
        // wording must match the expected default exactly.
        EXPECT_EQ(c.call(), c.answer);
        // Exactly one entry is expected: the case name with "()" appended, for example "Save()".
        EXPECT_EQ(world.journal.entries(), std::vector<std::string>{c.name + "()"});
    }
}

}  // namespace
