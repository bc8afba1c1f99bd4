// The software DirectSound: buffers, the mixer that moves their play cursors, and the two clocks.
#include "platform/soft_dsound.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using platform::AudioOutput;

// Declared ahead so that the mixer can list buffers before their class is defined.
class SoftBuffer;

// What the device and its buffers share: the buffer list under one mutex, and the output.
class Mixer {
public:
    explicit Mixer(std::unique_ptr<AudioOutput> output) : m_output(std::move(output)) {}

    std::mutex m_mutex;                  // guards the buffer list and every buffer's state
    // Not owned: each buffer adds itself when made and removes itself when deleted, both under
    // m_mutex.
    std::vector<SoftBuffer*> m_buffers;

    void Render(DWORD dwFrames);

private:
    std::mutex m_renderMutex;            // keeps renders, and so the output, in order
    std::unique_ptr<AudioOutput> m_output;
};

// Volume is in hundredths of a decibel, so amplitude is 10 to the power of volume/2000. For
// example -2000 gives 0.1, 0 gives 1, and DSBVOLUME_MIN or below gives exact silence.
float Gain(LONG lVolume)
{
    return lVolume <= DSBVOLUME_MIN ? 0.0f : static_cast<float>(std::pow(10.0, lVolume / 2000.0));
}

// Accepts only 16-bit PCM, mono or stereo, at the output rate, with a consistent block size and
// byte rate, so the mixer never converts or resamples. A stereo format needs a block of 4 and a
// byte rate of four times the sample rate.
bool SupportedFormat(const WAVEFORMATEX& wfx)
{
    return wfx.wFormatTag == WAVE_FORMAT_PCM && (wfx.nChannels == 1 || wfx.nChannels == 2) &&
           wfx.wBitsPerSample == 16 && wfx.nSamplesPerSec == platform::kOutputRate &&
           wfx.nBlockAlign == wfx.nChannels * 2 && wfx.nAvgBytesPerSec == wfx.nSamplesPerSec * wfx.nBlockAlign;
}

// The reference count of a COM-style object, which deletes itself at the last Release.
template <typename Interface>
class RefCounted : public Interface {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_ulRefs; }

    // The count returned comes from the decrement itself, so another thread's Release cannot
    // change it between check and return.
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG ulRefs = --m_ulRefs;
        if (ulRefs == 0)
            delete this;
        return ulRefs;
    }

private:
    // Starts at 1: whoever creates the object holds the first reference.
    std::atomic<ULONG> m_ulRefs{1};
};

class SoftBuffer final : public RefCounted<IDirectSoundBuffer> {
public:
    // The format is copied, so the caller's description need not outlive the call. The size is
    // rounded down to whole blocks: 1001 bytes with a block of 4 give 1000. The buffer is mixed
    // from the next render on, but sounds only after Play.
    SoftBuffer(std::shared_ptr<Mixer> mixer, const DSBUFFERDESC& desc)
        : m_mixer(std::move(mixer)), m_wfx(*desc.lpwfxFormat), m_dwFlags(desc.dwFlags),
          m_data(desc.dwBufferBytes - desc.dwBufferBytes % desc.lpwfxFormat->nBlockAlign)
    {
        std::lock_guard<std::mutex> lock(m_mixer->m_mutex);
        m_mixer->m_buffers.push_back(this);
    }

    HRESULT STDMETHODCALLTYPE GetCurrentPosition(LPDWORD pdwPlay, LPDWORD pdwWrite) override
    {
        std::lock_guard<std::mutex> lock(m_mixer->m_mutex);
        if (pdwPlay)
            *pdwPlay = m_dwCursor;
        if (pdwWrite)
            *pdwWrite = m_bPlaying ? (m_dwCursor + WriteLead()) % Size() : m_dwCursor;
        return DS_OK;
    }

    HRESULT STDMETHODCALLTYPE GetVolume(LPLONG plVolume) override
    {
        if (!plVolume)
            return DSERR_INVALIDPARAM;
        if (!(m_dwFlags & DSBCAPS_CTRLVOLUME))
            return DSERR_CONTROLUNAVAIL;
        std::lock_guard<std::mutex> lock(m_mixer->m_mutex);
        *plVolume = m_lVolume;
        return DS_OK;
    }

