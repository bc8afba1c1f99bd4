/*
 * Makes the files and helpers the library's tests work with: temporary directories and named
 * pipes, Ogg Vorbis files encoded from a swelling sine tone, a chained Ogg file whose second link
 * cannot be set up, hand-written WAV files, and readers that decode or read files back. One set of
 * sounds is encoded per process and shared by every caller of SharedSounds. MakeBrokenChain builds
 * on EditOggPages, which rewrites a file page by page and recomputes each page's checksum.
 * BoxCapture routes the platform's reports into its own list for as long as it lives.
 */
#include "tests/ostrel/fixtures.h"

#include <sys/stat.h>

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tools/ostrel_vorbis_writer.h"

namespace ostrel_test {

TempDir::TempDir()
{
    // mkdtemp replaces the six X's in place, so the pattern must be writable; it throws rather
    // than hand out a directory that does not exist.
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary directory");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // The error code keeps the destructor from throwing; anything that cannot be removed stays.
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

PipeFile::PipeFile(const TempDir& dir, const std::string& name, const std::string& bytes) : m_path(dir.Path(name))
{
    if (mkfifo(m_path.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make the pipe " + m_path);
    // Opening a FIFO for writing waits until a reader opens it, so the bytes, copied into the
    // lambda, are written from a thread of their own; the destructor joins that thread, so it
    // waits until a reader has opened the pipe.
    m_writer = std::thread([this, bytes] { std::ofstream(m_path, std::ios::binary) << bytes; });
}

PipeFile::~PipeFile()
{
    m_writer.join();
}

std::string MakeOgg(const TempDir& dir, const std::string& name, double seconds, int channels, long rate)
{
    std::vector<int16_t> samples = ostrel_tools::SineTone(seconds, channels, rate, 440.0, 0.5);
    for (std::size_t i = 0; i < samples.size(); ++i) // a slow swell, so that seconds differ
        samples[i] = static_cast<int16_t>(samples[i] * (0.5 + 0.5 * std::sin(static_cast<double>(i) / 20000.0)));
    const std::string path = dir.Path(name);
    if (!ostrel_tools::WriteOggVorbis(path, samples, channels, rate, -0.1f))
        throw std::runtime_error("cannot encode " + path);
    return path;
}

const Sounds& SharedSounds()
{
    // Encoded once per process on first call, under the language's thread-safe initialisation of
    // statics; never deleted, so its directory and files stay until the process ends.
    static const Sounds* s_sounds = [] {
        auto* sounds = new Sounds;
        sounds->music = MakeOgg(sounds->dir, "music.ogg", 3.0, 2);
        sounds->speech = MakeOgg(sounds->dir, "speech.ogg", 3.0, 1);
        sounds->blip = MakeOgg(sounds->dir, "blip.ogg", 0.5, 1);
        sounds->loop = MakeOgg(sounds->dir, "loop.ogg", 2.5, 2);
        return sounds;
    }();
    return *s_sounds;
}

std::vector<int16_t> DecodeOgg(const std::string& path, long* plFailure)
{
    if (plFailure)
        *plFailure = 0;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0)
        throw std::runtime_error("cannot decode " + path);
    std::vector<int16_t> samples;
    char buffer[4096];
    int section = 0;
    // Asks for little-endian signed 16-bit samples; got counts bytes, 0 ends the stream, a hole is
    // skipped and any other negative result is kept in plFailure and stops the decode, returning
    // what came before.
    for (long got; (got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) != 0;) {
        if (got == OV_HOLE)
            continue;
        if (got < 0) {
            if (plFailure)
                *plFailure = got;
            break;
        }
        const auto* first = reinterpret_cast<const int16_t*>(buffer);
        samples.insert(samples.end(), first, first + got / 2);
    }
    ov_clear(&file);
    return samples;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool FileIsOpen(const std::string& path)
{
    // Compared with the links in /proc/self/fd, which name open files by resolved path; a link
    // that cannot be read gives an empty path and matches nothing.
    const std::filesystem::path target = std::filesystem::weakly_canonical(path);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == target)
            return true;
    }
    return false;
}

namespace {

void Put(std::string& out, uint32_t value, int bytes)
{
    // Lowest byte first: Put(out, 0x1234, 2) appends 0x34 then 0x12.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

void EditOggPages(const std::string& path,
                  const std::function<void(std::size_t index, std::string& header, std::string& body)>& edit)
{
    const std::string bytes = ReadFile(path);
    std::string out;
    // Each Ogg page has 27 fixed header bytes with the segment count at byte 26, then one lacing
    // value per segment, whose sum is the body's size; fewer than 27 bytes left over are dropped.
    for (std::size_t at = 0, index = 0; at + 27 <= bytes.size(); ++index) {
        const auto segments = static_cast<uint8_t>(bytes[at + 26]);
        std::size_t bodyBytes = 0;
        for (std::size_t i = 0; i < segments; ++i)
            bodyBytes += static_cast<uint8_t>(bytes[at + 27 + i]);
        std::string header = bytes.substr(at, 27 + segments);
        std::string body = bytes.substr(at + header.size(), bodyBytes);
        at += header.size() + bodyBytes;
        edit(index, header, body);
        ogg_page page{reinterpret_cast<unsigned char*>(header.data()), static_cast<long>(header.size()),
                      reinterpret_cast<unsigned char*>(body.data()), static_cast<long>(body.size())};
        // The page points into header and body, so the checksum over the edited bytes is written
        // into header before it is appended.
        ogg_page_checksum_set(&page);
        out += header + body;
    }
    std::ofstream(path, std::ios::binary) << out;
}

std::string MakeBrokenChain(const TempDir& dir, const std::string& name, double seconds)
{
    const std::string path = MakeOgg(dir, name, seconds, 1);
    const std::string first = ReadFile(path);
    EditOggPages(path, [](std::size_t, std::string& header, std::string& body) {
        header[14] = 2; // another serial number: another link
        const std::size_t setup = body.find("\x05vorbis");
        if (setup == std::string::npos)
            return;
        // The first codebook: its sync, dimensions and entry count take eight bytes; the next two bits
        // say "unordered, not sparse", then come five-bit code lengths less one. Three zeros there
        // over-fill the code tree, which only the decoder's setup notices.
        const std::size_t book = setup + 8;
        body[book + 8] = static_cast<char>(body[book + 8] & 0x03);
        body[book + 9] = 0;
        body[book + 10] = static_cast<char>(body[book + 10] & 0xFE);
    });
    const std::string second = ReadFile(path);
    // The file becomes the untouched stream followed by the edited one: a chained file whose
    // second link cannot be set up.
    std::ofstream(path, std::ios::binary) << first << second;
    return path;
}

void WriteWav(const std::string& path, const WavFile& wav)
{
    const auto dataBytes = static_cast<uint32_t>(wav.samples.size() * 2);
    std::string fmt;
    Put(fmt, wav.formatTag, 2);
    Put(fmt, static_cast<uint32_t>(wav.channels), 2);
    Put(fmt, wav.rate, 4);
    // Bytes a second, then bytes a frame, for 16-bit samples: stereo at 44100 gives 176400 and 4.
    Put(fmt, wav.rate * static_cast<uint32_t>(wav.channels) * 2, 4);
    Put(fmt, static_cast<uint32_t>(wav.channels) * 2, 2);
    Put(fmt, 16, 2);
    if (wav.fmtBytes == 18)
        Put(fmt, 0, 2);
    std::string body = "WAVEfmt ";
    Put(body, static_cast<uint32_t>(fmt.size()), 4);
    body += fmt + "data";
    // A nonzero claimedDataBytes replaces the true size, for headers that do not match their data.
    Put(body, wav.claimedDataBytes ? wav.claimedDataBytes : dataBytes, 4);
    for (int16_t sample : wav.samples)
        Put(body, static_cast<uint16_t>(sample), 2);
    std::string file = "RIFF";
    Put(file, static_cast<uint32_t>(body.size()), 4);
    std::ofstream(path, std::ios::binary) << file << body;
}

// A sawtooth rising 16 per sample from -16000 and starting over every 2000 samples: sample 1999 is
// 15984 and sample 2000 is -16000 again.
std::vector<int16_t> Ramp(std::size_t count)
{
    std::vector<int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(static_cast<int>(i % 2000) * 16 - 16000);
    return samples;
}

std::vector<int16_t> ReadWavOutput(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    // Takes the first 44 bytes as the header; a file no longer than that gives no samples, and an
    // odd last byte is ignored.
    std::vector<int16_t> samples(bytes.size() > 44 ? (bytes.size() - 44) / 2 : 0);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[44 + 2 * i]) |
                                          static_cast<uint8_t>(bytes[45 + 2 * i]) << 8);
    return samples;
}

// Each sample goes to both channels: {1, 2} becomes {1, 1, 2, 2}.
std::vector<int16_t> ToStereo(const std::vector<int16_t>& mono)
{
    std::vector<int16_t> stereo;
    stereo.reserve(2 * mono.size());
    for (int16_t sample : mono)
        stereo.insert(stereo.end(), {sample, sample});
    return stereo;
}

BoxCapture::BoxCapture()
{
    // The mutex lets reports arrive from any thread while Reports copies the list; the destructor
    // sets the sink back to nullptr.
    platform::SetReportSink([this](const platform::Report& report) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back(report);
    });
}

BoxCapture::~BoxCapture()
{
    platform::SetReportSink(nullptr);
}

std::vector<platform::Report> BoxCapture::Reports() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reports;
}

std::vector<std::string> BoxCapture::Texts() const
{
    std::vector<std::string> texts;
    for (const platform::Report& report : Reports())
        texts.push_back(report.text);
    return texts;
}

} // namespace ostrel_test
