// A group's nation mask once a script has set it, and the length of a smart send's leg.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine_sim/world.h"

namespace {

// A mask set on the group is the group's answer, 0 (at peace with no one) as much as any other, even for
// units that joined afterwards with masks of their own; a group never given one answers its first unit's.
TEST(GroupMaskTest, AMaskSetOnTheGroupIsItsAnswerEvenForUnitsThatJoinLater)
{
    for (const int32_t mask : {0, 6}) {
        sim::World world;
        pGroup raiders(world.addGroup("Raiders"));
        raiders.setNMASK(mask);
        raiders.AddUnitGID(world.addUnit({1, 0, 0, 0}));
        EXPECT_EQ(raiders.getNMASK(), mask);
        EXPECT_EQ(world.unit(raiders.getGIDi(0))->nationMask, GameInterface::GetNationMask(0))
            << "the unit that joined keeps its own";
    }
    sim::World world;
    pGroup plain(world.addGroup("Plain", {world.addUnit({1, 2, 0, 0})}));
    EXPECT_EQ(plain.getNMASK(), GameInterface::GetNationMask(2));
}

// From a group standing on a cell's row, the leg's end is exact: a cell centre 800 away is reached in one
// leg; one 801 away, or far, is approached by exactly 800.
TEST(GroupSmartSendTest, ALegIsExactly800AtMost)
{
    struct Case {
        int32_t unitX;
        int32_t cellX;
        int32_t endX;
    };
    for (const Case c : {Case{64, 13, 864}, Case{63, 13, 863}, Case{32, 100, 832}}) {
        sim::World world;
        pGroup travellers(world.addGroup("Travellers", {world.addUnit({1, 0, c.unitX, 32})}));
        iNode legEnd(world.addNode(0, 0, 0));
        travellers.SendSmartly(c.cellX, 0, 0, legEnd);
        EXPECT_EQ(std::vector<int32_t>({legEnd.getX(), legEnd.getY()}), std::vector<int32_t>({c.endX, 32}))
            << "from x " << c.unitX << " to cell " << c.cellX;
    }
}

}  // namespace
