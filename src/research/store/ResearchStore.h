// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/CancellationError.h"
#include "base/Clock.h"
#include "base/MainThread.h"
#include "base/SerialWorkQueue.h"
#include "base/ThreadContract.h"
#include "base/WorkPool.h"
#include "core/CausedFailure.h"
#include "core/FeedbackErrorCode.h"
#include "research/ResearchArchive.h"
#include "research/ResearchBibliography.h"
#include "research/ResearchChunk.h"
#include "research/ResearchDossier.h"
#include "research/ResearchRequestPlan.h"
#include "research/ResearchSource.h"
#include "research/ResearchStatisticsResult.h"
#include "research/import/ResearchImportedDocument.h"
#include "research/repository/ResearchOutcome.h"
#include "research/statistics/ResearchTextSearch.h"
#include "translation/engine/Server.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

class AdaptiveSetupControl;
class LanguageModelControl;
class ProductHealthControl;
class ResearchAnalysisRunner;
class ResearchArchiveTransfer;
class ResearchCounting;
class ResearchDeletion;
class ResearchEvidenceEditor;
class ResearchJob;
class ResearchModelAccess;
class ResearchPassageCollector;
class ResearchRepository;
class ResearchScanRunner;
class ResearchSourceIntake;
class ResearchTaskReporter;

// The one store of research state for the workspace, the assistant and the
// quit sequence: every source and collection in memory, the single research
// job that may run at a time (progress line, timing, generated characters,
// stop). The
// work over that state is done by the collaborators it owns (the scan, the
// analysis, the road to the local language model, counting, intake, hand-made
// passages, passage edits, deletion, export and import, task reports), which callers reach
// through it. All persistence goes through the repository. Main thread only: an asynchronous entry is a chain of
// main-thread steps that suspends only in the repository, the model, or work
// moved off the main thread, and that holds the store weakly.
class ResearchStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressTextChanged)
    Q_PROPERTY(QDateTime activityStartedAt READ activityStartedAtValue NOTIFY activityChanged)
    Q_PROPERTY(QDateTime activityUpdatedAt READ activityUpdatedAtValue NOTIFY activityChanged)
    Q_PROPERTY(int generatedCharacters READ generatedCharacters NOTIFY generatedCharactersChanged)
    Q_PROPERTY(QString engineProgressText READ engineProgressText NOTIFY engineProgressTextChanged)
    Q_PROPERTY(bool isStopping READ isStopping NOTIFY isStoppingChanged)
    Q_PROPERTY(QString selectedDossierID READ selectedDossierIDText NOTIFY selectedDossierIDChanged)
    Q_PROPERTY(bool isSavingEvidence READ isSavingEvidence NOTIFY isSavingEvidenceChanged)
    Q_PROPERTY(bool hasUnsavedEvidenceEdits READ hasUnsavedEvidenceEdits NOTIFY evidenceEditsChanged)

