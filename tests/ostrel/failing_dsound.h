// A DirectSound device wrapped so that a chosen call of one buffer method fails: the n-th call of that
// method, counted over every buffer the device made, returns the given result without reaching the
// buffer underneath (but a failing Unlock still unlocks it, or every later Lock would fail as well).
// Every other call goes through.
#pragma once

#include <map>

#include "platform/win32.h"

namespace ostrel_test {

// The buffer methods a failure can be planned for; GetVolume, GetStatus and SetCurrentPosition
// always reach the buffer underneath.
enum class BufferCall { GetCurrentPosition, Lock, Play, SetVolume, Stop, Unlock };

// AddRef and Release do nothing and return 1, so the wrapper lives as long as its owner keeps it
// and the device underneath is never released through it.
class FailingDevice final : public IDirectSound {
public:
    explicit FailingDevice(LPDIRECTSOUND pInner) : m_pInner(pInner) {}

    // One plan at a time: a new one replaces the old. Counts are never reset and a call is counted
    // only while it is the planned one, so with the default plan on Play every Play since the
    // device was made counts; after two plays, Fail(BufferCall::Play, 3, hr) fails the next one.
    void Fail(BufferCall call, int nth, HRESULT hr)
    {
        m_call = call;
        m_nth = nth;
        m_hr = hr;
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // Every buffer the device makes is wrapped and shares this device's counts; when the device
    // underneath refuses, its result is passed on and no buffer is given.
    HRESULT STDMETHODCALLTYPE CreateSoundBuffer(LPCDSBUFFERDESC pDesc, LPDIRECTSOUNDBUFFER* ppBuffer,
                                                LPUNKNOWN pOuter) override
    {
        LPDIRECTSOUNDBUFFER pInner = nullptr;
        const HRESULT hr = m_pInner->CreateSoundBuffer(pDesc, &pInner, pOuter);
        *ppBuffer = hr == DS_OK ? new Buffer(*this, pInner) : nullptr;
        return hr;
    }

private:
    // The planned failure when this is its call, else DS_OK.
    HRESULT Planned(BufferCall call) { return call == m_call && ++m_counts[call] == m_nth ? m_hr : DS_OK; }

    class Buffer final : public IDirectSoundBuffer {
    public:
        Buffer(FailingDevice& device, LPDIRECTSOUNDBUFFER pInner) : m_device(device), m_pInner(pInner) {}

        ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
        // Ends the wrapper and releases the buffer underneath on the first call, whatever AddRef
        // calls came before.
        ULONG STDMETHODCALLTYPE Release() override
        {
            m_pInner->Release();
            delete this;
            return 0;
        }
        HRESULT STDMETHODCALLTYPE GetCurrentPosition(LPDWORD pdwPlay, LPDWORD pdwWrite) override
        {
            const HRESULT hr = m_device.Planned(BufferCall::GetCurrentPosition);
            // A planned failure leaves the caller's positions untouched.
            return hr != DS_OK ? hr : m_pInner->GetCurrentPosition(pdwPlay, pdwWrite);
        }
        HRESULT STDMETHODCALLTYPE GetVolume(LPLONG plVolume) override { return m_pInner->GetVolume(plVolume); }
        HRESULT STDMETHODCALLTYPE GetStatus(LPDWORD pdwStatus) override { return m_pInner->GetStatus(pdwStatus); }
        HRESULT STDMETHODCALLTYPE Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* ppv1, LPDWORD pdw1, LPVOID* ppv2,
                                       LPDWORD pdw2, DWORD dwFlags) override
        {
            const HRESULT hr = m_device.Planned(BufferCall::Lock);
            // A planned failure locks nothing and sets none of the caller's pointers or sizes.
            return hr != DS_OK ? hr : m_pInner->Lock(dwOffset, dwBytes, ppv1, pdw1, ppv2, pdw2, dwFlags);
        }
        HRESULT STDMETHODCALLTYPE Play(DWORD dwReserved, DWORD dwPriority, DWORD dwFlags) override
        {
            const HRESULT hr = m_device.Planned(BufferCall::Play);
            return hr != DS_OK ? hr : m_pInner->Play(dwReserved, dwPriority, dwFlags);
        }
        HRESULT STDMETHODCALLTYPE SetCurrentPosition(DWORD dwPosition) override
        {
            return m_pInner->SetCurrentPosition(dwPosition);
        }
        HRESULT STDMETHODCALLTYPE SetVolume(LONG lVolume) override
        {
            const HRESULT hr = m_device.Planned(BufferCall::SetVolume);
            return hr != DS_OK ? hr : m_pInner->SetVolume(lVolume);
        }
        HRESULT STDMETHODCALLTYPE Stop() override
        {
            const HRESULT hr = m_device.Planned(BufferCall::Stop);
            return hr != DS_OK ? hr : m_pInner->Stop();
        }
        HRESULT STDMETHODCALLTYPE Unlock(LPVOID pv1, DWORD dw1, LPVOID pv2, DWORD dw2) override
        {
            const HRESULT hr = m_device.Planned(BufferCall::Unlock);
            const HRESULT hrInner = m_pInner->Unlock(pv1, dw1, pv2, dw2);
            // The buffer's own result is dropped when the failure was planned.
            return hr != DS_OK ? hr : hrInner;
        }

    private:
        FailingDevice& m_device;
        LPDIRECTSOUNDBUFFER m_pInner;
    };

    LPDIRECTSOUND m_pInner;
    std::map<BufferCall, int> m_counts;
    BufferCall m_call = BufferCall::Play;
    // Compared with a count after it is raised, so 0 means no call ever fails.
    int m_nth = 0;
    HRESULT m_hr = DS_OK;
};

} // namespace ostrel_test
