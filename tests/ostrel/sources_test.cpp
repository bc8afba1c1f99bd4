// The sound file sources: formats, the end of the data, the loop seam, WAV chunk quirks and failures.
#include <dlfcn.h>
#include <malloc.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "ostrel/ostrelclasses.h"
#include "tests/ostrel/fixtures.h"

// Every chunk search and seek of the multimedia file I/O in this program, counted on its way to the
// platform's own call.
std::atomic<long> g_lMmioSteps{0};

extern "C" MMRESULT WINAPI mmioDescend(HMMIO hmmio, LPMMCKINFO pmmcki, const MMCKINFO* pmmckiParent, UINT fuDescend)
{
    static const auto real = reinterpret_cast<decltype(&mmioDescend)>(dlsym(RTLD_NEXT, "mmioDescend"));
    ++g_lMmioSteps;
    return real(hmmio, pmmcki, pmmckiParent, fuDescend);
}

extern "C" LONG WINAPI mmioSeek(HMMIO hmmio, LONG lOffset, int iOrigin)
{
    static const auto real = reinterpret_cast<decltype(&mmioSeek)>(dlsym(RTLD_NEXT, "mmioSeek"));
    ++g_lMmioSteps;
    return real(hmmio, lOffset, iOrigin);
}

namespace {

using namespace ostrel;
using namespace ostrel_test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Reads `bytes` through the source in the player's one-second requests.
std::vector<int16_t> ReadAll(CSoundSource& source, std::size_t bytes, DWORD* pdwLastReal = nullptr)
{
    std::vector<int16_t> samples(bytes / 2);
    const DWORD dwSecond = source.Format()->nAvgBytesPerSec;
    for (std::size_t done = 0; done < bytes; done += dwSecond) {
        const auto dwWant = static_cast<DWORD>(std::min<std::size_t>(dwSecond, bytes - done));
        source.Read(reinterpret_cast<BYTE*>(samples.data()) + done, dwWant, pdwLastReal);
    }
    return samples;
}

std::vector<int16_t> Repeated(const std::vector<int16_t>& samples, std::size_t count)
{
    std::vector<int16_t> out;
    while (out.size() < count)
        out.insert(out.end(), samples.begin(), samples.end());
    out.resize(count);
    return out;
}

// A source of each kind, opened on nothing yet, with the file it is to read and every sample of it.
struct EachSource {
    std::unique_ptr<CSoundSource> source;
    std::string path;
    std::vector<int16_t> sound;
};

class SourceTest : public ::testing::Test {
protected:
    // The short Ogg Vorbis blip, and a WAV ramp of 30 000 mono samples written under `name`.
    std::vector<EachSource> eachSource(const std::string& name)
    {
        const std::string wav = dir.Path(name);
        WriteWav(wav, {1, 44100, 16, Ramp(30000), 0});
        std::vector<EachSource> sources;
        sources.push_back({std::make_unique<COggSource>(), sounds.blip, DecodeOgg(sounds.blip)});
        sources.push_back({std::make_unique<CWavSource>(), wav, Ramp(30000)});
        return sources;
    }