    HRESULT STDMETHODCALLTYPE GetStatus(LPDWORD pdwStatus) override
    {
        if (!pdwStatus)
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(m_mixer->m_mutex);
        *pdwStatus = (m_bPlaying ? DSBSTATUS_PLAYING : 0) | (m_bPlaying && m_bLooping ? DSBSTATUS_LOOPING : 0);
        return DS_OK;
    }

    // The caller writes into a copy of the region; Unlock puts it into the buffer, so the mixer never
    // reads memory that another thread is writing.
    HRESULT STDMETHODCALLTYPE Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* ppvAudioPtr1, LPDWORD pdwAudioBytes1,
                                   LPVOID* ppvAudioPtr2, LPDWORD pdwAudioBytes2, DWORD dwFlags) override
    {
        // No lock flags are accepted, and the region must start inside the buffer and hold 1 to
        // Size() bytes.
        if (!ppvAudioPtr1 || !pdwAudioBytes1 || dwFlags != 0 || dwOffset >= Size() || dwBytes == 0 ||
            dwBytes > Size())
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(m_mixer->m_mutex);
        // Only one lock can be open on a buffer at a time.
        if (m_bLocked)
            return DSERR_INVALIDCALL;
        // A region past the end wraps to the start. In a 1000-byte buffer, offset 800 and 400
        // bytes give 200 bytes at 800 and 200 at 0. Without a second pointer the wrapped part is
        // not handed out.
        const DWORD dwFirst = std::min(dwBytes, Size() - dwOffset);
        const DWORD dwSecond = ppvAudioPtr2 && pdwAudioBytes2 ? dwBytes - dwFirst : 0;
        m_lockCopy.assign(m_data.begin() + dwOffset, m_data.begin() + dwOffset + dwFirst);
        m_lockCopy.insert(m_lockCopy.end(), m_data.begin(), m_data.begin() + dwSecond);
        m_dwLockOffset = dwOffset;
        m_dwLockFirst = dwFirst;
        m_bLocked = true;
        *ppvAudioPtr1 = m_lockCopy.data();
        *pdwAudioBytes1 = dwFirst;
        if (ppvAudioPtr2 && pdwAudioBytes2) {
            *ppvAudioPtr2 = dwSecond ? m_lockCopy.data() + dwFirst : nullptr;
            *pdwAudioBytes2 = dwSecond;
        }
        return DS_OK;
    }

    // Each region's count says how much of that region was written; a second count without a second
    // region means nothing.
    HRESULT STDMETHODCALLTYPE Unlock(LPVOID pvAudioPtr1, DWORD dwAudioBytes1, LPVOID pvAudioPtr2,
                                     DWORD dwAudioBytes2) override
    {
        std::lock_guard<std::mutex> lock(m_mixer->m_mutex);
        BYTE* pSecond = m_lockCopy.data() + m_dwLockFirst;
        // Both pointers must be the ones the open lock handed out.
        if (!m_bLocked || pvAudioPtr1 != m_lockCopy.data() || (pvAudioPtr2 && pvAudioPtr2 != pSecond))
            return DSERR_INVALIDPARAM;
        // The counts are clamped to the locked sizes, and only that many bytes are copied back;
        // the rest of the buffer keeps its old data.
        const DWORD dwFirst = std::min(dwAudioBytes1, m_dwLockFirst);
        const auto dwSecondLocked = static_cast<DWORD>(m_lockCopy.size()) - m_dwLockFirst;
        const DWORD dwSecond = pvAudioPtr2 ? std::min(dwAudioBytes2, dwSecondLocked) : 0;
        std::memcpy(m_data.data() + m_dwLockOffset, m_lockCopy.data(), dwFirst);
        std::memcpy(m_data.data(), pSecond, dwSecond);
        m_bLocked = false;
        return DS_OK;
    }

    // Only a buffer whose voice is placed when it plays takes a priority, and none here is made so.
    HRESULT STDMETHODCALLTYPE Play(DWORD dwReserved1, DWORD dwPriority, DWORD dwFlags) override
    {
        if (dwReserved1 != 0 || dwPriority != 0)
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(m_mixer->m_mutex);
        m_bPlaying = true;
        // Play does not move the cursor, so a stopped buffer resumes where it was; flags other
        // than looping are ignored.
        m_bLooping = (dwFlags & DSBPLAY_LOOPING) != 0;
        return DS_OK;
    }

    HRESULT STDMETHODCALLTYPE SetCurrentPosition(DWORD dwNewPosition) override
    {
        if (dwNewPosition >= Size())
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(m_mixer->m_mutex);
        // Rounded down to a block: 1003 with a block of 4 becomes 1000.
        m_dwCursor = dwNewPosition - dwNewPosition % m_wfx.nBlockAlign;
        return DS_OK;
    }

    HRESULT STDMETHODCALLTYPE SetVolume(LONG lVolume) override
    {
        if (!(m_dwFlags & DSBCAPS_CTRLVOLUME))
            return DSERR_CONTROLUNAVAIL;
        if (lVolume < DSBVOLUME_MIN || lVolume > DSBVOLUME_MAX)
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(m_mixer->m_mutex);
        m_lVolume = lVolume;
        return DS_OK;
    }

    HRESULT STDMETHODCALLTYPE Stop() override
    {
        std::lock_guard<std::mutex> lock(m_mixer->m_mutex);
        // The cursor is kept for a later Play.
        m_bPlaying = false;
        return DS_OK;
    }

    // Called by the mixer with its mutex held: adds this buffer's next frames into a stereo mix.
    void MixInto(std::vector<float>& mix)
    {
        if (!m_bPlaying)
            return;
        const float fGain = Gain(m_lVolume);
        const std::size_t frames = mix.size() / 2;
        // A buffer that is not looping stops partway through a mix when it reaches its end, and
        // adds nothing for the rest of that mix.
        for (std::size_t frame = 0; frame < frames && m_bPlaying; ++frame) {
            const float fLeft = Sample(0) * fGain;
            // A mono buffer sounds the same on both sides.
            const float fRight = m_wfx.nChannels == 2 ? Sample(1) * fGain : fLeft;
            mix[2 * frame] += fLeft;
            mix[2 * frame + 1] += fRight;
            AdvanceCursor();
        }
    }

