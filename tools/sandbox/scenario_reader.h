// Reads a scenario file into a Scenario, checking it against the plug-in's declarations. A scenario
// with any problem is refused whole: each problem reads "file:line:column: message".
#pragma once

#include <string>
#include <vector>

#include "engine_sim/world.h"
#include "tools/sandbox/scenario.h"

namespace sandbox {

struct ReadResult {
    Scenario scenario;
    std::vector<std::string> problems;
};

ReadResult readScenario(const std::string& path, const std::vector<sim::DeclaredFunction>& declared);
// The same for a scenario's text; `file` names it in the problems.
ReadResult readScenarioText(const std::string& text, const std::string& file,
                            const std::vector<sim::DeclaredFunction>& declared);

}  // namespace sandbox
