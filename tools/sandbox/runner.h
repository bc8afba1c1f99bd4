// Plays a scenario: builds its world, then update by update makes the world events and script calls
// due, looks at what changed, and stops at the end time or as soon as the stop condition holds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine_sim/world.h"
#include "tools/sandbox/recorder.h"
#include "tools/sandbox/scenario.h"
#include "tools/sandbox/world_builder.h"

namespace sandbox {

// Called after each update with the time reached and the end time.
using Progress = std::function<void(int32_t now, int32_t until)>;

// The world must have the plug-in declared in it and be otherwise empty. Gives the expectations that
// did not hold, as "file:line:column: expected ..., saw ... at t=...".
std::vector<std::string> runScenario(const Scenario& scenario, sim::World& world, Recorder& recorder,
                                     const Progress& progress);

}  // namespace sandbox
