// The texts written on the map (names, state labels, times along the tracks), each put where it covers
// no other text and no mark: the first free place of a list round the point it names, nearest first,
// or nowhere. The list is fixed and the labels are placed in the order they are given, so the same run
// gives the same picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sandbox/svg_canvas.h"

namespace sandbox {

// How far from its point a text may go: right beside it, or also to the levels above and below and
// up to so many rings further out (where a line joins it to the point).
struct Reach {
    bool levels = true;
    int rings = 1;
};
constexpr Reach kBeside{false, 1};

struct LabelText {
    std::string text;
    const char* cssClass = "";
    int64_t size = kTextSize;
    const char* fill = nullptr;  // a background, or none
    std::string extra;           // more attributes of the text, as attributes() writes them
};

class MapLabels {
public:
    explicit MapLabels(const Box& map) : m_map(map) {}

    // A mark drawn on the map, which no text may cover.
    void avoid(const Box& mark) { m_taken.push_back(mark); }
    // Whether no text takes any of the box.
    bool clear(const Box& box) const;
    // Writes the text near (x, y), at the first free place within reach; false when none is.
    bool add(const LabelText& text, int64_t x, int64_t y, Reach reach);
    // The leader lines, then the texts over them.
    void draw(std::string& svg) const;

private:
    struct Placed {
        LabelText text;
        Box box;
        bool leader;
        int64_t x, y;
    };
    bool isFree(const Box& box) const;

    Box m_map;
    std::vector<Box> m_taken;
    std::vector<Placed> m_labels;
};

}  // namespace sandbox
