/*
 * Turns a parsed Scenario into objects of the simulated World and records the engine id of each
 * named object in Built. buildWorld fixes the order: seed, script list, nodes, texts, areas, units
 * and groups, arrays, script variables, named objects, resources, and machines last. The order
 * matters because arrays look up nodes and groups in Built, and a machine's parameters, filled by
 * fillList, look up areas, named objects and script variables made earlier. placeInFormation
 * spreads a group's units around its point and keeps them on the map.
 */
#include "tools/sandbox/world_builder.h"

#include <algorithm>

namespace sandbox {

namespace {

int32_t clampTo(int64_t value, int32_t high)
{
    // Clamped into 0..high inclusive; for example, -40 with high 1000 gives 0 and 1200 gives 1000.
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, high));
}

// The side of the smallest square that holds n units.
int32_t squareSide(int32_t n)
{
    int32_t side = 1;
    // The product is taken in 64 bits so it cannot overflow. For n = 10, 3*3 = 9 < 10, so the side
    // is 4; n of 0 or 1 gives 1.
    while (int64_t{side} * side < n)
        ++side;
    return side;
}

int32_t idOf(const std::map<std::string, int32_t>& ids, const std::string& name)
{
    const auto found = ids.find(name);
    // A name absent from `ids` gives -1.
    return found == ids.end() ? -1 : found->second;
}

const std::map<std::string, int32_t>* namesOfKind(const Built& built, sim::VarType type)
{
    // Only these six kinds have named objects to look up; any other kind gives nullptr.
    switch (type) {
    case sim::VarType::Group:
        return &built.groups;
    case sim::VarType::Node:
        return &built.nodes;
    case sim::VarType::Array:
        return &built.arrays;
    case sim::VarType::Ability:
        return &built.abilities;
    case sim::VarType::Camera:
        return &built.cameras;
    case sim::VarType::WeaponMod:
        return &built.weapons;
    default:
        return nullptr;
    }
}

void addLiteral(pParamList& list, const Argument& argument)
{
    const char* name = argument.name.c_str();
    // Bool and Str take their own fields; every other type is written as the number.
    if (argument.type == sim::VarType::Bool)
        list.addBOOL(name) = argument.value.flag;
    else if (argument.type == sim::VarType::Str)
        list.addSTR(name) = argument.value.text.c_str();
    else
        list.addINT(name) = argument.value.number;
}

// A node's special function that marks a halt on a route.
constexpr int32_t kHaltFunction = 100;

void addUnits(const Scenario& scenario, sim::World& world, Built& built)
{
    for (const UnitTypeSpec& type : scenario.unitTypes)
        world.setUnitKind(type.type, type.kind);
    for (const GroupSpec& group : scenario.groups) {
        std::vector<int32_t> units;
        for (int32_t i = 0; i < group.count; ++i) {
            const Point at = placeInFormation(group, i, scenario.width, scenario.height);
            // Each unit starts with sim::kTypeHitPoints; the remaining fields are the hero flag
            // and hero level from the group.
            units.push_back(world.addUnit(
                {group.type, group.nation, at.x, at.y, sim::kTypeHitPoints, group.hero, group.heroLevel}));
        }
        built.groups[group.name] = world.addGroup(group.name, units);
        world.group(built.groups[group.name])->searchEnemy = group.searches;
        // at() throws std::out_of_range when the holding group is not yet in built.groups, so a
        // holder must come earlier in scenario.groups than the groups inside it.
        const sim::UnitSet* holders = group.inside.empty() ? nullptr : world.group(built.groups.at(group.inside));
        for (const int32_t gid : units) {
            world.unit(gid)->hidden = group.hidden;
            // Every unit goes inside the first unit of the holding group; if the holder has no
            // units, they stay outside.
            if (holders && !holders->units.empty())
                world.putInside(gid, holders->units.front());
        }
    }
}

void addArrays(const Scenario& scenario, sim::World& world, Built& built)
{
    for (const ArraySpec& wanted : scenario.arrays) {
        pARRAY array = world.newArray();
        for (const std::string& name : wanted.names)
            world.pushElement(array, wanted.kind == ElementKind::Node ? sim::VarType::Node : sim::VarType::Group,
                              wanted.kind == ElementKind::Node ? built.nodes[name] : built.groups[name]);
        for (int32_t value : wanted.integers)
            world.pushInt(array, value);
        int32_t number = 0;
        for (const DialogLineSpec& line : wanted.lines) {
            // A speech file is registered whenever one is given, but its length is recorded only
            // when positive.
            if (!line.speech.empty()) {
                world.files.insert(line.speech);
                if (line.length > 0)
                    world.speechLength[line.speech] = line.length;
            }
            const int32_t id = world.addDialogLine({built.groups[line.speakers], line.speech, line.textLines});
            world.pushElement(array, sim::VarType::Dialog, id);
            // The count covers only the dialog lines of this array: the third line of array "talk"
            // maps to {"talk", 3}, while names and integers pushed before it are not counted.
            built.lines[id] = {wanted.name, ++number};
        }
        built.arrays[wanted.name] = array.id();
    }
}

