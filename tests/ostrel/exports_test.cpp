// The nine exports of the built library with its own worker thread, on a manual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/ostrel.h"
#include "tests/ostrel/fixtures.h"

namespace {

using namespace ostrel_test;

// Members are built in the order written, so the software device exists before SetUp hands it to
// nvInit, and the report capture is in place before any export can raise a box.
class ExportsTest : public ::testing::Test {
protected:
    NoMisuse noMisuse;
    void SetUp() override { nvInit(m_pDevice); }

    // nvDone runs here only when the test has not already called Done, so the library is shut down
    // once per test; the device is released only after that shutdown.
    void TearDown() override
    {
        if (!m_bDone)
            nvDone();
        m_pDevice->Release();
    }

    // For tests that check what shutting down leaves behind; the flag keeps TearDown from shutting
    // the library down a second time.
    void Done()
    {
        nvDone();
        m_bDone = true;
    }

    bool Playing(DWORD dwBuffer)
    {
        DWORD dwStatus = 0;
        m_pDevice->Buffer(dwBuffer)->GetStatus(&dwStatus);
        return (dwStatus & DSBSTATUS_PLAYING) != 0;
    }

    const Sounds& sounds = SharedSounds();
    TempDir dir;
    BoxCapture boxes;
    platform::SoftDirectSound* m_pDevice = platform::CreateSoftDirectSound(nullptr, platform::Clock::Manual);
    bool m_bDone = false;
};

TEST_F(ExportsTest, AMissingFileIsReportedAndNothingIsPosted)
{
    const std::string missing = dir.Path("missing.ogg");
    nvPlay(missing.c_str(), 1);
    const auto reports = boxes.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "File \"" + missing + "\" not found!");
    EXPECT_EQ(reports[0].caption, "Ostrel Warning");
    EXPECT_TRUE(reports[0].type & MB_ICONERROR);
    EXPECT_EQ(nvStreamFinished(1), 1);
    EXPECT_EQ(nvGetStreamLength(1), 0);
}

TEST_F(ExportsTest, TheLengthReadRightAfterAPlayIsTheNewStreams)
{
    const std::string longOgg = MakeOgg(dir, "long.ogg", 95.9, 1);
    const std::string wav = dir.Path("speech.wav");
    // Two channels of 110250 frames each at 44100 a second last 2.5 seconds and report as 2, just
    // as 95.9 seconds of Ogg reports as 95: lengths are whole seconds, cut down.
    WriteWav(wav, {2, 44100, 16, Ramp(2 * 110250), 0});
    nvPlay(longOgg.c_str(), 2);
    EXPECT_EQ(nvGetStreamLength(2), 95);
    EXPECT_EQ(nvStreamFinished(2), 0);
    nvPlay(wav.c_str(), 0);
    EXPECT_EQ(nvGetStreamLength(0), 2);
}

// A lock of the whole buffer works and one byte more is refused: the size the buffer was made with.
TEST_F(ExportsTest, ThePoolHoldsTwoSecondsABufferTwoStereoThenThreeMono)
{
    ASSERT_EQ(m_pDevice->BufferCount(), 5u);
    for (DWORD dwBuffer = 0; dwBuffer < 5; ++dwBuffer) {
        // Two seconds of 16-bit sound at 44100 frames a second: 44100 × 2 bytes × 2 channels × 2
        // seconds = 352800 for the stereo buffers, half that for the mono ones.
        const DWORD dwBytes = dwBuffer < 2 ? 352800 : 176400;
        LPDIRECTSOUNDBUFFER pBuffer = m_pDevice->Buffer(dwBuffer);
        LPVOID pData = nullptr;
        DWORD dwLocked = 0;
        EXPECT_EQ(pBuffer->Lock(0, dwBytes + 1, &pData, &dwLocked, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
        ASSERT_EQ(pBuffer->Lock(0, dwBytes, &pData, &dwLocked, nullptr, nullptr, 0), DS_OK) << dwBuffer;
        EXPECT_EQ(dwLocked, dwBytes);
        pBuffer->Unlock(pData, dwLocked, nullptr, 0);
    }
}

TEST_F(ExportsTest, FiveStreamsPlayAtOnceAndDoneEndsThemAll)
{
    // Channels 0 and 1 get the stereo music and 2 to 4 the mono speech, matching the pool's
    // layout.
    for (BYTE bChannel = 0; bChannel < 5; ++bChannel)
        nvPlay((bChannel < 2 ? sounds.music : sounds.speech).c_str(), bChannel);
    for (BYTE bChannel = 0; bChannel < 5; ++bChannel) {
        EXPECT_EQ(nvStreamFinished(bChannel), 0);
        EXPECT_TRUE(Playing(bChannel));
    }
    // Checked before Done, so the later checks show that Done closed the file, not that it was
    // never open.
    ASSERT_TRUE(FileIsOpen(sounds.music));
    Done();
    EXPECT_EQ(m_pDevice->BufferCount(), 0u) << "every pool buffer stopped and released";
    EXPECT_FALSE(FileIsOpen(sounds.music)) << "every player destroyed, with its source";
    EXPECT_FALSE(FileIsOpen(sounds.speech));
    EXPECT_TRUE(boxes.Texts().empty());
}

} // namespace
