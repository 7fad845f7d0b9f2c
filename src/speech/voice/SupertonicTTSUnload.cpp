// SPDX-License-Identifier: GPL-3.0-or-later
// When the local voice lets go of its model: 90 s after the last use, right
// after a stop, and when the resource coordinator evicts it.
#include "speech/voice/SupertonicTTS.h"

#include "base/CancellationError.h"
#include "core/settings/SettingsKeys.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "speech/voice/internal/SupertonicSpeakTask.h"

namespace qm {
namespace {

// Waits for a speak task to end; false when the voice is going away first.
bool waitUntilEnded(const std::shared_ptr<SupertonicTTS::SpeakTask>& task, std::stop_token token)
{
    if (!task)
        return true;
    try {
        task->ended.wait(token);
        return true;
    } catch (const CancellationError&) {
        return false;
    }
}

} // namespace

void SupertonicTTS::stop()
{
    std::shared_ptr<SpeakTask> cancelled;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(m_lock);
        cancelled = m_speakTask;
        if (cancelled)
            cancelled->stop.request_stop();
        generation = ++m_speechGeneration;
        cancelPendingUnloadLocked();
    }
    stopPlayback();
    auto unload = scheduleUnload(m_clock.now(), [this, cancelled, generation](const auto& handle) {
        if (!waitUntilEnded(cancelled, m_shutdown.get_token()))
            return;
        m_inferenceLane.barrier();
        unloadIfStill(generation, false, handle);
    });
    std::lock_guard lock(m_lock);
    m_pendingUnload = std::move(unload);
}

void SupertonicTTS::prepare(const QString& voiceID, bool allowInstall, std::stop_token token)
{
    std::shared_ptr<SpeakTask> running;
    {
        std::lock_guard lock(m_lock);
        cancelPendingUnloadLocked();
        running = m_speakTask;
    }
    if (running)
        running->ended.wait(token);
    // Every model step queued before has finished.
    m_inferenceLane.barrier();
    throwIfCancelled(token);
    prepareVoice(voiceID, allowInstall, SettingsKeys::supertonicTermsAcceptedVersion.read(), token);
    scheduleIdleUnload();
}

bool SupertonicTTS::unloadForCoordinator()
{
    std::shared_ptr<SpeakTask> running;
    {
        std::lock_guard lock(m_lock);
        running = m_speakTask;
    }
    waitUntilEnded(running, m_shutdown.get_token());
    m_inferenceLane.barrier();
    unloadModel();
    // The coordinator keeps its own books around this action.
    return true;
}

void SupertonicTTS::scheduleIdleUnload()
{
    std::lock_guard lock(m_lock);
    cancelPendingUnloadLocked();
    const std::uint64_t generation = m_speechGeneration;
    m_pendingUnload = scheduleUnload(m_clock.now() + idleUnloadDelay, [this, generation](const auto& handle) {
        {
            std::lock_guard lock(m_lock);
            if (generation != m_speechGeneration || m_speakTask)
                return;
        }
        m_inferenceLane.barrier();
        unloadIfStill(generation, true, handle);
    });
}

std::shared_ptr<SerialWorkQueue::ScheduledWork> SupertonicTTS::scheduleUnload(Clock::TimePoint when,
                                                                              UnloadWork work)
{
    // The work sees its own handle, so a cancellation that arrives while it
    // waits for the lane still stops it.
    auto handle = std::make_shared<SerialWorkQueue::ScheduledWork>();
    m_housekeeping->postAt(when, [handle, work = std::move(work)] {
        if (!handle->isCancelled())
            work(*handle);
    });
    return handle;
}

void SupertonicTTS::cancelPendingUnloadLocked()
{
    if (m_pendingUnload)
        m_pendingUnload->cancel();
    m_pendingUnload.reset();
}

void SupertonicTTS::unloadIfStill(std::uint64_t generation, bool requireNoSpeak,
                                  const SerialWorkQueue::ScheduledWork& handle)
{
    bool hadModel = false;
    {
        std::lock_guard lock(m_lock);
        if (handle.isCancelled() || generation != m_speechGeneration || (requireNoSpeak && m_speakTask))
            return;
        m_speakTask.reset();
        hadModel = m_engine != nullptr;
    }
    unloadModel();
    if (hadModel)
        markUnloaded();
}

void SupertonicTTS::markUnloaded()
{
    try {
        registry().coordinator().markUnloaded(workerID);
    } catch (...) {
        // A worker still in use or unknown keeps the coordinator's own record.
    }
}

} // namespace qm
