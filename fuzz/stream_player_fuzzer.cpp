// The stream player on a manual clock, driven through the nine exports: the input's first byte picks the
// file's kind (bit 0: WAV, else Ogg Vorbis), the next kScriptBytes are requests on the channels, the rest
// is the file. After the requests the worker passes on until every channel has finished, or at most
// kFinalPasses times (a looping channel never finishes).
#include <algorithm>

#include "fuzz/support.h"
#include "ostrel/channel_table.h"
#include "tests/ostrel/stepped_library.h"

namespace {

constexpr std::size_t kScriptBytes = 12;
constexpr int kFinalPasses = 400;

// Each export waits for its channel's mailbox, and without a worker thread nobody would empty it: a
// pending request is taken by a pass first. The volume requests also go in beside a pending play.
void MakeRoom(ostrel_test::SteppedLibrary& library, BYTE bChannel, bool bBesidePlay)
{
    ostrel::Library& shared = ostrel::TheLibrary();
    EnterCriticalSection(&shared.lock);
    const LONG lCommand = shared.table.aChannels[bChannel].lCommand;
    LeaveCriticalSection(&shared.lock);
    if (lCommand != ostrel::kCommandNone && !(bBesidePlay && lCommand == ostrel::kCommandPlay))
        library.Pass();
}

// One request: the low three bits choose it, the rest its channel and value.
void Request(ostrel_test::SteppedLibrary& library, uint8_t byte, const char* szFile)
{
    const int arg = byte >> 3;
    const auto bChannel = static_cast<BYTE>(arg % ostrel::kChannelCount);
    const int value = arg / ostrel::kChannelCount;
    const auto bPercent = static_cast<BYTE>(value * 17);
    switch (byte & 7) {
    case 0:
        MakeRoom(library, bChannel, false);
        return nvPlay(szFile, bChannel);
    case 1:
        MakeRoom(library, bChannel, false);
        return nvCyclic(static_cast<BYTE>(value & 1), bChannel);
    case 2:
        MakeRoom(library, bChannel, false);
        return nvStop(bChannel);
    case 3:
        MakeRoom(library, bChannel, true);
        return nvSetVolume(bPercent, bChannel);
    case 4:
        MakeRoom(library, bChannel, true);
        return nvFadeVolume(bPercent, bChannel);
    case 5:
        MakeRoom(library, bChannel, false);
        nvGetStreamLength(bChannel);
        nvStreamFinished(bChannel);
        return;
    case 6:
        return library.Pass(1 + arg);
    default:
        return library.Pass(10 * (1 + arg));
    }
}

bool AllFinished(ostrel_test::SteppedLibrary& library)
{
    for (BYTE bChannel = 0; bChannel < ostrel::kChannelCount; ++bChannel) {
        MakeRoom(library, bChannel, false);
        if (!nvStreamFinished(bChannel))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::QuietReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1 + kScriptBytes)
        return 0;
    const std::string path = fuzz::WriteInputFile((data[0] & 1) ? "input.wav" : "input.ogg", data + 1 + kScriptBytes,
                                                  size - 1 - kScriptBytes);
    ostrel_test::SteppedLibrary library;
    for (std::size_t i = 1; i <= kScriptBytes; ++i)
        Request(library, data[i], path.c_str());
    for (int pass = 0; pass < kFinalPasses && !AllFinished(library); ++pass)
        library.Pass();
    return 0;
}
