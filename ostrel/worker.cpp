/*
 * Runs the channel work on its own thread, about every ten milliseconds. Each pass copies the
 * shared table under the library lock and works on that copy without the lock. Each channel then
 * ramps its volume, fades out a requested stop, carries out its command and streams, in that
 * order. The changed copy is merged back under the lock together with the copy as taken. A quit
 * request ends the loop.
 */
#include "ostrel/worker.h"

namespace ostrel {

namespace {

// Volume steps per pass, in DirectSound volume units: a ramp towards a level, and the fade before
// a stop.
constexpr LONG kRampStep = 50;
constexpr LONG kStopStep = 300;
constexpr DWORD kPassInterval = 10;

} // namespace

// The SSA players start null, so every channel starts idle.
CWorker::CWorker(Library& library) : m_library(library), SSA(), lcTaken(), lcBuffer() {}

CWorker::~CWorker()
{
    for (BYTE bChannel = 0; bChannel < kChannelCount; ++bChannel)
        DestroyPlayer(bChannel);
}

bool CWorker::Pass()
{
    EnterCriticalSection(&m_library.lock);
    // Both copies are kept: lcTaken as the table stood, lcBuffer for this pass's changes.
    lcTaken = m_library.table;
    LeaveCriticalSection(&m_library.lock);
    lcBuffer = lcTaken;

    if (lcBuffer.bQuit) {
        for (BYTE bChannel = 0; bChannel < kChannelCount; ++bChannel)
            DestroyPlayer(bChannel);
        EnterCriticalSection(&m_library.lock);
        // Cleared in the shared table, not the copy, because this pass returns before any merge.
        m_library.table.bQuit = 0;
        LeaveCriticalSection(&m_library.lock);
        return false;
    }
    for (BYTE bChannel = 0; bChannel < kChannelCount; ++bChannel) {
        RampVolume(bChannel);
        FadeOutStop(bChannel);
        CarryOutCommand(bChannel);
        Stream(bChannel);
    }
    EnterCriticalSection(&m_library.lock);
    MergeBack(m_library.table, lcTaken, lcBuffer);
    LeaveCriticalSection(&m_library.lock);
    return true;
}

// One step of 50 towards a pending (negative) level; once there, the level is stored as reached.
void CWorker::RampVolume(BYTE bChannel)
{
    ChannelRecord& record = lcBuffer.aChannels[bChannel];
    LONG lVol = 0;
    // A level of 0 or above means nothing is pending, so a target of exactly 0 never ramps.
    if (!SSA[bChannel] || record.lVolume >= 0 || SSA[bChannel]->GetVolume(&lVol) != DS_OK)
        return;
    const LONG lTarget = record.lVolume;
    if (lVol > lTarget) {
        lVol -= kRampStep;
        if (lVol <= lTarget)
            lVol = lTarget;
    } else {
        lVol += kRampStep;
        if (lVol >= lTarget)
            lVol = lTarget;
    }
    // Stored negated, hence positive, to mark it reached: a target of -1020 reached from -1000
    // becomes 1020.
    if (lVol == lTarget)
        record.lVolume = -lTarget;
    SSA[bChannel]->SetVolume(lVol);
}

void CWorker::FadeOutStop(BYTE bChannel)
{
    LONG lVol = 0;
    if (!SSA[bChannel] || !lcBuffer.aChannels[bChannel].bStopRequest || SSA[bChannel]->GetVolume(&lVol) != DS_OK)
        return;
    lVol -= kStopStep;
    // Apart from any ramping, from 0 the fade reaches -9900 after 33 passes, and the 34th removes
    // the channel.
    if (lVol < DSBVOLUME_MIN)
        Remove(bChannel);
    else
        SSA[bChannel]->SetVolume(lVol);
}

void CWorker::CarryOutCommand(BYTE bChannel)
{
    ChannelRecord& record = lcBuffer.aChannels[bChannel];
    CStreamBuffer* pPlayer = SSA[bChannel];
    switch (record.lCommand) {
    case kCommandPlay:
        Play(bChannel);
        break;
    case kCommandRemove:
        if (pPlayer)
            Remove(bChannel);
        break;
    case kCommandFade:
        if (pPlayer && !record.bStopRequest)
            pPlayer->SetVolume(VolumeLevel(record.bFadePercent));
        break;
    case kCommandLoop:
        if (pPlayer)
            pPlayer->SetLoop(record.bLoop);
        break;
    default:
        break;
    }
    // Every command, known or not, is cleared after one pass, so each acts at most once.
    record.lCommand = kCommandNone;
}

// Replaces whatever the channel plays, at once, and starts the file at the channel's level.
void CWorker::Play(BYTE bChannel)
{
    ChannelRecord& record = lcBuffer.aChannels[bChannel];
    DestroyPlayer(bChannel);
    SSA[bChannel] = new CStreamBuffer;
    // A level already reached, stored positive, is made pending again, so the new player starts at
    // it.
    if (record.lVolume > 0)
        record.lVolume = -record.lVolume;
    SSA[bChannel]->SetStartVolume(record.lVolume);
    SSA[bChannel]->Start(m_library.pPool, record.szFileName);
    CSoundSource* pSource = SSA[bChannel]->Source();
    record.bLoop = 0;
    record.bFinished = 0;
    record.bStopRequest = 0;
    // Seconds truncated to 16 bits; 0 when the player has no source.
    record.wStreamLength = pSource ? static_cast<WORD>(static_cast<DWORD>(pSource->TotalTime())) : WORD{0};
}

void CWorker::Stream(BYTE bChannel)
{
    if (!SSA[bChannel])
        return;
    SSA[bChannel]->Update();
    // Remove sets bFinished again, so a finished channel reads 1 either way.
    lcBuffer.aChannels[bChannel].bFinished = SSA[bChannel]->Finished() ? 1 : 0;
    if (SSA[bChannel]->Finished())
        Remove(bChannel);
}

// The channel becomes idle and finished.
void CWorker::Remove(BYTE bChannel)
{
    ChannelRecord& record = lcBuffer.aChannels[bChannel];
    DestroyPlayer(bChannel);
    record.bFinished = 1;
    record.wStreamLength = 0;
    record.bStopRequest = 0;
}

void CWorker::DestroyPlayer(BYTE bChannel)
{
    // Deleting null does nothing and the slot is cleared, so repeated calls are harmless.
    delete SSA[bChannel];
    SSA[bChannel] = nullptr;
}

DWORD WINAPI WorkerThread(LPVOID)
{
    // Through the POSIX layer this asks for a nice value of -15, which needs the privilege; a
    // refusal is ignored.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    CWorker worker(TheLibrary());
    while (worker.Pass())
        Sleep(kPassInterval);
    return 0;
}

} // namespace ostrel