void addScriptVariables(const Scenario& scenario, Built& built)
{
    for (const VariableSpec& variable : scenario.variables) {
        // Every value field is filled, and addLiteral picks the one matching the variable's type.
        Argument value{variable.name, variable.type, {}};
        value.value.number = variable.number;
        value.value.flag = variable.flag;
        value.value.text = variable.text;
        addLiteral(built.script, value);
    }
}

void addNamedObjects(const Scenario& scenario, sim::World& world, Built& built)
{
    for (const std::string& name : scenario.abilities)
        built.abilities[name] = world.addAbility(name);
    for (const std::string& name : scenario.cameras)
        built.cameras[name] = world.addCamera(name);
    for (const std::string& name : scenario.weapons)
        built.weapons[name] = world.addWeaponMod(name);
}

void addMachines(const Scenario& scenario, sim::World& world, Built& built)
{
    for (const MachineSpec& placed : scenario.machines) {
        const int32_t id = world.createSmartObject(placed.kind);
        pSMARTOBJECT machine(id);
        machine.setOBJ(placed.group.c_str());
        machine.setName(placed.name.c_str());
        pParamList params = machine.getPARAMS();
        fillList(world, built, params, placed.params);
        machine.setSTATE(placed.state.c_str());
        // Sent last, after the parameters and state are set, so the entry handler sees them.
        world.send(id, "MSG_ENTER");  // as the engine starts a placed machine in its first state
        built.machines[placed.name] = id;
    }
}

}  // namespace

Point placeInFormation(const GroupSpec& group, int32_t i, int32_t width, int32_t height)
{
    // By default the units stand in one row along x; Column swaps the roles so they line up along
    // y.
    int64_t column = i;
    int64_t row = 0;
    int64_t columns = group.count;
    int64_t rows = 1;
    if (group.formation == Formation::Column) {
        std::swap(column, row);
        std::swap(columns, rows);
    } else if (group.formation == Formation::Square) {
        // For 10 units: columns = 4, rows = (10 + 3) / 4 = 3, and unit 5 stands at column 1, row
        // 1.
        columns = squareSide(group.count);
        rows = (group.count + columns - 1) / columns;
        column = i % columns;
        row = i / columns;
    }
    // The offset centres the formation on `at`. Four units in a line with spacing 50 around x =
    // 1000 give 1000 + 50*c - 75, that is 925, 975, 1025 and 1075.
    const int64_t x = group.at.x + group.spacing * column - group.spacing * (columns - 1) / 2;
    const int64_t y = group.at.y + group.spacing * row - group.spacing * (rows - 1) / 2;
    return {clampTo(x, width), clampTo(y, height)};
}

void fillList(sim::World& world, const Built& built, pParamList& list, const std::vector<Argument>& arguments)
{
    for (const Argument& argument : arguments) {
        const char* name = argument.name.c_str();
        switch (argument.value.source) {
        case Value::Source::Literal:
            addLiteral(list, argument);
            break;
        case Value::Source::Area:
            // An area is passed as an integer id, or -1 when no area of that name was built.
            list.addINT(name) = idOf(built.areas, argument.value.text);
            break;
        case Value::Source::Nothing:
            // Nothing becomes a variable of the argument's type whose number is -1.
            world.variable(world.addVariable(list.id(), name, argument.type))->number = -1;
            break;
        case Value::Source::Named:
            // Named looks the name up among the objects of the argument's own type.
            world.variable(world.addVariable(list.id(), name, argument.type))->number =
                idOf(*namesOfKind(built, argument.type), argument.value.text);
            break;
        case Value::Source::Variable: {
            pParamList script = built.script;  // a handle: the copy names the same list
            // The entry is first added as a literal of its type, then set to refer to the script
            // list's variable named in `text`.
            addLiteral(list, argument);
            list.setREF(name, script.getVOID(argument.value.text.c_str()));
            break;
        }
        }
    }
}

Built buildWorld(const Scenario& scenario, sim::World& world)
{
    Built built;
    // The random source is seeded before anything is created.
    world.random.seed(scenario.seed);
    built.script = world.newList();
    for (const NodeSpec& node : scenario.nodes) {
        built.nodes[node.name] = world.addNode(node.at.x, node.at.y, node.r, node.dir);
        sim::Node* added = world.node(built.nodes[node.name]);
        // Nodes marked as halts get kHaltFunction as their special function; all others get 0.
        added->sfr = node.halt ? kHaltFunction : 0;
        added->bad = node.bad;
    }
    for (const auto& [id, text] : scenario.texts)
        world.texts[id] = text;
    for (const AreaSpec& area : scenario.areas)
        built.areas[area.name] =
            world.addArea({area.cellX, area.cellY, area.nation, area.lockType, area.cluster, area.radius, area.defence});
    addUnits(scenario, world, built);
    addArrays(scenario, world, built);
    addScriptVariables(scenario, built);
    addNamedObjects(scenario, world, built);
    for (const ResourceSpec& resource : scenario.resources)
        world.resources[{resource.nation, resource.kind}] = resource.amount;
    addMachines(scenario, world, built);
    return built;
}

}  // namespace sandbox
