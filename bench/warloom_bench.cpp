// The cost of one engine update with the plug-in's behaviours running, by number of units and of
// behaviours, and the plug-in's share of it (the time the engine spends inside its calls into the
// plug-in: state machines and script functions, with the engine services they use).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine_sim/loader.h"
#include "engine_sim/world.h"

namespace {

// Units stand on a square map at a fixed density; two nations hold alternating bands with an empty strip
// between them wider than a patrol's leg and the sight of an idle unit at its end together. Idle units
// look for enemies and find none, so the world stays the same over the measured updates, however many.
constexpr int32_t kSpacing = 120;
constexpr int32_t kBandWidth = 2400;
constexpr int32_t kStrip = 1500;
constexpr int32_t kPatrolLeg = 600;
constexpr int32_t kNodeRadius = 100;
constexpr int32_t kGroupSize = 5;
static_assert(kStrip > kPatrolLeg + kNodeRadius + sim::kSight, "a patrol's end would be in sight of the next band");

sim::Plugin& plugin()
{
    static sim::Plugin loaded(WARLOOM_PLUGIN_PATH);
    return loaded;
}

struct Mission {
    sim::World world;
    int32_t side = 0;

    Mission(int32_t units, int32_t behaviours)
    {
        plugin().declare(world);
        side = 1;
        while (side * side < units)
            ++side;
        std::vector<int32_t> gids;
        for (int32_t i = 0; i < units; ++i)
            gids.push_back(world.addUnit({1, band(i) % 2, column(i) + band(i) * kStrip, (i / side) * kSpacing}));
        // Behaviours take groups spread evenly over the units, each within one row of one band so that no
        // group mixes nations or is ordered across the map; the rest stand idle.
        const int32_t stride = std::max(1, units / behaviours);
        const int32_t size = std::min(kGroupSize, stride);
        for (int32_t b = 0; b < behaviours; ++b) {
            int32_t first = b * stride;
            while (first + size > units || !together(first, first + size - 1))
                --first;
            bind(b, std::vector<int32_t>(gids.begin() + first, gids.begin() + first + size));
        }
    }

    int32_t column(int32_t i) const { return (i % side) * kSpacing; }
    int32_t band(int32_t i) const { return column(i) / kBandWidth; }
    bool together(int32_t i, int32_t j) const { return i / side == j / side && band(i) == band(j); }

    void bind(int32_t index, const std::vector<int32_t>& members)
    {
        const int32_t group = world.addGroup("G" + std::to_string(index), members);
        const sim::Unit& leader = *world.unit(members.front());
        pParamList args = world.newList();
        world.variable(world.addVariable(args.id(), "Object", sim::VarType::Group))->number = group;
        if (index % 2 == 0) {
            world.call("ACF_GuardZone00", &args);
            return;
        }
        pARRAY route = world.newArray();
        world.pushNode(route, world.addNode(leader.x, leader.y, kNodeRadius));
        world.pushNode(route, world.addNode(leader.x + kPatrolLeg, leader.y, kNodeRadius));
        world.variable(world.addVariable(args.id(), "arrNode", sim::VarType::Array))->number = route.id();
        args.addINT("iAddR") = 100;
        world.call("ACF_PatrolZone00", &args);
    }
};

void BM_EngineUpdate(benchmark::State& state)
{
    if (!plugin().loaded()) {
        state.SkipWithError(plugin().error().c_str());
        return;
    }
    Mission mission(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    mission.world.Tick();  // the behaviours' first orders
    // On a loaded machine the wall clock runs ahead of the CPU: the plug-in's share is taken of the wall
    // time of the same updates and applied to their CPU time.
    const int64_t pluginBefore = mission.world.pluginNanoseconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    const std::clock_t cpuBefore = std::clock();
    for (auto _ : state)
        mission.world.Tick();
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    const double wallNs = static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - wallBefore).count());
    const double share = static_cast<double>(mission.world.pluginNanoseconds() - pluginBefore) / wallNs;
    const double updates = static_cast<double>(state.iterations());
    state.counters["plugin_share"] = share;
    state.counters["plugin_cpu_ms"] = share * cpuMs / updates;
    int64_t alive = 0;
    mission.world.units().forEach([&](int32_t, const sim::Unit& unit) { alive += unit.alive ? 1 : 0; });
    state.counters["alive"] = static_cast<double>(alive);
}
BENCHMARK(BM_EngineUpdate)
    ->ArgNames({"units", "behaviours"})
    ->ArgsProduct({{1000, 10000, 50000}, {10, 100, 1000}})
    ->Unit(benchmark::kMillisecond);

// The same update and a kill by the engine (outside any update, as a scripted event would) in a mission
// that has already run `age` updates: every unit list, message and parameter list those made is gone,
// and neither cost should have grown with them.
void BM_UpdateAfterAge(benchmark::State& state)
{
    if (!plugin().loaded()) {
        state.SkipWithError(plugin().error().c_str());
        return;
    }
    Mission mission(1000, 1000);
    mission.world.unitsMove = false;  // no fights: the world stays the same but for its age
    for (int64_t age = 0; age <= state.range(0); ++age)
        mission.world.Tick();
    for (auto _ : state)
        mission.world.Tick();
    constexpr int32_t kKills = 200;
    const auto before = std::chrono::steady_clock::now();
    for (int32_t gid = 0; gid < kKills; ++gid)
        mission.world.killUnit(gid * 5);
    const auto spent = std::chrono::steady_clock::now() - before;
    state.counters["kill_us"] =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()) / 1000.0 / kKills;
}
BENCHMARK(BM_UpdateAfterAge)->ArgName("age")->Arg(0)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
