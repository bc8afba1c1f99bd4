#include "fuzz/source_feeder.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/support.h"
#include "ostrel/buffer_pool.h"
#include "ostrel/ostrelclasses.h"

namespace fuzz {

namespace {

bool PoolFormat(const WAVEFORMATEX& wfx)
{
    return ostrel::SameFormat(wfx, *ostrel::StereoBufferDesc().lpwfxFormat) ||
           ostrel::SameFormat(wfx, *ostrel::MonoBufferDesc().lpwfxFormat);
}

bool Silent(const std::vector<BYTE>& bytes, DWORD dwFrom)
{
    return std::all_of(bytes.begin() + dwFrom, bytes.end(), [](BYTE b) { return b == 0; });
}

} // namespace

void FeedSource(const char* extension, const uint8_t* data, std::size_t size)
{
    if (size < 1)
        return;
    const uint8_t schedule = data[0];
    const std::string path = WriteInputFile(std::string("input") + extension, data + 1, size - 1);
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
            Fail("a read counts more sound than was asked for");
        if (!Silent(second, dwReal))
            Fail("the rest of a read after its sound is not silence");
        if (bEnded && dwReal != 0)
            Fail("a read after the end of the data, without the loop flag set since, delivers sound");
        bEnded = bEnded || (!bLoop && dwReal < second.size());
    }
}

} // namespace fuzz
