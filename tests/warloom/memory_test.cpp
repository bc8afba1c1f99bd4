// The plug-in's allocation operators, linked into this program as they are into the library: every
// allocation of the program goes to the engine's heap and comes back to it.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

#include <gtest/gtest.h>

#include "engine_sim/memory.h"

// An allocation the heap refuses must come back as a failure, not end the program under a sanitizer.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
extern "C" const char* __tsan_default_options();
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }

namespace {

// More than any heap hands out; volatile so that the compiler cannot judge the size itself.
volatile std::size_t g_tooMuch = std::numeric_limits<std::size_t>::max() / 2;

TEST(PluginMemory, EveryFormOfNewAndDeleteUsesTheEngineHeap)
{
    const int64_t before = sim::liveEngineAllocations();
    void* single = ::operator new(16);
    void* several = ::operator new[](32);
    void* quiet = ::operator new(8, std::nothrow);
    void* quietSeveral = ::operator new[](8, std::nothrow);
    void* sized = ::operator new(24);
    void* sizedSeveral = ::operator new[](24);
    ASSERT_NE(quiet, nullptr);
    ASSERT_NE(quietSeveral, nullptr);
    EXPECT_EQ(sim::liveEngineAllocations(), before + 6);

    ::operator delete(single);
    ::operator delete[](several);
    ::operator delete(quiet);
    ::operator delete[](quietSeveral);
    ::operator delete(sized, 24);
    ::operator delete[](sizedSeveral, 24);
    EXPECT_EQ(sim::liveEngineAllocations(), before);
}

TEST(PluginMemory, ARefusedAllocationThrowsOrGivesNull)
{
    const int64_t before = sim::liveEngineAllocations();
    EXPECT_THROW(::operator delete(::operator new(g_tooMuch)), std::bad_alloc);
    EXPECT_THROW(::operator delete[](::operator new[](g_tooMuch)), std::bad_alloc);
    EXPECT_EQ(::operator new(g_tooMuch, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](g_tooMuch, std::nothrow), nullptr);
    EXPECT_EQ(sim::liveEngineAllocations(), before);
}

}  // namespace
