// The loader against a plug-in whose two declaring notifications differ and which exports only part of
// what the engine looks for: what each declares, what is bound, what is reported unresolved.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_sim/loader.h"
#include "engine_sim/world.h"

namespace {

// The state-machine functions the test plug-in exports; it leaves out every other.
const std::set<std::string> kExportedMachines = {"FSM_CloudDialog", "FSM_PatrolZone_00"};

std::vector<std::string> withMissingMachines(std::vector<std::string> names)
{
    for (const auto& [kind, machine] : sim::machineKinds())
        if (kExportedMachines.count(machine) == 0)
            names.push_back(machine);
    return names;
}

struct Notification {
    const char* name;
    bool refresh;
    std::vector<std::string> declared;
    std::vector<std::string> unresolved;
    const char* ownFunction;    // exported, declared by this notification alone
    int32_t ownAnswer;
    const char* otherFunction;  // exported, declared by the other notification alone
};

const Notification kNotifications[] = {
    {"register", false, {"FAKE_Registered", "FAKE_Zulu", "FAKE_Shared", "FAKE_Alpha"},
     withMissingMachines({"FAKE_Zulu", "FAKE_Alpha"}), "FAKE_Registered", 1, "FAKE_Refreshed"},
    {"refresh", true, {"FAKE_Yankee", "FAKE_Shared", "FAKE_Refreshed", "FAKE_Bravo"},
     withMissingMachines({"FAKE_Yankee", "FAKE_Bravo"}), "FAKE_Refreshed", 2, "FAKE_Registered"},
};

std::vector<std::string> declaredNames(sim::World& world)
{
    std::vector<std::string> names;
    for (const sim::DeclaredFunction& declared : world.declarations())
        names.push_back(declared.name);
    return names;
}

// Each case's world is made after the library is opened and gone before it is closed.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(plugin.loaded()) << plugin.error(); }

    sim::Plugin plugin{FAKE_PLUGIN_PATH};
};

TEST_F(LoaderTest, EachNotificationDeclaresAndBindsItsOwnFunctions)
{
    for (const Notification& notification : kNotifications) {
        SCOPED_TRACE(notification.name);
        sim::World world;
        plugin.declare(world, notification.refresh);
        EXPECT_EQ(declaredNames(world), notification.declared);
        EXPECT_EQ(plugin.unresolved(), notification.unresolved);
        EXPECT_EQ(world.call(notification.ownFunction, nullptr), notification.ownAnswer);
        EXPECT_EQ(world.call("FAKE_Shared", nullptr), 3);
        EXPECT_EQ(world.call(notification.otherFunction, nullptr), -1) << "bound without being declared";
        for (const auto& [kind, machine] : sim::machineKinds())
            EXPECT_EQ(world.hasKind(kind), kExportedMachines.count(machine) == 1) << kind;
    }
}

TEST_F(LoaderTest, ASecondDeclarationReportsOnlyWhatItLeavesUnresolved)
{
    for (const Notification& notification : kNotifications) {
        SCOPED_TRACE(notification.name);
        sim::World world;
        plugin.declare(world, !notification.refresh);
        plugin.declare(world, notification.refresh);
        EXPECT_EQ(declaredNames(world), notification.declared);
        EXPECT_EQ(plugin.unresolved(), notification.unresolved);
    }
}

// The engine's own library opens but hands out no interface object: there is nothing to declare with.
TEST(LoaderRefusal, ALibraryWithoutGetInterfaceIsNoPlugin)
{
    const sim::Plugin engine(ENGINE_LIBRARY_PATH);
    EXPECT_FALSE(engine.loaded());
    EXPECT_NE(engine.error().find("GetInterface"), std::string::npos) << engine.error();
}

}  // namespace
