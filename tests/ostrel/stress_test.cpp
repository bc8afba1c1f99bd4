// Several host threads calling every export at once while streams play in real time: no request lost
// to a deadlock or to the worker's write-back, and a clean run under the thread sanitizer.
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "ostrel/ostrel.h"
#include "tests/ostrel/fixtures.h"

namespace {

using namespace ostrel_test;

void CallExports(unsigned seed, const std::vector<std::string>& files, int calls)
{
    std::mt19937 random(seed);
    for (int i = 0; i < calls; ++i) {
        const auto bChannel = static_cast<BYTE>(random() % 6); // 5 is outside the table
        const auto bPercent = static_cast<BYTE>(random() % 120);
        switch (random() % 7) {
        case 0: nvPlay(files[random() % files.size()].c_str(), bChannel); break;
        case 1: nvStop(bChannel); break;
        case 2: nvSetVolume(bPercent, bChannel); break;
        case 3: nvFadeVolume(bPercent, bChannel); break;
        case 4: nvCyclic(static_cast<BYTE>(random() % 2), bChannel); break;
        case 5: nvGetStreamLength(bChannel); break;
        default: nvStreamFinished(bChannel); break;
        }
    }
}

// Plays the channels' final files and checks that each channel took its own: first a play of a format
// no pool buffer has ends whatever each channel played and frees every buffer, so that no play of the
// second round finds its format taken by a channel that has yet to move on.
void FinalPlaysTakeEffect(const std::vector<std::string>& finals, const std::string& refused)
{
    for (BYTE bChannel = 0; bChannel < 5; ++bChannel)
        nvPlay(refused.c_str(), bChannel);
    for (BYTE bChannel = 0; bChannel < 5; ++bChannel)
        EXPECT_EQ(nvStreamFinished(bChannel), 1) << int{bChannel};
    for (BYTE bChannel = 0; bChannel < 5; ++bChannel)
        nvPlay(finals[bChannel].c_str(), bChannel);
    for (BYTE bChannel = 0; bChannel < 5; ++bChannel) {
        EXPECT_EQ(nvGetStreamLength(bChannel), 4 + bChannel) << int{bChannel};
        EXPECT_EQ(nvStreamFinished(bChannel), 0) << int{bChannel};
    }
}

TEST(StressTest, ThreadsCallingExportsWhileStreamsPlayLoseNoRequest)
{
    TempDir dir;
    const std::vector<std::string> files = {MakeOgg(dir, "a.ogg", 1.2, 2), MakeOgg(dir, "b.ogg", 0.8, 1),
                                            MakeOgg(dir, "c.ogg", 2.5, 1)};
    std::vector<std::string> finals; // lasting 4 to 8 seconds, stereo for the channels of the stereo buffers
    for (int i = 0; i < 5; ++i)
        finals.push_back(MakeOgg(dir, "final" + std::to_string(i) + ".ogg", 4.5 + i, i < 2 ? 2 : 1));
    const std::string refused = MakeOgg(dir, "refused.ogg", 0.5, 1, 22050);
    BoxCapture boxes;
    platform::SoftDirectSound* pDevice = platform::CreateSoftDirectSound(platform::OpenNullOutput());
    nvInit(pDevice);
    for (BYTE bChannel = 0; bChannel < 5; ++bChannel)
        nvPlay(files[bChannel % 3].c_str(), bChannel);

    std::vector<std::thread> threads;
    for (unsigned seed = 1; seed <= 4; ++seed)
        threads.emplace_back(CallExports, seed, std::cref(files), 30);
    for (std::thread& thread : threads)
        thread.join();
    FinalPlaysTakeEffect(finals, refused);

    nvDone();
    EXPECT_EQ(pDevice->BufferCount(), 0u);
    pDevice->Release();
    for (const std::string& text : boxes.Texts())
        EXPECT_EQ(text, "1") << "only refusals: of a third stereo or fourth mono stream, or of the format";
}

} // namespace
