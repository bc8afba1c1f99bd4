// The world part of a scenario: what stands on the map before the first update.
#include <map>

#include "tools/sandbox/reader_state.h"

namespace sandbox {

namespace {

constexpr int32_t kMaxTypeNumber = 1000000;
constexpr int32_t kMaxSpacing = 10000;
constexpr int32_t kMaxHeroLevel = 100;

// Width and height are both required, from 1 to kMaxMapSide; later readers bound points and cells
// by them.
void readMap(Fields& top, ReaderState& state)
{
    const toml::table* map = top.table("map", true);
    if (!map)
        return;
    Fields fields(*map, state.problems, "the map");
    fields.integer("width", state.scenario.width, 1, kMaxMapSide, true);
    fields.integer("height", state.scenario.height, 1, kMaxMapSide, true);
}

void readNations(Fields& top, ReaderState& state)
{
    // `seen` spans every nation entry, so a number given twice is reported on the second entry,
    // which is still pushed.
    std::set<int32_t> seen;
    forEachTable(top.array("nations"), state.problems, "nation", [&](Fields& fields) {
        NationSpec nation;
        if (fields.integer("number", nation.number, 0, sim::kNations - 1, true) && !seen.insert(nation.number).second)
            fields.fail("number", "nation " + std::to_string(nation.number) + " is named twice");
        fields.text("name", nation.name, true);
        state.scenario.nations.push_back(nation);
    });
}

void readUnitTypes(Fields& top, ReaderState& state)
{
    // emplace keeps the first name for a number. A later type with the same number is reported,
    // naming the first.
    std::map<int32_t, std::string> numbers;  // the engine knows a type by its number: one description each
    forEachTable(top.array("unit_types"), state.problems, "unit type", [&](Fields& fields) {
        UnitTypeSpec type;
        fields.defines(state.unitTypes, type.name);
        if (fields.integer("type", type.type, 0, kMaxTypeNumber, true) && !numbers.emplace(type.type, type.name).second)
            fields.fail("type", "type " + std::to_string(type.type) + " is already '" + numbers[type.type] + "'");
        fields.integer("hp", type.kind.hp, 1, kMaxHitPoints);
        fields.integer("speed", type.kind.speed, 0, kMaxMapSide);
        fields.integer("range", type.kind.range, 0, kMaxMapSide);
        // The 'damage' key is stored as kind.blow.
        fields.integer("damage", type.kind.blow, 0, kMaxHitPoints);
        state.scenario.unitTypes.push_back(type);
    });
}

void readNodes(Fields& top, ReaderState& state)
{
    // The map size is read once here and bounds every node's 'at'.
    const int32_t width = state.scenario.width;
    const int32_t height = state.scenario.height;
    forEachTable(top.array("nodes"), state.problems, "node", [&](Fields& fields) {
        NodeSpec node;
        fields.defines(state.nodes, node.name);
        fields.point("at", node.at, width, height, true);
        fields.integer("r", node.r, 0, kMaxMapSide, true);
        fields.integer("dir", node.dir, 0, 255);
        fields.flag("halt", node.halt);
        fields.flag("bad", node.bad);
        state.scenario.nodes.push_back(node);
    });
}

// The last cell (of 64 map units) that starts on a map side of `side` units (at least 1).
int32_t lastCell(int32_t side)
{
    return (side - 1) / 64;
}

void readAreas(Fields& top, ReaderState& state)
{
    forEachTable(top.array("areas"), state.problems, "area", [&](Fields& fields) {
        AreaSpec area;
        fields.defines(state.areas, area.name);
        Point cell;
        // Cells are bounded by lastCell of each map side: a map 200 wide passes 3, since 199 / 64
        // is 3.
        if (fields.point("cell", cell, lastCell(state.scenario.width), lastCell(state.scenario.height), true)) {
            area.cellX = cell.x;
            area.cellY = cell.y;
        }
        fields.integer("nation", area.nation, 0, sim::kNations - 1, true);
        fields.integer("radius", area.radius, 0, kMaxMapSide);
        fields.integer("defence", area.defence, 0, kMaxHitPoints);
        fields.integer("lock_type", area.lockType, 0, 255);
        fields.integer("cluster", area.cluster, 0, 255);
        state.scenario.areas.push_back(area);
    });
}

Formation formationOf(Fields& fields)
{
    // Starts as "row", so a missing 'formation' key gives Row. An unknown name is reported and
    // also falls back to Row.
    std::string name = "row";
    fields.text("formation", name);
    if (name == "column")
        return Formation::Column;
    if (name == "square")
        return Formation::Square;
    if (name != "row")
        fields.fail("formation", "formation '" + name + "' is not one of row, column, square");
    return Formation::Row;
}

// Where a group stands: at a node or at a point.
void readPlace(Fields& fields, GroupSpec& group, ReaderState& state)
{
    // 'at' is required only when the group has units, so readGroupUnits must run first. A string
    // names a node, and the group takes that node's position from the nodes already read; any
    // other value is read as a point on the map.
    const toml::node* at = fields.node("at", group.count > 0);
    if (!at)
        return;
    std::string node;
    if (!at->is_string()) {
        fields.point("at", group.at, state.scenario.width, state.scenario.height);
    } else if (knownName(*at, node, state.nodes, state.problems)) {
        // If two nodes share the name, the last one in the list gives the position.
        for (const NodeSpec& known : state.scenario.nodes)
            if (known.name == node)
                group.at = known.at;
    }
}

void readGroupUnits(Fields& fields, GroupSpec& group, ReaderState& state)
{
    // 'unit' is required only when 'count' is above 0. state.units sums counts across all groups,
    // so the limit is reported on the group that takes the total past kMaxUnits.
    const bool counted = fields.integer("count", group.count, 0, kMaxGroupUnits);
    std::string typeName;  // read whatever the count, lest it be reported as an unknown key
    if (fields.name("unit", typeName, state.unitTypes, group.count > 0))
        group.type = state.unitType(typeName)->type;
    if (!counted)
        return;
    state.units += group.count;
    if (state.units > kMaxUnits)
        fields.fail("count", "more than " + std::to_string(kMaxUnits) + " units in all");
}

void readGroups(Fields& top, ReaderState& state)
{
    forEachTable(top.array("groups"), state.problems, "group", [&](Fields& fields) {
        GroupSpec group;
        fields.defines(state.groups, group.name);
        fields.integer("nation", group.nation, 0, sim::kNations - 1, true);
        readGroupUnits(fields, group, state);
        readPlace(fields, group, state);
        group.formation = formationOf(fields);
        fields.integer("spacing", group.spacing, 0, kMaxSpacing);
        fields.flag("hero", group.hero);
        fields.integer("hero_level", group.heroLevel, 0, kMaxHeroLevel);
        fields.flag("searches", group.searches);
        fields.flag("hidden", group.hidden);
        // 'inside' must name a known group other than this one.
        if (fields.name("inside", group.inside, state.groups) && group.inside == group.name)
            fields.fail("inside", "a group cannot stand inside itself");
        state.scenario.groups.push_back(group);
    });
}

void readNamedElements(const toml::array& list, std::vector<std::string>& out, const Names& names, ReaderState& state)
{
    for (const toml::node& element : list) {
        std::string name;
        // Unknown names are reported through knownName and left out of the array.
        if (knownName(element, name, names, state.problems))
            out.push_back(name);
    }
}

void readLines(const toml::array& list, ArraySpec& array, ReaderState& state)
{
    forEachTable(&list, state.problems, "conversation line", [&](Fields& fields) {
        DialogLineSpec line;
        // Each line's 'speakers' is a required group name.
        fields.name("speakers", line.speakers, state.groups, true);
        fields.text("speech", line.speech);
        fields.integer("length", line.length, 0, kMaxRunTime);
        fields.integer("text_lines", line.textLines, 1, 100);
        array.lines.push_back(line);
    });
}

void readElements(Fields& fields, ArraySpec& array, ReaderState& state)
{
    const std::pair<const char*, ElementKind> kinds[] = {
        {"nodes", ElementKind::Node}, {"integers", ElementKind::Int}, {"groups", ElementKind::Group},
        {"lines", ElementKind::Line}};
    int found = 0;
    // All four keys are read even when more than one is present. Each extra key is reported, but
    // array.kind ends as the last kind found, and names from 'nodes' and 'groups' go into the same
    // list. A list longer than kMaxElements is reported but still read.
    for (const auto& [key, kind] : kinds) {
        const toml::array* list = fields.array(key);
        if (!list)
            continue;
        if (++found > 1)
            fields.fail(key, "an array holds one kind of element: nodes, integers, groups or lines");
        if (static_cast<int64_t>(list->size()) > kMaxElements)
            fields.fail(key, "more than " + std::to_string(kMaxElements) + " elements");
        array.kind = kind;
        if (kind == ElementKind::Node)
            readNamedElements(*list, array.names, state.nodes, state);
        else if (kind == ElementKind::Group)
            readNamedElements(*list, array.names, state.groups, state);
        else if (kind == ElementKind::Line)
            readLines(*list, array, state);
        else
            for (const toml::node& element : *list)
                if (int32_t value = 0; integerIn(element, value, INT32_MIN, INT32_MAX, "an element", state.problems))
                    array.integers.push_back(value);
    }
    // Reported on 'name' because no element key exists to report on.
    if (found == 0)
        fields.fail("name", "an array needs one of nodes, integers, groups or lines");
}

void readArrays(Fields& top, ReaderState& state)
{
    forEachTable(top.array("arrays"), state.problems, "array", [&](Fields& fields) {
        ArraySpec array;
        fields.defines(state.arrays, array.name);
        readElements(fields, array, state);
        state.scenario.arrays.push_back(array);
    });
}

void readVariables(Fields& top, ReaderState& state)
{
    const toml::table* table = top.table("variables");
    if (!table)
        return;
    // Each key defines a variable name. Its type comes from its value: a boolean, a text, or else
    // an int32 read by integerIn, where the type stays as VariableSpec starts it. The variable is
    // pushed even when its value was reported.
    for (const auto& [key, value] : *table) {
        VariableSpec variable;
        variable.name = std::string(key.str());
        state.variables.define(variable.name, key.source(), state.problems);
        if (value.is_boolean()) {
            variable.type = sim::VarType::Bool;
            variable.flag = value.as_boolean()->get();
        } else if (value.is_string()) {
            variable.type = sim::VarType::Str;
            variable.text = value.as_string()->get();
        } else {
            integerIn(value, variable.number, INT32_MIN, INT32_MAX, "variable '" + variable.name + "'", state.problems);
        }
        state.scenario.variables.push_back(variable);
    }
}

void readResources(Fields& top, ReaderState& state)
{
    forEachTable(top.array("resources"), state.problems, "resource", [&](Fields& fields) {
        ResourceSpec resource;
        fields.integer("nation", resource.nation, 0, sim::kNations - 1, true);
        fields.integer("kind", resource.kind, 0, 255, true);
        // All three keys are required, and an amount cannot be negative.
        fields.integer("amount", resource.amount, 0, INT32_MAX, true);
        state.scenario.resources.push_back(resource);
    });
}

// The engine's text table, for the plug-in's parameter strings: each id with its text.
void readTexts(Fields& top, ReaderState& state)
{
    const toml::table* table = top.table("texts");
    if (!table)
        return;
    for (const auto& [key, value] : *table) {
        // Entries that are not texts are reported and left out.
        if (const std::optional<std::string> text = value.value_exact<std::string>())
            state.scenario.texts.emplace_back(std::string(key.str()), *text);
        else
            state.problems.add(value.source(), "text '" + std::string(key.str()) + "' must be a text");
    }
}

// Abilities, cameras and weapon modifications: objects known by name alone.
void readNamedObjects(Fields& top, const char* key, std::vector<std::string>& out, Names& names, ReaderState& state)
{
    const toml::array* list = top.array(key);
    if (!list)
        return;
    // Entries that are not strings are reported and skipped. A name is pushed only when
    // names.define accepts it.
    for (const toml::node& element : *list) {
        if (!element.is_string()) {
            state.problems.add(element.source(), std::string("each of '") + key + "' is a name");
            continue;
        }
        const std::string name = element.as_string()->get();
        if (names.define(name, element.source(), state.problems))
            out.push_back(name);
    }
}

}  // namespace

void readWorld(Fields& top, ReaderState& state)
{
    // The order carries the lookups. The map comes before nodes, areas and groups, which it
    // bounds. Unit types and nodes come before groups, which name them. Nodes and groups come
    // before arrays, which list them.
    readMap(top, state);
    readNations(top, state);
    readUnitTypes(top, state);
    readNodes(top, state);
    readAreas(top, state);
    readGroups(top, state);
    readArrays(top, state);
    readVariables(top, state);
    readResources(top, state);
    readTexts(top, state);
    readNamedObjects(top, "abilities", state.scenario.abilities, state.abilities, state);
    readNamedObjects(top, "cameras", state.scenario.cameras, state.cameras, state);
    readNamedObjects(top, "weapons", state.scenario.weapons, state.weapons, state);
}

}  // namespace sandbox
