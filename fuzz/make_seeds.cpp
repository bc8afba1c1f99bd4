// make-fuzz-seeds OUTDIR: writes the seed corpus of every harness into OUTDIR/<harness>/: short Ogg Vorbis
// files made with libvorbisenc, WAV files of several layouts, request scripts for the stream player, a call
// of every declared script function (with ordinary values) for the script harness, and the example
// scenarios for the scenario harness.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine_sim/loader.h"
#include "engine_sim/world.h"
#include "fuzz/support.h"
#include "tools/ostrel_vorbis_writer.h"

namespace {

namespace fs = std::filesystem;

// Creates the directory on every call (it does nothing if the directory exists), then writes the
// bytes in binary mode, so a seed of the same name is replaced.
void WriteSeed(const fs::path& directory, const std::string& name, const std::string& bytes)
{
    fs::create_directories(directory);
    std::ofstream(directory / name, std::ios::binary) << bytes;
}

// Little-endian, lowest byte first: Little(0x1234, 2) gives 0x34 then 0x12. Callers here ask for 2
// or 4 bytes.
std::string Little(uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Sound files

struct SoundFile {
    std::string name;
    std::string bytes;
};

// Encodes a 440 Hz sine at half amplitude into the scratch file, reads the whole file back and
// deletes it. Every call uses the same scratch path, so the calls must run one after another; an
// encoding failure throws, and main turns that into exit status 1.
std::string OggVorbis(const fs::path& scratch, double seconds, int channels, long rate)
{
    const std::vector<int16_t> samples = ostrel_tools::SineTone(seconds, channels, rate, 440.0, 0.5);
    if (!ostrel_tools::WriteOggVorbis(scratch.string(), samples, channels, rate, -0.1f))
        throw std::runtime_error("cannot encode " + scratch.string());
    std::ifstream in(scratch, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(scratch);
    return bytes;
}

// The size field counts only the body, and an odd body gets one zero pad byte after it: a 5-byte
// body becomes 4 + 4 + 5 + 1 = 14 bytes.
std::string Chunk(const std::string& id, const std::string& body)
{
    return id + Little(static_cast<uint32_t>(body.size()), 4) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

// PCM format tag 1 at 16 bits per sample, so a frame is two bytes per channel: stereo at 44100
// gives block align 4 and 176400 bytes per second. The optional zero extra-size field makes the
// body 18 bytes instead of 16.
std::string PcmFormat(int channels, uint32_t rate, bool withExtraSize)
{
    const auto blockAlign = static_cast<uint32_t>(channels * 2);
    return Little(1, 2) + Little(static_cast<uint32_t>(channels), 2) + Little(rate, 4) + Little(rate * blockAlign, 4) +
           Little(blockAlign, 2) + Little(16, 2) + (withExtraSize ? Little(0, 2) : "");
}

// A sawtooth of `bytes` sample bytes.
std::string Samples(std::size_t bytes)
{
    // Even bytes stay zero and each odd byte is (i / 2) % 64, so as little-endian 16-bit samples
    // only the high byte ramps: byte 3 is 1, byte 129 is 0 again.
    std::string out(bytes, '\0');
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<char>(i % 2 ? (i / 2) % 64 : 0);
    return out;
}

std::string Riff(const std::string& chunks)
{
    // The RIFF size counts "WAVE" and the chunks, but not the "RIFF" tag or the size field itself.
    return "RIFF" + Little(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

uint32_t OggCrc(const std::string& page)
{
    // The Ogg page checksum: CRC-32 over the polynomial 0x04C11DB7, most significant bit first,
    // starting from zero with no final inversion.
    uint32_t crc = 0;
    for (const char byte : page) {
        crc ^= static_cast<uint32_t>(static_cast<uint8_t>(byte)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The same stream under another serial number, every page's checksum made again: appended to a stream,
// it makes a chain of two links, where a damaged second link is the decoder's hardest case.
std::string Reserialised(std::string stream, uint32_t serial)
{
    // Each page has a 27-byte header whose byte 26 is the segment count, followed by that many
    // lacing bytes. The page length is the header plus the lacing table plus the sum of the lacing
    // values. The serial number sits at offset 14 and the checksum at 22.
    constexpr std::size_t kHeader = 27;
    for (std::size_t page = 0; page + kHeader <= stream.size();) {
        const auto segments = static_cast<uint8_t>(stream[page + 26]);
        std::size_t length = kHeader + segments;
        // Stops at the end of the stream, so a lacing table cut short is read only as far as it
        // goes.
        for (std::size_t i = 0; i < segments && page + kHeader + i < stream.size(); ++i)
            length += static_cast<uint8_t>(stream[page + kHeader + i]);
        // A page that claims more than remains is cut to the rest of the stream. Because every
        // length is at least 27, the loop always advances.
        length = std::min(length, stream.size() - page);
        stream.replace(page + 14, 4, Little(serial, 4));
        // Ogg computes the checksum with its own field zeroed, so the field is cleared before the
        // CRC is taken and then replaced by the result.
        stream.replace(page + 22, 4, Little(0, 4));
        stream.replace(page + 22, 4, Little(OggCrc(stream.substr(page, length)), 4));
        page += length;
    }
    return stream;
}

std::vector<SoundFile> OggFiles(const fs::path& out)
{
    const fs::path scratch = out / "scratch.ogg";
    // The chain seed is this 0.2-second mono link followed by the same link under serial number 2.
    const std::string link = OggVorbis(scratch, 0.2, 1, 44100);
    return {
        {"chain-of-two", link + Reserialised(link, 2)},
        {"mono-half-second", OggVorbis(scratch, 0.5, 1, 44100)},
        {"stereo-1.2s", OggVorbis(scratch, 1.2, 2, 44100)},
        {"stereo-tenth", OggVorbis(scratch, 0.1, 2, 44100)},
        {"mono-22050", OggVorbis(scratch, 0.3, 1, 22050)},
    };
}

std::vector<SoundFile> WavFiles()
{
    // A data header that claims 1000000 bytes but is followed by only 2000. It is built without
    // Chunk so that the size is not made to match, while the RIFF size still counts only the bytes
    // actually present.
    const std::string claimsMore = "data" + Little(1000000, 4) + Samples(2000);
    return {
        {"mono", Riff(Chunk("fmt ", PcmFormat(1, 44100, false)) + Chunk("data", Samples(4000)))},
        {"stereo-fmt18", Riff(Chunk("fmt ", PcmFormat(2, 44100, true)) + Chunk("data", Samples(8000)))},
        {"list-before-data", Riff(Chunk("fmt ", PcmFormat(1, 44100, false)) + Chunk("LIST", "INFOISFT" + Little(4, 4) + "seed") +
                                  Chunk("data", Samples(3000)))},
        {"data-claims-more", Riff(Chunk("fmt ", PcmFormat(2, 44100, false)) + claimsMore)},
        {"short-data", Riff(Chunk("fmt ", PcmFormat(1, 44100, false)) + Chunk("data", Samples(200)))},
        {"tiny-data", Riff(Chunk("fmt ", PcmFormat(1, 44100, false)) + Chunk("data", Samples(2)))},
        {"stereo-22050", Riff(Chunk("fmt ", PcmFormat(2, 22050, false)) + Chunk("data", Samples(4000)))},
    };
}

// The source harnesses: a loop schedule byte before the file.
void SourceSeeds(const fs::path& directory, const std::vector<SoundFile>& files)
{
    // FeedSource takes bit (n - 1) of this byte as the loop flag for read n, and read 0 never
    // loops. So 0x0F loops reads 1 to 4 and 0x06 loops only reads 2 and 3.
    const std::pair<const char*, uint8_t> schedules[] = {{"once", 0x00}, {"loop", 0x0F}, {"loop-late", 0x06}};
    for (const SoundFile& file : files)
        for (const auto& [name, schedule] : schedules)
            WriteSeed(directory, file.name + "-" + name, std::string(1, static_cast<char>(schedule)) + file.bytes);
}

// ---------------------------------------------------------------------------------------------------------
// Stream player: the kind byte, twelve requests, the file.

enum Op : uint8_t { kPlay, kCyclic, kStop, kSetVolume, kFade, kAsk, kPass, kPassTens };

uint8_t Request(Op op, int channel, int value = 0)
{
    // The op takes the low three bits, and value * 5 + channel fills the bits above it. For
    // example, Request(kFade, 3, 2) is (13 << 3) | 4 = 108. With a channel below 5, the value and
    // the channel can be told apart.
    return static_cast<uint8_t>(((value * 5 + channel) << 3) | op);
}

void PlayerSeeds(const fs::path& directory, const std::vector<SoundFile>& files, bool wav)
{
    const std::pair<const char*, std::vector<uint8_t>> scripts[] = {
        {"play", {Request(kPlay, 0), Request(kPassTens, 0, 1), Request(kAsk, 0)}},
        {"loop", {Request(kPlay, 1), Request(kCyclic, 1, 1), Request(kPassTens, 0, 3), Request(kCyclic, 1, 0)}},
        {"two-channels",
         {Request(kPlay, 0), Request(kPlay, 3), Request(kSetVolume, 0, 3), Request(kFade, 3, 2), Request(kPass, 2, 4),
          Request(kStop, 0), Request(kAsk, 3)}},
    };
    for (const SoundFile& file : files)
        for (const auto& [name, requests] : scripts) {
            // The kind byte is 1 for a WAV file and 0 for Ogg.
            std::string seed(1, wav ? '\1' : '\0');
            seed.append(requests.begin(), requests.end());
            // Pads the script to the kind byte plus twelve requests with kPass on channel 0 (byte
            // 6), so the sound file always starts at byte 13.
            seed.resize(13, static_cast<char>(Request(kPass, 0)));
            WriteSeed(directory, (wav ? "wav-" : "ogg-") + file.name + "-" + name, seed + file.bytes);
        }
}

// ---------------------------------------------------------------------------------------------------------
// Script functions: one call of each declared function with ordinary values, followed by five updates.

void AppendParameter(std::string& seed, const sim::DeclaredParam& param, std::size_t position)
{
    // Each parameter of another type becomes a picking byte. The script harness takes it modulo
    // the number of candidates plus one, so 0 to 4 choose one of the first five objects.
    const auto object = static_cast<char>(position % 5);
    if (param.type == "INT")
        fuzz::AppendInteger(seed, 1);
    else if (param.type == "UnitType" || param.type == "FurmationType" || param.type == "BOOL")
        seed.push_back('\1');
    else if (param.type == "STR")
        fuzz::AppendText(seed, "Kills");
    else if (param.type == "ARRAY") {
        const bool dialog = param.name.find("Dialog") != std::string::npos;
        const bool groups = param.name.find("Group") != std::string::npos;
        // An array takes a kind byte (0 nodes, 1 groups, 3 dialog lines), a length byte of 3 and
        // three picking bytes, which choose the first three candidates.
        seed += std::string{dialog ? '\3' : groups ? '\1' : '\0', '\3', '\0', '\1', '\2'};
    } else
        seed.push_back(object);
}

void ScriptSeeds(const fs::path& directory)
{
    sim::Plugin plugin(WARLOOM_PLUGIN_PATH);
    if (!plugin.loaded())
        throw std::runtime_error("cannot load the plug-in: " + plugin.error());
    sim::World world;
    plugin.declare(world);
    const std::vector<sim::DeclaredFunction>& functions = world.declarations();
    for (std::size_t index = 0; index < functions.size(); ++index) {
        // The leading byte is the function's index, which the harness reduces modulo the number of
        // declared functions.
        std::string seed(1, static_cast<char>(index));
        for (std::size_t position = 0; position < functions[index].params.size(); ++position)
            AppendParameter(seed, functions[index].params[position], position);
        // Five engine updates follow the call; the harness allows at most seven.
        seed.push_back('\5');
        WriteSeed(directory, functions[index].name, seed);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Scenarios

// The example scenarios as they are: every table and kind of value the reader knows, for the fuzzer to
// break one edit at a time.
void ScenarioSeeds(const fs::path& directory)
{
    fs::create_directories(directory);
    // Only the .toml files directly in the examples directory are copied; subdirectories are not
    // searched.
    for (const fs::directory_entry& entry : fs::directory_iterator(WARLOOM_EXAMPLE_SCENARIOS))
        if (entry.path().extension() == ".toml")
            fs::copy_file(entry.path(), directory / entry.path().filename());
}

int main(int argc, char** argv)
{
    // Exits with status 2 on wrong usage, 1 on any exception and 0 on success.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-fuzz-seeds OUTDIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    try {
        fs::create_directories(out);
        // The Ogg files are encoded first, using OUTDIR itself for the scratch file.
        const std::vector<SoundFile> oggFiles = OggFiles(out);
        const std::vector<SoundFile> wavFiles = WavFiles();
        SourceSeeds(out / "ogg_source", oggFiles);
        SourceSeeds(out / "wav_source", wavFiles);
        PlayerSeeds(out / "stream_player", oggFiles, false);
        // Both sets of player seeds share one directory, kept apart by the ogg- and wav- name
        // prefixes.
        PlayerSeeds(out / "stream_player", wavFiles, true);
        ScriptSeeds(out / "script");
        ScenarioSeeds(out / "scenario");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-fuzz-seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
