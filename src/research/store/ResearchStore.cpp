// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/store/ResearchStore.h"

#include "base/RequiredCollaborator.h"
#include "core/Localization.h"
#include "core/roles/LanguageModelControl.h"
#include "research/ResearchCoding.h"
#include "research/ResearchEngine.h"
#include "research/ResearchEngineFailure.h"
#include "research/ResearchFailure.h"
#include "research/ResearchMorphology.h"
#include "research/repository/ResearchRepository.h"
#include "research/repository/ResearchStorageError.h"
#include "research/store/ResearchAnalysisRunner.h"
#include "research/store/ResearchArchiveTransfer.h"
#include "research/store/ResearchCounting.h"
#include "research/store/ResearchDeletion.h"
#include "research/store/ResearchEvidenceEditor.h"
#include "research/store/ResearchJob.h"
#include "research/store/ResearchModelAccess.h"
#include "research/store/ResearchPassageCollector.h"
#include "research/store/ResearchScanRunner.h"
#include "research/store/ResearchSourceIntake.h"
#include "research/store/ResearchTaskReporter.h"
#include "research/store/ResearchUserFailure.h"

#include <QThread>

#include <algorithm>

namespace qm {

namespace {

// Holds the shared research state, such as sources, dossiers, selection, progress and the last
// error, and tracks the one active job. The parts built in the constructor work on this state
// through the setters, which emit a signal after each assignment. loadIfNeeded fills the lists
// from the repository. A job runs from beginJob, which issues its id, through setJob, which
// supplies the object to cancel, to finishJob. Progress and finish calls carry the id, so late
// calls from a replaced job have no effect. Methods that check the thread expect the main thread.
ResearchStore* sharedStore = nullptr;

// Checks the repository before a reference is bound to it, so a store built without one fails with
// an exception instead of dereferencing null.
ResearchRepository& repositoryOf(const ResearchStore::Dependencies& dependencies)
{
    if (!dependencies.repository)
        throw std::invalid_argument("the research store needs a repository");
    return *dependencies.repository;
}

// Counting and planning run beside a search or a model check, as many at
// once as the processor runs threads.
std::unique_ptr<WorkPool> ownPool(const ResearchStore::Dependencies& dependencies)
{
    // A supplied pool leaves this null. Otherwise the pool has at least two threads: max(2, 1)
    // gives 2 on a single-thread processor, and the same floor covers idealThreadCount when it
    // cannot tell.
    return dependencies.work ? nullptr : std::make_unique<WorkPool>(std::max(2, QThread::idealThreadCount()));
}

} // namespace

// Orders by dossier first and by evidence within the same dossier. Two keys count as equal only
// when both ids match, so the same evidence id in two dossiers gives two separate keys.
bool ResearchStore::EvidenceEditKey::operator<(const EvidenceEditKey& other) const
{
    if (dossierID != other.dossierID)
        return dossierID < other.dossierID;
    return evidenceID < other.evidenceID;
}

// The dependencies are moved into m_deps, and the later initializers read them from there, not
// from the emptied parameter. The parts receive this store by reference. m_work refers to the
// supplied pool if there is one and otherwise to the pool owned by m_ownWork. A missing clock,
// repository or language model is reported here, before the store can be used.
ResearchStore::ResearchStore(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)),
      m_clock(requiredCollaborator(m_deps.clock, "ResearchStore", "clock")), m_repository(repositoryOf(m_deps)),
      m_timers(m_clock),
      m_reports(std::make_unique<ResearchTaskReporter>(*this)), m_evidence(std::make_unique<ResearchEvidenceEditor>(*this)),
      m_model(std::make_unique<ResearchModelAccess>(*this)),
      m_scans(std::make_unique<ResearchScanRunner>(*this)), m_analyses(std::make_unique<ResearchAnalysisRunner>(*this)),
      m_counting(std::make_unique<ResearchCounting>(*this)), m_intake(std::make_unique<ResearchSourceIntake>(*this)),
      m_passages(std::make_unique<ResearchPassageCollector>(*this)), m_deletion(std::make_unique<ResearchDeletion>(*this)),
      m_archive(std::make_unique<ResearchArchiveTransfer>(*this)),
      m_ownWork(ownPool(m_deps)),
      m_work(m_deps.work ? *m_deps.work : *m_ownWork)
{
    if (!m_deps.languageModel)
        throw std::invalid_argument("the research store needs the language-model role");
}

ResearchStore::~ResearchStore()
{
    // The shared pointer is cleared only if it still points here; a store that was installed later
    // stays shared when an older one is destroyed.
    if (sharedStore == this)
        sharedStore = nullptr;
}

ResearchStore* ResearchStore::shared()
{
    return sharedStore;
}

void ResearchStore::setShared(ResearchStore* store)
{
    sharedStore = store;
}

QDateTime ResearchStore::now() const
{
    return m_deps.now ? m_deps.now() : QDateTime::currentDateTimeUtc();
}