    NoMisuse noMisuse;
    const Sounds& sounds = SharedSounds();
    TempDir dir;
    BoxCapture boxes;
};

TEST_F(SourceTest, OggFormatsFollowTheStream)
{
    const std::string slow = MakeOgg(dir, "slow.ogg", 0.2, 1, 22050);
    struct Case {
        std::string path;
        std::vector<DWORD> format; // tag, channels, rate, bytes a second, block, bits, extra size
    } cases[] = {
        {sounds.blip, {1, 1, 44100, 88200, 2, 16, 18}},
        {sounds.loop, {1, 2, 44100, 176400, 4, 16, 18}},
        {slow, {1, 1, 22050, 44100, 2, 16, 18}},
    };
    for (const Case& c : cases) {
        COggSource source;
        ASSERT_TRUE(source.Open(c.path.c_str()));
        const WAVEFORMATEX& wfx = *source.Format();
        EXPECT_EQ((std::vector<DWORD>{wfx.wFormatTag, wfx.nChannels, wfx.nSamplesPerSec, wfx.nAvgBytesPerSec,
                                      wfx.nBlockAlign, wfx.wBitsPerSample, wfx.cbSize}),
                  c.format)
            << c.path;
        EXPECT_EQ(source.EndFlag(), 0);
    }
}

TEST_F(SourceTest, OggEndDeliversTheLastSoundThenSilenceAndRaisesTheEndFlag)
{
    const std::vector<int16_t> decoded = DecodeOgg(sounds.blip);
    ASSERT_EQ(decoded.size(), 22050u);
    COggSource source;
    ASSERT_TRUE(source.Open(sounds.blip.c_str()));
    EXPECT_DOUBLE_EQ(source.TotalTime(), 0.5);

    std::vector<int16_t> second(44100, 1);
    DWORD dwReal = 0;
    source.Read(reinterpret_cast<BYTE*>(second.data()), 88200, &dwReal);
    EXPECT_EQ(dwReal, 44100u) << "the sound bytes of the read";
    EXPECT_EQ(source.EndFlag(), 1);
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), second.begin()));
    EXPECT_TRUE(std::all_of(second.begin() + 22050, second.end(), [](int16_t s) { return s == 0; }));

    source.Read(reinterpret_cast<BYTE*>(second.data()), 88200, &dwReal);
    EXPECT_EQ(dwReal, 0u);
    EXPECT_TRUE(std::all_of(second.begin(), second.end(), [](int16_t s) { return s == 0; }));
}

TEST_F(SourceTest, LoopingOggContinuesWithItsFirstSampleWithoutAGap)
{
    const std::vector<int16_t> decoded = DecodeOgg(sounds.loop);
    COggSource source;
    ASSERT_TRUE(source.Open(sounds.loop.c_str()));
    source.SetLoop(1);
    const std::size_t bytes = 4 * 176400;
    EXPECT_EQ(ReadAll(source, bytes), Repeated(decoded, bytes / 2));
    EXPECT_EQ(source.EndFlag(), 0);
}

// A chain's length is the sum of its links; a length is kept up to the largest count of seconds a DWORD
// holds, and one second more is unknown (0). The end positions are written into the last page.
TEST_F(SourceTest, OggLengthCountsEveryLinkUpToTheLargestCountOfSeconds)
{
    const std::string chain = MakeOgg(dir, "first.ogg", 1.0, 1);
    const std::string second = MakeOgg(dir, "second.ogg", 2.0, 1);
    EditOggPages(second, [](std::size_t, std::string& header, std::string&) { header[14] = 2; });
    std::ofstream(chain, std::ios::binary | std::ios::app) << ReadFile(second);
    auto endingAt = [&](const std::string& name, int64_t llSeconds) {
        const std::string path = MakeOgg(dir, name, 10.0, 1);
        EditOggPages(path, [&](std::size_t, std::string& header, std::string&) {
            if (!(header[5] & 0x04))
                return;
            const int64_t llEnd = llSeconds * 44100;
            for (std::size_t i = 0; i < 8; ++i)
                header[6 + i] = static_cast<char>(llEnd >> (8 * i));
        });
        return path;
    };
    const struct {
        std::string path;
        double dSeconds;
    } cases[] = {
        {chain, 3.0},
        {endingAt("largest.ogg", 4294967295LL), 4294967295.0},
        {endingAt("beyond.ogg", 4294967296LL), 0.0},
    };
    for (const auto& c : cases) {
        COggSource source;
        ASSERT_TRUE(source.Open(c.path.c_str()));
        EXPECT_DOUBLE_EQ(source.TotalTime(), c.dSeconds) << c.path;
    }
}

// A source closed in the middle of its data and opened again starts over: nothing decoded before the
// close is delivered after it.
TEST_F(SourceTest, ASourceClosedAndOpenedAgainStartsAtItsFirstSample)
{
    for (const EachSource& c : eachSource("ramp.wav")) {
        ASSERT_TRUE(c.source->Open(c.path.c_str()));
        ReadAll(*c.source, 1002);
        c.source->Close();
        ASSERT_TRUE(c.source->Open(c.path.c_str()));
        const std::vector<int16_t> again = ReadAll(*c.source, 2 * c.sound.size());
        EXPECT_EQ(again, c.sound) << c.path;
    }
}

