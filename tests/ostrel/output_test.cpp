// What the mixer actually played, sample by sample, while the worker streamed a file: the refills of the
// halves, the end, the loop seam, and the gain of a volume level.
#include <gtest/gtest.h>

#include <cmath>

#include "ostrel/channel_table.h"
#include "tests/ostrel/fixtures.h"
#include "tests/ostrel/stepped_library.h"

namespace {

using namespace ostrel_test;

bool Silent(std::vector<int16_t>::const_iterator first, std::vector<int16_t>::const_iterator last)
{
    return std::all_of(first, last, [](int16_t sample) { return sample == 0; });
}

class OutputTest : public ::testing::Test {
protected:
    NoMisuse noMisuse;
    const Sounds& sounds = SharedSounds();
    TempDir dir;
    BoxCapture boxes;
    std::shared_ptr<std::vector<int16_t>> played = std::make_shared<std::vector<int16_t>>();
    SteppedLibrary library{std::make_unique<CaptureOutput>(played)};
};

// Every half is refilled in the first pass after the cursor has left it: a refill that came late or
// early would let stale or later sound into the output.
TEST_F(OutputTest, EveryRefillLandsInTimeSoTheOutputIsTheFile)
{
    const std::vector<int16_t> decoded = DecodeOgg(sounds.music);
    nvPlay(sounds.music.c_str(), 0);
    // Three seconds exactly: the refill after the last second finds the end with nothing to deliver,
    // the next one reads silence, and the stop comes once the cursor enters that silence.
    EXPECT_EQ(library.PassesUntilFinished(0, 600), 401);
    ASSERT_GE(played->size(), decoded.size());
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), played->begin()));
    EXPECT_TRUE(Silent(played->begin() + static_cast<long>(decoded.size()), played->end()));
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(OutputTest, AShortStreamPlaysItsDataThenSilenceToTheEndOfTheHalfThenStops)
{
    const std::vector<int16_t> decoded = ToStereo(DecodeOgg(sounds.blip));
    nvPlay(sounds.blip.c_str(), 2);
    library.Pass();
    EXPECT_EQ(nvStreamFinished(2), 0);
    EXPECT_EQ(nvGetStreamLength(2), 0) << "half a second, truncated";
    // The cursor reaches the half after 100 passes and passes it after 101; the pass after stops.
    EXPECT_EQ(1 + library.PassesUntilFinished(2, 300), 102);
    EXPECT_EQ(nvGetStreamLength(2), 0);
    EXPECT_FALSE(library.Playing(2));
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), played->begin()));
    EXPECT_TRUE(Silent(played->begin() + static_cast<long>(decoded.size()), played->end()));
}

