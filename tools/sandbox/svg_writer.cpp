/*
 * Builds the whole SVG picture of a run. missionSvg draws the map and the panels under it into a
 * body string first, because the picture's height is known only once every panel has returned how
 * tall it came out; the header, style, background and map frame then go in front of that body. On
 * the map, shapes are drawn in a fixed order and labels last. One MapLabels object is shared
 * through that order, so each shape that calls avoid on it before a label is added keeps that
 * label off it. drawMap's count of labels that found no room is handed to the map legend.
 */
#include "tools/sandbox/svg_writer.h"

#include <map>
#include <utility>

#include "tools/sandbox/svg_parts.h"

namespace sandbox {

namespace {

constexpr Reach kNameReach{true, 2};

// The middle of an area's cell.
std::pair<int64_t, int64_t> areaCentre(const AreaSpec& area, const Scale& scale)
{
    // An area's centre is half a cell into its cell, in scenario units before scaling: cellX 3
    // gives 3 * 64 + 32 = 224, which scale.x then turns into pixels. The product is formed in
    // int64_t.
    constexpr int64_t kCell = 64;
    return {scale.x(int64_t{area.cellX} * kCell + kCell / 2), scale.y(int64_t{area.cellY} * kCell + kCell / 2)};
}

// Areas call no labels.avoid, so names and other labels may be placed over them.
void drawAreas(std::string& svg, const Scenario& scenario, const Scale& scale)
{
    for (const AreaSpec& area : scenario.areas) {
        const auto [cx, cy] = areaCentre(area, scale);
        svg += "<circle class=\"area\"" +
               attributes({{"cx", number(cx)}, {"cy", number(cy)}, {"r", number(scale.length(area.radius))},
                           {"fill", nationColour(area.nation)}, {"fill-opacity", "0.12"},
                           {"stroke", nationColour(area.nation)}, {"stroke-dasharray", "6 4"}}) +
               "/>\n";
    }
}

// Each node gets a ring at its scaled radius and a 2-pixel centre dot. Only the dot is kept clear
// of labels, so a label may cross the ring but not the centre.
void drawNodes(std::string& svg, MapLabels& labels, const Scenario& scenario, const Scale& scale)
{
    for (const NodeSpec& node : scenario.nodes) {
        const int64_t cx = scale.x(node.at.x);
        const int64_t cy = scale.y(node.at.y);
        svg += "<circle class=\"node\"" +
               attributes({{"cx", number(cx)}, {"cy", number(cy)}, {"r", number(scale.length(node.r))}, {"fill", "none"},
                           {"stroke", "#888"}}) +
               "/>\n";
        svg += "<circle" + attributes({{"cx", number(cx)}, {"cy", number(cy)}, {"r", "2"}, {"fill", "#888"}}) + "/>\n";
        labels.avoid(around(cx, cy, 2));
    }
}

// A node the plug-in moved (or made and then moved): the way it went, dashed, and its circle where it
// ended, named in a tooltip.
void drawNodeMoves(std::string& svg, const std::vector<Event>& events, const Scale& scale)
{
    // One entry per node name. points grows with every node event, while x, y and r are
    // overwritten each time and so end at the last event's place and radius.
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
        // try_emplace maps a new name to the index its entry is about to get, and leaves a known
        // name alone; nodes therefore stays in first-seen order, which is the order they are drawn
        // in.
        const auto [found, fresh] = byName.try_emplace(event.text("node"), nodes.size());
        if (fresh)
            nodes.push_back({event.text("node"), {}, 0, 0, 0, 0});
        Moves& node = nodes[found->second];
        node.x = scale.x(event.number("x"));
        node.y = scale.y(event.number("y"));
        node.r = scale.length(event.number("r"));
        // The post-increment puts a space before every point but the first.
        node.points += (node.count++ == 0 ? "" : " ") + number(node.x) + "," + number(node.y);
    }
    for (const Moves& node : nodes) {
        // A single event gives one point and no way to draw, so only nodes with two or more events
        // are drawn.
        if (node.count < 2)
            continue;
        svg += "<g class=\"node-moves\"><title>" + xmlText(node.name) + "</title><polyline class=\"node-track\"" +
               attributes({{"points", node.points}}) + "/><circle class=\"node\"" +
               attributes({{"cx", number(node.x)}, {"cy", number(node.y)}, {"r", number(node.r)}, {"fill", "none"},
                           {"stroke", "#888"}, {"stroke-dasharray", "3 3"}}) +
               "/></g>\n";
    }
}

// Fights and deaths, which the labels keep clear of.
void drawMarks(std::string& svg, MapLabels& labels, const std::vector<Event>& events, const Scale& scale)
{
    // x and y are read for every event, but only fights and deaths use them.
    for (const Event& event : events) {
        const int64_t x = scale.x(event.number("x"));
        const int64_t y = scale.y(event.number("y"));
        if (event.kind == "fight") {
            svg += "<circle class=\"fight\"" +
                   attributes({{"cx", number(x)}, {"cy", number(y)}, {"r", "6"}, {"data-t", number(event.time)}}) +
                   "/>\n";
            // The box kept clear reaches one pixel past the circle's radius of 6; deaths likewise
            // keep 5 around a cross of 4.
            labels.avoid(around(x, y, 7));
        } else if (event.kind == "death") {
            svg += "<path class=\"death\"" +
                   attributes({{"d", crossPath(x, y, 4)}, {"data-unit", number(event.number("unit"))}}) + "/>\n";
            labels.avoid(around(x, y, 5));
        }
    }
}

// The names of the areas and nodes, near their centres; returns how many found no room.
int64_t labelNames(MapLabels& labels, const Scenario& scenario, const Scale& scale)
{
    // Each add that returns false counts as one name left unwritten.
    int64_t unwritten = 0;
    for (const AreaSpec& area : scenario.areas) {
        const auto [cx, cy] = areaCentre(area, scale);
        unwritten += !labels.add({area.name, "area-name", kTextSize, nullptr, {}}, cx, cy, kNameReach);
    }
    for (const NodeSpec& node : scenario.nodes)
        unwritten += !labels.add({node.name, "node-name", kTextSize, nullptr, {}}, scale.x(node.at.x),
                                 scale.y(node.at.y), kNameReach);
    return unwritten;
}

// Names and time labels get a stroke painted under the fill in the map's own background colour,
// which keeps them readable where they cross tracks.
std::string style()
{
    return "<style>text{font-family:sans-serif;font-size:" + number(kTextSize) +
           "px;fill:#222}"
           ".node-name,.area-name,.time-label{fill:#555;paint-order:stroke;stroke:#f4f1e8;stroke-width:3px;"
           "stroke-linejoin:round}"
           ".state,.more-labels{font-size:" +
           number(kLabelSize) + "px;font-weight:bold}.phase-label,.time-label{font-size:" + number(kSmallSize) +
           "px}"
           ".label-box{stroke:#777;stroke-width:.5}.leader{stroke:#555}.anchor{fill:#555}"
           ".track{fill:none;stroke-width:1.5;stroke-opacity:.8;stroke-linecap:round}"
           ".node-track{fill:none;stroke:#888;stroke-dasharray:2 3}.fight{fill:none;stroke:#f80;stroke-width:1.5}"
           ".death{stroke:#000;stroke-width:2}.time-mark{fill:#fff;stroke:#222}.axis{stroke:#444}</style>\n";
}

// The map with everything drawn on it; returns how many labels found no room.
int64_t drawMap(std::string& svg, const Scenario& scenario, const Recorder& recorder, const Scale& scale,
                const StateColours& colours)
{
    const std::vector<Event>& events = recorder.events();
    // Labels are kept inside the map rectangle that missionSvg draws: from the margin,
    // kPictureWidth wide, down to the scaled scenario height.
    MapLabels labels({kMargin, kMargin, kMargin + kPictureWidth, scale.y(scenario.height)});
    drawAreas(svg, scenario, scale);
    drawNodes(svg, labels, scenario, scale);
    drawNodeMoves(svg, events, scale);
    // drawTracks returns its time marks rather than drawing them here, so their dots come after
    // the names and state labels and are left out wherever one of those took the room. The end of
    // the run is the last event's time, or 0 with no events.
    const std::vector<TimeMark> marks =
        drawTracks(svg, recorder.tracks(), scale, events.empty() ? 0 : events.back().time);
    drawMarks(svg, labels, events, scale);
    // Area and node names are added before the state labels, so they take the room first.
    const int64_t unwritten = labelNames(labels, scenario, scale) + labelStates(labels, events, scale, colours);
    drawTimeMarks(svg, labels, marks);
    // Labels are drawn last, so they sit on top of every shape.
    labels.draw(svg);
    return unwritten;
}

}  // namespace

