// The native stand-ins: threads, RIFF reading through the multimedia file I/O, and the software
// DirectSound's buffers (locking with wrap-around, cursors, volume) on a manual clock.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "platform/win32.h"
#include "tests/ostrel/fixtures.h"

namespace {

using namespace ostrel_test;

// The usual Win32 idiom: start a thread and close its handle at once. Under the address sanitizer a
// thread object freed with the handle shows up as a use after free in the thread that still runs.
TEST(ThreadTest, ClosingTheHandleOfARunningThreadLetsItRunOn)
{
    // Each of the 64 threads adds one to the shared counter, and its handle is closed at once, so
    // only the counter shows that every thread ran to its end.
    constexpr int kThreads = 64;
    std::atomic<int> finished{0};
    for (int i = 0; i < kThreads; ++i) {
        // A lambda without captures converts to a plain function pointer; the thread gets
        // &finished as its argument and returns the new count as its exit code.
        HANDLE hThread = CreateThread(
            nullptr, 0, [](LPVOID pCount) -> DWORD { return static_cast<DWORD>(++*static_cast<std::atomic<int>*>(pCount)); },
            &finished, 0, nullptr);
        ASSERT_NE(hThread, nullptr);
        EXPECT_TRUE(CloseHandle(hThread));
    }
    // Waits until all 64 increments have landed, so the threads are still running after their
    // handles were closed.
    while (finished.load() < kThreads)
        Sleep(1);
}

// A critical section is recursive, and leaving one that the thread does not hold (left once too often,
// or never entered) is a fault the stand-in stops at.
TEST(CriticalSectionDeathTest, LeavingASectionNotHeldStopsTheProcess)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    // Two entries by the same thread succeed because the section is recursive; the two leaves
    // below balance them.
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    EXPECT_DEATH(LeaveCriticalSection(&section), "does not hold the section");
    // Runs only in this process, where the section was left as often as it was entered and is held
    // by no thread.
    DeleteCriticalSection(&section);
}

