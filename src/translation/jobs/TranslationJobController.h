// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FailureCause.h"
#include "core/FeedbackErrorCode.h"
#include "core/roles/TranslationJobControl.h"
#include "platform/ProcessActivity.h"
#include "translation/engine/Server.h"
#include "translation/jobs/TranslationJobEnvironment.h"
#include "translation/jobs/TranslationResultPlan.h"

#include <QMap>

#include <atomic>
#include <memory>
#include <optional>
#include <stop_token>

namespace qm {

class TranslationJobRun;
struct TranslationWorkPools;

// The one controller of file, folder, book and subtitle translations. Lives
// on the main thread (its public calls are main thread only, unless a line
// says otherwise), runs one job at a time on the root's job pool and
// publishes what the job does; the worker hands every change back by queued
// calls. Made once by the composition root.
class TranslationJobController final : public TranslationJobControl {
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(int totalUnits READ totalUnits NOTIFY changed)
    Q_PROPERTY(int completedUnits READ completedUnits NOTIFY changed)
    Q_PROPERTY(QString currentItem READ currentItem NOTIFY changed)
    Q_PROPERTY(QString jobConfigLabel READ jobConfigLabel NOTIFY changed)
    Q_PROPERTY(QString publicJobConfigLabel READ publicJobConfigLabel NOTIFY changed)
    Q_PROPERTY(QString translationRouteNotice READ translationRouteNotice NOTIFY changed)
    Q_PROPERTY(int chapterDone READ chapterDone NOTIFY changed)
    Q_PROPERTY(int chapterTotal READ chapterTotal NOTIFY changed)
    Q_PROPERTY(QString etaText READ etaText NOTIFY changed)
    Q_PROPERTY(QString lastSummary READ lastSummary NOTIFY changed)
    Q_PROPERTY(bool canResume READ canResume NOTIFY changed)
    Q_PROPERTY(bool lastRunFailed READ lastRunFailed NOTIFY changed)
    Q_PROPERTY(QStringList availableModels READ availableModels NOTIFY changed)
    Q_PROPERTY(bool isDeletingResults READ isDeletingResults NOTIFY changed)

public:
    // Everything the controller publishes, beyond the role's state.
    struct Published {
        State state;
        int totalUnits = 0;
        int completedUnits = 0;
        QString currentItem;
        QString jobConfigLabel;
        QString publicJobConfigLabel;
        QString translationRouteNotice;
        std::optional<QString> lastFailureCode;
        std::optional<TranslationEngine::Server> server;
        QStringList availableModels;
        QMap<QString, qint64> modelSizes;
        std::optional<QString> selectedModelOverride;
    };

    explicit TranslationJobController(TranslationJobEnvironment environment = {}, QObject* parent = nullptr);
    // Stops a running job; holding the last share of its pools, waits for
    // their work to end.
    ~TranslationJobController() override;

    State state() const override { return m_published.state; }
    const Published& published() const { return m_published; }
    // Refuses (and logs) a target that is not shaped like a language code.
    void start(const Job& job, bool forceRetranslate) override;
    void stop() override;
    bool hasCompletedOutputOnDisk() override;
    void revealCompletedOutputs() override;
    void deleteResults(std::function<void(Deletion)> done) override;
    // Moves one verified result to the Trash: refused while a job runs or a
    // deletion is under way; the plan is derived again from the disk first,
    // and nothing moves when it no longer holds. `done` runs on the main thread.
    void deleteResult(const TranslationResultDeletion::Plan& plan, std::function<void(Deletion)> done);
    void clearLastFailure() override;
    SubtitleTranslationStart translateSubtitles(const QUuid& itemID, const QString& targetLanguage) override;
    void refreshAvailableModels(std::function<void()> done) override;

    // The user's pick of a built-in model: recorded as the language-model
    // choice and used by the next job. An unknown id or a model that does not
    // fit changes nothing.
    void useBuiltInModel(const QString& id);
    // Warms the chosen back end up in the background (0: no warm-up); a
    // model that is not on disk is not warmed up.
    void prewarm(int request);
    // A failed warm-up: logged only. Nobody asked for it, so it shows no
    // failure; a translation the user starts reports its own.
    void reportWarmUpFailure(const QString& message);
    // Stores a failure with its category, advice, time and trimmed context.
    void recordFailure(const std::optional<QString>& message, const std::optional<QString>& code,
                       const std::optional<QString>& context, std::optional<FailureCause> cause = std::nullopt);
    void setSelectedModelOverride(const std::optional<QString>& value);