public:
    enum class ReasoningEffort { low, medium, xhigh };
    // The generation policy of one request to the local model.
    struct CompletionPolicy {
        int maxTokens = 2048;
        bool thinking = false;
        std::optional<ReasoningEffort> reasoningEffort;
        bool operator==(const CompletionPolicy&) const = default;
    };
    // One passage of one collection.
    struct EvidenceEditKey {
        QUuid dossierID;
        QUuid evidenceID;
        bool operator==(const EvidenceEditKey&) const = default;
        bool operator<(const EvidenceEditKey& other) const;
    };
    // The pending user fields of one passage; `revision` is new at every staging.
    struct EvidenceEdit {
        QUuid revision;
        QString note;
        QStringList tags;
        bool isIncluded = true;
    };
    using EvidenceEdits = std::map<EvidenceEditKey, EvidenceEdit>;
    using Server = TranslationEngine::Server;

    template <typename T>
    using Completion = std::function<void(ResearchOutcome<T>)>;
    // Picks the language-model backend for one planning or job.
    using ModelResolver = std::function<void(std::stop_token, Completion<Server>)>;
    // Substitutes for the local model call, tried in this order.
    using ConfiguredCompletion = std::function<void(const QString& system, const QString& prompt, const Server&,
                                                    const CompletionPolicy&, std::stop_token, Completion<QString>)>;
    using PlainCompletion = std::function<void(const QString& system, const QString& prompt, const Server&,
                                               std::stop_token, Completion<QString>)>;

    static constexpr auto busyMessage = "Research is busy. Wait for the current task to finish.";
    static constexpr auto waitForNotesMessage = "Wait for notes to finish saving.";
    static constexpr auto stoppingKey = "Stopping; keeping saved results\u2026";

    // What the store is built over. Only the repository and the language
    // model are required; the rest have working defaults.
    struct Dependencies {
        ResearchRepository* repository = nullptr;
        std::shared_ptr<LanguageModelControl> languageModel;
        // The model setup the default resolver waits for, read at each
        // resolution; empty or none: the inventory counts as verified.
        std::function<AdaptiveSetupControl*()> adaptiveSetup;
        // The built-in model ids the setup's last verified scan found
        // installed (none when nothing was verified); empty: none.
        std::function<QSet<QString>()> modelsInstalledAtLastScan;
        // The stored id of the chosen built-in model; empty: the setting.
        std::function<QString()> builtinModelSetting;
        ModelResolver modelResolver; // empty: `defaultModelResolver`
        ConfiguredCompletion configuredCompletion;
        PlainCompletion completion;
        Clock* clock = nullptr;                  // required: waits and the save delay
        std::function<QDateTime()> now;          // empty: the current UTC time; dates
        // Reads one document file for research, on a worker thread; empty:
        // the document importer.
        std::function<ResearchImportedDocument(const QString& path, std::stop_token)> importDocument;
        std::function<QUuid()> newSourceID; // empty: a random UUID
        // Where finished and failed research tasks are reported (it checks
        // the user's consent); none: not reported. The code of a failure,
        // none when it has none; empty: failures are not reported.
        std::shared_ptr<ProductHealthControl> productHealth;
        std::function<std::optional<FeedbackErrorCode>(const std::exception_ptr&)> feedbackErrorCode;
        // The threads the store's computations run on, kept by whoever made
        // the store and drained before the store goes; none: the store's own.
        WorkPool* work = nullptr;
    };

    static constexpr auto topicMessage = "Enter a topic and select at least one readable source.";
    static constexpr auto dossierNotFoundMessage = "The saved research could not be found. Choose it again.";
    static constexpr auto sourceMissingMessage = "A research source is missing.";
    static constexpr qsizetype maximumTopicCharacters = 4000;
    static constexpr qsizetype titleCharactersFromTopic = 100;

    // A chat attachment as the assistant hands it to research.
    struct AttachmentSource {
        bool isReady = false;
        QString displayName;
        QString sha256;
        QString note;
        QString text; // the extracted text
    };

    explicit ResearchStore(Dependencies dependencies, QObject* parent = nullptr);
    ~ResearchStore() override;

    // The store of the application, made by the research area's root; none
    // before.
    static ResearchStore* shared();
    static void setShared(ResearchStore* store);

    // The store's collaborators, each over the state the store keeps.
    ResearchScanRunner& scans() { return *m_scans; }
    ResearchAnalysisRunner& analyses() { return *m_analyses; }
    ResearchModelAccess& model() { return *m_model; }
    ResearchCounting& counting() { return *m_counting; }
    ResearchSourceIntake& intake() { return *m_intake; }
    ResearchPassageCollector& passages() { return *m_passages; }
    ResearchDeletion& deletion() { return *m_deletion; }
    const ResearchDeletion& deletion() const { return *m_deletion; }
    ResearchArchiveTransfer& archive() { return *m_archive; }
    ResearchTaskReporter& reports() { return *m_reports; }
    ResearchEvidenceEditor& evidence() { return *m_evidence; }

    // Published state.
    const std::vector<ResearchSource>& sources() const { return m_sources; }
    const std::vector<ResearchDossier>& dossiers() const { return m_dossiers; }
    bool isBusy() const { return m_isBusy; }
    QString progressText() const { return m_progressText; }
    std::optional<QDateTime> activityStartedAt() const { return m_activityStartedAt; }
    std::optional<QDateTime> activityUpdatedAt() const { return m_activityUpdatedAt; }
    int generatedCharacters() const { return m_generatedCharacters; }
    QString engineProgressText() const { return m_engineProgressText; }
    bool isStopping() const { return m_isStopping; }
    std::optional<QUuid> selectedDossierID() const { return m_selectedDossierID; }
    std::optional<QString> errorMessage() const { return m_error ? std::optional(m_error->message) : std::nullopt; }
    // The cause of the failure the error line tells, when the failing part knew it.
    std::optional<FailureCause> errorCause() const { return m_error ? m_error->cause : std::nullopt; }
    bool isSavingEvidence() const;
    bool isLoaded() const { return m_loaded; }
    std::optional<QUuid> activeJobID() const { return m_activeJobID; }
    std::optional<QUuid> activeCompletionID() const { return m_activeCompletionID; }

    void setSelectedDossierID(std::optional<QUuid> id);
    // The error line: a failure's message, with its cause when the failing
    // part knew it (none for the store's own words), or none.
    void setErrorMessage(std::optional<QString> message, std::optional<FailureCause> cause = std::nullopt);

    // Loading and the job model.
    void loadIfNeeded(std::function<void()> done = {});
    std::optional<ResearchDossier> selectedDossier() const;
    // Whether a passage edit is staged or being written.
    bool hasUnsavedEvidenceEdits() const;
    // Whether an entry that starts a job or changes research may run now.
    bool canStartWork() const { return m_loaded && !m_isBusy; }
    QUuid beginJob(const QString& progressKey);
    // The task the caller started for the job begun last.
    void setJob(std::shared_ptr<ResearchJob> job);
    void finishJob(const QUuid& jobID);
    void updateProgress(const QString& text, const QUuid& jobID);
    // Stops the running job, keeping what it saved.
    void stop();
    // Ends when the running job has ended; cancelling `token` stops the job.
    void awaitActiveJob(std::stop_token token, Completion<std::monostate> done);

    // Creating a collection. `done` hears whether one was made; refusals set
    // `errorMessage` or nothing.
    void createResearch(const QString& title, const QString& topic, const std::vector<QUuid>& sourceIDs,
                        std::function<void(bool)> done);

    // The first progress lines of a scan or an analysis.
    static constexpr auto preparingKey = "Preparing research\u2026";
    static constexpr auto checkingModelKey = "Checking the local AI\u2026";

    void renameDossier(const QUuid& dossierID, const QString& title, std::function<void(bool)> done = {});
    // The selected collection's sources in its order; unloaded ones skipped.
    std::vector<ResearchSource> selectedSources() const;

    // Writes a changed collection (stamping `updatedAt`) and puts it in `dossiers`.
    void persistDossier(const ResearchDossier& dossier, Completion<std::monostate> done);

    // Background computations.
    // Runs `computation` on the store's own threads and hands its value or
    // error to `done` on the main thread while the store lives; stopping
    // `token` before it starts cancels it, and the computation gets a token
    // that follows both `token` and the store's going away or the quit.
    template <typename T>
    void runDetached(std::function<T(std::stop_token)> computation, std::stop_token token, Completion<T> done);
    // The same threads for the views made over the store (a file written for
    // an export), each passing itself as the owner of its result.
    WorkPool& work() { return m_work; }

    // Returns once every delayed step that is due (the notes save) has handed
    // its work to the main thread: for a test that has moved its clock.
    void settleTimers() { m_timers.sync(); }

    // One line for the user for any failure (`researchUserFailure` gives its
    // cause with it); any thread.
    static QString userMessage(const std::exception_ptr& error);

