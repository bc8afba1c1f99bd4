// warloom-sandbox: plays a mission scenario against the plug-in in the simulated engine and writes what
// happened as a timeline (standard output), JSON Lines and an SVG picture.
//
// Exit status: 0 when the run completed and met the scenario's expectations, 3 when it did not, 2 for a
// bad scenario or bad usage (nothing is run and no output written), 1 when the plug-in cannot be loaded.
#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine_sim/loader.h"
#include "engine_sim/world.h"
#include "tools/sandbox/child_process.h"
#include "tools/sandbox/event_writers.h"
#include "tools/sandbox/exit_status.h"
#include "tools/sandbox/html_writer.h"
#include "tools/sandbox/output_file.h"
#include "tools/sandbox/runner.h"
#include "tools/sandbox/scenario_reader.h"
#include "tools/sandbox/svg_writer.h"
#include "tools/sandbox/test_runner.h"

namespace {

using sandbox::kBadInput;
using sandbox::kMet;
using sandbox::kNoPlugin;
using sandbox::kNotMet;
// Runs of this many updates or more show their progress.
constexpr int32_t kLongRun = 1000;

const char* const kUsage =
    "usage: warloom-sandbox [--events FILE] [--svg FILE] [--html FILE] [--plugin PATH] [--quiet] SCENARIO.toml\n"
    "       warloom-sandbox test [-j N] [--junit FILE] [--shard K/N] [--plugin PATH] PATH...\n"
    "       warloom-sandbox [--plugin PATH] --declarations\n";

struct Options {
    std::string scenario;
    std::string events;
    std::string svg;
    std::string html;
    std::string plugin = WARLOOM_SANDBOX_PLUGIN;
    bool quiet = false;
    bool declarations = false;
    bool timeline = true;
};

bool parseOptions(const std::vector<std::string>& args, Options& options)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool valued = arg == "--events" || arg == "--svg" || arg == "--html" || arg == "--plugin";
        if (valued && i + 1 == args.size())
            return false;
        if (arg == "--events")
            options.events = args.at(++i);
        else if (arg == "--svg")
            options.svg = args.at(++i);
        else if (arg == "--html")
            options.html = args.at(++i);
        else if (arg == "--plugin")
            options.plugin = args.at(++i);
        else if (arg == "--quiet")
            options.quiet = true;
        else if (arg == "--declarations")
            options.declarations = true;
        else if (arg.rfind("--", 0) == 0 || !options.scenario.empty())
            return false;
        else
            options.scenario = arg;
    }
    return options.declarations || !options.scenario.empty();
}

void printDeclarations(const std::vector<sim::DeclaredFunction>& declared)
{
    std::printf("%s script functions\n", std::to_string(declared.size()).c_str());  // no %zu in older C runtimes
    for (const sim::DeclaredFunction& function : declared) {
        std::string params;
        for (const sim::DeclaredParam& param : function.params)
            params += (params.empty() ? "" : ", ") + param.name + " " + param.type;
        std::printf("  %-28s %s\n", function.name.c_str(), params.empty() ? "(none)" : params.c_str());
    }
}

// One line on standard error, rewritten as the run goes on.
sandbox::Progress progressLine(const Options& options, int32_t until)
{
    if (options.quiet || until / sim::kTickLength < kLongRun)
        return nullptr;
    return [last = -1](int32_t now, int32_t end) mutable {
        const int percent = static_cast<int>(int64_t{now} * 100 / end);
        if (percent == last)
            return;
        last = percent;
        std::fprintf(stderr, "\rwarloom-sandbox: time %d of %d (%d%%)", now, end, percent);
    };
}

bool writeOutput(const std::string& path, const std::string& text)
{
    std::string error;
    if (sandbox::writeWhole(path, text, error))
        return true;
    std::fprintf(stderr, "warloom-sandbox: %s\n", error.c_str());
    return false;
}

// Reports the expectations that failed; true when the run met the scenario's expectation: every one
// held, or, for a scenario kept for a known fault, some did not.
bool judge(const sandbox::Scenario& scenario, const std::vector<std::string>& failures)
{
    for (const std::string& failure : failures)
        std::fprintf(stderr, "%s\n", failure.c_str());
    const std::string count = std::to_string(scenario.expectations.size());
    if (!scenario.knownFailure.empty()) {
        if (failures.empty())
            std::fprintf(stderr, "warloom-sandbox: every expectation held, but the scenario is kept as a known "
                                 "failure (%s)\n", scenario.knownFailure.c_str());
        else
            std::fprintf(stderr, "warloom-sandbox: a known failure: %s\n", scenario.knownFailure.c_str());
        return !failures.empty();
    }
    if (scenario.expectations.size() == 1 && failures.empty())
        std::fputs("warloom-sandbox: the expectation held\n", stderr);
    else if (!scenario.expectations.empty() && failures.empty())
        std::fprintf(stderr, "warloom-sandbox: all %s expectations held\n", count.c_str());
    return failures.empty();
}

