// Engine texts (_str) take their characters from the engine's heap and give them back; a text of
// nothing is empty.
#include <cstddef>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "engine_api/strings.h"
#include "engine_sim/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Copies, reassignments and destruction leave no block of the engine's heap behind, and the memory goes
// back to the process's heap too: a thousand texts of 16 kB made and dropped do not grow it.
// (The sanitizer builds keep their own heap, which mallinfo2 does not see; their leak check covers it. The
// process's heap is read where the C library can tell its size: glibc.)
TEST(EngineTextsTest, TextsGiveTheirMemoryBack)
{
    const int64_t before = sim::liveEngineAllocations();
    {
        _str name("Scouts");
        _str copy(name);
        copy = "Guards";
        name = copy;
        EXPECT_EQ(sim::liveEngineAllocations(), before + 2);
    }
    EXPECT_EQ(sim::liveEngineAllocations(), before);

    const std::string page(16 * 1024, 'x');
    const auto makeAndDrop = [&] {
        _str text(page.c_str());
        text = page.c_str();
    };
    makeAndDrop();
#if defined(__GLIBC__)
    const std::size_t heapBefore = mallinfo2().uordblks;
#endif
    for (int i = 0; i < 500; ++i)
        makeAndDrop();
    EXPECT_EQ(sim::liveEngineAllocations(), before);
#if defined(__GLIBC__)
    EXPECT_LT(mallinfo2().uordblks, heapBefore + 100000);
#endif
}

// A text with no characters (never given any, or given none) has length 0 and equals the empty text.
TEST(EngineTextsTest, ATextOfNothingIsEmpty)
{
    _str never;
    _str word("abc");
    EXPECT_EQ(word.Length(), 3);
    word = static_cast<const char*>(nullptr);
    for (const _str* empty : {&never, &word}) {
        EXPECT_EQ(empty->Length(), 0);
        EXPECT_TRUE(empty->Equal(""));
        EXPECT_FALSE(empty->Equal("abc"));
    }
}

}  // namespace