std::string missionSvg(const Scenario& scenario, const Recorder& recorder)
{
    // mapBottom is the scaled scenario height; the panels below the map start 8 pixels under it.
    const Scale scale{scenario.width};
    const StateColours colours(recorder.events());
    const int64_t mapBottom = scale.y(scenario.height);
    std::string body;
    const int64_t unwritten = drawMap(body, scenario, recorder, scale, colours);
    // Each panel function returns the height it used, and y advances by it plus a gap: 12 pixels
    // after the legend, 4 after the time axis.
    int64_t y = mapBottom + 8;
    y += drawMapLegend(body, scenario, recorder.tracks(), unwritten, y) + 12;
    y += drawTimeAxis(body, recorder.events(), colours, y) + 4;
    y += drawStateLegend(body, colours, y);
    const int64_t height = y + kMargin;
    // A margin on each side of the picture width.
    const std::string width = number(kPictureWidth + 2 * kMargin);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"" +
                      attributes({{"width", width}, {"height", number(height)},
                                  {"viewBox", "0 0 " + width + " " + number(height)}}) +
                      ">\n";
    svg += style();
    // A white background, then the map rectangle in its own colour; the body comes after both so
    // it draws over them.
    svg += "<rect" + attributes({{"width", "100%"}, {"height", "100%"}, {"fill", "#fff"}}) + "/>\n";
    svg += "<rect class=\"map\"" +
           attributes({{"x", number(kMargin)}, {"y", number(kMargin)}, {"width", number(kPictureWidth)},
                       {"height", number(mapBottom - kMargin)}, {"fill", "#f4f1e8"}, {"stroke", "#999"}}) +
           "/>\n";
    return svg + body + "</svg>\n";
}

}  // namespace sandbox
