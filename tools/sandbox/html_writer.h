// The run as one self-contained web page that replays it: the map with its units, fights and areas over
// time, a lane per smart object with its states, and the events, with a time control.
#pragma once

#include <string>

#include "tools/sandbox/recorder.h"
#include "tools/sandbox/scenario.h"

namespace sandbox {

std::string missionHtml(const Scenario& scenario, const Recorder& recorder);

// The run's record as the page holds it: one JSON object, compact (texts once in a table, events by
// their shape, tracks as differences), and safe to place inside a <script> element.
std::string replayData(const Scenario& scenario, const Recorder& recorder);

}  // namespace sandbox
