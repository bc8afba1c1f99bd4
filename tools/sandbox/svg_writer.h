// The picture of a run as SVG: the map with its areas and nodes, every unit's track coloured by its
// nation, fights and deaths marked, state changes labelled where the group stood, and below the map a
// time axis with a row of states for each smart object.
#pragma once

#include <string>

#include "tools/sandbox/recorder.h"
#include "tools/sandbox/scenario.h"

namespace sandbox {

std::string missionSvg(const Scenario& scenario, const Recorder& recorder);

}  // namespace sandbox