private:
    // Private, so only the last Release deletes. Removal from the list happens under the mixer
    // mutex, so a render never reaches a deleted buffer. Each buffer's shared pointer keeps the
    // mixer alive while the buffer exists.
    ~SoftBuffer() override
    {
        std::lock_guard<std::mutex> lock(m_mixer->m_mutex);
        auto& buffers = m_mixer->m_buffers;
        buffers.erase(std::remove(buffers.begin(), buffers.end(), this), buffers.end());
    }

    DWORD Size() const { return static_cast<DWORD>(m_data.size()); }
    DWORD WriteLead() const { return m_wfx.nAvgBytesPerSec / 100; }

    float Sample(DWORD dwChannel) const
    {
        int16_t sample = 0;
        std::memcpy(&sample, &m_data[m_dwCursor + 2 * dwChannel], sizeof sample);
        // The raw 16-bit value, not scaled to a unit range, matching the 16-bit clamp in Render.
        return sample;
    }

    void AdvanceCursor()
    {
        // The cursor stays on a block boundary, because the size is a whole number of blocks.
        m_dwCursor += m_wfx.nBlockAlign;
        if (m_dwCursor < Size())
            return;
        m_dwCursor = 0;
        // At the end the cursor wraps to 0, and the buffer plays on only if it loops.
        m_bPlaying = m_bLooping;
    }

    std::shared_ptr<Mixer> m_mixer;
    const WAVEFORMATEX m_wfx;
    const DWORD m_dwFlags;
    std::vector<BYTE> m_data;
    std::vector<BYTE> m_lockCopy;
    DWORD m_dwLockOffset = 0;
    DWORD m_dwLockFirst = 0;
    bool m_bLocked = false;
    DWORD m_dwCursor = 0;
    bool m_bPlaying = false;
    bool m_bLooping = false;
    LONG m_lVolume = DSBVOLUME_MAX;
};

void Mixer::Render(DWORD dwFrames)
{
    // Held for the whole render, so two renders cannot interleave their writes to the output.
    std::lock_guard<std::mutex> renderLock(m_renderMutex);
    std::vector<float> mix(2 * std::size_t{dwFrames});
    {
        // The buffer mutex is held only while mixing, so conversion and output do not hold up
        // calls on the buffers.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (SoftBuffer* pBuffer : m_buffers)
            pBuffer->MixInto(mix);
    }
    std::vector<int16_t> frames(mix.size());
    std::transform(mix.begin(), mix.end(), frames.begin(), [](float fValue) {
        // Rounded to nearest and clamped to 16 bits: two buffers summing to 40000 give 32767.
        return static_cast<int16_t>(std::clamp(std::lrint(fValue), -32768L, 32767L));
    });
    m_output->Write(frames.data(), dwFrames);
}

