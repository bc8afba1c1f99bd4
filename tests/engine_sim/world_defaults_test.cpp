// What the engine starts from: a node a parameter list makes, and the draws of a world nobody seeded;
// and the range of a draw below a bound.
#include <cstdint>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine_sim/world.h"

namespace {

// A node made for a parameter list stands at the origin with no radius and no facing until set.
TEST(WorldDefaultsTest, ANodeAddedToAParameterListStartsAtTheOriginWithNoRadius)
{
    sim::World world;
    pParamList list = world.newList();
    const iNode post = list.addNODE("nPost");
    ASSERT_TRUE(post.Valid());
    EXPECT_EQ(std::vector<int32_t>({post.getX(), post.getY(), post.getR(), post.getDIR()}),
              std::vector<int32_t>({0, 0, 0, 0}));
}

// A world nobody seeded draws as one seeded with 1, the sandbox's default seed: a test world and a
// scenario without a seed draw alike.
TEST(WorldDefaultsTest, AnUnseededWorldDrawsAsSeedOne)
{
    const auto draws = [](bool seedOne) {
        sim::World world;
        if (seedOne)
            world.random.seed(1);
        std::vector<int32_t> drawn;
        for (int i = 0; i < 8; ++i)
            drawn.push_back(GameInterface::random(0, 1000000));
        return drawn;
    };
    EXPECT_EQ(draws(false), draws(true));
}

// random(n) draws 0 to n - 1, each of them in time, never n.
TEST(WorldDefaultsTest, ADrawBelowNGivesEachValueUnderN)
{
    sim::World world;
    for (const int32_t n : {2, 3}) {
        std::set<int32_t> seen;
        for (int i = 0; i < 300; ++i)
            seen.insert(GameInterface::random(n));
        std::set<int32_t> below;
        for (int32_t value = 0; value < n; ++value)
            below.insert(value);
        EXPECT_EQ(seen, below) << "random(" << n << ")";
    }
}

}  // namespace
