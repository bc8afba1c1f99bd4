// Puts a scenario's world into the engine: units in their formations, groups, nodes, areas, arrays,
// the script's own variables, resources, and the machines placed from the start.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine_sim/world.h"
#include "tools/sandbox/scenario.h"

namespace sandbox {

// The engine's ids of the scenario's named objects, and the script's own parameter list.
struct Built {
    std::map<std::string, int32_t> groups;
    std::map<std::string, int32_t> nodes;
    std::map<std::string, int32_t> areas;
    std::map<std::string, int32_t> arrays;
    std::map<std::string, int32_t> machines;
    std::map<std::string, int32_t> abilities;
    std::map<std::string, int32_t> cameras;
    std::map<std::string, int32_t> weapons;
    // Conversation lines by the engine's id: the array holding each and its number there, from 1.
    std::map<int32_t, std::pair<std::string, int32_t>> lines;
    pParamList script;
};

Built buildWorld(const Scenario& scenario, sim::World& world);
// Adds the arguments to a parameter list, each as a variable of its kind.
void fillList(sim::World& world, const Built& built, pParamList& list, const std::vector<Argument>& arguments);
// Where the i-th of n units stands in a formation around a point, kept on the map.
Point placeInFormation(const GroupSpec& group, int32_t i, int32_t width, int32_t height);

}  // namespace sandbox
