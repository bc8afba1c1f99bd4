/*
 * Integer-only helpers that the SVG picture's parts share: text extents estimated from classes of
 * character width, cutting text to fit, writing attributes and escaped text, cross paths, legend
 * swatches, nation and state colours, and round axis steps. Widths are summed per byte in
 * thousandths of the font size and converted once with upward rounding. StateColours numbers each
 * state by its first appearance in the events, and colours cycle through twelve entries, as nation
 * colours cycle through eight.
 */
#include "tools/sandbox/svg_canvas.h"

#include <array>
#include <cstring>
#include <utility>

namespace sandbox {

namespace {

// Thousandths of the font size a character takes, by kinds of character of about the same width; a
// byte that continues a UTF-8 character takes none.
int64_t charWidth(unsigned char c)
{
    // A lead byte counts as one 1000-wide character and a continuation byte counts as none, so a
    // two-byte character adds 1000 in total.
    if (c >= 0x80)
        return c >= 0xC0 ? 1000 : 0;
    // These bytes are measured as a space because xmlText writes them as one.
    if (c < 0x20)
        return 400;  // written as a space
    // The first matching class wins before the letter ranges, so 'M' takes 1110 rather than 780. A
    // zero byte never reaches strchr, which would match the terminator, because it returns above.
    static const std::pair<const char*, int64_t> kinds[] = {
        {" '.,:;!|ijlIJ", 400}, {"frt()[]-/_", 500}, {"MW", 1110}, {"mw", 1050}, {"DGHNOQU", 860}};
    for (const auto& [characters, width] : kinds)
        if (std::strchr(characters, c))
            return width;
    if (c >= 'A' && c <= 'Z')
        return 780;
    if (c >= 'a' && c <= 'z')
        return 720;
    if (c >= '0' && c <= '9')
        return 700;
    return 1000;
}

// Rounded up: a box rather holds a pixel too many than cuts its text.
int64_t ofSize(int64_t thousandths, int64_t size)
{
    // Four characters of 720 at size 11 give 2880 * 11 = 31680, which rounds up to 32.
    return (thousandths * size + 999) / 1000;
}

// The ellipsis is three UTF-8 bytes, which charWidth counts as a single 1000-wide character.
const char* const kEllipsis = "\xE2\x80\xA6";

}  // namespace

int64_t textWidth(const std::string& text, int64_t size)
{
    int64_t thousandths = 0;
    for (const char c : text)
        thousandths += charWidth(static_cast<unsigned char>(c));
    return ofSize(thousandths, size);
}

int64_t textAscent(int64_t size)
{
    return ofSize(800, size);
}

int64_t textDescent(int64_t size)
{
    return ofSize(250, size);
}

std::string fitText(const std::string& text, int64_t size, int64_t width)
{
    if (textWidth(text, size) <= width)
        return text;
    std::string cut = text;
    // Each pass drops one whole character. The loop can end empty, leaving the ellipsis alone even
    // when that is wider than `width`.
    while (!cut.empty() && textWidth(cut + kEllipsis, size) > width) {
        // Continuation bytes go first and the lead byte after them, so no partial UTF-8 sequence
        // is left behind.
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80)
            cut.pop_back();  // the bytes that continue a UTF-8 character
        if (!cut.empty())
            cut.pop_back();
    }
    return cut + kEllipsis;
}

std::string number(int64_t value)
{
    return std::to_string(value);
}

// Values are written as given, so a caller passes text through xmlText first when it may hold
// quotes or markup.
std::string attributes(std::initializer_list<std::pair<const char*, std::string>> pairs)
{
    std::string text;
    for (const auto& [key, value] : pairs)
        text += std::string(" ") + key + "=\"" + value + "\"";
    return text;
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
            // Bytes at or above 0x80 pass through unchanged, keeping UTF-8 intact.
            escaped += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;  // not allowed in XML
        }
    }
    return escaped;
}

std::string crossPath(int64_t x, int64_t y, int64_t reach)
{
    const std::string left = number(x - reach);
    const std::string right = number(x + reach);
    const std::string top = number(y - reach);
    const std::string bottom = number(y + reach);
    // Two strokes are drawn: top-left to bottom-right, then bottom-left to top-right. For (10, 10,
    // 4) the path is "M6 6L14 14M6 14L14 6".
    return "M" + left + " " + top + "L" + right + " " + bottom + "M" + left + " " + bottom + "L" + right + " " + top;
}

std::string textElement(const std::string& attributesText, const std::string& text)
{
    return "<text" + attributesText + ">" + xmlText(text) + "</text>\n";
}

std::string swatch(int64_t x, int64_t baseline, const char* colour, const std::string& text, const std::string& extra)
{
    // The square runs from 9 above the baseline to 1 below it, and the text starts 14 to the
    // right: the 10-wide square plus a 4-pixel gap.
    return "<g" + extra + "><rect" +
           attributes({{"x", number(x)}, {"y", number(baseline - 9)}, {"width", "10"}, {"height", "10"},
                       {"fill", colour}}) +
           "/>" + textElement(attributes({{"class", "legend"}, {"x", number(x + 14)}, {"y", number(baseline)}}), text) +
           "</g>\n";
}

const char* nationColour(int64_t nation)
{
    static const char* const colours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd",
                                          "#8c564b", "#e377c2", "#17becf", "#bcbd22"};
    // Numbers wrap, so nation 9 takes the same colour as nation 1.
    return colours[static_cast<std::size_t>(nation) % 8];
}

StateColours::StateColours(const std::vector<Event>& events)
{
    for (const Event& event : events) {
        // "machine" events give their state under "state" and "state" events give theirs under
        // "to"; other kinds add nothing. try_emplace keeps the first index, so a state's colour
        // follows its first appearance.
        const char* field = event.kind == "machine" ? "state" : event.kind == "state" ? "to" : nullptr;
        if (field && m_index.try_emplace(event.text(field), m_states.size()).second)
            m_states.push_back(event.text(field));
    }
}

const char* StateColours::of(const std::string& state) const
{
    static constexpr std::array<const char*, 12> colours = {"#8dd3c7", "#ffffb3", "#bebada", "#fb8072",
                                                            "#80b1d3", "#fdb462", "#b3de69", "#fccde5",
                                                            "#d9d9d9", "#bc80bd", "#ccebc5", "#ffed6f"};
    const auto found = m_index.find(state);
    // An unseen state falls to index 0, sharing the first state's colour, and the thirteenth state
    // wraps around to the first colour.
    return colours[(found == m_index.end() ? 0 : found->second) % colours.size()];
}

int64_t roundStep(int64_t span, int64_t marks)
{
    // Tries 100, 200, 500, 1000 and so on. With span 3500 and marks 5 this gives 35, 17, 7, then
    // 3, so it returns 1000.
    for (int64_t power = 100;; power *= 10)
        for (int64_t mantissa : {1, 2, 5})
            if (span / (mantissa * power) <= marks)
                return mantissa * power;
}

}  // namespace sandbox
