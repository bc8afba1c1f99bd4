#include "tools/sandbox/svg_writer.h"

#include <map>
#include <set>
#include <tuple>

#include "tools/sandbox/svg_canvas.h"

namespace sandbox {

namespace {

std::string number(int64_t value)
{
    return std::to_string(value);
}

std::string attributes(std::initializer_list<std::pair<const char*, std::string>> pairs)
{
    std::string text;
    for (const auto& [key, value] : pairs)
        text += std::string(" ") + key + "=\"" + value + "\"";
    return text;
}

void drawAreas(std::string& svg, const Scenario& scenario, const Scale& scale)
{
    constexpr int64_t kCell = 64;
    for (const AreaSpec& area : scenario.areas) {
        const int64_t cx = scale.x(int64_t{area.cellX} * kCell + kCell / 2);
        const int64_t cy = scale.y(int64_t{area.cellY} * kCell + kCell / 2);
        svg += "<circle class=\"area\"" +
               attributes({{"cx", number(cx)}, {"cy", number(cy)}, {"r", number(scale.length(area.radius))},
                           {"fill", nationColour(area.nation)}, {"fill-opacity", "0.12"},
                           {"stroke", nationColour(area.nation)}, {"stroke-dasharray", "6 4"}}) +
               "/>\n";
        svg += "<text class=\"area-name\"" + attributes({{"x", number(cx)}, {"y", number(cy)}}) + ">" +
               xmlText(area.name) + "</text>\n";
    }
}

void drawNodes(std::string& svg, const Scenario& scenario, const Scale& scale)
{
    for (const NodeSpec& node : scenario.nodes) {
        const std::string cx = number(scale.x(node.at.x));
        const std::string cy = number(scale.y(node.at.y));
        svg += "<circle class=\"node\"" +
               attributes({{"cx", cx}, {"cy", cy}, {"r", number(scale.length(node.r))}, {"fill", "none"},
                           {"stroke", "#888"}}) +
               "/>\n";
        svg += "<circle" + attributes({{"cx", cx}, {"cy", cy}, {"r", "2"}, {"fill", "#888"}}) + "/>\n";
        svg += "<text class=\"node-name\"" + attributes({{"x", cx}, {"y", number(scale.y(node.at.y) - 4)}}) + ">" +
               xmlText(node.name) + "</text>\n";
    }
}

// A node the plug-in moved (or made and then moved): the way it went, dashed, and its circle where it
// ended, named in a tooltip.
void drawNodeMoves(std::string& svg, const std::vector<Event>& events, const Scale& scale)
{
    struct Moves {
        std::string name;
        std::string points;
        std::size_t count = 0;
        int64_t x = 0, y = 0, r = 0;
    };
    std::vector<Moves> nodes;
    std::map<std::string, std::size_t> byName;
    for (const Event& event : events) {
        if (event.kind != "node")
            continue;
        const auto [found, fresh] = byName.try_emplace(event.text("node"), nodes.size());
        if (fresh)
            nodes.push_back({event.text("node"), {}, 0, 0, 0, 0});
        Moves& node = nodes[found->second];
        node.x = scale.x(event.number("x"));
        node.y = scale.y(event.number("y"));
        node.r = scale.length(event.number("r"));
        node.points += (node.count++ == 0 ? "" : " ") + number(node.x) + "," + number(node.y);
    }
    for (const Moves& node : nodes) {
        if (node.count < 2)
            continue;
        svg += "<g class=\"node-moves\"><title>" + xmlText(node.name) + "</title><polyline class=\"node-track\"" +
               attributes({{"points", node.points}}) + "/><circle class=\"node\"" +
               attributes({{"cx", number(node.x)}, {"cy", number(node.y)}, {"r", number(node.r)}, {"fill", "none"},
                           {"stroke", "#888"}, {"stroke-dasharray", "3 3"}}) +
               "/></g>\n";
    }
}

void drawTracks(std::string& svg, const std::vector<Track>& tracks, const Scale& scale)
{
    for (std::size_t gid = 0; gid < tracks.size(); ++gid) {
        const Track& track = tracks[gid];
        if (track.points.empty())
            continue;
        std::string points;
        for (const TrackPoint& point : track.points)
            points += (points.empty() ? "" : " ") + number(scale.x(point.x)) + "," + number(scale.y(point.y));
        if (track.points.size() == 1)
            points += " " + points;  // a unit that stood still: a dot
        svg += "<polyline class=\"track\"" +
               attributes({{"data-unit", number(static_cast<int64_t>(gid))}, {"data-nation", number(track.nation)},
                           {"stroke", nationColour(track.nation)}, {"points", points}}) +
               "/>\n";
        if (track.alive)  // where it stands at the end
            svg += "<circle class=\"unit\"" +
                   attributes({{"cx", number(scale.x(track.points.back().x))},
                               {"cy", number(scale.y(track.points.back().y))}, {"r", "3"},
                               {"fill", nationColour(track.nation)}}) +
                   "/>\n";
    }
}

void drawMarks(std::string& svg, const std::vector<Event>& events, const Scale& scale)
{
    // Labels near one place are stacked instead of written over each other, each text once.
    constexpr int64_t kNear = 40;
    constexpr int64_t kLineHeight = 12;
    std::map<std::pair<int64_t, int64_t>, int64_t> labelsNear;
    std::set<std::tuple<int64_t, int64_t, std::string>> written;
    for (const Event& event : events) {
        const int64_t x = scale.x(event.number("x"));
        const int64_t y = scale.y(event.number("y"));
        if (event.kind == "fight") {
            svg += "<circle class=\"fight\"" +
                   attributes({{"cx", number(x)}, {"cy", number(y)}, {"r", "6"}, {"data-t", number(event.time)}}) +
                   "/>\n";
        } else if (event.kind == "death") {
            const std::string d = "M" + number(x - 4) + " " + number(y - 4) + "L" + number(x + 4) + " " +
                                  number(y + 4) + "M" + number(x - 4) + " " + number(y + 4) + "L" + number(x + 4) +
                                  " " + number(y - 4);
            svg += "<path class=\"death\"" + attributes({{"d", d}, {"data-unit", number(event.number("unit"))}}) + "/>\n";
        } else if (event.kind == "state" && event.find("x") &&
                   written.emplace(x / kNear, y / kNear, event.text("group") + event.text("to")).second) {
            const int64_t below = kLineHeight * labelsNear[{x / kNear, y / kNear}]++;
            svg += "<text class=\"state\"" +
                   attributes({{"x", number(x + 5)}, {"y", number(y - 5 + below)}, {"data-t", number(event.time)}}) +
                   ">" +
                   xmlText(event.text("group") + ": " + event.text("to")) + "</text>\n";
        }
    }
}

void drawLegend(std::string& svg, const Scenario& scenario, int64_t top)
{
    int64_t x = kMargin;
    for (const NationSpec& nation : scenario.nations) {
        svg += "<rect" + attributes({{"x", number(x)}, {"y", number(top - 9)}, {"width", "10"}, {"height", "10"},
                                     {"fill", nationColour(nation.number)}}) +
               "/>";
        svg += "<text class=\"legend\"" + attributes({{"x", number(x + 14)}, {"y", number(top)}}) + ">" +
               xmlText(nation.name) + "</text>\n";
        x += 24 + 7 * static_cast<int64_t>(nation.name.size());
    }
}

const char* const kStyle =
    "<style>text{font:11px sans-serif;fill:#222}.node-name,.area-name{fill:#666}"
    ".track{fill:none;stroke-width:1.5;stroke-opacity:.8;stroke-linecap:round}"
    ".node-track{fill:none;stroke:#888;stroke-dasharray:2 3}.fight{fill:none;stroke:#f80;stroke-width:1.5}.death{stroke:#000;stroke-width:2}"
    ".state{font-size:10px;font-weight:bold}.phase-label{font-size:9px}</style>\n";

}  // namespace

std::string missionSvg(const Scenario& scenario, const Recorder& recorder)
{
    const Scale scale{scenario.width};
    const int64_t mapBottom = scale.y(scenario.height);
    std::string body;
    drawAreas(body, scenario, scale);
    drawNodes(body, scenario, scale);
    drawNodeMoves(body, recorder.events(), scale);
    drawTracks(body, recorder.tracks(), scale);
    drawMarks(body, recorder.events(), scale);
    drawLegend(body, scenario, mapBottom + 20);
    const int64_t height = mapBottom + 40 + drawTimeAxis(body, recorder.events(), mapBottom + 40) + kMargin;
    const std::string width = number(kPictureWidth + 2 * kMargin);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"" +
                      attributes({{"width", width}, {"height", number(height)},
                                   {"viewBox", "0 0 " + width + " " + number(height)}}) +
                      ">\n";
    svg += kStyle;
    svg += "<rect" + attributes({{"width", "100%"}, {"height", "100%"}, {"fill", "#fff"}}) + "/>\n";
    svg += "<rect class=\"map\"" +
           attributes({{"x", number(kMargin)}, {"y", number(kMargin)}, {"width", number(kPictureWidth)},
                       {"height", number(mapBottom - kMargin)}, {"fill", "#f4f1e8"}, {"stroke", "#999"}}) +
           "/>\n";
    return svg + body + "</svg>\n";
}

}  // namespace sandbox