// A decoder holds well over a hundred kilobytes; fifty sources made, read and destroyed give it all back.
// (The sanitizer builds keep their own heap, which mallinfo2 does not see; their leak check covers it.)
TEST_F(SourceTest, DestroyedSourcesGiveTheirDecodersMemoryBack)
{
    auto playOnce = [&] {
        COggSource source;
        ASSERT_TRUE(source.Open(sounds.music.c_str()));
        ReadAll(source, 176400);
    };
    playOnce();
    const std::size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 50; ++i)
        playOnce();
    EXPECT_LT(mallinfo2().uordblks, before + 100000);
}

TEST_F(SourceTest, SettingTheLoopAfterTheEndStartsTheStreamAgain)
{
    const std::vector<int16_t> decoded = DecodeOgg(sounds.blip);
    COggSource source;
    ASSERT_TRUE(source.Open(sounds.blip.c_str()));
    ReadAll(source, 88200);
    ASSERT_EQ(source.EndFlag(), 1);
    source.SetLoop(1);
    const std::vector<int16_t> again = ReadAll(source, 88200);
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), again.begin()));
    EXPECT_EQ(source.EndFlag(), 1) << "the end flag stays raised";
}

// A loop needs the decoder back at the first sample, and sound there: a stream that cannot seek (a pipe)
// and one without a single sample are reported at their end and given up, after the sound they had.
TEST_F(SourceTest, ALoopThatCannotStartOverIsReportedAndTheSourceGivesUp)
{
    const std::string empty = MakeOgg(dir, "empty.ogg", 0.0, 1);
    const PipeFile pipe(dir, "pipe.ogg", ReadFile(sounds.blip));
    struct Case {
        std::string path;
        std::vector<int16_t> sound;
        const char* expression;
    } cases[] = {
        {pipe.Path(), DecodeOgg(sounds.blip), "ov_pcm_seek(&m_ovFile,0)==0"},
        {empty, {}, "bytes_read!=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        BoxCapture capture;
        COggSource source;
        ASSERT_TRUE(source.Open(c.path.c_str()));
        source.SetLoop(1);
        std::vector<int16_t> second(44100, 1);
        DWORD dwReal = 99;
        EXPECT_FALSE(source.Read(reinterpret_cast<BYTE*>(second.data()), 88200, &dwReal));
        EXPECT_EQ(dwReal, c.sound.size() * 2);
        EXPECT_TRUE(std::equal(c.sound.begin(), c.sound.end(), second.begin()));
        EXPECT_TRUE(std::all_of(second.begin() + static_cast<long>(c.sound.size()), second.end(),
                                [](int16_t s) { return s == 0; }));
        EXPECT_EQ(source.EndFlag(), 1);
        const auto texts = capture.Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_THAT(texts[0], HasSubstr(std::string("Assertion failed: ") + c.expression));

        EXPECT_FALSE(source.Read(reinterpret_cast<BYTE*>(second.data()), 88200, &dwReal)) << "closed for good";
        EXPECT_EQ(dwReal, 0u);
        EXPECT_EQ(capture.Texts().size(), 1u);
    }
}

// Rewind starts either source over at its first sample, whether it was mid-way (with decoded sound
// still pending) or at its end, whose flag it takes down.
TEST_F(SourceTest, RewindStartsTheSourceOverAtItsFirstSample)
{
    for (const EachSource& c : eachSource("short.wav")) {
        SCOPED_TRACE(c.path);
        CSoundSource& source = *c.source;
        ASSERT_TRUE(source.Open(c.path.c_str()));
        std::vector<int16_t> start(500);
        source.Read(reinterpret_cast<BYTE*>(start.data()), 1000);
        EXPECT_TRUE(source.Rewind());
        std::vector<int16_t> all = ReadAll(source, 88200);
        EXPECT_TRUE(std::equal(c.sound.begin(), c.sound.end(), all.begin()));
        ASSERT_EQ(source.EndFlag(), 1);
        EXPECT_TRUE(source.Rewind());
        EXPECT_EQ(source.EndFlag(), 0);
        all = ReadAll(source, 88200);
        EXPECT_TRUE(std::equal(c.sound.begin(), c.sound.end(), all.begin()));
    }
}

TEST_F(SourceTest, HolesInTheDataAreSkippedAndNeverCountedAsSound)
{
    // Spoil a byte of the middle page: it fails its checksum and leaves a hole in the stream.
    const std::string path = MakeOgg(dir, "holed.ogg", 20.0, 1);
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::size_t> pages;
    for (std::size_t at = bytes.find("OggS"); at != std::string::npos; at = bytes.find("OggS", at + 1))
        pages.push_back(at);
    ASSERT_GT(pages.size(), 4u);
    bytes[pages[pages.size() / 2] + 40] ^= 0x5a;
    std::ofstream(path, std::ios::binary) << bytes;

    const std::vector<int16_t> decoded = DecodeOgg(path);
    ASSERT_LT(decoded.size(), 20u * 44100) << "the hole lost some sound";
    COggSource source;
    ASSERT_TRUE(source.Open(path.c_str()));
    std::vector<int16_t> all(21 * 44100);
    DWORD dwReal = 0;
    EXPECT_TRUE(source.Read(reinterpret_cast<BYTE*>(all.data()), static_cast<DWORD>(all.size() * 2), &dwReal));
    EXPECT_EQ(dwReal, decoded.size() * 2);
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), all.begin()));
    EXPECT_EQ(source.EndFlag(), 1);
}

