// The time axis of the picture: one lane per smart object, a coloured span each time it entered a state.
#include <algorithm>
#include <map>
#include <utility>

#include "tools/sandbox/svg_parts.h"

namespace sandbox {

namespace {

constexpr int64_t kRowHeight = 18;
constexpr int64_t kLabelGap = 8;      // pixels between a lane's name and the lane
constexpr int64_t kLabelWidth = 360;  // pixels, at most, for a lane's name
constexpr int64_t kLeastSpan = 3;     // pixels, with the gap after it
constexpr int64_t kAxisMarks = 10;
const char* const kAxisName = "time";

struct Phase {
    int64_t from = 0;
    int64_t to = -1;  // -1: until the end
    std::string state;
};

struct Row {
    int64_t machine = 0;
    std::string label;
    std::vector<Phase> phases;
};

// The rows in the order the machines were made, each with the states it went through.
std::vector<Row> rowsOf(const std::vector<Event>& events)
{
    std::vector<Row> rows;
    std::map<int64_t, std::size_t> rowOf;  // machine id to row
    for (const Event& event : events) {
        const int64_t machine = event.number("machine");
        if (event.kind == "machine") {
            rowOf[machine] = rows.size();
            rows.push_back({machine, event.text("group") + " " + event.text("kind"),
                            {{event.time, -1, event.text("state")}}});
            continue;
        }
        const auto row = rowOf.find(machine);
        if (row == rowOf.end() || (event.kind != "state" && event.kind != "machine_gone"))
            continue;
        std::vector<Phase>& phases = rows[row->second].phases;
        phases.back().to = event.time;
        if (event.kind == "state")
            phases.push_back({event.time, -1, event.text("to")});
        else
            rowOf.erase(row);
    }
    return rows;
}

// Where the lanes run, from time 0 to the end of the run, right of the longest name of a lane.
struct Lanes {
    int64_t left = kMargin;
    int64_t right = kMargin + kPictureWidth;
    int64_t span = 1;
    int64_t at(int64_t time) const { return left + time * (right - left) / span; }
};

Lanes lanesFor(const std::vector<Row>& rows, int64_t end)
{
    int64_t names = textWidth(kAxisName, kTextSize);
    for (const Row& row : rows)
        names = std::max(names, std::min(textWidth(row.label, kTextSize), kLabelWidth));
    Lanes lanes;
    lanes.left = kMargin + names + kLabelGap;
    lanes.span = std::max<int64_t>(end, 1);
    return lanes;
}

void drawRowLabel(std::string& svg, const Row& row, int64_t y)
{
    const std::string shown = fitText(row.label, kTextSize, kLabelWidth);
    const std::string text =
        textElement(attributes({{"class", "machine"}, {"x", number(kMargin)}, {"y", number(y + 12)}}), shown);
    svg += shown == row.label ? text : "<g><title>" + xmlText(row.label) + "</title>" + text + "</g>\n";
}

// Where each span of a row starts and ends. A span starts where the one before ended at the earliest
// and is kLeastSpan wide at the least, so that a state left in the update it was entered still shows;
// spans pushed past the end of the lane push the ones before them back.
std::vector<std::pair<int64_t, int64_t>> spanPlaces(const Row& row, const Lanes& lanes)
{
    std::vector<std::pair<int64_t, int64_t>> places;
    int64_t next = lanes.left;
    for (const Phase& phase : row.phases) {
        const int64_t x = std::max(lanes.at(phase.from), next);
        next = std::max(phase.to < 0 ? lanes.right : lanes.at(phase.to), x + kLeastSpan);
        places.emplace_back(x, next);
    }
    int64_t limit = lanes.right;
    for (auto place = places.rbegin(); place != places.rend(); ++place) {
        place->second = std::min(place->second, limit);
        place->first = std::max(std::min(place->first, place->second - kLeastSpan), lanes.left);
        limit = place->first;
    }
    return places;
}

// Each span keeps a pixel's gap after it, so that a state entered again shows apart from the last time.
void drawRow(std::string& svg, const Row& row, const Lanes& lanes, const StateColours& colours, int64_t y)
{
    drawRowLabel(svg, row, y);
    const std::vector<std::pair<int64_t, int64_t>> places = spanPlaces(row, lanes);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Phase& phase = row.phases[i];
        const auto [x, end] = places[i];
        const int64_t width = std::max<int64_t>(end - x - 1, 1);
        svg += "<rect class=\"phase\"" +
               attributes({{"x", number(x)}, {"y", number(y)}, {"width", number(width)}, {"height", number(kRowHeight - 3)},
                           {"fill", colours.of(phase.state)}, {"data-machine", number(row.machine)},
                           {"data-state", xmlText(phase.state)}}) +
               "/>\n";
        if (textWidth(phase.state, kSmallSize) + 4 <= width)
            svg += textElement(attributes({{"class", "phase-label"}, {"x", number(x + 2)}, {"y", number(y + 11)}}),
                               phase.state);
    }
}

// The axis under the lanes, its round times centred on their ticks but kept inside the picture.
void drawAxis(std::string& svg, const Lanes& lanes, int64_t end, int64_t y)
{
    svg += "<line class=\"axis\"" +
           attributes({{"x1", number(lanes.left)}, {"y1", number(y)}, {"x2", number(lanes.right)}, {"y2", number(y)}}) +
           "/>\n";
    svg += textElement(attributes({{"class", "axis-name"}, {"x", number(kMargin)}, {"y", number(y + 14)}}), kAxisName);
    const int64_t step = roundStep(lanes.span, kAxisMarks);
    for (int64_t time = 0; time <= end; time += step) {
        const int64_t x = lanes.at(time);
        const int64_t half = (textWidth(number(time), kTextSize) + 1) / 2;
        svg += "<line class=\"axis\"" +
               attributes({{"x1", number(x)}, {"y1", number(y)}, {"x2", number(x)}, {"y2", number(y + 3)}}) + "/>";
        svg += textElement(attributes({{"class", "tick"}, {"x", number(std::clamp(x, kMargin + half, lanes.right - half))},
                                       {"y", number(y + 14)}, {"text-anchor", "middle"}}),
                           number(time));
    }
}

}  // namespace

int64_t drawTimeAxis(std::string& svg, const std::vector<Event>& events, const StateColours& colours, int64_t top)
{
    const int64_t end = events.empty() ? 0 : events.back().time;
    const std::vector<Row> rows = rowsOf(events);
    const Lanes lanes = lanesFor(rows, end);
    int64_t y = top;
    for (const Row& row : rows) {
        drawRow(svg, row, lanes, colours, y);
        y += kRowHeight;
    }
    drawAxis(svg, lanes, end, y + 2);
    return y + 20 - top;
}

}  // namespace sandbox
