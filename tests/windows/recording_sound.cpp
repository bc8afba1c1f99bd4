/*
 * Wraps the system's DirectSound object and each formatted buffer it makes so that every call is
 * passed straight on, except that Unlock first copies the regions just written into a shared
 * HandedSound. The Forwarding template gives both wrappers a reference count of their own,
 * starting at one, and releases the wrapped object when that count reaches zero. HandedSound mixes
 * 16-bit frames to mono under a mutex, so regions from different buffers append whole.
 * WriteMonoWav then writes the collected samples as a PCM WAV with a 44-byte header.
 */
#include "tests/windows/recording_sound.h"

#include <cstdio>

namespace {

// COM objects end in their own Release, never by a delete through the interface, which has no
// virtual destructor.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// The reference count and identity of a wrapper of a COM object: it holds one reference to the wrapped
// object and drops it with its own last reference.
template <class Interface>
class Forwarding : public Interface {
public:
    // The wrapper owns one reference to pWrapped: a RecordingBuffer is handed the reference
    // CreateSoundBuffer gave, while RecordingSound adds its own.
    explicit Forwarding(Interface* pWrapped) : m_pWrapped(pWrapped) {}

    // Answers with the wrapped object's interfaces, so a pointer obtained this way reaches the
    // system's object directly and its calls are not recorded.
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override { return m_pWrapped->QueryInterface(riid, ppv); }
    STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(InterlockedIncrement(&m_lRefs)); }
    STDMETHOD_(ULONG, Release)() override
    {
        // Interlocked, so AddRef and Release from different threads keep an exact count.
        const auto remaining = static_cast<ULONG>(InterlockedDecrement(&m_lRefs));
        if (remaining == 0) {
            m_pWrapped->Release();
            // The destructor is protected, so only this Release deletes a wrapper, through the
            // derived type.
            delete this;
        }
        return remaining;
    }

protected:
    virtual ~Forwarding() = default;
    Interface* const m_pWrapped;

private:
    LONG m_lRefs = 1;
};

class RecordingBuffer final : public Forwarding<IDirectSoundBuffer> {
public:
    RecordingBuffer(IDirectSoundBuffer* pBuffer, const WAVEFORMATEX& format, HandedSound& handed)
        : Forwarding(pBuffer), m_format(format), m_handed(handed)
    {
    }

    STDMETHOD(GetCaps)(LPDSBCAPS caps) override { return m_pWrapped->GetCaps(caps); }
    STDMETHOD(GetCurrentPosition)(LPDWORD play, LPDWORD write) override
    {
        return m_pWrapped->GetCurrentPosition(play, write);
    }
    STDMETHOD(GetFormat)(LPWAVEFORMATEX format, DWORD size, LPDWORD written) override
    {
        return m_pWrapped->GetFormat(format, size, written);
    }
    STDMETHOD(GetVolume)(LPLONG volume) override { return m_pWrapped->GetVolume(volume); }
    STDMETHOD(GetPan)(LPLONG pan) override { return m_pWrapped->GetPan(pan); }
    STDMETHOD(GetFrequency)(LPDWORD frequency) override { return m_pWrapped->GetFrequency(frequency); }
    STDMETHOD(GetStatus)(LPDWORD status) override { return m_pWrapped->GetStatus(status); }
    STDMETHOD(Initialize)(LPDIRECTSOUND sound, LPCDSBUFFERDESC desc) override
    {
        return m_pWrapped->Initialize(sound, desc);
    }
    STDMETHOD(Lock)(DWORD offset, DWORD bytes, LPVOID* p1, LPDWORD n1, LPVOID* p2, LPDWORD n2,
                    DWORD flags) override
    {
        return m_pWrapped->Lock(offset, bytes, p1, n1, p2, n2, flags);
    }
    STDMETHOD(Play)(DWORD reserved1, DWORD reserved2, DWORD flags) override
    {
        return m_pWrapped->Play(reserved1, reserved2, flags);
    }
    STDMETHOD(SetCurrentPosition)(DWORD position) override { return m_pWrapped->SetCurrentPosition(position); }
    STDMETHOD(SetFormat)(LPCWAVEFORMATEX format) override { return m_pWrapped->SetFormat(format); }
    STDMETHOD(SetVolume)(LONG volume) override { return m_pWrapped->SetVolume(volume); }
    STDMETHOD(SetPan)(LONG pan) override { return m_pWrapped->SetPan(pan); }
    STDMETHOD(SetFrequency)(DWORD frequency) override { return m_pWrapped->SetFrequency(frequency); }
    STDMETHOD(Stop)() override { return m_pWrapped->Stop(); }
    // What was written is read before the system's buffer takes it back.
    STDMETHOD(Unlock)(LPVOID p1, DWORD n1, LPVOID p2, DWORD n2) override
    {
        // A null region pointer counts as zero bytes; p2 is null when the locked range does not
        // wrap past the buffer's end.
        m_handed.Append(m_format, p1, p1 ? n1 : 0);
        m_handed.Append(m_format, p2, p2 ? n2 : 0);
        return m_pWrapped->Unlock(p1, n1, p2, n2);
    }
    STDMETHOD(Restore)() override { return m_pWrapped->Restore(); }

private:
    // Only the base WAVEFORMATEX is copied, so the caller's description need not outlive the
    // buffer.
    WAVEFORMATEX m_format;
    HandedSound& m_handed;
};