// vorbisfile accepts the second link when it opens the file and fails to set it up when decoding gets
// there; asked again, it decodes that link with a half-built codebook set. Even a looping stream must
// end at the failure and stay silent.
TEST_F(SourceTest, AStreamFoundCorruptEndsThereForGood)
{
    const std::string path = MakeBrokenChain(dir, "broken.ogg", 6.0);
    long lFailure = 0;
    const std::vector<int16_t> decoded = DecodeOgg(path, &lFailure);
    ASSERT_EQ(lFailure, OV_EBADLINK);
    ASSERT_EQ(decoded.size(), 6u * 44100);
    COggSource source;
    ASSERT_TRUE(source.Open(path.c_str()));
    source.SetLoop(1);
    std::vector<int16_t> all(7 * 44100, 1);
    DWORD dwReal = 0;
    EXPECT_TRUE(source.Read(reinterpret_cast<BYTE*>(all.data()), static_cast<DWORD>(all.size() * 2), &dwReal));
    EXPECT_EQ(dwReal, decoded.size() * 2);
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), all.begin()));
    EXPECT_TRUE(std::all_of(all.begin() + 6 * 44100, all.end(), [](int16_t s) { return s == 0; }));
    EXPECT_EQ(source.EndFlag(), 1);
    for (int i = 0; i < 3; ++i) {
        std::vector<int16_t> later(44100, 1);
        EXPECT_TRUE(source.Read(reinterpret_cast<BYTE*>(later.data()), 88200, &dwReal));
        EXPECT_EQ(dwReal, 0u) << "read " << i << " after the failure";
        EXPECT_TRUE(std::all_of(later.begin(), later.end(), [](int16_t s) { return s == 0; }));
    }
}

TEST_F(SourceTest, WavFormatIsEighteenBytesWhateverTheFmtChunk)
{
    for (uint32_t fmtBytes : {16u, 18u}) {
        const std::string path = dir.Path("fmt" + std::to_string(fmtBytes) + ".wav");
        WriteWav(path, {2, 44100, fmtBytes, Ramp(2 * 44100), 0});
        CWavSource source;
        ASSERT_TRUE(source.Open(path.c_str()));
        const WAVEFORMATEX& wfx = *source.Format();
        EXPECT_EQ((std::vector<DWORD>{wfx.wFormatTag, wfx.nChannels, wfx.nSamplesPerSec, wfx.nAvgBytesPerSec,
                                      wfx.nBlockAlign, wfx.wBitsPerSample, wfx.cbSize}),
                  (std::vector<DWORD>{1, 2, 44100, 176400, 4, 16, 18}))
            << fmtBytes;
        EXPECT_DOUBLE_EQ(source.TotalTime(), 1.0);
        EXPECT_EQ(ReadAll(source, 176400), Ramp(2 * 44100));
    }
}

