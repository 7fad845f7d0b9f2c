// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/TranslationResultControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// A translation controller whose published state the test sets; `start`
// records the job it got, `clearLastFailure` empties the summary as the
// controller does.
class FakeTranslationResultControl final : public TranslationResultControl, public CallRecorder {
public:
    explicit FakeTranslationResultControl(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("translation", journal)
    {
    }
    bool isRunning() override { return running; }
    QString lastSummary() override { return summary; }
    bool canResume() override { return resumable; }
    bool lastRunFailed() override { return failed; }
    bool isDeletingResults() override { return deleting; }
    std::optional<Job> last() override { return lastJob; }
    bool hasCompletedOutputOnDisk() override { return outputOnDisk; }
    void start(const Job& job, bool forceRetranslate) override
    {
        record(QStringLiteral("start(%1,%2)").arg(job.targetLanguages.join(u','), forceRetranslate ? u"force"_qs : u"keep"_qs));
    }
    void revealCompletedOutputs() override { record("revealCompletedOutputs"); }
    void clearLastFailure() override
    {
        record("clearLastFailure");
        summary.clear();
        failed = false;
        resumable = false;
        emit changed();
    }

    // Publishes the state set in the fields.
    void publish() { emit changed(); }

    bool running = false;
    QString summary;
    bool resumable = false;
    bool failed = false;
    bool deleting = false;
    std::optional<Job> lastJob;
    bool outputOnDisk = false;
};

} // namespace qm::test
