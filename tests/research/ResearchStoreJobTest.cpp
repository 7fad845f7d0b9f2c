// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchFailureText.h"
#include "research/ResearchStoreFixture.h"
#include "research/store/ResearchCounting.h"
#include "research/store/ResearchEvidenceEditor.h"
#include "research/store/ResearchModelAccess.h"
#include "research/store/ResearchScanRunner.h"
#include "research/store/ResearchUserFailure.h"

#include "research/ResearchCoding.h"
#include "research/ResearchEngineFailure.h"
#include "research/ResearchFailure.h"
#include "research/repository/ResearchStorageError.h"
#include "research/store/ResearchJob.h"
#include "platform/UserDefaults.h"

#include "llm/MLXError.h"
#include "services/media/UserMessageError.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"
#include "support/WiringFault.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <thread>

namespace qm::test {
namespace {

using ResearchStoreJobTest = ResearchStoreFixture;

// A store made without a clock names it, rather than timing its waits and
// save delays on the system clock.
TEST_F(ResearchStoreJobTest, AStoreMadeWithoutItsClockIsAWiringFault)
{
    // Every other dependency stays as the fixture supplies it, so the fault text can only come
    // from the missing clock.
    ResearchStore::Dependencies deps = dependencies();
    deps.clock = nullptr;
    EXPECT_EQ(wiringFaultOf([&] { makeStore(std::move(deps)); }), "ResearchStore was made without its clock");
    // The fault leaves the fixture without a store, not with a half-made one.
    EXPECT_EQ(store, nullptr);
}

TEST_F(ResearchStoreJobTest, TwoLoadsReadTheDiskOnceAndSelectTheFirstCollection)
{
    // The two records differ only in id and in updatedAt, which is 5 later for the second. The
    // older one is selected by hand before the load, so ending on the newer one shows that the
    // load makes its own choice.
    ResearchDossier older = savedDossier(0);
    ResearchDossier newer = older;
    newer.id = QUuid::createUuid();
    newer.updatedAt += 5;
    repository->saveDossier(newer);
    makeStore(dependencies());
    store->setSelectedDossierID(older.id);

    int finished = 0;
    store->loadIfNeeded([&] { ++finished; });
    store->loadIfNeeded([&] { ++finished; }); // busy loading: returns at once
    // The second call has run its callback before returning, while the first still waits for the
    // disk. Pumping the event loop then brings the count from 1 to 2.
    EXPECT_EQ(finished, 1);
    ASSERT_TRUE(QM_PUMP_UNTIL(finished == 2));
    EXPECT_EQ(store->dossiers().size(), 2u);
    EXPECT_EQ(store->selectedDossierID(), newer.id);
    EXPECT_EQ(store->selectedDossier()->id, newer.id);
    EXPECT_EQ(store->property("selectedDossierID").toString(), researchcoding::uuidText(newer.id));
    EXPECT_FALSE(store->isBusy());

    // Loaded: a later call reads nothing, even when the disk changed.
    repository->deleteDossier(newer.id);
    store->loadIfNeeded([&] { ++finished; });
    drainMainThread();
    // One of the two records is gone from the disk by now, so a list that still holds both can
    // only come from memory.
    EXPECT_EQ(store->dossiers().size(), 2u);
}

TEST_F(ResearchStoreJobTest, AFailedLoadNamesTheFileAndTheNextCallTriesAgain)
{
    // A file where the records' folder belongs (a damaged record is only set aside).
    writeBytes(at("dossiers"), "{");
    makeStore(dependencies());
    bool done = false;
    store->loadIfNeeded([&] { done = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(done));
    // A failed load must not count as loaded, or the retry below would return without reading
    // anything.
    EXPECT_FALSE(store->isLoaded());
    EXPECT_FALSE(store->isBusy());
    EXPECT_TRUE(store->errorMessage().value_or(QString()).contains(u"dossiers"_qs));

    // With the blocking file gone the retry succeeds, but there are no records, so the selection
    // is empty.
    QFile::remove(at("dossiers"));
    load();
    EXPECT_EQ(store->selectedDossierID(), std::nullopt);
}

TEST_F(ResearchStoreJobTest, ADeletionSetAsideAtLoadIsReportedOnce)
{
    // The folder has the place and the uuid name of a pending deletion, but its plan cannot be
    // parsed. The load still completes and the problem shows up as the store's error message.
    const QString stuck = at(".source-deletions/" + researchcoding::uuidText(QUuid::createUuid()));
    writeBytes(stuck + "/plan.json", "not a plan");
    load();
    EXPECT_EQ(store->errorMessage(), QString::fromLatin1(ResearchRepository::deletionSetAsideMessage));
}

TEST_F(ResearchStoreJobTest, OnlyTheActiveJobReportsAndFinishes)
{
    load();
    // The id returned here is the key for later calls: updateProgress and finishJob act only when
    // given the id of the active job.
    const QUuid first = store->beginJob(u"Reading sources…"_qs);
    EXPECT_TRUE(store->isBusy());
    EXPECT_EQ(store->progressText(), u"Reading sources…"_qs);
    EXPECT_EQ(store->activityStartedAt(), store->activityUpdatedAt());

    // An id that was never handed out ends nothing.
    store->finishJob(QUuid::createUuid());
    EXPECT_TRUE(store->isBusy());
    // Beginning a job while another is active makes the new one active at once. From here on the
    // first id is stale, so its progress line and its end are both ignored.
    const QUuid second = store->beginJob(u"Counting…"_qs);
    store->updateProgress(u"Late line"_qs, first);
    EXPECT_EQ(store->progressText(), u"Counting…"_qs);
    store->finishJob(first); // a late end of the older job
    EXPECT_TRUE(store->isBusy());
    EXPECT_EQ(store->activeJobID(), second);

    store->updateProgress(u"Half way"_qs, second);
    EXPECT_EQ(store->progressText(), u"Half way"_qs);
    // Ending with the active id clears the whole activity state together: busy flag, progress
    // line, start time and job id.
    store->finishJob(second);
    EXPECT_FALSE(store->isBusy());
    EXPECT_TRUE(store->progressText().isEmpty());
    EXPECT_EQ(store->activityStartedAt(), std::nullopt);
    EXPECT_EQ(store->activeJobID(), std::nullopt);
}

TEST_F(ResearchStoreJobTest, AStopKeepsItsLineUntilTheJobEnds)
{
    load();
    const QUuid id = store->beginJob(u"Scanning…"_qs);
    auto job = std::make_shared<ResearchJob>();
    // The job handle is given to the store apart from beginJob. It is what lets stop() reach the
    // running work through its token.
    store->setJob(job);
    store->stop();
    EXPECT_TRUE(job->token().stop_requested());
    EXPECT_TRUE(store->isStopping());
    EXPECT_EQ(store->progressText(), QString::fromUtf8(ResearchStore::stoppingKey));
    // The id is the active one, so the update is dropped because of the stop and not because it is
    // stale.
    store->updateProgress(u"Next part"_qs, id);
    EXPECT_EQ(store->progressText(), QString::fromUtf8(ResearchStore::stoppingKey));
    // A stop is only a request. The store stays busy until finishJob, since the work may still be
    // winding down.
    EXPECT_TRUE(store->isBusy());
    store->finishJob(id);
    EXPECT_FALSE(store->isStopping());
}

TEST_F(ResearchStoreJobTest, WaitingForTheJobEndsWithItAndACancelledWaitStopsIt)
{
    load();
    std::optional<ResearchDone> idle;
    store->awaitActiveJob({}, [&](ResearchDone outcome) { idle = outcome; });
    // With no job active the answer comes before awaitActiveJob returns, so nothing is pumped
    // here.
    ASSERT_TRUE(idle && idle->succeeded());

    const QUuid id = store->beginJob(u"Scanning…"_qs);
    auto job = std::make_shared<ResearchJob>();
    store->setJob(job);
    std::stop_source waiter;
    std::optional<ResearchDone> waited;
    store->awaitActiveJob(waiter.get_token(), [&](ResearchDone outcome) { waited = outcome; });
    waiter.request_stop();
    // Cancelling the wait goes further than giving up on it: the request is passed on to the job
    // being waited for.
    ASSERT_TRUE(QM_PUMP_UNTIL(store->isStopping()));
    EXPECT_TRUE(job->token().stop_requested());
    // The waiter is not answered when it cancels, only once the job has really ended. A caller can
    // therefore rely on the job being over when its callback runs.
    EXPECT_FALSE(waited);
    store->finishJob(id);
    job->end();
    ASSERT_TRUE(waited);
    // The waiter learns of its own cancellation, even though the job has ended by then.
    EXPECT_TRUE(isCancellation(waited->error));
}

TEST_F(ResearchStoreJobTest, AFlushWithNothingPendingSucceedsEvenWhileBusy)
{
    const ResearchDossier dossier = savedDossier();
    load();
    // The job is begun so that a flush which refused to run while busy would show up as false or
    // as an error message.
    store->beginJob(u"Scanning…"_qs);
    std::optional<bool> saved;
    store->evidence().flushEvidenceEdits([&](bool ok) { saved = ok; });
    EXPECT_EQ(saved, true);
    EXPECT_EQ(store->errorMessage(), std::nullopt);
}

TEST_F(ResearchStoreJobTest, BackgroundWorkRunsOffTheMainThreadAndCarriesItsFailure)
{
    makeStore(dependencies());
    std::optional<ResearchOutcome<bool>> ran;
    // The work returns whether it is off the main thread, so the outcome's value is itself the
    // check.
    store->runDetached<bool>([](std::stop_token) { return !isMainThread(); }, {},
                             [&](ResearchOutcome<bool> outcome) { ran = outcome; });
    std::optional<ResearchOutcome<int>> failing;
    // An exception thrown by the work does not escape its thread. It comes back in the outcome's
    // error, and rethrowing it below gives the original words.
    store->runDetached<int>([](std::stop_token) -> int { throw ResearchFailure(u"broken"_qs); }, {},
                            [&](ResearchOutcome<int> outcome) { failing = outcome; });
    std::stop_source cancelled;
    // The token is stopped before the work is handed over, so the work must be skipped and the
    // outcome must be a cancellation.
    cancelled.request_stop();
    bool computed = false;
    std::optional<ResearchOutcome<int>> skipped;
    store->runDetached<int>([&](std::stop_token) { computed = true; return 1; }, cancelled.get_token(),
                            [&](ResearchOutcome<int> outcome) { skipped = outcome; });
    // The three computations may finish in any order, so the loop waits for all of them before
    // looking at one.
    ASSERT_TRUE(QM_PUMP_UNTIL(ran && failing && skipped));
    EXPECT_EQ(ran->value, true);
    EXPECT_EQ(failureText([&] { std::rethrow_exception(failing->error); }), u"broken"_qs);
    EXPECT_TRUE(isCancellation(skipped->error));
    EXPECT_FALSE(computed);

    EXPECT_EQ(ResearchScanRunner::totalChunkCount({}), 0);
    const std::vector<ResearchSource> two{sourceNumbered(1), sourceNumbered(2)};
    // Each of these sources counts as one chunk, so two of them give 2.
    EXPECT_EQ(ResearchScanRunner::totalChunkCount(two), 2);
}

// A computation that runs until it is told to stop: its caller's token tells
// it, and so does the store going away, which waits for it to end and then
// delivers nothing.
TEST_F(ResearchStoreJobTest, ARunningComputationStopsWithItsCallerOrWithTheStore)
{
    makeStore(dependencies());
    // Builds work that raises the flag and then spins until its token is stopped. The flag is held
    // by reference and must outlive the work; it is atomic because a worker writes it while the
    // main thread reads it.
    const auto untilStopped = [](std::atomic<bool>& started) {
        return [&started](std::stop_token stop) {
            started = true;
            while (!stop.stop_requested())
                std::this_thread::yield();
            return true;
        };
    };
    std::atomic<bool> callerStarted{false};
    std::stop_source caller;
    std::optional<ResearchOutcome<bool>> stoppedByCaller;
    store->runDetached<bool>(untilStopped(callerStarted), caller.get_token(),
                             [&](ResearchOutcome<bool> outcome) { stoppedByCaller = outcome; });
    // The stop must come after the work has begun. A token stopped earlier would have the work
    // skipped, which is a different case.
    ASSERT_TRUE(QM_PUMP_UNTIL(callerStarted.load()));
    caller.request_stop();
    ASSERT_TRUE(QM_PUMP_UNTIL(stoppedByCaller.has_value()));
    // Work that notices the stop and returns normally still delivers its value, not a
    // cancellation.
    EXPECT_EQ(stoppedByCaller->value, true);

    std::atomic<bool> storeStarted{false};
    bool delivered = false;
    // This token can never be stopped, so only the end of the store can release the loop.
    store->runDetached<bool>(untilStopped(storeStarted), {}, [&](ResearchOutcome<bool>) { delivered = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(storeStarted.load()));
    store.reset();
    // Runs whatever was already queued for the main thread, so that a wrongly posted delivery
    // would be seen.
    drainMainThread();
    EXPECT_FALSE(delivered);
}

TEST_F(ResearchStoreJobTest, FindInSourcesPagesWithBoundedContextOffTheMainThread)
{
    makeStore(dependencies());
    // The first match starts at 301, after 300 letters and a space; the second starts at 608. Both
    // have more than 300 characters before them, which gives the context limit something to cut.
    const ResearchSource source = sourceNumbered(1, QString(300, u'x') + u" river "_qs + QString(300, u'y') + u" river"_qs);
    std::optional<ResearchOutcome<ResearchTextSearch::Page>> page;
    const std::vector<ResearchSource> sources{source};
    // The sources are copied into the work, because it runs on another thread.
    store->runDetached<ResearchTextSearch::Page>(
        [sources](std::stop_token stop) { return ResearchCounting::searchSources(u"river"_qs, sources, false, 0, 50, stop); },
        {}, [&](ResearchOutcome<ResearchTextSearch::Page> outcome) { page = std::move(outcome); });
    ASSERT_TRUE(QM_PUMP_UNTIL(page.has_value()));
    ASSERT_TRUE(page->succeeded()) << ResearchStore::userMessage(page->error).toStdString();
    // The total counts the matches in all the text; with a page of 50 both also fit on the first
    // page.
    EXPECT_EQ(page->value->totalCount, 2);
    ASSERT_EQ(page->value->matches.size(), 2u);
    for (const auto& match : page->value->matches) {
        EXPECT_LE(match.contextBefore.size(), ResearchCounting::searchContextLength);
        EXPECT_LE(match.contextAfter.size(), ResearchCounting::searchContextLength);
    }
    // The last two arguments were 0 and 50 above. A negative first one or a zero second one is
    // refused with an error, not answered with an empty page.
    EXPECT_THROW(ResearchCounting::searchSources(u"river"_qs, sources, false, -1, 50), ResearchTextSearch::SearchError);
    EXPECT_THROW(ResearchCounting::searchSources(u"river"_qs, sources, false, 0, 0), ResearchTextSearch::SearchError);
}

class InterfaceLanguage {
public:
    // The language holds for the lifetime of the object. The destructor removes the setting and
    // does not put back an earlier value.
    explicit InterfaceLanguage(const QString& code) { UserDefaults::standard().setValue("ui.language", code); }
    ~InterfaceLanguage() { UserDefaults::standard().remove("ui.language"); }
};

TEST_F(ResearchStoreJobTest, UserMessagesNumberFromOneInEveryLanguage)
{
    // The failure counts quotations from 0 and the message from 1, so index 0 must read as
    // "Quotation 1".
    const auto quote = std::make_exception_ptr(ResearchEngine::Failure(ResearchEngine::Failure::Case::quoteNotFound, 0));
    EXPECT_EQ(ResearchStore::userMessage(quote),
              u"Quotation 1 could not be verified exactly in the source. This section remains unprocessed."_qs);
    for (const QString& language : {u"ru"_qs, u"es"_qs}) {
        InterfaceLanguage scope(language);
        const QString text = ResearchStore::userMessage(quote);
        EXPECT_TRUE(text.contains(u'1')) << text.toStdString();
        // A leftover placeholder would mean that the number was never put into the translated
        // text.
        EXPECT_FALSE(text.contains(u"%d"_qs));
        EXPECT_FALSE(text.startsWith(u"Quotation"_qs)) << language.toStdString();
        const QString failure = ResearchStore::userMessage(
            std::make_exception_ptr(ResearchFailure(QString::fromLatin1(ResearchModelAccess::installModelMessage))));
        // A plain failure's English words are translated too, so the message must differ from the
        // constant.
        EXPECT_NE(failure, QString::fromLatin1(ResearchModelAccess::installModelMessage));
    }
    const auto storage = std::make_exception_ptr(
        ResearchStorageError(ResearchStorageError::Code::corruptFile, u"sources/x.json"_qs, u"detail"_qs));
    // The path is shown but the detail is not. The language scopes have ended, so the text is
    // English again.
    EXPECT_EQ(ResearchStore::userMessage(storage), u"The research file “sources/x.json” could not be read."_qs);
    EXPECT_EQ(ResearchStore::userMessage(std::make_exception_ptr(CancellationError())), u"cancelled"_qs);
}

// A failure the store reports keeps its cause with its line: the one an
// engine's or a part's error carries, whatever its words; the one the words of
// an error from outside research name, read as they come in; none for
// research's own failures, whatever their words say.
TEST_F(ResearchStoreJobTest, AReportedFailureKeepsTheCauseItsErrorCarries)
{
    // These words name no cause, so a cause found with them must have come from the value the
    // error carries.
    const QString otherWords = u"Die Anfrage ist fehlgeschlagen."_qs;
    for (const FailureCauseCase& cause : failureCauseCases()) {
        SCOPED_TRACE(cause.name);
        // The first three errors carry the cause as a value beside unrelated words. The last has
        // no such value, so its cause must be read from its text.
        const std::exception_ptr carried[] = {
            std::make_exception_ptr(UserMessageError(otherWords, cause.cause)),
            std::make_exception_ptr(MLXError(otherWords, cause.cause)),
            std::make_exception_ptr(ResearchFailure(otherWords, cause.cause)),
            std::make_exception_ptr(std::runtime_error(cause.written(false).toStdString())),
        };
        for (const std::exception_ptr& error : carried) {
            const CausedFailure failure = researchUserFailure(error);
            EXPECT_EQ(failure.message, ResearchStore::userMessage(error));
            EXPECT_EQ(failure.cause, cause.cause);
        }
        // The same text as in the runtime_error above, but inside a ResearchFailure without a
        // cause value: here the words are not searched.
        const auto own = std::make_exception_ptr(ResearchFailure(cause.written(false)));
        EXPECT_EQ(researchUserFailure(own).cause, std::nullopt);
    }
    const auto quote = std::make_exception_ptr(ResearchEngine::Failure(ResearchEngine::Failure::Case::quoteNotFound, 0));
    EXPECT_EQ(researchUserFailure(quote).cause, std::nullopt);

    // The error line keeps the cause until words of the store's own replace it.
    makeStore(dependencies());
    // This sets the message and the cause together, while setErrorMessage sets words alone and so
    // must drop the old cause.
    setResearchFailure(*store, std::make_exception_ptr(MLXError(otherWords, FailureCause::noModel)));
    EXPECT_EQ(store->errorMessage(), otherWords);
    EXPECT_EQ(store->errorCause(), FailureCause::noModel);
    store->setErrorMessage(u"Wait for notes to finish saving."_qs);
    EXPECT_EQ(store->errorCause(), std::nullopt);
}

} // namespace
} // namespace qm::test
