// A host of ostrel.dll on the system's own DirectSound: it makes an Ogg Vorbis tune and a WAV tune,
// plays them one after the other on two channels through the nine exports, and reports what the
// library said. What the library handed to DirectSound is written to handed.wav; what came out of the
// sound device is captured by the test. Both are checked afterwards.
//
//   ostrel_host.exe DIRECTORY
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ostrel/ostrel.h"
#include "tests/windows/recording_sound.h"
#include "tools/ostrel_vorbis_writer.h"

namespace {

constexpr long kRate = 44100;

// Plays a file on a channel and waits until the channel reports it finished; the length it reported.
int playToTheEnd(const std::string& path, BYTE channel)
{
    nvPlay(path.c_str(), channel);
    int length = -1;
    for (int waited = 0; waited < 60000; waited += 50) {  // a limit with room for emulation
        if (length < 0 && !nvStreamFinished(channel))
            length = nvGetStreamLength(channel);
        if (length >= 0 && nvStreamFinished(channel))
            return length;
        Sleep(50);
    }
    return -2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ostrel_host DIRECTORY\n");
        return 2;
    }
    const std::string directory = argv[1];
    const std::string ogg = directory + "\\tune_440.ogg";
    const std::string wav = directory + "\\tune_880.wav";
    if (!ostrel_tools::WriteOggVorbis(ogg, ostrel_tools::SineTone(2.0, 2, kRate, 440.0, 0.5), 2, kRate, 0.4f) ||
        !WriteMonoWav(wav, ostrel_tools::SineTone(1.5, 1, kRate, 880.0, 0.5), kRate)) {
        std::fprintf(stderr, "ostrel_host: cannot write the tunes into %s\n", directory.c_str());
        return 1;
    }
    LPDIRECTSOUND sound = nullptr;
    if (FAILED(DirectSoundCreate(nullptr, &sound, nullptr))) {
        std::fprintf(stderr, "ostrel_host: no DirectSound device\n");
        return 1;
    }
    sound->SetCooperativeLevel(GetDesktopWindow(), DSSCL_PRIORITY);
    HandedSound handed;
    IDirectSound* recording = MakeRecordingSound(sound, handed);
    sound->Release();
    nvInit(recording);
    const int oggLength = playToTheEnd(ogg, 0);
    const int wavLength = playToTheEnd(wav, 3);
    nvDone();
    recording->Release();
    if (!handed.WriteWav(directory + "\\handed.wav", kRate)) {
        std::fprintf(stderr, "ostrel_host: cannot write what was handed to DirectSound\n");
        return 1;
    }
    std::printf("ogg length %d, wav length %d\n", oggLength, wavLength);
    return oggLength == 2 && wavLength == 1 ? 0 : 1;
}