TEST_F(SourceTest, WavEndsLikeTheOggSourceAndYieldsSilenceAfterwards)
{
    const std::string path = dir.Path("short.wav");
    WriteWav(path, {1, 44100, 16, Ramp(30000), 0});
    CWavSource source;
    ASSERT_TRUE(source.Open(path.c_str()));
    DWORD dwReal = 0;
    std::vector<int16_t> samples = ReadAll(source, 88200, &dwReal);
    EXPECT_EQ(dwReal, 60000u);
    EXPECT_EQ(source.EndFlag(), 1);
    EXPECT_TRUE(std::equal(samples.begin(), samples.begin() + 30000, Ramp(30000).begin()));
    EXPECT_TRUE(std::all_of(samples.begin() + 30000, samples.end(), [](int16_t s) { return s == 0; }));
    samples = ReadAll(source, 88200, &dwReal);
    EXPECT_EQ(dwReal, 0u);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; }));
}

// The size field claims a million bytes; the file holds some sound, or ends with the chunk's header.
TEST_F(SourceTest, WavDataChunkClaimingMoreThanTheFileStopsAtTheEndOfTheFile)
{
    for (uint32_t held : {10000u, 0u}) {
        const std::string path = dir.Path("truncated" + std::to_string(held) + ".wav");
        WriteWav(path, {1, 44100, 18, Ramp(held), 1000000});
        CWavSource source;
        ASSERT_TRUE(source.Open(path.c_str()));
        EXPECT_DOUBLE_EQ(source.TotalTime(), 2.0 * held / 88200) << "the length of what the file holds";
        DWORD dwReal = 0;
        const std::vector<int16_t> samples = ReadAll(source, 88200, &dwReal);
        EXPECT_EQ(dwReal, 2 * held);
        EXPECT_TRUE(std::equal(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(held), Ramp(held).begin()));
        EXPECT_TRUE(std::all_of(samples.begin() + static_cast<std::ptrdiff_t>(held), samples.end(),
                                [](int16_t s) { return s == 0; }));
        EXPECT_EQ(source.EndFlag(), 1);
    }
}

// Cuts what follows the RIFF header of a WAV file to `keep` bytes, appends `tail`, and sets the RIFF size.
void ReshapeRiff(const std::string& path, std::size_t keep, const std::string& tail)
{
    std::string bytes = ReadFile(path).substr(0, 8 + keep) + tail;
    const auto size = static_cast<uint32_t>(bytes.size() - 8);
    for (std::size_t i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<char>(size >> (8 * i));
    std::ofstream(path, std::ios::binary) << bytes;
}

// A chunk after the data (here a LIST of loud bytes) is never sound: not when the source plays once, nor
// when it loops through the whole data, nor when a read repeats a short loop and the next goes on from
// there. Without a data chunk a file is silence with no length.
TEST_F(SourceTest, OnlyTheDataChunkIsSound)
{
    const std::string trailed = dir.Path("trailed.wav");
    WriteWav(trailed, {1, 44100, 16, Ramp(3000), 0});
    std::string list = "LIST";
    list += std::string("\x90\x01\x00\x00", 4) + std::string(400, '\x7F');
    ReshapeRiff(trailed, 4 + 8 + 16 + 8 + 6000, list);
    for (const BYTE bLoop : {BYTE{0}, BYTE{1}}) {
        CWavSource source;
        ASSERT_TRUE(source.Open(trailed.c_str()));
        EXPECT_DOUBLE_EQ(source.TotalTime(), 6000.0 / 88200);
        source.SetLoop(bLoop);
        std::vector<int16_t> expected = bLoop ? Repeated(Ramp(3000), 2 * 44100) : Ramp(3000);
        expected.resize(2 * 44100, 0);
        std::vector<int16_t> played = ReadAll(source, 88200);
        const std::vector<int16_t> more = ReadAll(source, 88200);
        played.insert(played.end(), more.begin(), more.end());
        EXPECT_EQ(played, expected) << int{bLoop};
    }

    const std::string dataless = dir.Path("dataless.wav");
    WriteWav(dataless, {1, 44100, 16, Ramp(3000), 0});
    ReshapeRiff(dataless, 4 + 8 + 16, "");
    CWavSource source;
    ASSERT_TRUE(source.Open(dataless.c_str()));
    EXPECT_EQ(source.TotalTime(), 0.0);
    DWORD dwReal = 1;
    const std::vector<int16_t> samples = ReadAll(source, 88200, &dwReal);
    EXPECT_EQ(dwReal, 0u);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; }));
    EXPECT_EQ(source.EndFlag(), 1);
}

