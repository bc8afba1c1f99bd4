// Engine services a plug-in calls through GameInterface, at the edges the broader service tests leave:
// groups that are not there, the centre of an area's cell, streams started late, alerts and what a
// message sent at once carries.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_sim/world.h"
#include "ticks.h"

namespace {

// A group handle that names nothing neither casts an ability nor takes the ability's owner or activator:
// the call answers nothing and changes nothing.
TEST(MissingGroupTest, AGroupThatIsNotThereTakesNoPartInAnAbility)
{
    sim::World world;
    world.addAbility("Heal");
    pABILITY heal("Heal");
    const int32_t owner = world.addUnit({1, 4, 0, 0});
    const int32_t activator = world.addUnit({1, 2, 0, 0});
    ASSERT_TRUE(GameInterface::AddCarryAbility(owner, heal));
    world.setProcessedAbility(owner, activator);
    pGroup target(world.addGroup("Target", {activator}));
    pGroup nothing(12345);

    EXPECT_FALSE(GameInterface::AbilityExecute(heal, nothing, target, 10, 20));
    EXPECT_TRUE(world.abilityUses.empty());
    GameInterface::GetAbilityOwnerObject(nothing);
    GameInterface::GetAbilityActivatorObject(nothing);
    EXPECT_FALSE(nothing.Valid());
    EXPECT_EQ(world.unitSet(target.id())->units, std::vector<int32_t>{activator});
}

// An area's defence is its base plus the hit points of its nation's living units within its radius of
// the centre of its cell (cells are 64 a side): units on the circle count, units one further do not.
TEST(AreaPowerTest, DefenceCountsTheNationsLivingUnitsWithinTheRadiusOfTheCellsCentre)
{
    sim::World world;
    constexpr int32_t kNation = 1;
    constexpr int32_t kRadius = 100;
    sim::Area area;
    area.cellX = 2;
    area.cellY = 3;
    area.nation = kNation;
    area.radius = kRadius;
    area.baseDefence = 5;
    world.addArea(area);
    const int32_t cx = 2 * 64 + 32;
    const int32_t cy = 3 * 64 + 32;
    // Hit points of distinct bits, so that the sum tells which units counted.
    struct Placed {
        int32_t nation;
        int32_t x;
        int32_t y;
        int32_t hp;
    };
    const std::vector<Placed> placed = {
        {kNation, cx + kRadius, cy, 1},       {kNation, cx - kRadius, cy, 2},
        {kNation, cx, cy + kRadius, 4},       {kNation, cx, cy - kRadius, 8},
        {kNation, cx + kRadius + 1, cy, 16},  {kNation, cx - kRadius - 1, cy, 32},
        {kNation, cx, cy + kRadius + 1, 64},  {kNation, cx, cy - kRadius - 1, 128},
        {kNation + 1, cx, cy, 256},
    };
    for (const Placed& unit : placed)
        world.addUnit({1, unit.nation, unit.x, unit.y, unit.hp});
    world.killUnit(world.addUnit({1, kNation, cx, cy, 512}));

    wl_CTotalALPD total;
    ASSERT_TRUE(total.create(0, kNation, 0));
    ASSERT_EQ(total.getN(), 1);
    EXPECT_EQ(total.getALPD(0)->getUnitsDefencePOWER(), 5 + 1 + 2 + 4 + 8);
}

// Streams 0 to 3 all play; a speech lasts its length from when it started, whatever the clock said then.
TEST(SpeechTest, EveryStreamCountsItsSpeechFromWhenItStarted)
{
    sim::World world;
    engine_test::tick(world, 50);
    for (int32_t stream = 0; stream < 4; ++stream)
        GameInterface::ogg_Play("plain.ogg", stream);
    engine_test::tick(world, 29);
    for (int32_t stream = 0; stream < 4; ++stream)
        EXPECT_FALSE(GameInterface::ogg_StreamFinished(stream)) << stream;
    engine_test::tick(world, 1);
    for (int32_t stream = 0; stream < 4; ++stream)
        EXPECT_TRUE(GameInterface::ogg_StreamFinished(stream)) << stream;
}

TEST(AlertTest, AnAlertIsKeptWithItsPlaceDurationAndNation)
{
    sim::World world;
    GameInterface::AlertOnMap(300, 400, 2000, 5);
    ASSERT_EQ(world.alerts.size(), 1u);
    const sim::Alert& alert = world.alerts.front();
    EXPECT_EQ(std::vector<int32_t>({alert.x, alert.y, alert.duration, alert.nation}),
              std::vector<int32_t>({300, 400, 2000, 5}));
}

// What a machine reads from a message: its name, its sender and its parameter list.
struct Received {
    std::string name;
    int32_t sender = -2;
    int32_t params = -2;
    bool paramsValid = true;
};
std::vector<Received>* g_received = nullptr;

int32_t receivingMachine(pSMARTOBJECT&, _str&, pMSG& message)
{
    g_received->push_back({message.str(), message.getSender().id(), message.getPARAMS().id(), message.getPARAMS().Valid()});
    return 1;
}

// A message sent by SendMSG, at once or later, names its sender and carries no parameter list: its list
// names nothing, as a default handle does.
TEST(MessageTest, AMessageSentByAPlugInHasItsSenderAndNoParameterList)
{
    sim::World world;
    std::vector<Received> received;
    g_received = &received;
    world.bindKind("LISTENER", receivingMachine);
    pSMARTOBJECT sender(world.createSmartObject("LISTENER"));
    pSMARTOBJECT receiver(world.createSmartObject("LISTENER"));
    GameInterface::SendMSG("MSG_NOW", sender, receiver);
    GameInterface::SendMSG("MSG_LATER", 0, sender, receiver);
    world.Tick();
    g_received = nullptr;
    std::vector<std::string> seen;
    for (const Received& message : received)
        if (message.name == "MSG_NOW" || message.name == "MSG_LATER") {
            seen.push_back(message.name);
            EXPECT_EQ(message.sender, sender.id()) << message.name;
            EXPECT_EQ(message.params, pParamList().id()) << message.name;
            EXPECT_FALSE(message.paramsValid) << message.name;
        }
    EXPECT_EQ(seen, (std::vector<std::string>{"MSG_NOW", "MSG_LATER"}));
}

}  // namespace
