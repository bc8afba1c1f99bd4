// What the parts of the SVG picture share: the scale from map to picture, sizes of text, colours,
// and writing elements. Every figure is an integer, so that every build draws the same picture.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/sandbox/event.h"
#include "tools/sandbox/scenario.h"

namespace sandbox {

constexpr int64_t kPictureWidth = 1000;
constexpr int64_t kMargin = 20;

// Font sizes in pixels: names, legends and the axis; state labels (bold); times and states in lanes.
constexpr int64_t kTextSize = 11;
constexpr int64_t kLabelSize = 10;
constexpr int64_t kSmallSize = 9;

// Map units to picture pixels.
struct Scale {
    int64_t mapWidth = 1;
    int64_t x(int64_t mapX) const { return kMargin + mapX * kPictureWidth / mapWidth; }
    int64_t y(int64_t mapY) const { return kMargin + mapY * kPictureWidth / mapWidth; }
    int64_t length(int64_t mapLength) const { return mapLength * kPictureWidth / mapWidth; }
};

// A rectangle of the picture; one that only touches another does not overlap it.
struct Box {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;

    bool overlaps(const Box& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    bool inside(const Box& outer) const
    {
        return left >= outer.left && top >= outer.top && right <= outer.right && bottom <= outer.bottom;
    }
};

// The square reaching `reach` from (x, y) each way: the room a mark takes.
inline Box around(int64_t x, int64_t y, int64_t reach)
{
    return {x - reach, y - reach, x + reach, y + reach};
}

// The room a text takes in the picture's sans-serif face, estimated from the widths of its kinds of
// character (a little over the bold face's, so that the estimate holds the text as drawn).
int64_t textWidth(const std::string& text, int64_t size);
int64_t textAscent(int64_t size);
int64_t textDescent(int64_t size);
// The text cut to at most `width` pixels, ending in an ellipsis when cut.
std::string fitText(const std::string& text, int64_t size, int64_t width);

std::string number(int64_t value);
std::string attributes(std::initializer_list<std::pair<const char*, std::string>> pairs);
std::string xmlText(const std::string& text);
// The path of a cross over (x, y), `reach` each way: a death.
std::string crossPath(int64_t x, int64_t y, int64_t reach);
// A <text> element with the attributes given (already written by attributes()).
std::string textElement(const std::string& attributesText, const std::string& text);
// A small filled square with a text after it, as a legend shows a colour; `extra` goes on its group.
std::string swatch(int64_t x, int64_t baseline, const char* colour, const std::string& text, const std::string& extra);

const char* nationColour(int64_t nation);

// A colour for each state seen in a run, the same for the same name wherever it appears, told apart
// by the order the states were first entered.
class StateColours {
public:
    explicit StateColours(const std::vector<Event>& events);
    const char* of(const std::string& state) const;
    // The states in the order they were first entered.
    const std::vector<std::string>& states() const { return m_states; }

private:
    std::vector<std::string> m_states;
    std::map<std::string, std::size_t> m_index;
};

// A round step, 1, 2 or 5 times a power of ten (from 100), that cuts `span` into at most `marks` parts.
int64_t roundStep(int64_t span, int64_t marks);

}  // namespace sandbox
