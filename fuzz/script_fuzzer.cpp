// The plug-in's script functions, as a mission script calls them: the plug-in is loaded by the simulated
// engine's loader, and each input is a run of calls in a small fresh world. A call takes a byte choosing
// one of the declared functions, then the values of its declared parameters in order (by their type
// words), then a byte giving the engine updates that follow it.
#include <map>
#include <string>
#include <vector>

#include "engine_sim/loader.h"
#include "engine_sim/world.h"
#include "fuzz/support.h"

namespace {

constexpr int kCallsAtMost = 8;
constexpr int kTicksAtMost = 7;
constexpr std::size_t kTextLongest = 12;
constexpr int32_t kArrayLongest = 4;

sim::Plugin& Plugin()
{
    static sim::Plugin plugin(WARLOOM_PLUGIN_PATH);
    return plugin;
}

// The engine objects a script variable can denote. A variable may also be left unbound (-1).
struct Scene {
    std::vector<int32_t> groups;
    std::vector<int32_t> nodes;
    std::vector<int32_t> dialogLines;
    std::vector<int32_t> abilities;
    std::vector<int32_t> cameras;
    std::vector<int32_t> weapons;
};

int32_t Squad(sim::World& world, const std::string& name, const std::vector<sim::UnitSpec>& specs)
{
    std::vector<int32_t> units;
    for (const sim::UnitSpec& unit : specs)
        units.push_back(world.addUnit(unit));
    return world.addGroup(name, units);
}

// Two armies a few hundred map units apart, a hero, an ally, a producer, an empty group, nodes around
// them, a conversation's lines and one ability, camera and weapon modification.
Scene BuildScene(sim::World& world)
{
    Scene scene;
    scene.groups = {
        Squad(world, "Player", {{1, 0, 0, 0}, {1, 0, 10, 0}, {2, 0, 20, 0}}),
        Squad(world, "Enemy", {{1, 1, 400, 0}, {1, 1, 410, 0}, {3, 1, 420, 10}}),
        Squad(world, "Hero", {{3, 0, 200, 200, 300, true, 4}}),
        Squad(world, "Ally", {{1, 2, 0, 400}, {2, 2, 10, 400}}),
        Squad(world, "Barracks", {{50, 3, -300, 0}}),
        world.addGroup("Nobody"),
    };
    scene.nodes = {world.addNode(0, 0, 100), world.addNode(400, 0, 150), world.addNode(0, 400, 100),
                   world.addNode(200, 200, 60), world.addNode(-300, 100, 50)};
    world.files.insert("speech.ogg");
    world.speechLength["speech.ogg"] = 1500;
    scene.dialogLines = {world.addDialogLine({scene.groups[0], "speech.ogg", 2}),
                         world.addDialogLine({scene.groups[1], "", 1})};
    scene.abilities = {world.addAbility("Heal")};
    scene.cameras = {world.addCamera("Intro")};
    scene.weapons = {world.addWeaponMod("Arrow")};
    world.texts["Kills"] = "Killed %d of %d";
    return scene;
}

int32_t Pick(fuzz::InputReader& input, const std::vector<int32_t>& ids)
{
    const std::size_t index = input.Byte() % (ids.size() + 1);
    return index < ids.size() ? ids[index] : -1;
}

// An array of one element type, as a script's arrays are: nodes, groups, integers or conversation lines.
int32_t BuildArray(sim::World& world, const Scene& scene, fuzz::InputReader& input)
{
    const pARRAY array = world.newArray();
    const uint8_t kind = input.Byte() % 4;
    const int32_t length = input.Byte() % (kArrayLongest + 1);
    for (int32_t i = 0; i < length; ++i) {
        if (kind == 0)
            world.pushElement(array, sim::VarType::Node, Pick(input, scene.nodes));
        else if (kind == 1)
            world.pushElement(array, sim::VarType::Group, Pick(input, scene.groups));
        else if (kind == 2)
            world.pushElement(array, sim::VarType::Int, input.Integer());
        else
            world.pushElement(array, sim::VarType::Dialog, Pick(input, scene.dialogLines));
    }
    return array.id();
}

void Bind(sim::World& world, pParamList& list, const char* name, sim::VarType type, int32_t id)
{
    world.variable(world.addVariable(list.id(), name, type))->number = id;
}

// One parameter by its type word. Unit and formation types are numbers the mission editor offers from
// its lists, so they stay small and not negative.
void AddParameter(sim::World& world, const Scene& scene, pParamList& list, const sim::DeclaredParam& param,
                  fuzz::InputReader& input)
{
    const char* name = param.name.c_str();
    const std::string& type = param.type;
    if (type == "INT")
        list.addINT(name) = input.Integer();
    else if (type == "UnitType" || type == "FurmationType")
        list.addINT(name) = input.Byte();
    else if (type == "BOOL")
        list.addBOOL(name) = (input.Byte() & 1) != 0;
    else if (type == "STR")
        list.addSTR(name) = input.Text(kTextLongest).c_str();
    else if (type == "GROUP")
        Bind(world, list, name, sim::VarType::Group, Pick(input, scene.groups));
    else if (type == "NODE")
        Bind(world, list, name, sim::VarType::Node, Pick(input, scene.nodes));
    else if (type == "ARRAY")
        Bind(world, list, name, sim::VarType::Array, BuildArray(world, scene, input));
    else if (type == "UnitAbility")
        Bind(world, list, name, sim::VarType::Ability, Pick(input, scene.abilities));
    else if (type == "CAMERA")
        Bind(world, list, name, sim::VarType::Camera, Pick(input, scene.cameras));
    else if (type == "WeaponModificators")
        Bind(world, list, name, sim::VarType::WeaponMod, Pick(input, scene.weapons));
    else
        fuzz::Fail(("a declared parameter has an unknown type word: " + type).c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!Plugin().loaded())
        fuzz::Fail(("the plug-in cannot be loaded: " + Plugin().error()).c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    sim::World world;
    Plugin().declare(world);
    const std::vector<sim::DeclaredFunction> functions = world.declarations();
    if (functions.empty())
        fuzz::Fail("the plug-in declares no script functions");
    const Scene scene = BuildScene(world);
    fuzz::InputReader input(data, size);
    for (int call = 0; call < kCallsAtMost && !input.Empty(); ++call) {
        const sim::DeclaredFunction& function = functions[input.Byte() % functions.size()];
        pParamList list = world.newList();
        for (const sim::DeclaredParam& param : function.params)
            AddParameter(world, scene, list, param, input);
        world.call(function.name, &list);
        for (int tick = input.Byte() % (kTicksAtMost + 1); tick > 0; --tick)
            world.Tick();
    }
    return 0;
}
