// The parts of the picture that missionSvg puts together, each drawn in a file of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sandbox/recorder.h"
#include "tools/sandbox/scenario.h"
#include "tools/sandbox/svg_canvas.h"
#include "tools/sandbox/svg_labels.h"

namespace sandbox {

// A round time on a unit's track: where the unit stood then.
struct TimeMark {
    int64_t time;
    int64_t unit;
    int64_t x, y;
};

// Every unit's track, each stretch in the colour of the nation the unit then belonged to, and a dot
// where a living unit stands at the end; returns where the moving ones stood at round times up to
// `end`, thinned so that no two sit on each other.
std::vector<TimeMark> drawTracks(std::string& svg, const std::vector<Track>& tracks, const Scale& scale, int64_t end);
// A dot for each of those times that no label covers (they give way to the labels placed before),
// and the time written beside some of them: one for each time in a stretch of the map, where there is room.
void drawTimeMarks(std::string& svg, MapLabels& labels, std::vector<TimeMark> marks);

// Labels the state changes of the map where their groups stood; returns how many found no room, not
// even in a count of a group's labels left out ("Guards: +3 more").
int64_t labelStates(MapLabels& labels, const std::vector<Event>& events, const Scale& scale,
                    const StateColours& colours);

// Below the map: the nations (the scenario's and any other a unit belonged to) and the marks, with how
// many labels found no room when some did not; returns the height taken.
int64_t drawMapLegend(std::string& svg, const Scenario& scenario, const std::vector<Track>& tracks, int64_t leftOut,
                      int64_t top);
// The states of the time axis with their colours; returns the height taken.
int64_t drawStateLegend(std::string& svg, const StateColours& colours, int64_t top);

// The time axis: a lane for each smart object with a coloured span each time it entered a state, from
// `top`; returns the height taken.
int64_t drawTimeAxis(std::string& svg, const std::vector<Event>& events, const StateColours& colours, int64_t top);

}  // namespace sandbox
