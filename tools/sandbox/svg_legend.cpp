// The legends of the picture: nations and marks below the map, states below the time axis. Entries run
// left to right and go on on the next line rather than past the picture's edge.
#include <set>

#include "tools/sandbox/svg_parts.h"

namespace sandbox {

namespace {

constexpr int64_t kLineHeight = 16;
constexpr int64_t kSymbolWidth = 14;  // a swatch or mark and the room after it
constexpr int64_t kEntryGap = 12;

class LegendLines {
public:
    explicit LegendLines(int64_t top) : m_top(top) {}

    // Where an entry with this text (after a symbol, unless told) starts: on the current line, or the
    // next one when the current one has no room left.
    int64_t place(const std::string& text, bool symbol = true)
    {
        const int64_t width = (symbol ? kSymbolWidth : 0) + textWidth(text, kTextSize);
        if (m_x > kMargin && m_x + width > kMargin + kPictureWidth) {
            m_x = kMargin;
            ++m_lines;
        }
        const int64_t x = m_x;
        m_x += width + kEntryGap;
        return x;
    }
    int64_t baseline() const { return m_top + 10 + m_lines * kLineHeight; }
    int64_t height() const { return (m_lines + 1) * kLineHeight; }

private:
    int64_t m_top;
    int64_t m_x = kMargin;
    int64_t m_lines = 0;
};

// The scenario's nations, then any other a unit belonged to, by number.
std::vector<NationSpec> nationsShown(const Scenario& scenario, const std::vector<Track>& tracks)
{
    std::vector<NationSpec> shown = scenario.nations;
    std::set<int32_t> named;
    for (const NationSpec& nation : shown)
        named.insert(nation.number);
    std::set<int32_t> others;
    for (const Track& track : tracks)
        for (const NationFrom& from : track.nations)
            if (!named.count(from.nation))
                others.insert(from.nation);
    for (const int32_t nation : others)
        shown.push_back({nation, "nation " + std::to_string(nation)});
    return shown;
}

// A mark as the map draws it (a ring, a cross or a dot), at the start of an entry.
std::string markSymbol(const std::string& kind, int64_t x, int64_t baseline)
{
    const int64_t cx = x + 5;
    const int64_t cy = baseline - 4;
    if (kind == "death")
        return "<path" + attributes({{"class", "death legend-mark"}, {"d", crossPath(cx, cy, 4)}}) + "/>";
    return "<circle" +
           attributes({{"class", kind + " legend-mark"}, {"cx", number(cx)}, {"cy", number(cy)},
                       {"r", kind == "fight" ? "4" : "2"}}) +
           "/>";
}

}  // namespace

int64_t drawMapLegend(std::string& svg, const Scenario& scenario, const std::vector<Track>& tracks, int64_t leftOut,
                      int64_t top)
{
    LegendLines lines(top);
    for (const NationSpec& nation : nationsShown(scenario, tracks)) {
        const int64_t x = lines.place(nation.name);
        svg += swatch(x, lines.baseline(), nationColour(nation.number), nation.name,
                      attributes({{"class", "legend-nation"}, {"data-nation", number(nation.number)}}));
    }
    const std::pair<const char*, const char*> marks[] = {
        {"fight", "units struck"}, {"death", "a death"}, {"time-mark", "where a unit was at a round time"}};
    for (const auto& [kind, text] : marks) {
        const int64_t x = lines.place(text);
        svg += markSymbol(kind, x, lines.baseline()) +
               textElement(attributes({{"class", "legend"}, {"x", number(x + kSymbolWidth)}, {"y", number(lines.baseline())}}),
                           text);
    }
    if (leftOut > 0) {
        const std::string text = number(leftOut) + (leftOut == 1 ? " label" : " labels") + " left out for want of room";
        const int64_t x = lines.place(text);
        svg += textElement(attributes({{"class", "left-out"}, {"x", number(x)}, {"y", number(lines.baseline())}}),
                           text);
    }
    return lines.height();
}

int64_t drawStateLegend(std::string& svg, const StateColours& colours, int64_t top)
{
    if (colours.states().empty())
        return 0;
    LegendLines lines(top);
    const int64_t heading = lines.place("States:", false);
    svg += textElement(attributes({{"class", "legend"}, {"x", number(heading)}, {"y", number(lines.baseline())}}),
                       "States:");
    for (const std::string& state : colours.states()) {
        const int64_t x = lines.place(state);
        svg += swatch(x, lines.baseline(), colours.of(state), state,
                      attributes({{"class", "legend-state"}, {"data-state", xmlText(state)}}));
    }
    return lines.height();
}

}  // namespace sandbox