TEST(MmioTest, DescendsFindsReadsAscendsAndWalksItsBuffer)
{
    TempDir dir;
    const std::string path = dir.Path("ramp.wav");
    // 20000 mono samples give a data chunk of 40000 bytes after an 18-byte fmt chunk.
    WriteWav(path, {1, 44100, 18, Ramp(20000), 0});
    // mmioOpenA takes a writable char pointer, hence this terminated copy of the path.
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    HMMIO hmmio = mmioOpenA(name.data(), nullptr, MMIO_ALLOCBUF);
    ASSERT_NE(hmmio, nullptr);

    MMCKINFO riff{};
    // With no parent and no flags, the descent reads the chunk header at the current position: the
    // RIFF header and its form type.
    ASSERT_EQ(mmioDescend(hmmio, &riff, nullptr, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(riff.ckid, mmioFOURCC('R', 'I', 'F', 'F'));
    EXPECT_EQ(riff.fccType, mmioFOURCC('W', 'A', 'V', 'E'));
    MMCKINFO data{};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    ASSERT_EQ(mmioDescend(hmmio, &data, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(data.cksize, 40000u);
    // 12 bytes of RIFF header with the form type, 8 of fmt header, 18 of fmt body and 8 of data
    // header put the samples at byte 46.
    EXPECT_EQ(data.dwDataOffset, 12u + 8 + 18 + 8);
    MMCKINFO missing{};
    missing.ckid = mmioFOURCC('c', 'u', 'e', ' ');
    // The descent into data left the position inside it; dwDataOffset + 4 is just past the form
    // type, where the first subchunk starts.
    mmioSeek(hmmio, static_cast<LONG>(riff.dwDataOffset + 4), SEEK_SET);
    EXPECT_EQ(mmioDescend(hmmio, &missing, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);

    // Walk all the samples through the buffer, advancing it whenever it runs dry.
    mmioSeek(hmmio, static_cast<LONG>(data.dwDataOffset), SEEK_SET);
    MMIOINFO info;
    // mmioGetInfo hands over the buffer pointers for direct reads; mmioSetInfo gives the moved
    // pchNext back before any other call.
    mmioGetInfo(hmmio, &info, 0);
    std::vector<int16_t> samples;
    // Each pass builds one sample from two bytes, and the loop's step pushes it, until 20000 are
    // collected.
    for (int16_t sample = 0; samples.size() < 20000; samples.push_back(sample)) {
        char bytes[2];
        for (char& byte : bytes) {
            // pchNext equal to pchEndRead means the buffer ran dry; mmioAdvance refills it from
            // the file.
            if (info.pchNext == info.pchEndRead)
                mmioAdvance(hmmio, &info, MMIO_READ);
            ASSERT_LT(info.pchNext, info.pchEndRead);
            byte = *info.pchNext++;
        }
        // Little-endian assembly; casting each byte through uint8_t keeps the low byte from
        // sign-extending.
        sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8);
    }
    mmioSetInfo(hmmio, &info, 0);
    EXPECT_EQ(samples, Ramp(20000));
    mmioAdvance(hmmio, &info, MMIO_READ);
    EXPECT_EQ(info.pchNext, info.pchEndRead) << "nothing after the end of the file";
    EXPECT_EQ(mmioClose(hmmio, 0), MMSYSERR_NOERROR);
}

// Each test gets a device on a manual clock whose frames land in `played`; the destructor releases
// the buffer before the device.
class SoftSoundTest : public ::testing::Test {
protected:
    ~SoftSoundTest() override
    {
        if (buffer)
            buffer->Release();
        device->Release();
    }

    // A mono buffer of `frames` frames filled with 1000 + its frame number.
    void MakeBuffer(DWORD frames)
    {
        // Desc sets the size in bytes: two per frame for 16-bit mono.
        ASSERT_EQ(device->CreateSoundBuffer(&Desc(frames), &buffer, nullptr), DS_OK);
        LPVOID p = nullptr;
        DWORD bytes = 0;
        ASSERT_EQ(buffer->Lock(0, frames * 2, &p, &bytes, nullptr, nullptr, 0), DS_OK);
        for (DWORD i = 0; i < frames; ++i)
            static_cast<int16_t*>(p)[i] = static_cast<int16_t>(1000 + i);
        ASSERT_EQ(buffer->Unlock(p, bytes, nullptr, 0), DS_OK);
    }

    // Frames 90..99 and 0..9 of a buffer of 100, locked across its end.
    struct Regions {
        LPVOID p1 = nullptr;
        DWORD n1 = 0;
        LPVOID p2 = nullptr;
        DWORD n2 = 0;
    };
    Regions LockAcrossTheEnd()
    {
        Regions r;
        // A buffer of 100 frames is 200 bytes; 40 bytes from byte 180 split into 20 before the end
        // and 20 from the start.
        EXPECT_EQ(buffer->Lock(180, 40, &r.p1, &r.n1, &r.p2, &r.n2, 0), DS_OK);
        EXPECT_EQ(r.n1, 20u);
        EXPECT_EQ(r.n2, 20u);
        return r;
    }

    // Every frame of the buffer, read through a lock that writes nothing back.
    std::vector<int16_t> Contents(DWORD frames)
    {
        LPVOID p = nullptr;
        DWORD bytes = 0;
        EXPECT_EQ(buffer->Lock(0, frames * 2, &p, &bytes, nullptr, nullptr, 0), DS_OK);
        std::vector<int16_t> contents(static_cast<int16_t*>(p), static_cast<int16_t*>(p) + bytes / 2);
        // A count of 0 writes nothing back, so reading the contents never changes them.
        EXPECT_EQ(buffer->Unlock(p, 0, nullptr, 0), DS_OK);
        return contents;
    }

    const DSBUFFERDESC& Desc(DWORD frames)
    {
        // DSBCAPS_CTRLVOLUME is asked for so that SetVolume can be tested; desc is a member
        // because its address is returned.
        desc = {sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME, frames * 2, 0, &wfx, GUID_NULL};
        return desc;
    }

    std::shared_ptr<std::vector<int16_t>> played = std::make_shared<std::vector<int16_t>>();
    platform::SoftDirectSound* device =
        platform::CreateSoftDirectSound(std::make_unique<CaptureOutput>(played), platform::Clock::Manual);
    WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 18};
    DSBUFFERDESC desc{};
    LPDIRECTSOUNDBUFFER buffer = nullptr;
};

TEST_F(SoftSoundTest, RefusesFormatsItCannotPlay)
{
    LPDIRECTSOUNDBUFFER refused = nullptr;
    wfx.nSamplesPerSec = 22050;
    // A 22050 Hz format is refused, and the out pointer stays null.
    EXPECT_EQ(device->CreateSoundBuffer(&Desc(100), &refused, nullptr), DSERR_BADFORMAT);
    EXPECT_EQ(refused, nullptr);
}

TEST_F(SoftSoundTest, LockWrapsAroundTheEnd)
{
    MakeBuffer(100);
    const Regions r = LockAcrossTheEnd();
    ASSERT_TRUE(r.p1 && r.p2);
    EXPECT_EQ(static_cast<int16_t*>(r.p1)[0], 1090);
    EXPECT_EQ(static_cast<int16_t*>(r.p2)[0], 1000);
    static_cast<int16_t*>(r.p2)[0] = -5;
    ASSERT_EQ(buffer->Unlock(r.p1, r.n1, r.p2, r.n2), DS_OK);
    buffer->Play(0, 0, 0);
    // The clock counts frames: one step plays frame 0, whose left sample is played[0].
    device->Advance(1);
    EXPECT_EQ((*played)[0], -5);
}

// A lock across the end gives frames 90..99 and 0..9; the caller writes both regions whole and then
// unlocks what its counts say.
TEST_F(SoftSoundTest, UnlockTakesEachRegionByItsOwnCount)
{
    struct Case {
        const char* what;
        DWORD n1;
        bool bSecond;
        DWORD n2;
        // Byte counts in the cases halve into frames: 10 bytes keep 5 frames, 6 bytes keep 3.
        int firstKept;  // frames of the first region written back
        int secondKept; // frames of the second region written back
    } cases[] = {
        {"both whole", 20, true, 20, 10, 10},
        {"first count short", 10, true, 20, 5, 10},
        {"second count short", 20, true, 6, 10, 3},
        {"second count without a second region", 20, false, 20, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (buffer)
            buffer->Release();
        // Every case starts from a fresh buffer holding 1000 + frame number, so earlier
        // write-backs cannot leak in.
        MakeBuffer(100);
        const Regions r = LockAcrossTheEnd();
        ASSERT_TRUE(r.p1 && r.p2);
        for (int i = 0; i < 10; ++i) {
            static_cast<int16_t*>(r.p1)[i] = static_cast<int16_t>(-1 - i);
            static_cast<int16_t*>(r.p2)[i] = static_cast<int16_t>(-100 - i);
        }
        ASSERT_EQ(buffer->Unlock(r.p1, c.n1, c.bSecond ? r.p2 : nullptr, c.n2), DS_OK);
        const std::vector<int16_t> contents = Contents(100);
        for (int i = 0; i < 10; ++i) {
            // Frame 90 + i keeps the written value only if it lies within the first region's
            // count; otherwise it still holds 1090 + i.
            EXPECT_EQ(contents[static_cast<std::size_t>(90 + i)], i < c.firstKept ? -1 - i : 1090 + i) << i;
            EXPECT_EQ(contents[static_cast<std::size_t>(i)], i < c.secondKept ? -100 - i : 1000 + i) << i;
        }
    }
}

TEST_F(SoftSoundTest, PlayRefusesAReservedValueAndAPriority)
{
    MakeBuffer(100);
    DWORD status = 1;
    for (DWORD dwReserved1 : {0u, 1u})
        for (DWORD dwPriority : {0u, 1u}) {
            // Stopping first makes the status reflect this Play alone.
            buffer->Stop();
            const bool bValid = dwReserved1 == 0 && dwPriority == 0;
            // Only a reserved value of 0 with priority 0 plays; the other three combinations are
            // refused and leave the buffer stopped.
            EXPECT_EQ(buffer->Play(dwReserved1, dwPriority, DSBPLAY_LOOPING), bValid ? DS_OK : DSERR_INVALIDPARAM);
            buffer->GetStatus(&status);
            EXPECT_EQ(status, bValid ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING : 0u) << dwReserved1 << dwPriority;
        }
}

TEST_F(SoftSoundTest, CursorMovesWithTheClockAndStopsAtTheEndUnlessLooping)
{
    MakeBuffer(100);
    DWORD cursor = 1;
    buffer->Play(0, 0, 0);
    device->Advance(30);
    buffer->GetCurrentPosition(&cursor, nullptr);
    // 30 frames of two bytes put the cursor at byte 60.
    EXPECT_EQ(cursor, 60u);
    device->Advance(100);
    DWORD status = 0;
    buffer->GetStatus(&status);
    EXPECT_EQ(status, 0u) << "a buffer played once stops at its end";
    // Output is stereo, so frame k sits at index 2k: frame 99 holds 1099, and frame 100, past the
    // end, is silence.
    EXPECT_EQ((*played)[2 * 99], 1099);
    EXPECT_EQ((*played)[2 * 100], 0);

    buffer->Play(0, 0, DSBPLAY_LOOPING);
    device->Advance(150);
    buffer->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // Output frame 260 is 130 frames into the looping play, which started from buffer frame 0; 130
    // wraps to buffer frame 30, holding 1030.
    EXPECT_EQ((*played)[2 * 260], 1000 + 30) << "the loop goes round (it started again at frame 130)";
}

TEST_F(SoftSoundTest, VolumeIsInHundredthsOfADecibel)
{
    MakeBuffer(100);
    // Volume ranges over -10000..0; anything outside is rejected.
    EXPECT_EQ(buffer->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
    // Gain is 10^(volume/2000): -600 gives about 0.501, so 1000 plays near 501; -10000 plays as
    // silence.
    const std::pair<LONG, double> cases[] = {{0, 1.0}, {-600, std::pow(10.0, -0.3)}, {-10000, 0.0}};
    for (const auto& [volume, gain] : cases) {
        played->clear();
        buffer->SetVolume(volume);
        // Rewinding to 0 each case makes played[0] the gain applied to frame 0's value of 1000.
        buffer->SetCurrentPosition(0);
        buffer->Play(0, 0, 0);
        device->Advance(1);
        EXPECT_NEAR((*played)[0], 1000 * gain, 0.5) << volume;
        EXPECT_EQ((*played)[1], (*played)[0]) << "mono sounds on both sides";
    }
}

} // namespace
