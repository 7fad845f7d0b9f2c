// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/TranslationJobControl.h"
#include "support/fakes/CallRecorder.h"

#include <utility>

namespace qm::test {

// A translation job controller whose state the test sets in `published`
// (then `publish()` announces it). It records "stop", "start <files>
// force=<0|1>", "reveal <completed outputs>" and "clearLastFailure" under its
// role name; a test that words a start or a reveal otherwise overrides
// `startEntry` or `revealEntry`. `clearLastFailure` does to the state what
// the real controller does; a deletion ends with `deletionOutcome` and is
// counted; subtitle requests are kept as "<item id> <target>" and answered
// with `subtitleAnswer`; a refresh keeps its completion until the test calls
// `finishRefresh`.
class FakeTranslationJobControl : public TranslationJobControl, public CallRecorder {
public:
    explicit FakeTranslationJobControl(QString role = QStringLiteral("translationJobs"),
                                       std::shared_ptr<QStringList> journal = {})
        : CallRecorder(std::move(role), std::move(journal))
    {
    }

    State state() const override { return published; }
    // The running job's progress, as the test sets it.
    int unitsTotal = 0;
    int unitsDone = 0;
    QString item;
    int totalUnits() const override { return unitsTotal; }
    int completedUnits() const override { return unitsDone; }
    QString currentItem() const override { return item; }
    // Whether a start leaves the published state running, as a job the real
    // controller takes does (off: a start it refuses without a word).
    bool startRuns = false;
    void start(const Job& job, bool forceRetranslate) override
    {
        record(startEntry(job, forceRetranslate));
        if (startRuns)
            published.isRunning = true;
    }
    void stop() override { record(QStringLiteral("stop")); }
    bool hasCompletedOutputOnDisk() override { return outputsOnDisk; }
    void revealCompletedOutputs() override { record(revealEntry()); }
    void deleteResults(std::function<void(Deletion)> done) override
    {
        ++deletions;
        done(deletionOutcome);
    }
    void clearLastFailure() override
    {
        record(QStringLiteral("clearLastFailure"));
        published.lastSummary.clear();
        published.lastRunFailed = false;
        published.canResume = false;
        published.lastFailureCategory.reset();
        published.lastFailureContext.reset();
        published.lastFailureAt.reset();
        published.lastFailureReason.reset();
        emit changed();
    }
    SubtitleTranslationStart translateSubtitles(const QUuid& itemID, const QString& target) override
    {
        subtitleRequests << itemID.toString(QUuid::WithoutBraces) + QLatin1Char(' ') + target;
        return subtitleAnswer;
    }
    void refreshAvailableModels(std::function<void()> done) override { pendingRefresh = std::move(done); }

    void publish() { emit changed(); }
    // Sets the running and failed flags and announces them.
    void set(bool isRunning, bool lastFailed)
    {
        published.isRunning = isRunning;
        published.lastRunFailed = lastFailed;
        publish();
    }
    void setSummary(const QString& text)
    {
        published.lastSummary = text;
        publish();
    }
    void finishRefresh()
    {
        if (auto done = std::exchange(pendingRefresh, {}))
            done();
    }

    State published;
    bool outputsOnDisk = false;
    Deletion deletionOutcome = Deletion::deleted;
    int deletions = 0;
    QStringList subtitleRequests;
    SubtitleTranslationStart subtitleAnswer = SubtitleTranslationStart::started();
    std::function<void()> pendingRefresh;

protected:
    static QString localFiles(const QList<QUrl>& urls)
    {
        QStringList paths;
        for (const QUrl& url : urls)
            paths << url.toLocalFile();
        return paths.join(QLatin1Char(','));
    }
    virtual QString startEntry(const Job& job, bool forceRetranslate) const
    {
        return QStringLiteral("start %1 force=%2").arg(localFiles(job.files), QString::number(forceRetranslate));
    }
    virtual QString revealEntry() const { return QStringLiteral("reveal ") + localFiles(published.completedOutputs); }
};

} // namespace qm::test
