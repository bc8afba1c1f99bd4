// The sandbox's scenario reader on any text: it gives a scenario or a list of problems and never
// crashes, and each problem points into the text it read, as "scenario.toml:LINE:COLUMN: message" with
// the line and column (code points, from 1) of a place that exists there.
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine_sim/loader.h"
#include "engine_sim/world.h"
#include "fuzz/support.h"
#include "tools/sandbox/scenario_reader.h"

namespace {

constexpr std::string_view kName = "scenario.toml";

// The plug-in's declarations, which say what a call's parameters are.
std::vector<sim::DeclaredFunction>& Declared()
{
    static std::vector<sim::DeclaredFunction> declared;
    return declared;
}

// The code points of each line (a line's last one may be a CR before its LF): each byte that does not
// continue a UTF-8 sequence starts one. Up to a reported text fault the text is UTF-8, so this is
// exact there, and it only ever counts more than the parser does.
std::vector<std::size_t> LineLengths(std::string_view text)
{
    std::vector<std::size_t> lengths(1, 0);
    for (const char byte : text) {
        if (byte == '\n')
            lengths.push_back(0);
        else if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80)
            ++lengths.back();
    }
    return lengths;
}

// "LINE:COLUMN: message" after the name, read as numbers; false when it is not of that form.
bool ReadPlace(const std::string& problem, unsigned long& line, unsigned long& column)
{
    if (problem.compare(0, kName.size(), kName) != 0 || problem.size() <= kName.size() + 1)
        return false;
    const char* rest = problem.c_str() + kName.size() + 1;
    char* end = nullptr;
    line = std::strtoul(rest, &end, 10);
    if (end == rest || *end != ':')
        return false;
    rest = end + 1;
    column = std::strtoul(rest, &end, 10);
    return end != rest && std::string_view(end).substr(0, 2) == ": " && end[2] != '\0';
}

// The parser reports the end of a text that ends in a line break just after that break, on the
// break's own line: one column further than any of its characters.
void CheckProblem(const std::string& problem, const std::vector<std::size_t>& lengths, bool endsInBreak)
{
    unsigned long line = 0;
    unsigned long column = 0;
    if (!ReadPlace(problem, line, column))
        fuzz::Fail(("a problem is not \"file:line:column: message\": " + problem).c_str());
    if (line < 1 || line > lengths.size())
        fuzz::Fail(("a problem's line is not in the text: " + problem).c_str());
    const bool lastBreakLine = endsInBreak && line + 1 == lengths.size();
    if (column < 1 || column > lengths[line - 1] + (lastBreakLine ? 2 : 1))
        fuzz::Fail(("a problem's column is not on its line: " + problem).c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static sim::Plugin plugin(WARLOOM_PLUGIN_PATH);
    if (!plugin.loaded())
        fuzz::Fail(("the plug-in cannot be loaded: " + plugin.error()).c_str());
    sim::World world;
    plugin.declare(world);
    Declared() = world.declarations();
    if (Declared().empty())
        fuzz::Fail("the plug-in declares no script functions");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const sandbox::ReadResult read = sandbox::readScenarioText(text, std::string(kName), Declared());
    const std::vector<std::size_t> lengths = LineLengths(text);
    std::set<std::string> seen;
    for (const std::string& problem : read.problems) {
        CheckProblem(problem, lengths, !text.empty() && text.back() == '\n');
        if (!seen.insert(problem).second)
            fuzz::Fail(("a problem is reported twice: " + problem).c_str());
    }
    return 0;
}
