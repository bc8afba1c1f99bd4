// A mission scenario as the sandbox plays it: the world to build, the script calls and world events to
// make at their times, and when the run ends. Names refer to objects of the same scenario; the reader
// has checked every one of them, and every call against the plug-in's declarations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine_sim/world.h"

namespace sandbox {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

struct NationSpec {
    int32_t number = 0;
    std::string name;
};

struct UnitTypeSpec {
    std::string name;
    int32_t type = 0;
    sim::UnitKind kind;  // speed, weapon range, damage a blow and hit points
};

struct NodeSpec {
    std::string name;
    Point at;
    int32_t r = 0;
    int32_t dir = 0;
    bool halt = false;  // a halt on a route
    bool bad = false;   // blocked: a route through it is bad
};

struct AreaSpec {
    std::string name;
    int32_t cellX = 0;
    int32_t cellY = 0;
    int32_t nation = 0;
    int32_t radius = 256;
    int32_t defence = 0;
    int32_t lockType = 0;
    int32_t cluster = 0;
};

enum class Formation { Row, Column, Square };

struct GroupSpec {
    std::string name;
    int32_t nation = 0;
    int32_t type = 0;
    int32_t count = 0;
    Point at;
    Formation formation = Formation::Row;
    int32_t spacing = 40;
    bool hero = false;
    int32_t heroLevel = 0;
    bool searches = true;  // its idle units look for enemies within sight
    bool hidden = false;   // its units are hidden from the map
    std::string inside;    // a group above whose first unit holds these units, "" for none
};

struct DialogLineSpec {
    std::string speakers;  // a group
    std::string speech;    // a speech file, "" for a written line only
    int32_t length = 0;    // how long the speech plays
    int32_t textLines = 1;
};

enum class ElementKind { Node, Int, Group, Line };

struct ArraySpec {
    std::string name;
    ElementKind kind = ElementKind::Int;
    std::vector<std::string> names;  // nodes or groups
    std::vector<int32_t> integers;
    std::vector<DialogLineSpec> lines;
};

// A value handed to the plug-in: written out, an object named in the scenario, an area's id, or a live
// link to one of the script's own variables.
struct Value {
    enum class Source { Literal, Named, Area, Variable, Nothing };
    Source source = Source::Literal;
    int32_t number = 0;
    bool flag = false;
    std::string text;  // a literal text, or the name referred to
};

// One variable of a parameter list; `type` is the engine's kind of variable the value goes into.
struct Argument {
    std::string name;
    sim::VarType type = sim::VarType::Int;
    Value value;
};

struct VariableSpec {
    std::string name;
    sim::VarType type = sim::VarType::Int;
    int32_t number = 0;
    bool flag = false;
    std::string text;
};

struct ResourceSpec {
    int32_t nation = 0;
    int32_t kind = 0;
    int32_t amount = 0;
};

// A smart object the mission maker placed: it drives a group from the start.
struct MachineSpec {
    std::string name;
    std::string kind;
    std::string group;
    std::string state;
    std::vector<Argument> params;
};

struct CallSpec {
    int32_t at = 0;
    std::string function;
    std::vector<Argument> args;
};

enum class WorldAction { Move, Attack, Kill, Produce, Message, Set, Select, Skip, Centre, Ability };

struct WorldEventSpec {
    int32_t at = 0;
    WorldAction action = WorldAction::Move;
    std::string subject;  // the group acting, or the machine a message goes to
    std::string target;   // a node or group, "" for a point
    Point point;
    int32_t count = 0;    // units killed (0: all) or produced
    int32_t type = 0;     // unit type produced
    int32_t killer = -1;  // nation credited with the kills
    std::string message;
    std::vector<Argument> params;  // of a message; of a variable set, the one value
    int32_t nation = 0;            // whose selection
    bool second = false;           // the nation's second selection
    std::string activator;         // the group whose first living unit set the ability off
};

// The run ends at `until` or as soon as the condition holds, whichever comes first.
struct StopCondition {
    enum class Kind { Never, GroupDestroyed, VariableSet, MachineState };
    Kind kind = Kind::Never;
    std::string subject;  // group or variable
    std::string state;
};

// A number an expectation wants: exactly one, or within a range.
struct Wanted {
    int64_t low = 0;
    int64_t high = 0;
};

// What must hold of a run, and when, with where the scenario says so (for the failure's message).
struct ExpectSpec {
    enum class When { At, By, From, End, Never };
    enum class What { State, Passed, Living, Nation, Inside, Variable, Call, Events };
    int32_t line = 0;
    int32_t column = 0;
    When when = When::End;
    int32_t time = 0;        // of At, By and From
    What what = What::State;
    std::string group;       // the group looked at; for a call, the group it was given ("" for any)
    std::string kind;        // instead of a group: any smart object of this kind
    std::string name;        // the state, node, variable, function or event kind
    Wanted count;            // units, events, a call's result, a nation, an integer variable's value
    Value value;             // a variable's value when it is a flag or a text
    sim::VarType type = sim::VarType::Int;  // of that value
    std::vector<Argument> fields;  // that the events counted must have
    int32_t since = 0;             // events are counted from this time on
};

// Machine variables whose changes the record shows: of the machine of a group, or of every machine of a
// kind (one of the two is given).
struct WatchSpec {
    std::string group;
    std::string kind;
    std::vector<std::string> variables;
};

struct Scenario {
    std::string file;
    uint32_t seed = 1;
    int32_t width = 3200;
    int32_t height = 1600;
    int32_t until = 0;
    int32_t snapshotEvery = 0;  // updates between snapshots of the groups, 0 for none
    StopCondition stop;
    std::vector<NationSpec> nations;
    std::vector<UnitTypeSpec> unitTypes;
    std::vector<NodeSpec> nodes;
    std::vector<AreaSpec> areas;
    std::vector<GroupSpec> groups;
    std::vector<ArraySpec> arrays;
    std::vector<VariableSpec> variables;
    std::vector<ResourceSpec> resources;
    std::vector<std::string> abilities;
    std::vector<std::string> cameras;
    std::vector<std::string> weapons;
    std::vector<std::pair<std::string, std::string>> texts;  // the engine's text table: id and text
    std::vector<MachineSpec> machines;
    std::vector<CallSpec> calls;
    std::vector<WorldEventSpec> events;
    std::vector<ExpectSpec> expectations;
    std::vector<WatchSpec> watches;
    std::string knownFailure;  // why the expectations are known not to hold, "" when they should
};

}  // namespace sandbox
