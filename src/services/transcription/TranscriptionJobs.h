// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/transcription/TranscriptionJob.h"

#include <QtGlobal>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>

namespace qm {

class TranscriptionStatus;

// The running transcriptions: each begins and ends here, the user's cancels
// reach them here, and the counts in the status follow them. Link runs also
// register their whole run's stop, so a stop of every link run reaches one
// whose job has not begun yet. Any thread.
class TranscriptionJobs {
public:
    using JobHandle = std::shared_ptr<const TranscriptionJob>;

    // `status` outlives this object.
    explicit TranscriptionJobs(TranscriptionStatus& status) : m_status(status) {}

    // Counts a new job and returns it with its own id, stop source, cancel
    // flag and child-process tracker.
    JobHandle begin(TranscriptionJob::Kind kind = TranscriptionJob::Kind::file);
    // Ends a job; the count never goes below 0.
    void end(const JobHandle& job);
    // Stops the file and link jobs running now; nothing when none is busy.
    void cancel();
    // Stops one running job; nothing when it is not running.
    void cancel(quint64 jobID);
    // Ends every running link job's download child and stops every link run;
    // nothing when no link run is going.
    void cancelRemote();
    // How many times a user's cancel has reached a running file or link job
    // since this object was made. A caller that runs several jobs in a row
    // notes it at its start and stops once it has grown, whatever flag an
    // earlier job left behind.
    quint64 cancelRequestCount() const { return m_cancelRequestCount.load(); }

    // Registers a link run's stop until `removeRemoteRun` with the key it answers.
    quint64 addRemoteRun(std::stop_source run);
    void removeRemoteRun(quint64 key);

private:
    bool anyCancelledLocked() const;

    TranscriptionStatus& m_status;
    mutable std::mutex m_mutex;
    quint64 m_nextJobID = 1;
    std::map<quint64, JobHandle> m_running;
    quint64 m_nextRemoteRun = 1;
    std::map<quint64, std::stop_source> m_remoteRuns;
    std::atomic<quint64> m_cancelRequestCount{0};
};

} // namespace qm
