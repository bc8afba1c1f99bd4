// What the parts of the SVG picture share: the scale from map to picture, colours, and escaping.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sandbox/event.h"
#include "tools/sandbox/scenario.h"

namespace sandbox {

constexpr int64_t kPictureWidth = 1000;
constexpr int64_t kMargin = 20;

// Map units to picture pixels, in integers so that every build draws the same picture.
struct Scale {
    int64_t mapWidth = 1;
    int64_t x(int64_t mapX) const { return kMargin + mapX * kPictureWidth / mapWidth; }
    int64_t y(int64_t mapY) const { return kMargin + mapY * kPictureWidth / mapWidth; }
    int64_t length(int64_t mapLength) const { return mapLength * kPictureWidth / mapWidth; }
};

const char* nationColour(int64_t nation);
// A colour for a state, the same for the same name wherever it appears.
const char* stateColour(const std::string& state);
std::string xmlText(const std::string& text);

// The time axis below the map, from `top`; returns the height it takes.
int64_t drawTimeAxis(std::string& svg, const std::vector<Event>& events, int64_t top);

}  // namespace sandbox
