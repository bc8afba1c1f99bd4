// The state labels of the map: "Group: STATE" where the group stood when it entered the state, on the
// state's colour. A group entering one state again near the same place is one label with a count
// ("Village: ST_PRODUCE ×6"); the time axis shows each time.
#include <algorithm>
#include <cstdlib>

#include "tools/sandbox/svg_parts.h"

namespace sandbox {

namespace {

constexpr int64_t kNear = 40;  // pixels: entries closer than this are one label
constexpr Reach kReach{true, 6};

struct StateLabel {
    std::string group;
    std::string state;
    int64_t x, y;
    int64_t time;  // of the first entry
    int64_t count;
};

std::vector<StateLabel> stateLabels(const std::vector<Event>& events, const Scale& scale)
{
    std::vector<StateLabel> labels;
    for (const Event& event : events) {
        if (event.kind != "state" || !event.find("x"))
            continue;
        const int64_t x = scale.x(event.number("x"));
        const int64_t y = scale.y(event.number("y"));
        const auto same = std::find_if(labels.begin(), labels.end(), [&](const StateLabel& label) {
            return label.group == event.text("group") && label.state == event.text("to") &&
                   std::abs(label.x - x) < kNear && std::abs(label.y - y) < kNear;
        });
        if (same != labels.end())
            ++same->count;
        else
            labels.push_back({event.text("group"), event.text("to"), x, y, event.time, 1});
    }
    return labels;
}

std::string labelText(const StateLabel& label)
{
    const std::string text = label.group + ": " + label.state;
    return label.count > 1 ? text + " \xC3\x97" + number(label.count) : text;
}

// The labels of a group that found no room: where the first of them was to go, and how many.
struct LeftOut {
    std::string group;
    int64_t x, y;
    int64_t count;
};

void noteLeftOut(std::vector<LeftOut>& leftOut, const StateLabel& label)
{
    const auto group = std::find_if(leftOut.begin(), leftOut.end(),
                                    [&](const LeftOut& other) { return other.group == label.group; });
    if (group != leftOut.end())
        ++group->count;
    else
        leftOut.push_back({label.group, label.x, label.y, 1});
}

}  // namespace

int64_t labelStates(MapLabels& labels, const std::vector<Event>& events, const Scale& scale,
                    const StateColours& colours)
{
    std::vector<LeftOut> leftOut;
    for (const StateLabel& label : stateLabels(events, scale))
        if (!labels.add({labelText(label), "state", kLabelSize, colours.of(label.state),
                         attributes({{"data-t", number(label.time)}})},
                        label.x, label.y, kReach))
            noteLeftOut(leftOut, label);
    int64_t unwritten = 0;
    for (const LeftOut& group : leftOut)
        if (!labels.add({group.group + ": +" + number(group.count) + " more", "more-labels", kLabelSize, "#fff", {}},
                        group.x, group.y, kReach))
            unwritten += group.count;
    return unwritten;
}

}  // namespace sandbox
