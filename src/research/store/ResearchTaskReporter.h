// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/store/ResearchStorePart.h"

namespace qm {

// Where the store's finished and failed research tasks are reported, and how
// a resumable job ends after its failure record was written. Owned by the
// store; main thread.
class ResearchTaskReporter : public ResearchStorePart {
public:
    explicit ResearchTaskReporter(ResearchStore& store);
    ~ResearchTaskReporter() override;

    // Ends a resumable job after its failure record was written (or not):
    // the message and report of a failure that was not a stop, then the job.
    void endFailedJob(const QUuid& jobID, const std::shared_ptr<ResearchJob>& job, const ResearchDone& saved,
                      const std::exception_ptr& error, bool stopped);
    void reportSucceeded();
    void reportFailure(const std::exception_ptr& error);
    void reportFailureCode(FeedbackErrorCode code);
};

} // namespace qm