// Renders what the real clock says is due, in steps of a few milliseconds.
class RealTimeClock {
public:
    // The thread starts in the member list. m_thread is declared last, so the mutex, condition and
    // stop flag exist before the thread runs. The lambda holds its own shared pointer to the
    // mixer.
    explicit RealTimeClock(std::shared_ptr<Mixer> mixer) : m_thread([this, mixer] { Run(*mixer); }) {}

    ~RealTimeClock()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Set under the lock, so the thread cannot miss it between its check and its wait.
            m_bStop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    void Run(Mixer& mixer)
    {
        using namespace std::chrono;
        const auto start = steady_clock::now();
        uint64_t rendered = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        // Wakes every 5 ms until stopped; the lock is released during the render so the destructor
        // can set the stop flag.
        while (!m_wake.wait_for(lock, milliseconds(5), [this] { return m_bStop; })) {
            lock.unlock();
            const auto elapsed = duration_cast<microseconds>(steady_clock::now() - start).count();
            // Frames due come from the time since start, not from summed waits, so late wake-ups
            // do not drift. At rate R, 10000 microseconds make R/100 frames due in all.
            const uint64_t due = static_cast<uint64_t>(elapsed) * platform::kOutputRate / 1000000 - rendered;
            // At most one second of frames per step; any excess stays due for later steps, since
            // only what was rendered is counted.
            const DWORD dwFrames = static_cast<DWORD>(std::min<uint64_t>(due, platform::kOutputRate));
            if (dwFrames)
                mixer.Render(dwFrames);
            rendered += dwFrames;
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bStop = false;
    std::thread m_thread;
};

class Device final : public RefCounted<platform::SoftDirectSound> {
public:
    // m_mixer is declared before m_clock, so the mixer exists when the clock takes it. With no
    // real-time clock, rendering happens only through Advance.
    Device(std::unique_ptr<AudioOutput> output, platform::Clock clock)
        : m_mixer(std::make_shared<Mixer>(std::move(output))),
          m_clock(clock == platform::Clock::RealTime ? std::make_unique<RealTimeClock>(m_mixer) : nullptr)
    {
    }

    HRESULT STDMETHODCALLTYPE CreateSoundBuffer(LPCDSBUFFERDESC pDesc, LPDIRECTSOUNDBUFFER* ppBuffer,
                                                LPUNKNOWN pUnkOuter) override
    {
        if (!ppBuffer)
            return DSERR_INVALIDPARAM;
        *ppBuffer = nullptr;
        if (!pDesc || pUnkOuter || pDesc->dwSize != sizeof(DSBUFFERDESC) || !pDesc->lpwfxFormat ||
            pDesc->dwReserved != 0)
            return DSERR_INVALIDPARAM;
        if (!SupportedFormat(*pDesc->lpwfxFormat))
            return DSERR_BADFORMAT;
        if (pDesc->dwBufferBytes < DSBSIZE_MIN || pDesc->dwBufferBytes > DSBSIZE_MAX)
            return DSERR_INVALIDPARAM;
        *ppBuffer = new SoftBuffer(m_mixer, *pDesc);
        return DS_OK;
    }

    void Advance(DWORD dwFrames) override
    {
        // Ignored under the real-time clock, so renders are never doubled.
        if (!m_clock)
            m_mixer->Render(dwFrames);
    }

    DWORD BufferCount() override
    {
        std::lock_guard<std::mutex> lock(m_mixer->m_mutex);
        return static_cast<DWORD>(m_mixer->m_buffers.size());
    }

    // Buffers are in creation order, as removal keeps the order. No reference is added to the
    // pointer returned.
    LPDIRECTSOUNDBUFFER Buffer(DWORD dwIndex) override
    {
        std::lock_guard<std::mutex> lock(m_mixer->m_mutex);
        return dwIndex < m_mixer->m_buffers.size() ? m_mixer->m_buffers[dwIndex] : nullptr;
    }

private:
    // m_clock is destroyed first, joining its thread before this device lets go of the mixer.
    ~Device() override = default;

    std::shared_ptr<Mixer> m_mixer;
    std::unique_ptr<RealTimeClock> m_clock;
};

} // namespace

platform::SoftDirectSound* platform::CreateSoftDirectSound(std::unique_ptr<AudioOutput> output, Clock clock)
{
    // A null output is replaced by the one OpenNullOutput returns; the caller holds the first
    // reference.
    return new Device(output ? std::move(output) : OpenNullOutput(), clock);
}