class RecordingSound final : public Forwarding<IDirectSound> {
public:
    RecordingSound(IDirectSound* pSound, HandedSound& handed) : Forwarding(pSound), m_handed(handed)
    {
        // The added reference lets the caller release its own right after wrapping, as ostrel_host
        // does; this wrapper's last Release drops it.
        m_pWrapped->AddRef();
    }

    STDMETHOD(CreateSoundBuffer)(LPCDSBUFFERDESC desc, LPLPDIRECTSOUNDBUFFER ppBuffer, IUnknown* outer) override
    {
        IDirectSoundBuffer* pBuffer = nullptr;
        const HRESULT hr = m_pWrapped->CreateSoundBuffer(desc, &pBuffer, outer);
        // Failed creations and buffers described without a format, such as the primary buffer, are
        // handed back unwrapped and are not recorded.
        if (FAILED(hr) || !desc->lpwfxFormat) {
            *ppBuffer = pBuffer;
            return hr;
        }
        *ppBuffer = new RecordingBuffer(pBuffer, *desc->lpwfxFormat, m_handed);
        return hr;
    }
    STDMETHOD(GetCaps)(LPDSCAPS caps) override { return m_pWrapped->GetCaps(caps); }
    STDMETHOD(DuplicateSoundBuffer)(LPDIRECTSOUNDBUFFER original, LPLPDIRECTSOUNDBUFFER duplicate) override
    {
        // Duplicates come from the system's object directly and are not recorded.
        return m_pWrapped->DuplicateSoundBuffer(original, duplicate);
    }
    STDMETHOD(SetCooperativeLevel)(HWND window, DWORD level) override
    {
        return m_pWrapped->SetCooperativeLevel(window, level);
    }
    STDMETHOD(Compact)() override { return m_pWrapped->Compact(); }
    STDMETHOD(GetSpeakerConfig)(LPDWORD config) override { return m_pWrapped->GetSpeakerConfig(config); }
    STDMETHOD(SetSpeakerConfig)(DWORD config) override { return m_pWrapped->SetSpeakerConfig(config); }
    STDMETHOD(Initialize)(LPCGUID guid) override { return m_pWrapped->Initialize(guid); }

private:
    HandedSound& m_handed;
};

void put16(std::FILE* file, uint16_t value)
{
    // Low byte first, the little-endian order RIFF uses.
    std::fputc(value & 0xFF, file);
    std::fputc(value >> 8, file);
}

void put32(std::FILE* file, uint32_t value)
{
    put16(file, static_cast<uint16_t>(value & 0xFFFF));
    put16(file, static_cast<uint16_t>(value >> 16));
}

}  // namespace

// 16-bit frames of one or two channels, mixed to mono.
void HandedSound::Append(const WAVEFORMATEX& format, const void* pvData, DWORD dwBytes)
{
    // A null pointer or any other format is dropped without notice.
    if (!pvData || format.wBitsPerSample != 16 || format.nChannels < 1 || format.nChannels > 2)
        return;
    const auto* pSamples = static_cast<const int16_t*>(pvData);
    // For 16-bit stereo nBlockAlign is 4: 10 bytes give 2 frames and the last 2 bytes are left
    // out.
    const DWORD dwFrames = dwBytes / format.nBlockAlign;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (DWORD frame = 0; frame < dwFrames; ++frame) {
        int sum = 0;
        for (WORD channel = 0; channel < format.nChannels; ++channel)
            sum += pSamples[frame * format.nChannels + channel];
        // The channels' average: left 1000 and right -3000 give -1000; an int sum of two 16-bit
        // samples cannot overflow.
        m_samples.push_back(static_cast<int16_t>(sum / format.nChannels));
    }
}

bool HandedSound::WriteWav(const std::string& path, DWORD dwRate) const
{
    // Takes the same lock as Append, so no buffer is appending while the samples are written.
    std::lock_guard<std::mutex> lock(m_mutex);
    return WriteMonoWav(path, m_samples, dwRate);
}

bool WriteMonoWav(const std::string& path, const std::vector<int16_t>& samples, DWORD dwRate)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // Two bytes per mono 16-bit sample: 66150 samples, 1.5 s at 44100, give 132300 data bytes.
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    std::fputs("RIFF", file);
    // Counts everything after this field: 4 bytes of "WAVE", the 24-byte fmt chunk and the 8-byte
    // data header make 36, plus the data.
    put32(file, 36 + bytes);
    std::fputs("WAVEfmt ", file);
    put32(file, 16);
    put16(file, 1);
    put16(file, 1);
    put32(file, dwRate);
    // Byte rate is twice the sample rate for mono 16-bit, e.g. 88200 at 44100; block align follows
    // as 2.
    put32(file, dwRate * 2);
    put16(file, 2);
    put16(file, 16);
    std::fputs("data", file);
    put32(file, bytes);
    for (int16_t sample : samples)
        put16(file, static_cast<uint16_t>(sample));
    // A failed final flush in fclose still reports false.
    return std::fclose(file) == 0;
}

IDirectSound* MakeRecordingSound(IDirectSound* pSystem, HandedSound& handed)
{
    // The new wrapper starts with one reference, which the caller owns and ends with Release.
    return new RecordingSound(pSystem, handed);
}
