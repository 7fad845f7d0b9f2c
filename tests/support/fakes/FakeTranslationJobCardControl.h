// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/TranslationJobCardControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// A translation job controller whose state the test sets field by field
// (then `publish()` announces it) and which records every operation as
// "translationJobs.<call>" ("stop", "start <files> force=<0|1>", "reveal
// <files>", "clearLastFailure"). `start` and `clearLastFailure` do what the
// real controller does to the state the cards read.
class FakeTranslationJobCardControl final : public TranslationJobCardControl, public CallRecorder {
public:
    explicit FakeTranslationJobCardControl(std::shared_ptr<QStringList> journal = {})
        : CallRecorder(QStringLiteral("translationJobs"), std::move(journal))
    {
    }

    bool isRunning() override { return running; }
    QString note() override { return statusNote; }
    int chapterDone() override { return done; }
    int chapterTotal() override { return total; }
    QString etaText() override { return eta; }
    QString lastSummary() override { return summary; }
    bool lastRunFailed() override { return failed; }
    bool canResume() override { return resumable; }
    std::optional<FailureCategory> lastFailureCategory() override { return category; }
    std::optional<QString> lastFailureContext() override { return context; }
    std::optional<QDateTime> lastFailureAt() override { return failedAt; }
    std::optional<QString> lastFailureReason() override { return reason; }
    bool isDeletingResults() override { return deleting; }
    QStringList completedOutputs() override { return outputs; }
    std::optional<Request> last() override { return lastRequest; }
    bool hasCompletedOutputOnDisk() override { return outputsOnDisk; }

    void stop() override { record(QStringLiteral("stop")); }
    void start(const Request& request, bool forceRetranslate) override
    {
        record(QStringLiteral("start %1 force=%2").arg(request.files.join(QLatin1Char(',')), QString::number(forceRetranslate)));
    }
    void revealOutputs(const QStringList& files) override
    {
        record(QStringLiteral("reveal ") + files.join(QLatin1Char(',')));
    }
    void clearLastFailure() override
    {
        record(QStringLiteral("clearLastFailure"));
        summary.clear();
        failed = false;
        resumable = false;
        category.reset();
        context.reset();
        failedAt.reset();
        reason.reset();
        emit changed();
    }

    void publish() { emit changed(); }

    bool running = false;
    QString statusNote;
    int done = 0;
    int total = 0;
    QString eta;
    QString summary;
    bool failed = false;
    bool resumable = false;
    std::optional<FailureCategory> category;
    std::optional<QString> context;
    std::optional<QDateTime> failedAt;
    std::optional<QString> reason;
    bool deleting = false;
    QStringList outputs;
    std::optional<Request> lastRequest;
    bool outputsOnDisk = false;
};

} // namespace qm::test
