// The journal's words for the calls a plug-in makes to hand units over, to place a rally point, to thin
// a unit list by nation mask and to rename a smart object.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_sim/world.h"

namespace {

TEST(JournaledCallsTest, HandOverRallyPointListFilterAndRenamingAreJournaledWithTheirArguments)
{
    sim::World world;
    pGroup workshop(world.addGroup("Workshop", {world.addUnit({1, 0, 0, 0}), world.addUnit({1, 0, 10, 0})}));
    pGroup army(world.addGroup("Army"));
    iNode gate(world.addNode(300, 400, 20));
    pUnitsList nearby;
    pSMARTOBJECT producer(world.createSmartObject("PRODUCER"));
    const std::string producerName = producer.getName();
    world.journal.setEnabled(true);

    workshop.RemNReadyUnitsToGroup(army, 1);
    workshop.SetRallyPoint(gate);
    nearby.ExcludeByNMask(6);
    producer.setName("Smithy");

    EXPECT_EQ(world.journal.entries(),
              (std::vector<std::string>{"Workshop.RemNReadyUnitsToGroup(Army, 1)",
                                        "Workshop.SetRallyPoint(node " + std::to_string(gate.id()) + ")",
                                        "list " + std::to_string(nearby.id()) + ".ExcludeByNMask(6)",
                                        producerName + ".setName(\"Smithy\")"}));
    EXPECT_EQ(army.getUN(), 1) << "the calls still did their work";
    EXPECT_STREQ(producer.getName(), "Smithy");
}

}  // namespace