// A stream longer than the two seconds queued at its start: the loop arrives before any refill meets
// the end. Both sources, the WAV one reading its data chunk again from the file.
TEST_F(OutputTest, TheLoopSeamIsSampleExact)
{
    const std::string wav = dir.Path("loop.wav");
    WriteWav(wav, {2, 44100, 16, Ramp(2 * 110250), 0});
    struct Case {
        std::string path;
        std::vector<int16_t> sound;
    } cases[] = {{sounds.loop, DecodeOgg(sounds.loop)}, {wav, Ramp(2 * 110250)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        played->clear();
        nvPlay(c.path.c_str(), 1);
        library.Pass();
        nvCyclic(1, 1);
        library.Pass(699);
        ASSERT_EQ(played->size(), 700u * 441 * 2);
        for (std::size_t at = 0; at < played->size(); at += c.sound.size()) {
            const std::size_t count = std::min(c.sound.size(), played->size() - at);
            ASSERT_TRUE(std::equal(c.sound.begin(), c.sound.begin() + static_cast<long>(count),
                                   played->begin() + static_cast<long>(at)))
                << "turn " << at / c.sound.size();
        }
        EXPECT_EQ(nvStreamFinished(1), 0);
        nvStop(1);
        library.Pass(40);
    }
}

// A one-second stream has met its end before a loop request right after the play arrives: the second
// half then holds only padding. A half of padding that has not begun to sound is filled again from the
// first sample: right after the play the loop is seamless; a request that comes while the second half's
// padding sounds finds the first half refilled with padding, and catches the stream after that second
// of silence.
TEST_F(OutputTest, AShortStreamLoopsWhenTheLoopComesAfterTheEnd)
{
    const std::string second = MakeOgg(dir, "second.ogg", 1.0, 1);
    const std::vector<int16_t> decoded = ToStereo(DecodeOgg(second));
    ASSERT_EQ(decoded.size(), 2u * 44100);
    struct Case {
        int passesBeforeLoop;
        std::vector<bool> turnsSounding;
    } cases[] = {
        {1, {true, true, true, true, true, true}},
        {102, {true, false, true, true, true, true}},
        // The request is carried out with the cursor exactly on the first byte of a half of padding.
        {100, {true, true, true, true, true, true}},
        {200, {true, false, true, true, true, true}},
        // ... and in the pass that finds the cursor just past the start of the half of padding.
        {101, {true, false, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passesBeforeLoop);
        played->clear();
        nvPlay(second.c_str(), 2);
        library.Pass(c.passesBeforeLoop);
        nvCyclic(1, 2);
        library.Pass(600 - c.passesBeforeLoop);
        EXPECT_EQ(nvStreamFinished(2), 0);
        ASSERT_EQ(played->size(), 6 * decoded.size());
        const auto turn = static_cast<long>(decoded.size());
        for (std::size_t i = 0; i < c.turnsSounding.size(); ++i) {
            const auto first = played->begin() + static_cast<long>(i) * turn;
            EXPECT_TRUE(c.turnsSounding[i] ? std::equal(decoded.begin(), decoded.end(), first)
                                           : Silent(first, first + turn))
                << "turn " << i;
        }
        nvStop(2);
        library.Pass(40);
    }
}

// A loop set after a stream's data has all been read, while the half that holds its last, partial,
// second has not yet sounded, or in the pass that finds the cursor just inside the half of padding after
// it: the halves already filled sound as they are (the source has gone past their data), and the stream
// then starts over from its first sample, seamlessly from then on.
TEST_F(OutputTest, ALoopAfterTheLastReadSoundsThePaddingOnceThenLoops)
{
    const std::string partial = MakeOgg(dir, "partial.ogg", 1.5, 1);
    struct Case {
        std::string path;
        BYTE bChannel;
        std::vector<int16_t> sound;
        int passesBeforeLoop;
        std::size_t restartSeconds;
    } cases[] = {
        {partial, 2, ToStereo(DecodeOgg(partial)), 50, 2},
        {sounds.loop, 0, DecodeOgg(sounds.loop), 301, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        played->clear();
        nvPlay(c.path.c_str(), c.bChannel);
        library.Pass(c.passesBeforeLoop);
        nvCyclic(1, c.bChannel);
        library.Pass(600 - c.passesBeforeLoop);
        EXPECT_EQ(nvStreamFinished(c.bChannel), 0);
        std::vector<int16_t> expected = c.sound;
        expected.resize(c.restartSeconds * 2 * 44100, 0);
        while (expected.size() < played->size())
            expected.insert(expected.end(), c.sound.begin(), c.sound.end());
        expected.resize(played->size());
        EXPECT_TRUE(*played == expected);
        nvStop(c.bChannel);
        library.Pass(40);
    }
}

// The second link of the chain is damaged: the stream ends where the damage starts, even with the loop
// set, and nothing but silence follows.
TEST_F(OutputTest, ACorruptStreamEndsWhereTheDamageIs)
{
    const std::string path = MakeBrokenChain(dir, "broken.ogg", 6.0);
    const std::vector<int16_t> decoded = ToStereo(DecodeOgg(path));
    nvPlay(path.c_str(), 2);
    library.Pass();
    nvCyclic(1, 2);
    // Six seconds exactly: as for any stream, the stop comes once the cursor enters the half of silence
    // that the refill after the end left.
    EXPECT_EQ(1 + library.PassesUntilFinished(2, 1500), 702);
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), played->begin()));
    EXPECT_TRUE(Silent(played->begin() + static_cast<long>(decoded.size()), played->end()));
}

TEST_F(OutputTest, AReplayOnTheSameBufferStartsAtItsFirstSample)
{
    const std::vector<int16_t> decoded = DecodeOgg(sounds.loop);
    nvPlay(sounds.music.c_str(), 0);
    library.Pass(150);
    nvPlay(sounds.loop.c_str(), 0);
    const std::size_t start = played->size();
    library.Pass(100);
    EXPECT_TRUE(library.Playing(0));
    EXPECT_TRUE(std::equal(played->begin() + static_cast<long>(start), played->end(), decoded.begin()));
}

TEST_F(OutputTest, WavFilesWithBothFmtChunkSizesPlay)
{
    struct Case {
        int channels;
        uint32_t fmtBytes;
        BYTE bChannel;
    } cases[] = {{2, 16, 0}, {1, 18, 2}};
    for (const Case& c : cases) {
        const std::string path = dir.Path("fmt" + std::to_string(c.fmtBytes) + ".wav");
        const std::vector<int16_t> samples = Ramp(static_cast<std::size_t>(c.channels) * 44100 / 2);
        WriteWav(path, {c.channels, 44100, c.fmtBytes, samples, 0});
        played->clear();
        nvPlay(path.c_str(), c.bChannel);
        EXPECT_EQ(library.PassesUntilFinished(c.bChannel, 300), 102) << c.fmtBytes;
        const std::vector<int16_t> expected = c.channels == 2 ? samples : ToStereo(samples);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), played->begin())) << c.fmtBytes;
    }
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST(WavOutputTest, WhatWasPlayedIsTheFileAtTheGainOfItsLevel)
{
    TempDir dir;
    const std::string speech = MakeOgg(dir, "speech.ogg", 2.0, 1);
    const std::string out = dir.Path("out.wav");
    {
        SteppedLibrary library(platform::OpenWavOutput(out));
        nvSetVolume(50, 3);
        nvPlay(speech.c_str(), 3);
        library.Pass(200);
    }
    const std::vector<int16_t> expected = ToStereo(DecodeOgg(speech));
    const std::vector<int16_t> written = ReadWavOutput(out);
    ASSERT_EQ(written.size(), 200u * 441 * 2);
    const double gain = std::pow(10.0, ostrel::VolumeLevel(50) / 2000.0);
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(written[i], expected[i] * gain, 1.0) << "sample " << i;
}

} // namespace
