// The worker's passes seen through the exports: requests, volume ramps, stop fade-outs, refusals and
// failed sources. Buffers 0 and 1 of the pool are stereo, 2 to 4 mono.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "ostrel/channel_table.h"
#include "tests/ostrel/failing_dsound.h"
#include "tests/ostrel/fixtures.h"
#include "tests/ostrel/stepped_library.h"

namespace {

using namespace ostrel_test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class WorkerTest : public ::testing::Test {
protected:
    NoMisuse noMisuse;
    const Sounds& sounds = SharedSounds();
    TempDir dir;
    BoxCapture boxes;
    SteppedLibrary library;
};

TEST_F(WorkerTest, ChannelsAreIdleAndFinishedBeforeAnyPlay)
{
    for (BYTE bChannel = 0; bChannel < ostrel::kChannelCount; ++bChannel) {
        EXPECT_EQ(nvStreamFinished(bChannel), 1);
        EXPECT_EQ(nvGetStreamLength(bChannel), 0);
    }
}

TEST_F(WorkerTest, FadeReplacesAPendingPlay)
{
    nvPlay(sounds.music.c_str(), 0);
    nvFadeVolume(50, 0);
    library.Pass();
    EXPECT_EQ(nvStreamFinished(0), 1);
    EXPECT_FALSE(library.Playing(0));
}

TEST_F(WorkerTest, SetVolumeKeepsAPendingPlayWhichStartsAtThatLevelAndTheLevelOutlivesFades)
{
    nvPlay(sounds.music.c_str(), 0);
    nvSetVolume(50, 0);
    library.Pass();
    EXPECT_EQ(nvStreamFinished(0), 0);
    EXPECT_EQ(nvGetStreamLength(0), 3);
    EXPECT_EQ(library.Volume(0), -1371);

    for (int iPercent : {80, 99, 250}) {
        const auto bPercent = static_cast<BYTE>(iPercent);
        nvFadeVolume(bPercent, 0);
        library.Pass();
        EXPECT_EQ(library.Volume(0), ostrel::VolumeLevel(bPercent)) << int{bPercent};
    }

    nvPlay(sounds.music.c_str(), 0);
    library.Pass();
    EXPECT_EQ(library.Volume(0), -1371) << "the next play starts at the level last set, not the fade's";
}

TEST_F(WorkerTest, VolumeMovesFiftyAPassTowardsANewLevelAndHoldsIt)
{
    nvSetVolume(100, 0);
    nvPlay(sounds.music.c_str(), 0);
    library.Pass(2);
    ASSERT_EQ(library.Volume(0), -2);
    struct Leg {
        BYTE bPercent;
        int passes;
    } legs[] = {{50, 28}, {100, 28}, {0, 190}}; // down, back up, down to the quietest level
    for (const Leg& leg : legs) {
        SCOPED_TRACE(int{leg.bPercent});
        const LONG lTarget = ostrel::VolumeLevel(leg.bPercent);
        nvSetVolume(leg.bPercent, 0);
        int passes = 0;
        for (LONG lPrevious = library.Volume(0); library.Volume(0) != lTarget && passes < 300; ++passes) {
            library.Pass();
            EXPECT_EQ(library.Volume(0), lTarget < lPrevious ? std::max<LONG>(lPrevious - 50, lTarget)
                                                             : std::min<LONG>(lPrevious + 50, lTarget));
            lPrevious = library.Volume(0);
        }
        EXPECT_EQ(passes, leg.passes);
        library.Pass(3);
        EXPECT_EQ(library.Volume(0), lTarget);
    }
}

// A fade moves the buffer at once and leaves the channel's level alone: the ramp, done with that level
// or never given one (full volume, 0), must not pull the fade back towards it.
TEST_F(WorkerTest, AFadeHoldsWhetherOrNotTheChannelHasALevel)
{
    for (bool bLevelSet : {false, true}) {
        SCOPED_TRACE(bLevelSet ? "level set" : "no level");
        if (bLevelSet)
            nvSetVolume(80, 0);
        nvPlay(sounds.music.c_str(), 0);
        library.Pass(2);
        EXPECT_EQ(library.Volume(0), bLevelSet ? ostrel::VolumeLevel(80) : 0);
        nvFadeVolume(30, 0);
        library.Pass(30);
        EXPECT_EQ(library.Volume(0), ostrel::VolumeLevel(30));
        nvStop(0);
        library.Pass(40);
    }
}

TEST_F(WorkerTest, StopFadesOutAndFinishesInThe34thPass)
{
    nvSetVolume(100, 0);
    nvPlay(sounds.music.c_str(), 0);
    library.Pass();
    nvStop(0);
    library.Pass(33);
    EXPECT_EQ(library.Volume(0), -9902);
    EXPECT_EQ(nvStreamFinished(0), 0);
    library.Pass();
    EXPECT_EQ(nvStreamFinished(0), 1);
    EXPECT_EQ(nvGetStreamLength(0), 0);
    EXPECT_FALSE(library.Playing(0));
}

// A ramp towards a new level goes on during a stop fade-out: together they move 250 a pass. From full
// volume towards 7 percent (-5100) that lands exactly on the minimum, where the stream plays on, silent,
// for one more pass: only a level below the minimum ends it.
TEST_F(WorkerTest, AStopFadeOutEndsOnlyBelowTheMinimum)
{
    nvPlay(sounds.music.c_str(), 0);
    library.Pass();
    nvSetVolume(7, 0);
    nvStop(0);
    library.Pass(34);
    EXPECT_EQ(library.Volume(0), DSBVOLUME_MIN);
    EXPECT_EQ(nvStreamFinished(0), 0);
    library.Pass();
    EXPECT_EQ(nvStreamFinished(0), 1);
}

TEST_F(WorkerTest, DuringAStopFadeOutAFadeIsIgnoredAndAPlayCutsItShort)
{
    nvSetVolume(100, 0);
    nvPlay(sounds.music.c_str(), 0);
    library.Pass();
    nvStop(0);
    library.Pass(10);
    nvFadeVolume(100, 0);
    library.Pass();
    EXPECT_EQ(library.Volume(0), -2 - 11 * 300);

    nvPlay(sounds.speech.c_str(), 0);
    library.Pass();
    EXPECT_EQ(library.Volume(2), -2) << "a mono stream takes a mono buffer, at the channel's level";
    library.Pass(40);
    EXPECT_EQ(nvStreamFinished(0), 0) << "the stop request was cleared";
}

TEST_F(WorkerTest, LoopTakesEffectOnlyWhenSetAfterThePlay)
{
    for (bool bAfterPlay : {false, true}) {
        SCOPED_TRACE(bAfterPlay ? "after" : "before");
        // A request waits in the mailbox until a pass takes it up.
        if (!bAfterPlay) {
            nvCyclic(1, 2);
            library.Pass();
        }
        nvPlay(sounds.speech.c_str(), 2);
        library.Pass();
        if (bAfterPlay)
            nvCyclic(1, 2);
        library.Pass(700);
        EXPECT_EQ(nvStreamFinished(2), bAfterPlay ? 0 : 1);
    }
}

// A half-second stream has met its end in the pass of its play; a request that clears the loop (there
// being none) must not start the refills over, which would sound a second of padding more.
TEST_F(WorkerTest, ClearingTheLoopOfAnEndedStreamKeepsItsEnd)
{
    for (int passesBeforeRequest : {0, 50, 100}) {
        SCOPED_TRACE(passesBeforeRequest);
        nvPlay(sounds.blip.c_str(), 2);
        library.Pass();
        library.Pass(passesBeforeRequest);
        nvCyclic(0, 2);
        EXPECT_EQ(1 + passesBeforeRequest + library.PassesUntilFinished(2, 300), 102);
    }
}

TEST_F(WorkerTest, FiveStreamsPlayAtOnce)
{
    for (BYTE bChannel = 0; bChannel < 5; ++bChannel)
        nvPlay((bChannel < 2 ? sounds.music : sounds.speech).c_str(), bChannel);
    library.Pass(150);
    for (DWORD i = 0; i < 5; ++i) {
        EXPECT_EQ(nvStreamFinished(static_cast<BYTE>(i)), 0);
        EXPECT_TRUE(library.Playing(i));
    }
    EXPECT_TRUE(boxes.Texts().empty());
}

// Plays refused by the pool or by the name end the pass idle and finished, and touch no buffer.
TEST_F(WorkerTest, RefusedPlaysLeaveTheChannelIdleAndFinished)
{
    const std::string slow = MakeOgg(dir, "slow.ogg", 1.0, 1, 22050);
    const std::string unknown = dir.Path("theme.mp3");
    std::ofstream(unknown) << "x";
    // Every field of the format but one is the mono pool buffer's.
    const std::string floatTag = dir.Path("float.wav");
    WriteWav(floatTag, {1, 44100, 16, Ramp(1000), 0, 3});
    struct Case {
        const char* what;
        std::vector<std::string> files; // channels 0, 1, ...: the last one is refused
        std::vector<std::string> boxes;
    } cases[] = {
        {"third stereo stream", {sounds.music, sounds.music, sounds.music}, {"1"}},
        {"format of no pool buffer", {slow}, {"1"}},
        {"format tag of no pool buffer", {floatTag}, {"1"}},
        {"unknown extension", {unknown}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxCapture capture;
        for (std::size_t i = 0; i < c.files.size(); ++i)
            nvPlay(c.files[i].c_str(), static_cast<BYTE>(i));
        library.Pass();
        const auto bRefused = static_cast<BYTE>(c.files.size() - 1);
        EXPECT_EQ(nvStreamFinished(bRefused), 1);
        EXPECT_EQ(nvGetStreamLength(bRefused), 0);
        for (BYTE bChannel = 0; bChannel < bRefused; ++bChannel)
            EXPECT_EQ(nvStreamFinished(bChannel), 0);
        EXPECT_EQ(capture.Texts(), c.boxes);
        for (const platform::Report& report : capture.Reports())
            EXPECT_EQ(report.caption, "dx_stat");
        for (BYTE bChannel = 0; bChannel <= bRefused; ++bChannel)
            nvStop(bChannel);
        library.Pass(40);
    }
}

// A device that fails to make the mono buffers, for a pool with missing buffers.
class NoMonoDevice final : public IDirectSound {
public:
    explicit NoMonoDevice(LPDIRECTSOUND pInner) : m_pInner(pInner) {}
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateSoundBuffer(LPCDSBUFFERDESC pDesc, LPDIRECTSOUNDBUFFER* ppBuffer,
                                                LPUNKNOWN pOuter) override
    {
        if (pDesc->lpwfxFormat->nChannels == 1) {
            *ppBuffer = nullptr;
            return DSERR_OUTOFMEMORY;
        }
        return m_pInner->CreateSoundBuffer(pDesc, ppBuffer, pOuter);
    }

private:
    LPDIRECTSOUND m_pInner;
};

TEST(WorkerPoolTest, APoolBufferThatWasNotCreatedRefusesThePlay)
{
    TempDir dir;
    const std::string speech = MakeOgg(dir, "speech.ogg", 1.0, 1);
    BoxCapture boxes;
    std::unique_ptr<NoMonoDevice> noMono;
    SteppedLibrary library(nullptr, [&noMono](LPDIRECTSOUND pDevice) {
        noMono = std::make_unique<NoMonoDevice>(pDevice);
        return noMono.get();
    });
    nvPlay(speech.c_str(), 3);
    library.Pass();
    EXPECT_EQ(nvStreamFinished(3), 1);
    EXPECT_THAT(boxes.Texts(), ElementsAre("1"));
}

// vorbisfile cannot tell the length of a stream it cannot seek in (a pipe), and tells one far beyond
// any count of seconds for a stream whose last page claims an absurd end position. Both play, with a
// length of 0.
TEST_F(WorkerTest, UnknownAndImpossibleStreamLengthsAreZero)
{
    const std::string tone = MakeOgg(dir, "tone.ogg", 1.0, 1);
    // Long enough for pages of sound before the last, or the damage would move the start too.
    const std::string absurd = MakeOgg(dir, "absurd.ogg", 10.0, 1);
    EditOggPages(absurd, [](std::size_t, std::string& header, std::string&) {
        if (header[5] & 0x04) // the last page: its end position grows by 2^50 samples
            header[6 + 6] = 0x04;
    });
    const PipeFile pipe(dir, "pipe.ogg", ReadFile(tone));
    nvPlay(pipe.Path().c_str(), 2);
    nvPlay(absurd.c_str(), 3);
    library.Pass(); // opens the pipe, which lets the writer in
    for (BYTE bChannel = 2; bChannel <= 3; ++bChannel) {
        EXPECT_EQ(nvGetStreamLength(bChannel), 0) << int{bChannel};
        EXPECT_EQ(nvStreamFinished(bChannel), 0) << int{bChannel};
    }
    EXPECT_TRUE(boxes.Texts().empty());
}

// Each checked DirectSound call of the streaming path made to fail once, through a wrapped device: the
// box names the call; a failed Play ends the channel at once as a refused play does; every other failure
// lets the stream play on to its end. Either way the buffer ends up idle and the next play gets it.
TEST(WorkerFailureTest, EachFailedCallIsReportedAndTheBufferGoesBackToThePool)
{
    TempDir dir;
    const std::string blip = MakeOgg(dir, "blip.ogg", 0.5, 1);     // ends while the second half plays
    const std::string longer = MakeOgg(dir, "longer.ogg", 1.5, 1); // ends while the first half plays
    struct Case {
        const char* label;
        BufferCall call;
        int nth;
        const std::string& file;
        WORD wLength; // while it plays
    } cases[] = {
        {"2", BufferCall::Lock, 1, longer, 1},   {"3", BufferCall::Unlock, 1, longer, 1},
        {"4", BufferCall::SetVolume, 1, longer, 1}, {"5", BufferCall::Play, 1, longer, 0},
        {"6", BufferCall::Stop, 1, longer, 1},   {"7", BufferCall::Lock, 2, longer, 1},
        {"8", BufferCall::Unlock, 2, longer, 1}, {"9", BufferCall::Stop, 1, blip, 0},
        {"10", BufferCall::Lock, 3, longer, 1},  {"11", BufferCall::Unlock, 3, longer, 1},
        {"12", BufferCall::GetCurrentPosition, 1, longer, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("label ") + c.label);
        BoxCapture boxes;
        std::unique_ptr<FailingDevice> failing;
        {
            SteppedLibrary library(nullptr, [&](LPDIRECTSOUND pDevice) {
                failing = std::make_unique<FailingDevice>(pDevice);
                failing->Fail(c.call, c.nth, DSERR_INVALIDCALL);
                return failing.get();
            });
            nvPlay(c.file.c_str(), 2);
            library.Pass();
            const bool bPlayFailed = c.call == BufferCall::Play;
            EXPECT_EQ(nvStreamFinished(2), bPlayFailed ? 1 : 0);
            EXPECT_EQ(nvGetStreamLength(2), c.wLength);
            EXPECT_GT(library.PassesUntilFinished(2, 400), bPlayFailed ? -1 : 100);
            EXPECT_EQ(nvGetStreamLength(2), 0);
            EXPECT_FALSE(library.Playing(2));

            const auto reports = boxes.Reports();
            ASSERT_EQ(reports.size(), bPlayFailed ? 2u : 1u);
            EXPECT_EQ(reports[0].text, c.label);
            EXPECT_EQ(reports[0].caption, "dx_stat");
            if (bPlayFailed) {
                EXPECT_EQ(reports[1].text, "88780032");
                EXPECT_EQ(reports[1].caption, "88780032");
            }

            nvPlay(longer.c_str(), 3);
            library.Pass();
            EXPECT_EQ(nvStreamFinished(3), 0);
            EXPECT_TRUE(library.Playing(2)) << "the first mono buffer serves the next play";
        }
    }
}

// The quit flag (which nvDone raises) ends the worker in the next pass: every player is destroyed, its
// buffer stopped and its file closed, and the flag is taken down to say so. A worker destroyed without
// that pass (the library's own end) destroys its players all the same.
TEST(WorkerQuitTest, PlayersAreDestroyedByTheQuitPassAndByTheWorkersEnd)
{
    const Sounds& sounds = SharedSounds();
    for (bool bQuitPass : {true, false}) {
        SCOPED_TRACE(bQuitPass ? "quit pass" : "worker's end");
        {
            SteppedLibrary library;
            nvPlay(sounds.music.c_str(), 0);
            nvPlay(sounds.speech.c_str(), 4);
            library.Pass();
            ASSERT_TRUE(library.Playing(0) && library.Playing(2));
            if (bQuitPass) {
                ostrel::TheLibrary().table.bQuit = 1;
                library.Pass();
                EXPECT_EQ(ostrel::TheLibrary().table.bQuit, 0);
                EXPECT_FALSE(library.Playing(0));
                EXPECT_FALSE(library.Playing(2));
                EXPECT_FALSE(FileIsOpen(sounds.music));
                EXPECT_FALSE(FileIsOpen(sounds.speech));
            }
        }
        EXPECT_FALSE(FileIsOpen(sounds.music));
        EXPECT_FALSE(FileIsOpen(sounds.speech));
    }
}

// A WAV player holds its file through the multimedia file I/O besides the source's own handle; both
// are closed when the player goes, whether its stream ended or was stopped.
TEST_F(WorkerTest, AWavFileIsClosedWhenItsStreamEndsOrIsStopped)
{
    const std::string wav = dir.Path("speech.wav");
    WriteWav(wav, {1, 44100, 16, Ramp(44100), 0});
    for (bool bStop : {false, true}) {
        SCOPED_TRACE(bStop ? "stopped" : "ended");
        nvPlay(wav.c_str(), 2);
        library.Pass();
        ASSERT_TRUE(FileIsOpen(wav));
        if (bStop)
            nvStop(2);
        EXPECT_GT(library.PassesUntilFinished(2, 400), 0);
        EXPECT_FALSE(FileIsOpen(wav));
    }
}

TEST_F(WorkerTest, AFailedSourceIsReportedAndGivesUpOnlyItsChannel)
{
    const std::string vanishing = MakeOgg(dir, "vanishing.ogg", 1.0, 1);
    const std::string notOgg = dir.Path("noise.ogg");
    std::ofstream(notOgg) << "not a stream";
    nvPlay(sounds.music.c_str(), 0);
    nvPlay(vanishing.c_str(), 2);
    nvPlay(notOgg.c_str(), 3);
    std::remove(vanishing.c_str()); // gone between the request and the pass
    library.Pass();
    EXPECT_EQ(nvStreamFinished(0), 0);
    EXPECT_EQ(nvStreamFinished(2), 1);
    EXPECT_EQ(nvStreamFinished(3), 1);
    const auto texts = boxes.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_THAT(texts[0], HasSubstr("(m_pFile=fopen(m_szFileName,\"rb\"))!=NULL"));
    EXPECT_THAT(texts[1], HasSubstr("(ov_open(m_pFile,&m_ovFile,NULL,0))==0"));
    EXPECT_FALSE(library.Playing(2));
    EXPECT_FALSE(library.Playing(3));
}

// A source that gives up while the stream plays (here: asked to loop a stream it cannot seek in, once
// past its end) ends its channel in that pass and leaves its buffer idle; the other channels play on.
TEST_F(WorkerTest, ASourceThatGivesUpWhilePlayingEndsItsChannel)
{
    const PipeFile pipe(dir, "pipe.ogg", ReadFile(sounds.blip));
    nvPlay(sounds.speech.c_str(), 3);
    nvPlay(pipe.Path().c_str(), 2);
    library.Pass();
    EXPECT_EQ(nvStreamFinished(2), 0);
    nvCyclic(1, 2);
    library.Pass();
    EXPECT_EQ(nvStreamFinished(2), 1);
    EXPECT_FALSE(library.Playing(2));
    EXPECT_EQ(nvStreamFinished(3), 0);
    EXPECT_TRUE(library.Playing(3));
    EXPECT_THAT(boxes.Texts(), ElementsAre(HasSubstr("ov_pcm_seek(&m_ovFile,0)==0")));
}

TEST_F(WorkerTest, ChannelsOutsideTheTableAndOverlongPathsAreRefused)
{
    nvPlay(sounds.music.c_str(), 5);
    nvStop(6);
    nvSetVolume(50, 7);
    nvFadeVolume(50, 200);
    nvCyclic(1, 255);
    EXPECT_EQ(nvStreamFinished(5), 1);
    EXPECT_EQ(nvGetStreamLength(255), 0);

    // Paths of 300 and 260 characters (files that exist) are refused; one of 259 fits the record.
    const std::string overlong = dir.Path(std::string(300, 'a') + ".ogg");
    const std::size_t padding = 259 - dir.Path(".ogg").size();
    const std::string longest = dir.Path(std::string(padding, 'b') + ".ogg");
    const std::string tooLong = dir.Path(std::string(padding + 1, 'b') + ".ogg");
    ASSERT_EQ(longest.size(), 259u);
    for (const std::string& path : {longest, tooLong})
        std::ofstream(path, std::ios::binary) << ReadFile(sounds.speech);
    nvPlay(overlong.c_str(), 0);
    nvPlay(tooLong.c_str(), 2);
    library.Pass();
    EXPECT_EQ(nvStreamFinished(0), 1);
    EXPECT_EQ(nvStreamFinished(2), 1);
    for (DWORD i = 0; i < 5; ++i)
        EXPECT_FALSE(library.Playing(i));
    const auto reports = boxes.Reports();
    ASSERT_EQ(reports.size(), 2u);
    for (const platform::Report& report : reports) {
        EXPECT_THAT(report.text, HasSubstr("is too long"));
        EXPECT_EQ(report.caption, "Ostrel Warning");
    }
    nvPlay(longest.c_str(), 2);
    library.Pass();
    EXPECT_EQ(nvStreamFinished(2), 0);
    EXPECT_TRUE(library.Playing(2));
}

} // namespace