double ResearchStore::nowSeconds() const
{
    // Seconds since 2001-01-01 00:00:00 UTC, the records' date form.
    return json::secondsSinceReferenceDate(now());
}

// Published fields notify on every assignment.

void ResearchStore::setSources(std::vector<ResearchSource> sources)
{
    m_sources = std::move(sources);
    emit sourcesChanged();
}

void ResearchStore::setDossiers(std::vector<ResearchDossier> dossiers)
{
    m_dossiers = std::move(dossiers);
    emit dossiersChanged();
}

void ResearchStore::setBusy(bool busy)
{
    m_isBusy = busy;
    emit isBusyChanged();
}

void ResearchStore::setProgressText(const QString& text)
{
    m_progressText = text;
    emit progressTextChanged();
}

void ResearchStore::setActivity(std::optional<QDateTime> started, std::optional<QDateTime> updated)
{
    m_activityStartedAt = std::move(started);
    m_activityUpdatedAt = std::move(updated);
    emit activityChanged();
}

// Moves only the time of the last activity. The start time stays, so the length of the job can
// still be told from it.
void ResearchStore::touchActivity()
{
    m_activityUpdatedAt = now();
    emit activityChanged();
}

void ResearchStore::setGeneratedCharacters(int count)
{
    m_generatedCharacters = count;
    emit generatedCharactersChanged();
}

void ResearchStore::setEngineProgressText(const QString& text)
{
    m_engineProgressText = text;
    emit engineProgressTextChanged();
}

void ResearchStore::setStopping(bool stopping)
{
    m_isStopping = stopping;
    emit isStoppingChanged();
}

void ResearchStore::setSelectedDossierID(std::optional<QUuid> id)
{
    QM_EXPECT_MAIN_THREAD();
    m_selectedDossierID = std::move(id);
    emit selectedDossierIDChanged();
}

void ResearchStore::setErrorMessage(std::optional<QString> message, std::optional<FailureCause> cause)
{
    QM_EXPECT_MAIN_THREAD();
    // The cause lives together with its message. Without a message the whole error is cleared, and
    // a cause passed along with it is dropped.
    m_error = message ? std::optional(CausedFailure{*message, cause}) : std::nullopt;
    emit errorMessageChanged();
}

bool ResearchStore::isSavingEvidence() const
{
    return m_evidence->isSaving();
}

bool ResearchStore::hasUnsavedEvidenceEdits() const
{
    return m_evidence->hasUnsavedEdits();
}

// Loading

void ResearchStore::loadIfNeeded(std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_loaded || m_isBusy) {
        if (done)
            done();
        return;
    }
    setBusy(true);
    struct Loaded {
        ResearchRepository::Contents contents;
        bool setAsideDeletion = false;
    };
    QPointer<ResearchStore> self(this);
    m_repository.perform(
        [](ResearchRepository& repository) {
            // The contents are loaded first and the set-aside notice is taken after that, so the
            // notice can include what the load itself found.
            Loaded loaded{repository.loadAll(), false};
            loaded.setAsideDeletion = repository.takeSetAsideDeletion();
            return loaded;
        },
        [self, done = std::move(done)](ResearchOutcome<Loaded> outcome) {
            if (self) {
                if (outcome.succeeded()) {
                    self->setSources(std::move(outcome.value->contents.sources));
                    self->setDossiers(std::move(outcome.value->contents.dossiers));
                    // The selection reads m_dossiers, so the list must be set first. The first
                    // dossier is selected, or none when the list is empty.
                    self->setSelectedDossierID(self->m_dossiers.empty() ? std::nullopt
                                                                         : std::optional(self->m_dossiers.front().id));
                    self->m_loaded = true;
                    // The load still counts as successful here; the message only tells the user
                    // about the deletion that was set aside.
                    if (outcome.value->setAsideDeletion)
                        self->setErrorMessage(localizedFromDefaults(
                            QString::fromLatin1(ResearchRepository::deletionSetAsideMessage)));
                } else {
                    setResearchFailure(*self, outcome.error);
                }
                self->setBusy(false);
            }
            if (done)
                done();
        });
}

QString ResearchStore::selectedDossierIDText() const
{
    return m_selectedDossierID ? researchcoding::uuidText(*m_selectedDossierID) : QString();
}

// Returns a copy of the dossier, so changes to it do not reach the store's list. The selection and
// the list are set separately: an id that matches no listed dossier gives no result, the same as
// no selection.
std::optional<ResearchDossier> ResearchStore::selectedDossier() const
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_selectedDossierID)
        return std::nullopt;
    for (const ResearchDossier& dossier : m_dossiers) {
        if (dossier.id == *m_selectedDossierID)
            return dossier;
    }
    return std::nullopt;
}

// Jobs

QUuid ResearchStore::beginJob(const QString& progressKey)
{
    QM_EXPECT_MAIN_THREAD();
    const QUuid id = QUuid::createUuid();
    m_activeJobID = id;
    m_activeCompletionID.reset();
    setBusy(true);
    setStopping(false);
    setErrorMessage(std::nullopt);
    setGeneratedCharacters(0);
    setEngineProgressText(QString());
    // One clock reading serves both times, so a new job starts with its last activity equal to its
    // start.
    const QDateTime started = now();
    setActivity(started, started);
    setProgressText(localizedFromDefaults(progressKey));
    return id;
}