int play(const Options& options, sim::World& world)
{
    const sandbox::ReadResult read = sandbox::readScenario(options.scenario, world.declarations());
    if (!read.problems.empty()) {
        for (const std::string& problem : read.problems)
            std::fprintf(stderr, "%s\n", problem.c_str());
        std::fprintf(stderr, "warloom-sandbox: the scenario was not run\n");
        return kBadInput;
    }
    constexpr int32_t kTrackPoints = 400;  // at most, per unit
    sandbox::Recorder recorder(world, std::max(sim::kTickLength, read.scenario.until / kTrackPoints));
    const sandbox::Progress progress = progressLine(options, read.scenario.until);
    const std::vector<std::string> failures = sandbox::runScenario(read.scenario, world, recorder, progress);
    if (progress)
        std::fputs("\n", stderr);  // the run may have stopped short of the end
    const std::vector<sandbox::Event>& events = recorder.events();
    if (options.timeline) {
        const std::string timeline = sandbox::timelineText(events);
        std::fwrite(timeline.data(), 1, timeline.size(), stdout);
    }
    const bool written = (options.events.empty() || writeOutput(options.events, sandbox::jsonLines(events))) &&
                         (options.svg.empty() || writeOutput(options.svg, sandbox::missionSvg(read.scenario, recorder))) &&
                         (options.html.empty() || writeOutput(options.html, sandbox::missionHtml(read.scenario, recorder)));
    if (!written)
        return kBadInput;
    return judge(read.scenario, failures) ? kMet : kNotMet;
}

// `test [-j N] [--junit FILE] [--shard K/N] [--plugin PATH] PATH...`: false on a mistake.
bool parseTestOptions(const std::vector<std::string>& args, sandbox::TestOptions& options)
{
    options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool valued = arg == "-j" || arg == "--junit" || arg == "--shard" || arg == "--plugin";
        if (valued && i + 1 == args.size())
            return false;
        if (arg == "-j") {
            const std::string& count = args.at(++i);
            if (count.empty() || count.size() > 4 || count.find_first_not_of("0123456789") != std::string::npos)
                return false;
            options.jobs = std::stoi(count);
            if (options.jobs < 1)
                return false;
        } else if (arg == "--junit") {
            options.junit = args.at(++i);
        } else if (arg == "--shard") {
            if (!sandbox::parseShard(args.at(++i), options.shard, options.shards))
                return false;
        } else if (arg == "--plugin") {
            options.extra = {"--plugin", args.at(++i)};
        } else if (arg.rfind("-", 0) == 0) {
            return false;
        } else {
            options.paths.push_back(arg);
        }
    }
    return !options.paths.empty();
}

// True when the plug-in is loaded; else says why on standard error.
bool pluginLoaded(const sim::Plugin& plugin, const std::string& path)
{
    if (plugin.loaded())
        return true;
    std::fprintf(stderr, "warloom-sandbox: cannot load the plug-in %s: %s\n", path.c_str(), plugin.error().c_str());
    return false;
}

// A run of one scenario (or the declarations) from its command line's arguments.
int playCommand(const std::vector<std::string>& args)
{
    Options options;
    if (!parseOptions(args, options)) {
        std::fputs(kUsage, stderr);
        return kBadInput;
    }
    sim::World world;
    sim::Plugin plugin(options.plugin);
    if (!pluginLoaded(plugin, options.plugin))
        return kNoPlugin;
    plugin.declare(world);
    if (options.declarations) {
        printDeclarations(world.declarations());
        return kMet;
    }
    return play(options, world);
}

int test(const std::vector<std::string>& args, char** argv)
{
    sandbox::bindSymbolsForCopies(argv);
    sandbox::TestOptions options;
    if (!parseTestOptions(args, options)) {
        std::fputs(kUsage, stderr);
        return kBadInput;
    }
    options.program = sandbox::ownPath(argv[0]);
    // The plug-in is loaded and declared here once: every copy of this process the runner makes starts
    // from this world, as a run of its own would after its declarations.
    const std::string path = options.extra.empty() ? WARLOOM_SANDBOX_PLUGIN : options.extra.back();
    sim::World world;
    sim::Plugin plugin(path);
    if (plugin.loaded())
        plugin.declare(world);
    options.play = [&](const std::vector<std::string>& copied) {
        Options run;
        parseOptions(copied, run);  // the runner's own: the scenario, quiet
        run.timeline = false;       // a copy's standard output goes nowhere
        return pluginLoaded(plugin, path) ? play(run, world) : kNoPlugin;
    };
    return sandbox::runTests(options);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "test")
        return test(std::vector<std::string>(args.begin() + 1, args.end()), argv);
    return playCommand(args);
}
