// Fixtures of the ostrel tests: sound files made on the spot (Ogg Vorbis with libvorbisenc, WAV with a
// small RIFF writer), a reference decoder, captured message boxes and captured output.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/report.h"
#include "platform/soft_dsound.h"

namespace ostrel_test {

// A directory of its own under the system's temporary one, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string Path(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// A named pipe that hands over the bytes of a file to the first reader: a stream that cannot seek. Its
// writer waits for that reader, so the test must open the pipe once.
class PipeFile {
public:
    PipeFile(const TempDir& dir, const std::string& name, const std::string& bytes);
    ~PipeFile();
    PipeFile(const PipeFile&) = delete;
    PipeFile& operator=(const PipeFile&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::thread m_writer;
};

// A 440 Hz tone (with a slow sweep, so that no two seconds are alike) encoded fast at low quality.
std::string MakeOgg(const TempDir& dir, const std::string& name, double seconds, int channels, long rate = 44100);

// The Ogg Vorbis files that the suites of a test program share, made on first use.
struct Sounds {
    TempDir dir;
    std::string music;  // 3 s stereo
    std::string speech; // 3 s mono
    std::string blip;   // 0.5 s mono
    std::string loop;   // 2.5 s stereo
};
const Sounds& SharedSounds();

// Every sample of an Ogg Vorbis file, as a plain vorbisfile loop decodes it (holes skipped) up to its end
// or its first other failure, whose result *plFailure gets (0 at the end).
std::vector<int16_t> DecodeOgg(const std::string& path, long* plFailure = nullptr);

std::string ReadFile(const std::string& path);

// Whether this process holds the file open (a source that was never destroyed does).
bool FileIsOpen(const std::string& path);

// Rewrites every Ogg page of a file with `edit`, which may change the header's fields and the body's
// bytes (not their lengths); the page's checksum is then made right again.
void EditOggPages(const std::string& path,
                  const std::function<void(std::size_t index, std::string& header, std::string& body)>& edit);

// A chained Ogg Vorbis file: a tone of `seconds`, then a second link that vorbisfile accepts when it
// opens the file but cannot set up for decoding when it gets there (its first codebook claims three
// codes of length one). Reading on at that point gives OV_EBADLINK.
std::string MakeBrokenChain(const TempDir& dir, const std::string& name, double seconds);

struct WavFile {
    int channels = 1;
    uint32_t rate = 44100;
    uint32_t fmtBytes = 16;         // 16 or 18 (then with an extra-size field of 0)
    std::vector<int16_t> samples;
    uint32_t claimedDataBytes = 0;  // the data chunk's size field when not 0, whatever the file holds
    uint16_t formatTag = 1;         // PCM; the rest of the format is written as for PCM whatever the tag
};
void WriteWav(const std::string& path, const WavFile& wav);
std::vector<int16_t> Ramp(std::size_t count);

// The samples of a WAV file written by the WAV output (16-bit stereo).
std::vector<int16_t> ReadWavOutput(const std::string& path);

// Mono samples put on both channels, as the mixer plays them.
std::vector<int16_t> ToStereo(const std::vector<int16_t>& mono);

// Fails the test that made a call the system forbids (see platform::ReportMisuse). Declared first in a
// fixture, it looks when all else is gone; what came before the test is not the test's.
class NoMisuse {
public:
    NoMisuse() { platform::TakeMisuses(); }
    ~NoMisuse() { EXPECT_THAT(platform::TakeMisuses(), ::testing::IsEmpty()); }
    NoMisuse(const NoMisuse&) = delete;
    NoMisuse& operator=(const NoMisuse&) = delete;
};

// Collects every message box while it lives.
class BoxCapture {
public:
    BoxCapture();
    ~BoxCapture();
    std::vector<platform::Report> Reports() const;
    std::vector<std::string> Texts() const;

private:
    mutable std::mutex m_mutex;
    std::vector<platform::Report> m_reports;
};

// An output that keeps every frame in memory, readable while the device lives.
class CaptureOutput final : public platform::AudioOutput {
public:
    explicit CaptureOutput(std::shared_ptr<std::vector<int16_t>> samples) : m_samples(std::move(samples)) {}
    void Write(const int16_t* pFrames, std::size_t frameCount) override
    {
        m_samples->insert(m_samples->end(), pFrames, pFrames + 2 * frameCount);
    }

private:
    std::shared_ptr<std::vector<int16_t>> m_samples;
};

} // namespace ostrel_test