signals:
    void sourcesChanged();
    void dossiersChanged();
    void isBusyChanged();
    void progressTextChanged();
    void activityChanged();
    void generatedCharactersChanged();
    void engineProgressTextChanged();
    void isStoppingChanged();
    void selectedDossierIDChanged();
    void errorMessageChanged();
    void evidenceEditsChanged();
    void isSavingEvidenceChanged();

private:
    // The parts of the store work over its state and its job.
    friend class ResearchAnalysisRunner;
    friend class ResearchArchiveTransfer;
    friend class ResearchCounting;
    friend class ResearchDeletion;
    friend class ResearchEvidenceEditor;
    friend class ResearchModelAccess;
    friend class ResearchPartReviewer;
    friend class ResearchPassageCollector;
    friend class ResearchScanRunner;
    friend class ResearchSourceIntake;
    friend class ResearchTaskReporter;

    QDateTime now() const;
    double nowSeconds() const;
    QDateTime activityStartedAtValue() const { return m_activityStartedAt.value_or(QDateTime()); }
    QDateTime activityUpdatedAtValue() const { return m_activityUpdatedAt.value_or(QDateTime()); }
    QString selectedDossierIDText() const;

    void setSources(std::vector<ResearchSource> sources);
    void setDossiers(std::vector<ResearchDossier> dossiers);
    void setBusy(bool busy);
    void setProgressText(const QString& text);
    void setActivity(std::optional<QDateTime> started, std::optional<QDateTime> updated);
    void touchActivity();
    void setGeneratedCharacters(int count);
    void setEngineProgressText(const QString& text);
    void setStopping(bool stopping);

    // Runs `then` after pending notes were written and when the store may
    // change research; otherwise hands `false` to `refused` and stops.
    void openChange(std::function<void()> then, std::function<void(bool)> refused);
    // The same, then marks the store busy and clears the message first.
    void openBusyChange(std::function<void()> then, std::function<void()> done);
    // Ends an edit: its message (none on success), not busy, and `done`.
    void endChange(const ResearchDone& saved, const std::function<void(bool)>& done);


    Dependencies m_deps;
    Clock& m_clock;
    ResearchRepository& m_repository;
    SerialWorkQueue m_timers;

    std::vector<ResearchSource> m_sources;
    std::vector<ResearchDossier> m_dossiers;
    bool m_isBusy = false;
    QString m_progressText;
    std::optional<QDateTime> m_activityStartedAt;
    std::optional<QDateTime> m_activityUpdatedAt;
    int m_generatedCharacters = 0;
    QString m_engineProgressText;
    bool m_isStopping = false;
    std::optional<QUuid> m_selectedDossierID;
    std::optional<CausedFailure> m_error;
    bool m_loaded = false;
    std::shared_ptr<ResearchJob> m_job;
    std::optional<QUuid> m_activeJobID;
    std::optional<QUuid> m_activeCompletionID;
    std::unique_ptr<ResearchTaskReporter> m_reports;
    std::unique_ptr<ResearchEvidenceEditor> m_evidence;
    std::unique_ptr<ResearchModelAccess> m_model;
    std::unique_ptr<ResearchScanRunner> m_scans;
    std::unique_ptr<ResearchAnalysisRunner> m_analyses;
    std::unique_ptr<ResearchCounting> m_counting;
    std::unique_ptr<ResearchSourceIntake> m_intake;
    std::unique_ptr<ResearchPassageCollector> m_passages;
    std::unique_ptr<ResearchDeletion> m_deletion;
    std::unique_ptr<ResearchArchiveTransfer> m_archive;
    // Last: going away stops the computations and waits for those running
    // before the state they were started over goes.
    std::unique_ptr<WorkPool> m_ownWork;
    WorkPool& m_work;
};

template <typename T>
void ResearchStore::runDetached(std::function<T(std::stop_token)> computation, std::stop_token token,
                                Completion<T> done)
{
    QM_EXPECT_MAIN_THREAD();
    m_work.start(
        this,
        [computation = std::move(computation), token](std::stop_token poolStop) {
            // One token for the computation: the caller's stop or the pool's.
            std::stop_source either;
            const std::stop_callback callerStopped(token, [&either] { either.request_stop(); });
            const std::stop_callback poolStopped(poolStop, [&either] { either.request_stop(); });
            ResearchOutcome<T> outcome;
            try {
                throwIfCancelled(either.get_token());
                outcome.value.emplace(computation(either.get_token()));
            } catch (...) {
                outcome.error = std::current_exception();
            }
            return outcome;
        },
        [done = std::move(done)](ResearchOutcome<T> outcome) mutable { done(std::move(outcome)); });
}

} // namespace qm
