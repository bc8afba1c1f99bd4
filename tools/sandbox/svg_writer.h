// The picture of a run as SVG: the map with its areas and nodes, every unit's track coloured by the
// nation it belonged to at the time and marked at round times, fights and deaths marked, state changes
// labelled where the group stood (no label over another), and below the map a legend, a time axis with
// a lane of states for each smart object, and the states' colours.
#pragma once

#include <string>

#include "tools/sandbox/recorder.h"
#include "tools/sandbox/scenario.h"

namespace sandbox {

std::string missionSvg(const Scenario& scenario, const Recorder& recorder);

}  // namespace sandbox
