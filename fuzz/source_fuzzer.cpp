// A sound file source fed the input as a file: the Ogg Vorbis source (built with WARLOOM_FUZZ_EXTENSION
// ".ogg") or the WAV source (".wav").
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/support.h"
#include "ostrel/buffer_pool.h"
#include "ostrel/ostrelclasses.h"

namespace {

// The reads made of one input.
constexpr int kSourceReads = 5;

bool PoolFormat(const WAVEFORMATEX& wfx)
{
    return ostrel::SameFormat(wfx, *ostrel::StereoBufferDesc().lpwfxFormat) ||
           ostrel::SameFormat(wfx, *ostrel::MonoBufferDesc().lpwfxFormat);
}

bool Silent(const std::vector<BYTE>& bytes, DWORD dwFrom)
{
    return std::all_of(bytes.begin() + dwFrom, bytes.end(), [](BYTE b) { return b == 0; });
}

// The input's first byte is the loop schedule, the rest the file (named "input" + extension). The source
// is opened; a file of neither pool format ends there, as the player refuses it before reading. Otherwise
// one second is read at a time, the first read without the loop flag (the player reads before a loop
// command can arrive) and bit n - 1 of the schedule giving the flag before read n. Broken rules abort:
// a read never counts more sound than was asked, the rest of a read is silence, and after the end of
// the data every read is silence until the loop flag is set.
void FeedSource(const char* extension, const uint8_t* data, std::size_t size)
{
    if (size < 1)
        return;
    const uint8_t schedule = data[0];
    const std::string path = fuzz::WriteInputFile(std::string("input") + extension, data + 1, size - 1);
    std::unique_ptr<ostrel::CSoundSource> source(ostrel::CreateSoundSource(path.c_str()));
    if (!source->Open(path.c_str()) || !PoolFormat(*source->Format()))
        return;
    std::vector<BYTE> second(source->Format()->nAvgBytesPerSec);
    // A read without the loop flag came up short (the data ended, or the source gave up), and the flag
    // has not been set since. The end flag cannot tell: it stays raised once a stream has looped.
    bool bEnded = false;
    for (int read = 0; read < kSourceReads; ++read) {
        const BYTE bLoop = read > 0 ? (schedule >> (read - 1)) & 1 : 0;
        source->SetLoop(bLoop);
        bEnded = bEnded && !bLoop;
        DWORD dwReal = 0;
        std::fill(second.begin(), second.end(), BYTE{0xA5});
        source->Read(second.data(), static_cast<DWORD>(second.size()), &dwReal);
        if (dwReal > second.size())
            fuzz::Fail("a read counts more sound than was asked for");
        if (!Silent(second, dwReal))
            fuzz::Fail("the rest of a read after its sound is not silence");
        if (bEnded && dwReal != 0)
            fuzz::Fail("a read after the end of the data, without the loop flag set since, delivers sound");
        bEnded = bEnded || (!bLoop && dwReal < second.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::QuietReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FeedSource(WARLOOM_FUZZ_EXTENSION, data, size);
    return 0;
}
