// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/store/ResearchTaskReporter.h"

#include "core/roles/ProductHealthControl.h"
#include "research/store/ResearchJob.h"
#include "research/store/ResearchStore.h"
#include "research/store/ResearchUserFailure.h"


namespace qm {

ResearchTaskReporter::ResearchTaskReporter(ResearchStore& store) : ResearchStorePart(store) {}

ResearchTaskReporter::~ResearchTaskReporter() = default;

// The posted step shares ownership of the health object, so that object still exists when the step
// runs, even if the store is gone.
void ResearchTaskReporter::reportSucceeded()
{
    const std::shared_ptr<ProductHealthControl> health = m_store.m_deps.productHealth;
    if (!health)
        return;
    // A task of its own, so a report never runs inside the entry's step.
    postToMainThread([health] { health->reportTaskSucceeded(FeedbackContext::research); });
}

void ResearchTaskReporter::reportFailure(const std::exception_ptr& error)
{
    const std::shared_ptr<ProductHealthControl>& health = m_store.m_deps.productHealth;
    if (!health || !m_store.m_deps.feedbackErrorCode)
        return;
    // The mapping may give no code for an error; such a failure is not reported.
    if (const std::optional<FeedbackErrorCode> code = m_store.m_deps.feedbackErrorCode(error))
        health->reportOperationFailure(FeedbackContext::research, *code);
}

void ResearchTaskReporter::reportFailureCode(FeedbackErrorCode code)
{
    if (const std::shared_ptr<ProductHealthControl>& health = m_store.m_deps.productHealth)
        health->reportOperationFailure(FeedbackContext::research, code);
}

// A failed write of the failure record is shown even for a stopped job. The job's own error is
// shown and reported only when it was not a stop, and it is set second so that it is the one left
// on the error line.
void ResearchTaskReporter::endFailedJob(const QUuid& jobID, const std::shared_ptr<ResearchJob>& job, const ResearchDone& saved,
                                 const std::exception_ptr& error, bool stopped)
{
    if (!saved.succeeded())
        setResearchFailure(m_store, saved.error);
    if (!stopped) {
        setResearchFailure(m_store, error);
        reportFailure(error);
    }
    m_store.finishJob(jobID);
    job->end();
}

} // namespace qm
