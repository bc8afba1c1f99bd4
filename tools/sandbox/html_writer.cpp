#include "tools/sandbox/html_writer.h"

#include <map>

#include "tools/sandbox/event_writers.h"
#include "tools/sandbox/replay_assets.h"
#include "tools/sandbox/svg_canvas.h"

namespace sandbox {

namespace {

// Builds the record's JSON: numbers in arrays, texts once in a table and named by their index there.
class ReplayJson {
public:
    int64_t text(const std::string& value)
    {
        const auto [found, added] = m_texts.emplace(value, static_cast<int64_t>(m_order.size()));
        if (added)
            m_order.push_back(value);
        return found->second;
    }
    // Events by shape: the kind with its keys and which of them hold texts, then per event the time
    // since the event before, the shape's index and the values.
    std::string events(const std::vector<Event>& events)
    {
        std::string flat;
        int32_t last = 0;
        for (const Event& event : events) {
            std::string shape = jsonString(event.kind) + ",[";
            std::string texts = "[";
            std::string values;
            for (const Field& field : event.fields) {
                const bool first = &field == &event.fields.front();
                shape += (first ? "" : ",") + jsonString(field.key);
                texts += std::string(first ? "" : ",") + (field.isText ? "1" : "0");
                values += "," + std::to_string(field.isText ? text(field.text) : field.number);
            }
            shape += "]," + texts + "]";
            const auto [found, added] = m_shapes.emplace(shape, static_cast<int64_t>(m_shapeOrder.size()));
            if (added)
                m_shapeOrder.push_back(shape);
            flat += std::string(flat.empty() ? "" : ",") + std::to_string(int64_t{event.time} - last) + "," +
                    std::to_string(found->second) + values;
            last = event.time;
        }
        return "[" + flat + "]";
    }
    std::string shapes() const { return list(m_shapeOrder, [](const std::string& shape) { return "[" + shape + "]"; }); }
    std::string texts() const { return list(m_order, jsonString); }

    template <class Item, class Write>
    static std::string list(const std::vector<Item>& items, Write write)
    {
        std::string text = "[";
        for (const Item& item : items)
            text += (text.size() == 1 ? "" : ",") + write(item);
        return text + "]";
    }

private:
    std::map<std::string, int64_t> m_texts;
    std::vector<std::string> m_order;
    std::map<std::string, int64_t> m_shapes;
    std::vector<std::string> m_shapeOrder;
};

std::string numbers(std::initializer_list<int64_t> values)
{
    std::string text;
    for (const int64_t value : values)
        text += (text.empty() ? "" : ",") + std::to_string(value);
    return text;
}

// A unit: its id, then its places as time, x and y, each after the first as the difference from the one
// before; the nations it belonged to (time, nation); the groups it stood in (time, names).
std::string unitJson(std::size_t id, const Track& track, ReplayJson& json)
{
    std::string places;
    const TrackPoint* before = nullptr;
    for (const TrackPoint& point : track.points) {
        const TrackPoint from = before ? *before : TrackPoint{};
        places += (places.empty() ? "" : ",") +
                  numbers({int64_t{point.time} - from.time, int64_t{point.x} - from.x, int64_t{point.y} - from.y});
        before = &point;
    }
    std::string nations;
    for (const NationFrom& from : track.nations)
        nations += (nations.empty() ? "" : ",") + numbers({from.time, from.nation});
    std::string groups;
    for (const GroupsFrom& from : track.groups)
        groups += (groups.empty() ? "" : ",") + numbers({from.time, json.text(from.groups)});
    return "[" + std::to_string(id) + ",[" + places + "],[" + nations + "],[" + groups + "]]";
}

std::string mapJson(const Scenario& scenario, ReplayJson& json)
{
    constexpr int64_t kCell = 64;
    const std::string nations = ReplayJson::list(scenario.nations, [&](const NationSpec& nation) {
        return "[" + numbers({nation.number, json.text(nation.name), json.text(nationColour(nation.number))}) + "]";
    });
    const std::string areas = ReplayJson::list(scenario.areas, [&](const AreaSpec& area) {
        return "[" + numbers({json.text(area.name), area.cellX * kCell + kCell / 2, area.cellY * kCell + kCell / 2,
                              area.radius, area.nation}) + "]";
    });
    const std::string nodes = ReplayJson::list(scenario.nodes, [&](const NodeSpec& node) {
        return "[" + numbers({json.text(node.name), node.at.x, node.at.y, node.r}) + "]";
    });
    return "\"width\":" + std::to_string(scenario.width) + ",\"height\":" + std::to_string(scenario.height) +
           ",\"nations\":" + nations + ",\"areas\":" + areas + ",\"nodes\":" + nodes;
}

// The colour of every state a machine took, as the picture gives it.
std::string stateColours(const std::vector<Event>& events, ReplayJson& json)
{
    const StateColours pictured(events);
    std::string colours;
    for (const std::string& state : pictured.states())
        colours += (colours.empty() ? "" : ",") + numbers({json.text(state), json.text(pictured.of(state))});
    return "[" + colours + "]";
}

// Inside a <script> element only "</" and "<!--" could end it early or change how it is read; the JSON
// never holds a '<' as it is, so that neither can occur.
std::string scriptSafe(const std::string& json)
{
    std::string safe;
    safe.reserve(json.size());
    for (const char c : json)
        safe += c == '<' ? std::string("\\u003c") : std::string(1, c);
    return safe;
}

}  // namespace

std::string replayData(const Scenario& scenario, const Recorder& recorder)
{
    ReplayJson json;
    const std::vector<Event>& events = recorder.events();
    const int32_t end = events.empty() ? 0 : events.back().time;
    const std::string eventList = json.events(events);
    std::string units;
    const std::vector<Track>& tracks = recorder.tracks();
    for (std::size_t id = 0; id < tracks.size(); ++id)
        if (tracks[id].known && !tracks[id].points.empty())
            units += (units.empty() ? "" : ",") + unitJson(id, tracks[id], json);
    const std::string map = mapJson(scenario, json);
    const std::string colours = stateColours(events, json);
    const std::string file = std::to_string(json.text(scenario.file));
    return scriptSafe("{\"file\":" + file + ",\"tick\":" + std::to_string(sim::kTickLength) + ",\"until\":" +
                      std::to_string(scenario.until) + ",\"end\":" + std::to_string(end) + "," + map +
                      ",\"stateColours\":" + colours + ",\"shapes\":" + json.shapes() + ",\"events\":" + eventList +
                      ",\"units\":[" + units + "],\"texts\":" + json.texts() + "}");
}

std::string missionHtml(const Scenario& scenario, const Recorder& recorder)
{
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
           xmlText(scenario.file) + " \xE2\x80\x94 replay</title>\n<style>\n" + kReplayStyle +
           "</style>\n</head>\n<body>\n" + kReplayBody + "<script type=\"application/json\" id=\"record\">" +
           replayData(scenario, recorder) + "</script>\n<script>\n" + kReplayScript + "</script>\n</body>\n</html>\n";
}

}  // namespace sandbox