// A looping file cut short while it plays (to its header alone) ends the sound instead of looking for
// the lost data for ever.
TEST_F(SourceTest, ALoopingWavCutShortWhilePlayingEnds)
{
    const std::string path = dir.Path("cut.wav");
    WriteWav(path, {1, 44100, 16, Ramp(3000), 0});
    CWavSource source;
    ASSERT_TRUE(source.Open(path.c_str()));
    source.SetLoop(1);
    std::filesystem::resize_file(path, 44);
    DWORD dwReal = 0;
    const std::vector<int16_t> samples = ReadAll(source, 88200, &dwReal);
    EXPECT_LE(dwReal, 6000u);
    EXPECT_TRUE(std::all_of(samples.begin() + dwReal / 2, samples.end(), [](int16_t s) { return s == 0; }));
    EXPECT_EQ(source.EndFlag(), 1);
}

TEST_F(SourceTest, LoopingWavStartsAgainAtItsFirstSample)
{
    const std::string path = dir.Path("loop.wav");
    WriteWav(path, {2, 44100, 16, Ramp(7000), 0});
    CWavSource source;
    ASSERT_TRUE(source.Open(path.c_str()));
    source.SetLoop(1);
    EXPECT_EQ(ReadAll(source, 3 * 176400), Repeated(Ramp(7000), 3 * 88200));
    EXPECT_EQ(source.EndFlag(), 0);
}

