// Letting time pass in a test of the simulated engine.
#pragma once

#include <cstdint>

#include "engine_sim/world.h"

namespace engine_test {

inline void tick(sim::World& world, int32_t updates)
{
    for (int32_t i = 0; i < updates; ++i)
        world.Tick();
}

}  // namespace engine_test