void ResearchStore::setJob(std::shared_ptr<ResearchJob> job)
{
    QM_EXPECT_MAIN_THREAD();
    m_job = std::move(job);
}

void ResearchStore::finishJob(const QUuid& jobID)
{
    QM_EXPECT_MAIN_THREAD();
    // An empty optional differs from every id, so a second finish of the same job returns here as
    // well.
    if (m_activeJobID != jobID)
        return; // a finished or replaced job changes nothing
    m_activeJobID.reset();
    m_activeCompletionID.reset();
    setBusy(false);
    setStopping(false);
    m_job.reset();
    setProgressText(QString());
    setEngineProgressText(QString());
    setActivity(std::nullopt, std::nullopt);
}

void ResearchStore::updateProgress(const QString& text, const QUuid& jobID)
{
    QM_EXPECT_MAIN_THREAD();
    // Once a stop was requested, reports from the job are ignored, so the stopping text is not
    // overwritten by a step that was still under way.
    if (m_activeJobID != jobID || m_isStopping)
        return;
    setProgressText(localizedFromDefaults(text));
    setEngineProgressText(QString());
    touchActivity();
}

// Asks the job to end but does not end it: the busy flag and the job id remain until finishJob. A
// second call while stopping returns at once.
void ResearchStore::stop()
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_job || m_isStopping)
        return;
    // The flag is raised before the cancel, so progress reported during the cancellation is
    // already ignored.
    setStopping(true);
    setProgressText(localizedFromDefaults(stoppingKey));
    setEngineProgressText(QString());
    touchActivity();
    m_job->cancel();
}

// Calls done when the job that is active now has ended, or at once when there is none. The job and
// its id are captured here, so a job started later does not affect this wait.
void ResearchStore::awaitActiveJob(std::stop_token token, Completion<std::monostate> done)
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_job || !m_activeJobID) {
        done({std::monostate{}, nullptr});
        return;
    }
    const std::shared_ptr<ResearchJob> job = m_job;
    const QUuid jobID = *m_activeJobID;
    QPointer<ResearchStore> self(this);
    // The waiter's cancellation stops the job, if it is still the active one.
    auto onCancel = std::make_shared<std::stop_callback<std::function<void()>>>(
        token, std::function<void()>([self, job, jobID] {
            // A stop callback runs on the thread that requests the stop, or right here if the
            // token is already stopped. The work is therefore posted to the main thread, where the
            // store's state may be touched. Comparing the ids keeps a late cancellation from
            // stopping a newer job.
            postToMainThread([self, job, jobID] {
                job->cancel();
                if (self && self->m_activeJobID == jobID)
                    self->stop();
            });
        }));
    // The closure holds onCancel to keep the callback registered while the job runs; released at
    // the end of this method, it would be unregistered at once.
    job->whenEnded([onCancel, token, done = std::move(done)]() mutable {
        // The token decides the result: a waiter that asked to stop gets a cancellation even if
        // the job completed normally.
        if (token.stop_requested())
            done({std::nullopt, std::make_exception_ptr(CancellationError())});
        else
            done({std::monostate{}, nullptr});
    });
}

// Messages

QString ResearchStore::userMessage(const std::exception_ptr& error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const ResearchEngine::Failure& failure) {
        using Case = ResearchEngine::Failure::Case;
        // The template is localized before the number goes in, because the lookup needs the text
        // with its %d. Positions count from zero and are shown from one: position 0 reads as
        // "Finding 1".
        const auto numbered = [&](const char* key) {
            return localizedFromDefaults(key).replace(u"%d"_qs, QString::number(failure.position() + 1));
        };
        switch (failure.failureCase()) {
        case Case::invalidEvidence:
            return numbered("Finding %d has an invalid quotation or explanation. This section remains unprocessed.");
        case Case::quoteNotFound:
            return numbered("Quotation %d could not be verified exactly in the source. This section remains unprocessed.");
        case Case::ambiguousQuote:
            return numbered("Quotation %d occurs more than once; the model must identify its occurrence. This section "
                            "remains unprocessed.");
        default:
            return localizedFromDefaults(failure.message());
        }
    } catch (const ResearchFailure& failure) {
        return localizedFromDefaults(failure.localizedDescription());
    } catch (const ResearchStorageError& failure) {
        // The description of a storage error is passed on as it is, without the lookup used in the
        // other branches.
        return failure.localizedDescription();
    } catch (const ResearchMorphology::Failure& failure) {
        return localizedFromDefaults(failure.message());
    } catch (const std::exception& failure) {
        return localizedFromDefaults(failure.what());
    } catch (...) {
        return localizedFromDefaults(QStringLiteral("An unknown error occurred."));
    }
}

} // namespace qm
