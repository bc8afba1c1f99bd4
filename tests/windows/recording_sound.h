// A DirectSound object that passes every call on to the system's and keeps a copy of the sound that
// its user hands over: every region written between Lock and Unlock, in the order written, mixed to
// mono. That copy shows what a library gave DirectSound whether or not the system's mixer kept real
// time while playing it.
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class HandedSound {
public:
    void Append(const WAVEFORMATEX& format, const void* pvData, DWORD dwBytes);
    bool WriteWav(const std::string& path, DWORD dwRate) const;

private:
    mutable std::mutex m_mutex;
    std::vector<int16_t> m_samples;
};

// A 16-bit mono RIFF WAV file.
bool WriteMonoWav(const std::string& path, const std::vector<int16_t>& samples, DWORD dwRate);

// Wraps the system's DirectSound object; the buffers it makes record into `handed`, which must outlive
// them. Released like any COM object: the last Release releases the wrapped object.
IDirectSound* MakeRecordingSound(IDirectSound* pSystem, HandedSound& handed);