    // The next file job as the workspace prepares it: the chosen files and
    // folders in the order added, the source language ("auto": detect) and
    // the output languages (sorted, each once; at first `defaultDraftTarget`
    // of the interface language, or none). Kept for the process, never stored;
    // `draftChanged` follows every change.
    const QList<QUrl>& draftFiles() const { return m_draftFiles; }
    void setDraftFiles(const QList<QUrl>& files);
    const QString& draftSourceLanguage() const { return m_draftSourceLanguage; }
    void setDraftSourceLanguage(const QString& code);
    const QStringList& draftTargets() const { return m_draftTargets; }
    // The output language a new draft starts with: English unless the
    // interface or the source is English; then none (empty).
    static QString defaultDraftTarget(const QString& interfaceLanguage, const QString& sourceLanguage = {});
    void setDraftTargets(const QStringList& codes);
    // The chosen back end; none until a model is chosen or found ready.
    const std::optional<TranslationEngine::Server>& server() const { return m_published.server; }
    // The chosen back end's model is on this computer, as the last verified
    // scan found it.
    bool isModelOnDisk() const;

    // The threads of the area's work, which outlive the controller's views:
    // they run their reads and model requests on these. Any thread.
    TranslationWorkPools& pools() const { return *m_pools; }
    // The documents' reader the jobs read their files through, which the
    // composition root handed in; the views that read those files share it.
    // None when it was made without one. Any thread.
    const DocumentReader* documents() const { return m_env.documents; }

    // Any thread.
    bool isCancelled() const { return m_cancelled->load(); }
    // What a run reports on the main thread: usage events, product health,
    // the results shown in the file manager, and its end.
    void recordUsage(const QString& name, const QMap<QString, double>& numbers, const QMap<QString, QString>& tags);
    void reportOperationFailure(bool subtitles, FeedbackErrorCode code);
    void reportTaskSucceeded(bool subtitles);
    // Selects those of `paths` that still exist.
    void revealFiles(const QStringList& paths);
    void endRun();

    // Applies one change from the job's worker (main thread).
    void apply(const std::function<void(Published&)>& change);
    // Whether a job has been started that has not ended yet.
    bool hasLiveWorker() const { return !m_workerEnded->load(); }

    bool isRunning() const { return m_published.state.isRunning; }
    QString note() const { return m_published.state.note; }
    int totalUnits() const override { return m_published.totalUnits; }
    int completedUnits() const override { return m_published.completedUnits; }
    QString currentItem() const override { return m_published.currentItem; }
    QString jobConfigLabel() const { return m_published.jobConfigLabel; }
    QString publicJobConfigLabel() const { return m_published.publicJobConfigLabel; }
    QString translationRouteNotice() const { return m_published.translationRouteNotice; }
    int chapterDone() const { return m_published.state.chapterDone; }
    int chapterTotal() const { return m_published.state.chapterTotal; }
    QString etaText() const { return m_published.state.etaText; }
    QString lastSummary() const { return m_published.state.lastSummary; }
    bool canResume() const { return m_published.state.canResume; }
    bool lastRunFailed() const { return m_published.state.lastRunFailed; }
    QStringList availableModels() const { return m_published.availableModels; }
    bool isDeletingResults() const { return m_published.state.isDeletingResults; }

    // The failure as it is stored: category, advice in the interface
    // language, code, time and context. Any thread.
    static void storeFailure(Published& published, const std::optional<QString>& message,
                             const std::optional<QString>& code, const std::optional<QString>& context,
                             std::optional<FailureCause> cause = std::nullopt);

signals:
    void draftChanged();

private:
    void refreshModels();
    // The last run's summary, resume and failure fields emptied.
    void forgetOutcome();
    void persistModelOverride();
    void launch(const Job& job, bool forceRetranslate, const QString& kindTag);
    QStringList existingOutputs() const;

    TranslationJobEnvironment m_env;
    Published m_published;
    std::optional<QString> m_nextJobKind;
    std::shared_ptr<std::atomic_bool> m_cancelled = std::make_shared<std::atomic_bool>(false);
    std::stop_source m_stop;
    std::shared_ptr<std::atomic_bool> m_workerEnded = std::make_shared<std::atomic_bool>(true);
    std::unique_ptr<ProcessActivity::Activity> m_activity;
    QList<QUrl> m_draftFiles;
    QString m_draftSourceLanguage = QStringLiteral("auto");
    QStringList m_draftTargets;
    // Last: when the controller holds the last share, they drain (stopping
    // the work and waiting for it) before anything the work uses goes.
    std::shared_ptr<TranslationWorkPools> m_pools;
};

} // namespace qm
