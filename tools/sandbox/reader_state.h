// What the parts of the scenario reader share while they read one file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/sandbox/scenario.h"
#include "tools/sandbox/toml_fields.h"

namespace sandbox {

struct ReaderState {
    ReaderState(const std::string& file, const std::vector<sim::DeclaredFunction>& declared);

    Problems problems;
    Scenario scenario;
    Names unitTypes{"unit type"};
    Names nodes{"node"};
    Names areas{"area"};
    Names groups{"group"};
    Names arrays{"array"};
    Names variables{"variable"};
    Names machines{"machine"};
    Names abilities{"ability"};
    Names cameras{"camera"};
    Names weapons{"weapon"};
    std::map<std::string, const sim::DeclaredFunction*> functions;
    int64_t units = 0;  // made by all groups together

    const UnitTypeSpec* unitType(const std::string& name) const;
    const VariableSpec* variable(const std::string& name) const;
};

// The map, nations, unit types, nodes, areas, groups, arrays, variables, resources and named objects.
void readWorld(Fields& top, ReaderState& state);
// When the run ends.
void readRun(Fields& top, ReaderState& state);
// Machines placed from the start, script calls and world events.
void readScript(Fields& top, ReaderState& state);

// What must hold of the run.
void readExpectations(Fields& top, ReaderState& state);
// The machine variables the record follows.
void readWatches(Fields& top, ReaderState& state);

// A time of the run under `key`: a whole number of updates from `earliest` to the end of the run.
bool readRunTime(Fields& fields, const char* key, int32_t& out, const ReaderState& state, int32_t earliest = 0);
std::string timeText(int32_t time);

// A parameter value whose kind comes from a declared type word.
bool readDeclaredValue(const toml::node& value, const std::string& typeWord, Argument& out, ReaderState& state,
                       const std::string& what);
// A parameter value whose kind comes from the value itself: integer, boolean, text, or a reference
// table { group = }, { node = }, { array = }, { area = } or { variable = }.
bool readInferredValue(const toml::node& value, Argument& out, ReaderState& state);

}  // namespace sandbox
