// A unit type the mission describes walks, reaches and strikes by its own figures; any other keeps the
// engine's.
#include <cstdint>

#include <gtest/gtest.h>

#include "engine_sim/world.h"

namespace {

constexpr int32_t kDescribed = 5;
constexpr int32_t kPlain = 6;
const sim::UnitKind kFast{100, 150, 25};

struct KindCase {
    int32_t type;
    int32_t walked;    // after one update towards a far point
    int32_t hpLeft;    // of an enemy standing 140 away, after two updates
};

TEST(UnitKindTest, UnitsWalkReachAndStrikeByTheirTypesFigures)
{
    for (const KindCase& c : {KindCase{kDescribed, kFast.speed, 100 - kFast.blow}, KindCase{kPlain, sim::kUnitSpeed, 100}}) {
        SCOPED_TRACE(c.type);
        sim::World world;
        world.setUnitKind(kDescribed, kFast);
        const int32_t walker = world.addUnit({c.type, 0, 0, 5000});
        world.giveOrder(walker, {sim::kOrderMove, 1000, 5000, -1});
        const int32_t striker = world.addUnit({c.type, 0, 0, 0});
        const int32_t enemy = world.addUnit({kPlain, 1, 140, 0});
        world.Tick();
        EXPECT_EQ(world.unit(walker)->x, c.walked);
        world.Tick();
        EXPECT_EQ(world.unit(enemy)->hp, c.hpLeft);
        EXPECT_EQ(world.unit(striker)->x, 0) << "an idle unit strikes from where it stands";
    }
}

TEST(UnitKindTest, AUnitKeepsTheFiguresItWasMadeWith)
{
    sim::World world;
    const int32_t before = world.addUnit({kDescribed, 0, 0, 0});
    world.setUnitKind(kDescribed, kFast);
    const int32_t after = world.addUnit({kDescribed, 0, 0, 100});
    EXPECT_EQ(world.unit(before)->kind.speed, sim::kUnitSpeed);
    EXPECT_EQ(world.unit(after)->kind.speed, kFast.speed);
    EXPECT_EQ(world.unit(after)->kind.range, kFast.range);
    EXPECT_EQ(world.unit(after)->kind.blow, kFast.blow);
}

}  // namespace