// A looping WAV with no sound to loop (an empty data chunk, or one whose bytes the file does not hold)
// ends at once, as one that does not loop, instead of searching for its data for ever.
TEST_F(SourceTest, LoopingWavWithoutSoundEndsInsteadOfSearchingForIt)
{
    struct Case {
        const char* what;
        uint32_t claimedDataBytes;
    } cases[] = {{"empty data chunk", 0}, {"data chunk past the end of the file", 4000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Path("silent.wav");
        WriteWav(path, {1, 44100, 16, {}, c.claimedDataBytes});
        CWavSource source;
        ASSERT_TRUE(source.Open(path.c_str()));
        source.SetLoop(1);
        std::vector<uint8_t> second(88200, 0xEE);
        DWORD dwReal = 1;
        EXPECT_TRUE(source.Read(second.data(), 88200, &dwReal));
        EXPECT_EQ(dwReal, 0u);
        EXPECT_EQ(source.EndFlag(), 1);
        EXPECT_TRUE(std::all_of(second.begin(), second.end(), [](uint8_t b) { return b == 0; }));
    }
}

// A data chunk of a byte or two, looped: each second of sound is some forty thousand turns, which must
// not each cost a search for the data chunk and a seek.
TEST_F(SourceTest, ATinyLoopCostsAFewFileStepsARead)
{
    struct Case {
        const char* what;
        int channels;
        std::vector<uint8_t> data;
    } cases[] = {
        {"one byte, mono", 1, {0x34}},
        {"two bytes, mono: one sample", 1, {0x34, 0x12}},
        {"two bytes, stereo: half a frame", 2, {0x34, 0x12}},
        {"three bytes, stereo", 2, {0x01, 0x02, 0x03}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Path("tiny.wav");
        WriteWav(path, {c.channels, 44100, 16, {}, 0});
        {
            // The data chunk's bytes after its (empty) header, and its size.
            std::string bytes = ReadFile(path);
            bytes.append(c.data.begin(), c.data.end());
            bytes[bytes.size() - c.data.size() - 4] = static_cast<char>(c.data.size());
            std::ofstream(path, std::ios::binary) << bytes;
        }
        CWavSource source;
        ASSERT_TRUE(source.Open(path.c_str()));
        source.SetLoop(1);
        const DWORD dwSecond = source.Format()->nAvgBytesPerSec;
        std::vector<uint8_t> expected;
        for (std::size_t turn = 0; turn < 3; ++turn) {
            while (expected.size() < (turn + 1) * dwSecond)
                expected.insert(expected.end(), c.data.begin(), c.data.end());
            std::vector<uint8_t> second(dwSecond, 0xEE);
            DWORD dwReal = 0;
            const long lBefore = g_lMmioSteps;
            source.Read(second.data(), dwSecond, &dwReal);
            EXPECT_LE(g_lMmioSteps - lBefore, 4) << "second " << turn;
            EXPECT_EQ(dwReal, dwSecond);
            EXPECT_TRUE(std::equal(second.begin(), second.end(), expected.begin() + static_cast<long>(turn * dwSecond))) << turn;
        }
        EXPECT_EQ(source.EndFlag(), 0);
    }
}

TEST_F(SourceTest, TheNameChoosesTheSource)
{
    struct Case {
        const char* name;
        const char* kind;
    } cases[] = {
        {"theme.ogg", "ogg"},  {"theme.OGG", "ogg"},  {"theme.ogg.wav", "ogg"}, {"my.wavetable.ogg", "ogg"},
        {"theme.wav", "wav"},  {"theme.WAV", "wav"},  {"theme.wave", "wav"},    {"theme.Ogg", "none"},
        {"theme.mp3", "none"}, {"theme.Wav", "none"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CSoundSource> source(CreateSoundSource(c.name));
        const char* kind = !source                                      ? "none"
                           : dynamic_cast<COggSource*>(source.get()) ? "ogg"
                                                                       : "wav";
        EXPECT_STREQ(kind, c.kind) << c.name;
    }
}

TEST_F(SourceTest, FilesThatDoNotOpenAreReportedAndNeverUsed)
{
    const std::string notOgg = dir.Path("noise.ogg");
    std::ofstream(notOgg) << "this is not an Ogg Vorbis stream";
    struct Case {
        std::unique_ptr<CSoundSource> source;
        std::string path;
        const char* expression;
    } cases[] = {
        {std::make_unique<COggSource>(), dir.Path("missing.ogg"), "(m_pFile=fopen(m_szFileName,\"rb\"))!=NULL"},
        {std::make_unique<CWavSource>(), dir.Path("missing.wav"), "(m_pFile=fopen(m_szFileName,\"rb\"))!=NULL"},
        {std::make_unique<COggSource>(), notOgg, "(ov_open(m_pFile,&m_ovFile,NULL,0))==0"},
    };
    for (Case& c : cases) {
        BoxCapture capture;
        EXPECT_FALSE(c.source->Open(c.path.c_str()));
        EXPECT_EQ(c.source->EndFlag(), 1) << "closed, and nothing to play";
        EXPECT_EQ(c.source->TotalTime(), 0.0);
        EXPECT_FALSE(FileIsOpen(c.path));
        const auto reports = capture.Reports();
        ASSERT_EQ(reports.size(), 1u) << c.path;
        EXPECT_THAT(reports[0].text, HasSubstr(c.expression));
        EXPECT_THAT(reports[0].text, HasSubstr("ostrelclasses"));

        std::vector<int16_t> samples(1000, 7);
        DWORD dwReal = 99;
        EXPECT_FALSE(c.source->Rewind());
        EXPECT_FALSE(c.source->Read(reinterpret_cast<BYTE*>(samples.data()), 2000, &dwReal));
        EXPECT_EQ(dwReal, 0u);
        EXPECT_EQ(c.source->EndFlag(), 1);
        EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; }));
    }
}

} // namespace
