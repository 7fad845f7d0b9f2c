// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/TranscriptionJobs.h"

#include "core/Localization.h"
#include "services/transcription/TranscriptionStatus.h"

#include <algorithm>

namespace qm {

namespace {

QString cancellingNote()
{
    return localizedFromDefaults(u"Cancelling…"_qs);
}

} // namespace

// Every change of the jobs reaches the status while this object's lock is
// held, so the status publishes them in the order they were made.

bool TranscriptionJobs::anyCancelledLocked() const
{
    return std::any_of(m_running.begin(), m_running.end(),
                       [](const auto& entry) { return entry.second->isCancelled(); });
}

TranscriptionJobs::JobHandle TranscriptionJobs::begin(TranscriptionJob::Kind kind)
{
    std::lock_guard lock(m_mutex);
    auto job = std::make_shared<const TranscriptionJob>(m_nextJobID++, kind);
    m_running.emplace(job->id(), job);
    // Only this job's flag starts clear; another job's pending cancel stays.
    const bool cancelled = anyCancelledLocked();
    m_status.change([cancelled](TranscriptionState& s) {
        s.activeJobs += 1;
        s.isBusy = s.activeJobs > 0;
        s.lastJobFailed = false;
        s.lastJobFoundNoSpeech = false;
        s.cancelRequested = cancelled;
    });
    return job;
}

void TranscriptionJobs::end(const JobHandle& job)
{
    std::lock_guard lock(m_mutex);
    if (job)
        m_running.erase(job->id());
    const bool cancelled = anyCancelledLocked();
    m_status.change([cancelled](TranscriptionState& s) {
        s.activeJobs = std::max<qint64>(s.activeJobs - 1, 0);
        s.isBusy = s.activeJobs > 0;
        s.cancelRequested = cancelled;
    });
}

void TranscriptionJobs::cancel()
{
    std::lock_guard lock(m_mutex);
    // Only this object changes whether the status is busy, and it does so under its lock.
    if (!m_status.state().isBusy)
        return;
    const auto cancellable = [](const auto& entry) { return entry.second->kind() != TranscriptionJob::Kind::samples; };
    const bool cancelled = anyCancelledLocked() || std::any_of(m_running.begin(), m_running.end(), cancellable);
    // The note changes before any job hears of the cancel: a job that then
    // ends at once notes "Cancelled" from its own thread, which a later
    // "Cancelling…" would cover for good.
    m_status.change([cancelled](TranscriptionState& s) {
        s.cancelRequested = cancelled;
        s.progressNote = cancellingNote();
    });
    for (const auto& entry : m_running) {
        if (cancellable(entry)) {
            entry.second->requestCancel();
            m_cancelRequestCount += 1;
        }
    }
}

void TranscriptionJobs::cancel(quint64 jobID)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_running.find(jobID);
    if (found == m_running.end())
        return;
    // The note first, as in cancel(): the job may end as soon as it hears.
    m_status.change([](TranscriptionState& s) {
        s.cancelRequested = true;
        s.progressNote = cancellingNote();
    });
    found->second->requestCancel();
    m_cancelRequestCount += 1;
}

void TranscriptionJobs::cancelRemote()
{
    std::lock_guard lock(m_mutex);
    const bool linkRunning = std::any_of(m_running.begin(), m_running.end(), [](const auto& entry) {
        return entry.second->kind() == TranscriptionJob::Kind::link;
    });
    if (!linkRunning && m_remoteRuns.empty())
        return;
    // The note first, as in cancel(): a stopped run may end at once.
    m_cancelRequestCount += 1;
    m_status.setProgressNote(cancellingNote());
    for (const auto& [id, job] : m_running) {
        if (job->kind() != TranscriptionJob::Kind::link)
            continue;
        job->tracker().terminate();
        job->requestCancel();
    }
    for (auto& [id, run] : m_remoteRuns)
        run.request_stop();
}

quint64 TranscriptionJobs::addRemoteRun(std::stop_source run)
{
    std::lock_guard lock(m_mutex);
    const quint64 key = m_nextRemoteRun++;
    m_remoteRuns.emplace(key, std::move(run));
    return key;
}

void TranscriptionJobs::removeRemoteRun(quint64 key)
{
    std::lock_guard lock(m_mutex);
    m_remoteRuns.erase(key);
}

} // namespace qm
