// The time axis of the picture: one row per smart object, a coloured span per state it was in.
#include <map>

#include "tools/sandbox/svg_canvas.h"

namespace sandbox {

namespace {

constexpr int64_t kRowHeight = 18;
constexpr int64_t kLabelWidth = 200;
constexpr int64_t kCharWidth = 6;

struct Phase {
    int64_t from = 0;
    int64_t to = -1;  // -1: until the end
    std::string state;
};

struct Row {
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
            rows.push_back({event.text("group") + " " + event.text("kind"), {{event.time, -1, event.text("state")}}});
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

std::string number(int64_t value)
{
    return std::to_string(value);
}

// A round step for the axis: 1, 2 or 5 times a power of ten, giving at most ten marks.
int64_t axisStep(int64_t end)
{
    for (int64_t power = 100;; power *= 10)
        for (int64_t mantissa : {1, 2, 5})
            if (end / (mantissa * power) <= 10)
                return mantissa * power;
}

}  // namespace

int64_t drawTimeAxis(std::string& svg, const std::vector<Event>& events, int64_t top)
{
    const int64_t end = events.empty() ? 0 : events.back().time;
    const int64_t span = end > 0 ? end : 1;
    const int64_t left = kMargin + kLabelWidth;
    const int64_t width = kPictureWidth - kLabelWidth;
    const auto at = [&](int64_t time) { return left + time * width / span; };
    const std::vector<Row> rows = rowsOf(events);
    int64_t y = top;
    for (const Row& row : rows) {
        svg += "<text class=\"machine\" x=\"" + number(kMargin) + "\" y=\"" + number(y + 12) + "\">" +
               xmlText(row.label) + "</text>\n";
        for (const Phase& phase : row.phases) {
            const int64_t x = at(phase.from);
            const int64_t w = (phase.to < 0 ? left + width : at(phase.to)) - x;
            svg += "<rect class=\"phase\" x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(w) +
                   "\" height=\"" + number(kRowHeight - 3) + "\" fill=\"" + stateColour(phase.state) +
                   "\" data-state=\"" + xmlText(phase.state) + "\"/>\n";
            if (w > kCharWidth * static_cast<int64_t>(phase.state.size()))
                svg += "<text class=\"phase-label\" x=\"" + number(x + 2) + "\" y=\"" + number(y + 11) + "\">" +
                       xmlText(phase.state) + "</text>\n";
        }
        y += kRowHeight;
    }
    const int64_t step = axisStep(span);
    svg += "<line class=\"axis\" x1=\"" + number(left) + "\" y1=\"" + number(y + 2) + "\" x2=\"" +
           number(left + width) + "\" y2=\"" + number(y + 2) + "\" stroke=\"#444\"/>\n";
    for (int64_t time = 0; time <= end; time += step)
        svg += "<text class=\"tick\" x=\"" + number(at(time)) + "\" y=\"" + number(y + 14) + "\">" + number(time) +
               "</text>\n";
    return y + 16 - top;
}

const char* nationColour(int64_t nation)
{
    static const char* const colours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd",
                                          "#8c564b", "#e377c2", "#17becf", "#bcbd22"};
    return colours[static_cast<std::size_t>(nation) % 8];
}

const char* stateColour(const std::string& state)
{
    static const char* const colours[] = {"#cde", "#fdb", "#cec", "#edc", "#dce", "#ecd", "#dde", "#eed", "#cee", "#ddd"};
    uint32_t hash = 0;
    for (const char c : state)
        hash = hash * 31 + static_cast<unsigned char>(c);
    return colours[hash % 10];
}

std::string xmlText(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '&':
            escaped += "&amp;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;  // not allowed in XML
        }
    }
    return escaped;
}

}  // namespace sandbox
