#include "tools/sandbox/svg_labels.h"

#include <algorithm>
#include <utility>

namespace sandbox {

namespace {

constexpr int64_t kPadding = 1;   // round a text, inside its box
constexpr int64_t kGap = 4;       // from the point to the first ring
constexpr int64_t kRingStep = 14;

// The places of a box `width` by `height` in one ring round (x, y), best first: to the right, level
// with the point and then (with `levels`) the next levels below it and above it, so that the labels of
// one place read down in order; then the same to the left; then above and below.
std::vector<Box> ring(int64_t x, int64_t y, int64_t width, int64_t height, int64_t distance, bool levels)
{
    std::vector<Box> places;
    const std::vector<int64_t> steps = levels ? std::vector<int64_t>{0, 1, 2, 3, -1, -2, -3} : std::vector<int64_t>{0};
    for (const int64_t left : {x + distance, x - distance - width})
        for (const int64_t step : steps) {
            const int64_t top = y - height / 2 + step * height;
            places.push_back({left, top, left + width, top + height});
        }
    const int64_t left = x - width / 2;
    places.push_back({left, y - distance - height, left + width, y - distance});
    places.push_back({left, y + distance, left + width, y + distance + height});
    return places;
}

// The point of the box nearest to (x, y), where a leader line ends.
std::pair<int64_t, int64_t> nearestPoint(const Box& box, int64_t x, int64_t y)
{
    return {std::clamp(x, box.left, box.right), std::clamp(y, box.top, box.bottom)};
}

}  // namespace

bool MapLabels::clear(const Box& box) const
{
    return std::none_of(m_labels.begin(), m_labels.end(), [&](const Placed& label) { return label.box.overlaps(box); });
}

bool MapLabels::isFree(const Box& box) const
{
    return box.inside(m_map) &&
           std::none_of(m_taken.begin(), m_taken.end(), [&](const Box& taken) { return taken.overlaps(box); });
}

bool MapLabels::add(const LabelText& text, int64_t x, int64_t y, Reach reach)
{
    const int64_t width = textWidth(text.text, text.size) + 2 * kPadding;
    const int64_t height = textAscent(text.size) + textDescent(text.size) + 2 * kPadding;
    for (int step = 0; step < reach.rings; ++step)
        for (const Box& box : ring(x, y, width, height, kGap + step * kRingStep, reach.levels))
            if (isFree(box)) {
                m_taken.push_back(box);
                m_labels.push_back({text, box, step > 0, x, y});
                return true;
            }
    return false;
}

void MapLabels::draw(std::string& svg) const
{
    for (const Placed& label : m_labels) {
        if (!label.leader)
            continue;
        const auto [endX, endY] = nearestPoint(label.box, label.x, label.y);
        svg += "<line class=\"leader\"" +
               attributes({{"x1", number(label.x)}, {"y1", number(label.y)}, {"x2", number(endX)}, {"y2", number(endY)}}) +
               "/><circle class=\"anchor\"" +
               attributes({{"cx", number(label.x)}, {"cy", number(label.y)}, {"r", "2"}}) + "/>\n";
    }
    for (const Placed& label : m_labels) {
        const Box& box = label.box;
        if (label.text.fill)
            svg += "<rect class=\"label-box\"" +
                   attributes({{"x", number(box.left)}, {"y", number(box.top)}, {"width", number(box.right - box.left)},
                               {"height", number(box.bottom - box.top)}, {"fill", label.text.fill}}) +
                   "/>";
        svg += textElement(attributes({{"class", label.text.cssClass}, {"x", number(box.left + kPadding)},
                                       {"y", number(box.top + kPadding + textAscent(label.text.size))}}) +
                               label.text.extra,
                           label.text.text);
    }
}

}  // namespace sandbox
