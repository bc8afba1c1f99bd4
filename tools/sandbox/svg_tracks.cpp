// Units' tracks on the map, coloured by the nation each unit belonged to at the time, and round times
// marked along them.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <set>
#include <tuple>

#include "tools/sandbox/svg_parts.h"

namespace sandbox {

namespace {

constexpr int64_t kTimeMarks = 5;        // round times along a track, at most
constexpr int64_t kMarkCell = 8;         // pixels: one dot in a square of this side
constexpr int64_t kMarkReach = 3;        // pixels from a dot's centre to the edge of the room it takes
constexpr int64_t kTimeLabelRoom = 150;  // pixels each way in which one time is written once

using Points = std::vector<TrackPoint>;

// The first point after `time`.
Points::const_iterator pointAfter(const Points& points, int64_t time)
{
    return std::upper_bound(points.begin(), points.end(), time,
                            [](int64_t t, const TrackPoint& point) { return t < point.time; });
}

// The last point at or before `time`, or the first one when the track starts later.
Points::const_iterator pointAt(const Points& points, int64_t time)
{
    const auto after = pointAfter(points, time);
    return after == points.begin() ? after : after - 1;
}

void drawPart(std::string& svg, std::size_t unit, int64_t nation, int64_t from, Points::const_iterator first,
              Points::const_iterator last, const Scale& scale)
{
    std::string points;
    for (auto point = first; point != last; ++point)
        points += (points.empty() ? "" : " ") + number(scale.x(point->x)) + "," + number(scale.y(point->y));
    if (last - first == 1)
        points += " " + points;  // a unit that stood still: a dot
    svg += "<polyline class=\"track\"" +
           attributes({{"data-unit", number(static_cast<int64_t>(unit))}, {"data-nation", number(nation)},
                       {"data-from", number(from)}, {"stroke", nationColour(nation)}, {"points", points}}) +
           "/>\n";
}

// A part for each nation the unit belonged to: the points up to the time it changed sides, and the
// next part from the last of them.
void drawParts(std::string& svg, std::size_t unit, const Track& track, const Scale& scale)
{
    const std::vector<NationFrom> nations =
        track.nations.empty() ? std::vector<NationFrom>{{0, track.nation}} : track.nations;
    for (std::size_t part = 0; part < nations.size(); ++part) {
        const int64_t until =
            part + 1 < nations.size() ? nations[part + 1].time : std::numeric_limits<int64_t>::max();
        const auto first = pointAt(track.points, nations[part].time);
        const auto last = pointAfter(track.points, until);
        if (first < last)
            drawPart(svg, unit, nations[part].nation, nations[part].time, first, last, scale);
    }
}

// Round times at which the unit stood somewhere else than at the round time before.
std::vector<TimeMark> marksOf(std::size_t unit, const Track& track, const Scale& scale, int64_t end)
{
    std::vector<TimeMark> marks;
    if (track.points.size() < 2)
        return marks;
    const int64_t step = roundStep(end, kTimeMarks);
    for (int64_t time = step; time <= end; time += step) {
        if (time < track.points.front().time)
            continue;
        if (!track.alive && time > track.points.back().time)
            break;
        const auto now = pointAt(track.points, time);
        const auto before = pointAt(track.points, time - step);
        if (now->x != before->x || now->y != before->y)
            marks.push_back({time, static_cast<int64_t>(unit), scale.x(now->x), scale.y(now->y)});
    }
    return marks;
}

}  // namespace

std::vector<TimeMark> drawTracks(std::string& svg, const std::vector<Track>& tracks, const Scale& scale, int64_t end)
{
    std::vector<TimeMark> kept;
    std::set<std::pair<int64_t, int64_t>> cells;
    for (std::size_t unit = 0; unit < tracks.size(); ++unit) {
        const Track& track = tracks[unit];
        if (track.points.empty())
            continue;
        drawParts(svg, unit, track, scale);
        if (track.alive)  // where it stands at the end
            svg += "<circle class=\"unit\"" +
                   attributes({{"cx", number(scale.x(track.points.back().x))},
                               {"cy", number(scale.y(track.points.back().y))}, {"r", "3"},
                               {"fill", nationColour(track.nation)}}) +
                   "/>\n";
        for (const TimeMark& mark : marksOf(unit, track, scale, end))
            if (cells.emplace(mark.x / kMarkCell, mark.y / kMarkCell).second)
                kept.push_back(mark);
    }
    return kept;
}

namespace {

// The dots no label covers, which the labels after them keep clear of; returns those drawn.
std::vector<TimeMark> drawDots(std::string& svg, MapLabels& labels, const std::vector<TimeMark>& marks)
{
    std::vector<TimeMark> shown;
    for (const TimeMark& mark : marks) {
        const Box dot = around(mark.x, mark.y, kMarkReach);
        if (!labels.clear(dot))
            continue;
        labels.avoid(dot);
        shown.push_back(mark);
        svg += "<circle class=\"time-mark\"" +
               attributes({{"cx", number(mark.x)}, {"cy", number(mark.y)}, {"r", "2"}, {"data-t", number(mark.time)},
                           {"data-unit", number(mark.unit)}}) +
               "/>\n";
    }
    return shown;
}

}  // namespace

void drawTimeMarks(std::string& svg, MapLabels& labels, std::vector<TimeMark> marks)
{
    std::sort(marks.begin(), marks.end(),
              [](const TimeMark& a, const TimeMark& b) { return std::tie(a.time, a.unit) < std::tie(b.time, b.unit); });
    std::vector<TimeMark> labelled;
    for (const TimeMark& mark : drawDots(svg, labels, marks)) {
        const bool near = std::any_of(labelled.begin(), labelled.end(), [&](const TimeMark& other) {
            return other.time == mark.time && std::abs(other.x - mark.x) < kTimeLabelRoom &&
                   std::abs(other.y - mark.y) < kTimeLabelRoom;
        });
        if (!near && labels.add({"t=" + number(mark.time), "time-label", kSmallSize, nullptr,
                                 attributes({{"data-t", number(mark.time)}})},
                                mark.x, mark.y, kBeside))
            labelled.push_back(mark);
    }
}

}  // namespace sandbox
