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
    for (const auto& [id, job] : m_running) {
        if (job->kind() != TranscriptionJob::Kind::samples) {
            job->requestCancel();
            m_cancelRequestCount += 1;
        }
    }
    const bool cancelled = anyCancelledLocked();
    m_status.change([cancelled](TranscriptionState& s) {
        s.cancelRequested = cancelled;
        s.progressNote = cancellingNote();
    });
}

void TranscriptionJobs::cancel(quint64 jobID)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_running.find(jobID);
    if (found == m_running.end())
        return;
    found->second->requestCancel();
    m_cancelRequestCount += 1;
    m_status.change([](TranscriptionState& s) {
        s.cancelRequested = true;
        s.progressNote = cancellingNote();
    });
}

void TranscriptionJobs::cancelRemote()
{
    std::lock_guard lock(m_mutex);
    bool stopped = false;
    for (const auto& [id, job] : m_running) {
        if (job->kind() != TranscriptionJob::Kind::link)
            continue;
        job->tracker().terminate();
        job->requestCancel();
        stopped = true;
    }
    for (auto& [id, run] : m_remoteRuns) {
        run.request_stop();
        stopped = true;
    }
    if (!stopped)
        return;
    m_cancelRequestCount += 1;
    m_status.setProgressNote(cancellingNote());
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
