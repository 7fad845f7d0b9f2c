// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchStoreFixture.h"

#include "assistant/research/AssistantResearchService.h"
#include "assistant/research/LiveResearchStoreOperations.h"
#include "assistant/research/ResearchRunFailure.h"
#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "research/ResearchCoding.h"
#include "research/ResearchEngine.h"
#include "research/ResearchFailure.h"
#include "research/store/ResearchEvidenceEditor.h"
#include "research/store/ResearchPassageCollector.h"
#include "translation/engine/Server.h"

#include "support/EventLoop.h"

namespace qm::test {
namespace {

using Outcome = ResearchOutcome<AssistantResearchService::Result>;
using Kind = AssistantResearchRequest::Kind;

// The service over the real research store in a fresh folder, with two
// sources: "Field notes" (three rivers) and "Letters.pdf" (none).
class AssistantResearchStoreTest : public ResearchStoreFixture {
protected:
    // The sources go straight into the repository and no store exists yet. A test can therefore
    // save its own dossiers before `ready` builds the store and loads everything.
    void SetUp() override
    {
        notes = sourceNumbered(1, u"The river bends. A river floods. Another River."_qs);
        notes.displayName = u"notes.txt"_qs;
        notes.bibliography.title = u"Field notes"_qs;
        letters = sourceNumbered(2, u"Dear friend, the lake is calm."_qs);
        letters.displayName = u"Letters.pdf"_qs;
        // With no title the answer has to name the source by its file name. That is why the count
        // report lists "Letters.pdf" beside "Field notes".
        letters.bibliography.title.clear();
        repository->saveSource(notes);
        repository->saveSource(letters);
    }

    // Call this once per test, after the repository holds what the test needs. The store is loaded
    // first, then the operations are built over it and the service over the operations.
    void ready()
    {
        ResearchStore::Dependencies deps = dependencies();
        // The scan's model: every part names its first passage, unless the
        // test answers itself.
        deps.modelResolver = [](std::stop_token, ResearchStore::Completion<ResearchStore::Server> done) {
            done({TranslationEngine::builtInServer(u"river-model"_qs), nullptr});
        };
        deps.configuredCompletion = [this](const QString&, const QString& prompt, const ResearchStore::Server&,
                                           const ResearchStore::CompletionPolicy&, std::stop_token,
                                           ResearchStore::Completion<QString> done) {
            // Calls are numbered from 0, and the counter has already moved on when the hook runs.
            // The hook comes before the reply is made, so a stop it requests is in place before
            // the store gets that reply.
            const std::size_t call = modelCalls++;
            if (onModelCall)
                onModelCall(call);
            const QString reply =
                modelReply ? modelReply(prompt)
                           : u"{\"evidence\":[{\"first\":\"P1\",\"last\":\"P1\",\"relation\":\"direct\",\"reason\":\"rivers\"}]}"_qs;
            // The reply is posted and not delivered inside this call, so the store sees it arrive
            // later, as with a real model. The completion is moved into the posted task to keep it
            // alive until then.
            postToMainThread([done = std::move(done), reply] { done({reply, nullptr}); });
        };
        makeStore(std::move(deps));
        load();
        operations = std::make_unique<LiveResearchStoreOperations>(*store);
        service = std::make_unique<AssistantResearchService>(*operations, clock);
    }

    // Turns the asynchronous service into a plain call by pumping the event loop until the outcome
    // arrives. If none arrives in time the expectation fails and an empty outcome is returned. The
    // service must also be idle again by then, so that the next run can start.
    Outcome run(const AssistantResearchRequest& request, std::vector<AssistantAttachmentContext> attachments = {})
    {
        std::optional<Outcome> outcome;
        service->run(
            request, std::move(attachments),
            [](const AssistantResearchRequest&, std::function<void(std::exception_ptr)> done) {
                // Saving the request always succeeds here, but the answer is posted, so the run
                // has to wait for it before going on.
                postToMainThread([done = std::move(done)] { done(nullptr); });
            },
            [](const QString&, const std::optional<QUuid>&) {}, stop.get_token(),
            [&](Outcome o) { outcome = std::move(o); });
        EXPECT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
        EXPECT_FALSE(service->isExecuting());
        return outcome.value_or(Outcome{});
    }

    // The query stays the same whatever the term is, so two counts with different terms share a
    // topic. The IDs may be empty when an attachment supplies the source.
    AssistantResearchRequest count(const QString& term, std::vector<QUuid> ids) const
    {
        AssistantResearchRequest request;
        request.kind = Kind::count;
        request.query = u"Count the rivers"_qs;
        request.term = term;
        request.sourceIDs = std::move(ids);
        return request;
    }

    // Looks the dossier up in the loaded store, whereas `storedDossier` checks what was written to
    // disk. The pointer leads into the store's own list, so fetch it again after a run instead of
    // keeping it. An unknown ID gives null.
    const ResearchDossier* stored(const QUuid& id) const
    {
        for (const ResearchDossier& dossier : store->dossiers()) {
            if (dossier.id == id)
                return &dossier;
        }
        return nullptr;
    }

    ResearchSource notes;
    ResearchSource letters;
    // Members are destroyed in reverse order, so the service goes before the operations it was
    // built over. Keep these two in this order.
    std::unique_ptr<LiveResearchStoreOperations> operations;
    std::unique_ptr<AssistantResearchService> service;
    std::stop_source stop;
    std::size_t modelCalls = 0;
    std::function<void(std::size_t call)> onModelCall;
    // The model's reply to a prompt; empty: every part names its first passage.
    std::function<QString(const QString& prompt)> modelReply;
};

// The three hits are "river" in the first two sentences and "River" in the third, since case is
// ignored. A source without a hit is still listed, with 0.
TEST_F(AssistantResearchStoreTest, AnExactCountAnswersLineByLineAndIsReusedAcrossLetterCase)
{
    ready();
    const Outcome counted = run(count(u"river"_qs, {notes.id, letters.id}));
    ASSERT_EQ(failureOf(counted), QString());
    EXPECT_EQ(counted.value->text,
              u"“river” — 3 exact occurrences.\n"
              "\n"
              "Counted across the complete saved text, without AI. Case is ignored; word forms and translations are "
              "counted separately.\n"
              "\n"
              "- Field notes: 3\n"
              "- Letters.pdf: 0"_qs);
    const ResearchDossier* dossier = stored(counted.value->dossierID);
    ASSERT_NE(dossier, nullptr);
    EXPECT_EQ(dossier->counts.size(), 1u);
    EXPECT_EQ(storedDossier(dossier->id).counts.size(), 1u); // on disk too

    const int changes = dossierChanges;
    // The term differs in case and the sources come in reverse order, yet this is the same count.
    // The answer is built from the saved one, so it shows "river" and not the "RIVER" just asked
    // for.
    const Outcome again = run(count(u"RIVER"_qs, {letters.id, notes.id}));
    ASSERT_EQ(failureOf(again), QString());
    EXPECT_EQ(again.value->dossierID, counted.value->dossierID);
    EXPECT_TRUE(again.value->text.startsWith(u"“river” — 3 exact occurrences."_qs)); // the stored form
    EXPECT_EQ(dossierChanges, changes); // nothing counted or written
    EXPECT_EQ(stored(counted.value->dossierID)->counts.size(), 1u);
}

TEST_F(AssistantResearchStoreTest, ASavedAnalysisOfUnchangedPassagesIsReturnedWithoutAJob)
{
    ResearchDossier dossier = researchDossier({notes});
    dossier.topic = u"Rivers"_qs;
    dossier.status = ResearchRunStatus::completed;
    ResearchEvidence passage;
    passage.id = QUuid::createUuid();
    passage.sourceID = notes.id;
    passage.quote = u"river"_qs;
    // Offsets count UTF-16 units from 0 and the end is exclusive. In "The river bends." the word
    // starts at 4 and ends before 9, and 9 - 4 is the length of the quote.
    passage.startUTF16Offset = 4;
    passage.endUTF16Offset = 9;
    passage.reason = u"a river"_qs;
    dossier.evidence = {passage};
    ResearchAnalysis analysis;
    analysis.id = QUuid::createUuid();
    analysis.question = u"Where does it flood?"_qs;
    analysis.text = u"In the second sentence [E:"_qs + passage.id.toString(QUuid::WithoutBraces).toUpper() + u"]."_qs;
    analysis.work.emplace();
    analysis.work->status = ResearchRunStatus::completed;
    // The analysis keeps its own copy of the passages and source details it was based on. The
    // saved answer may be returned only while these still equal the dossier's present ones, so the
    // test fills both sides from the same values.
    analysis.work->evidence = {passage};
    analysis.work->sourceContexts = {{notes.id, notes.displayName, notes.bibliography}};
    dossier.analyses = {analysis};
    repository->saveDossier(dossier);
    ready();

    AssistantResearchRequest request;
    request.kind = Kind::analyze;
    // The spaces and the line break around the question must not make it a new one: it still finds
    // the saved analysis. No sources are named, so they come from the dossier.
    request.query = u"  Where does it flood?\n"_qs;
    request.dossierID = dossier.id;
    const Outcome outcome = run(request);
    ASSERT_EQ(failureOf(outcome), QString());
    EXPECT_EQ(outcome.value->text, analysis.text);
    EXPECT_EQ(dossierChanges, 0);
    // The stored text comes back word for word, with no dossier change and no job left active.
    EXPECT_FALSE(store->activeJobID());
}

// No passage is added to the dossier, but the plan asks for an explanation after the count. The
// run must not fail for that: it reports the counts, adds a sentence about the missing passages
// and keeps the statistics.
TEST_F(AssistantResearchStoreTest, AnExplanationWithoutIncludedPassagesKeepsTheCounts)
{
    ResearchDossier dossier = researchDossier({notes, letters});
    dossier.topic = u"How often and why?"_qs;
    dossier.status = ResearchRunStatus::completed;
    repository->saveDossier(dossier);
    ready();

    ResearchRequestPlan plan;
    plan.operation = ResearchRequestPlan::Operation::count;
    plan.terms = {u"river"_qs};
    plan.analyzeAfterCount = true;
    AssistantResearchRequest request;
    request.kind = Kind::count;
    request.query = dossier.topic;
    request.sourceIDs = {notes.id, letters.id};
    request.dossierID = dossier.id;
    // The request brings its plan along, so the run can go straight to counting. One term in the
    // plan gives the one statistics entry checked below.
    request.plan = plan;
    const Outcome outcome = run(request);
    ASSERT_EQ(failureOf(outcome), QString());
    EXPECT_TRUE(outcome.value->text.endsWith(
        u"\n\nThe counts are saved. No supporting passages were found for the requested explanation."_qs))
        << outcome.value->text.toStdString();
    EXPECT_TRUE(stored(dossier.id)->statistics.has_value());
    EXPECT_EQ(stored(dossier.id)->statistics->size(), 1u);
}

TEST_F(AssistantResearchStoreTest, AMessageLeftByEarlierWorkDoesNotFailAnAttachmentImport)
{
    ready();
    // The message stands for an older, unrelated failure. A run that took any message in the store
    // for its own would fail here although its import works.
    store->setErrorMessage(u"Notes could not be saved. Your edits are kept here; try again before closing."_qs);
    AssistantAttachmentContext attached;
    attached.attachment.displayName = u"memo.txt"_qs;
    attached.attachment.sha256 = QString(64, u'a');
    // Only whole words count: "rivers" is a different form, so the text gives 2 and not 3.
    attached.extractedText = u"One river, two rivers, a river again."_qs;
    AssistantResearchRequest request = count(u"river"_qs, {});
    request.attachmentIDs = {attached.attachment.id};
    const Outcome first = run(request, {attached});
    ASSERT_EQ(failureOf(first), QString());
    EXPECT_TRUE(first.value->text.startsWith(u"“river” — 2 exact occurrences."_qs));

    // The import now finds its source and adds nothing; the old line stays harmless.
    store->setErrorMessage(u"A research source is missing."_qs);
    const std::size_t sources = store->sources().size();
    const Outcome second = run(request, {attached});
    ASSERT_EQ(failureOf(second), QString());
    // The same attachment leads to the source imported by the first run, so the number of sources
    // stays the same.
    EXPECT_EQ(store->sources().size(), sources);

    // An import that itself fails still fails the run.
    AssistantAttachmentContext blank = attached;
    // A new ID makes this a different attachment. Its text is only white space, so the import has
    // nothing to store and its own message must reach the caller.
    blank.attachment.id = QUuid::createUuid();
    blank.extractedText = u" \n"_qs;
    request.attachmentIDs = {blank.attachment.id};
    EXPECT_EQ(failureOf(run(request, {blank})), u"No readable research text was found."_qs);
}

TEST_F(AssistantResearchStoreTest, AStoppedCollectionStopsTheScanAndKeepsWhatItReviewed)
{
    ready();
    // The chat stops while the model reviews the second part.
    onModelCall = [this](std::size_t call) {
        // Calls count from 0, so 1 is the second part. The first part's reply has been handled by
        // then, and the stop comes before the second one's reply.
        if (call == 1)
            stop.request_stop();
    };
    AssistantResearchRequest request;
    request.kind = Kind::collect;
    request.query = u"Rivers in the notes and letters"_qs;
    request.sourceIDs = {notes.id, letters.id};
    const Outcome stopped = run(request);
    // The caller sees a cancellation, but the dossier on disk is paused with the one reviewed part
    // and its passage. That saved state is what the next run builds on.
    EXPECT_TRUE(isCancellation(stopped.error));
    ASSERT_EQ(store->dossiers().size(), 1u);
    const ResearchDossier paused = storedDossier(store->dossiers().front().id);
    EXPECT_EQ(paused.status, ResearchRunStatus::paused);
    EXPECT_EQ(paused.processedChunkIDs.size(), 1);
    EXPECT_EQ(paused.evidence.size(), 1u);
    EXPECT_FALSE(store->isBusy());

    // Asked again, the collection reads on from the second part only.
    stop = std::stop_source();
    // A stop source cannot be reset once a stop was requested. `run` takes its token anew each
    // time, so a fresh source is enough to let the next run go through.
    onModelCall = nullptr;
    const std::size_t before = modelCalls;
    const Outcome finished = run(request);
    ASSERT_EQ(failureOf(finished), QString());
    EXPECT_EQ(finished.value->dossierID, paused.id);
    // One more model call is enough because the first part is already marked as processed. The
    // paused dossier is picked up by its topic and sources, without being named in the request.
    EXPECT_EQ(modelCalls - before, 1u);
    EXPECT_TRUE(finished.value->text.startsWith(
        u"Research complete: 2 of 2 text parts reviewed; 2 passages saved.\n\nAll passages, source locations, "
        "context, and notes are saved in this collection."_qs))
        << finished.value->text.toStdString();
}

TEST_F(AssistantResearchStoreTest, AnAnalysisIsAskedOnceAndAskedAgainAfterItsPassagesChange)
{
    ResearchDossier dossier = researchDossier({notes});
    dossier.topic = u"Rivers"_qs;
    dossier.status = ResearchRunStatus::completed;
    // The source's only part is marked as read, which matches the total of 1 and the completed
    // status, so nothing is left to scan.
    dossier.processedChunkIDs = {ResearchEngine::chunks(notes).front().id};
    dossier.totalChunks = 1;
    dossier.evidence = {ResearchPassageCollector::manualPassage(notes, 4, 9, u"the first river"_qs)};
    repository->saveDossier(dossier);
    // The analysis model cites the passage every prompt names.
    modelReply = [&](const QString& prompt) {
        const QString id = researchcoding::uuidText(dossier.evidence.front().id);
        return prompt.contains(id) ? u"{\"claims\":[{\"text\":\"It bends.\",\"evidenceIDs\":[\""_qs + id + u"\"]}]}"_qs
                                   : u"{\"claims\":[]}"_qs;
    };
    ready();

    AssistantResearchRequest request;
    request.kind = Kind::analyze;
    request.query = u"What does the river do?"_qs;
    request.dossierID = dossier.id;
    const Outcome first = run(request);
    ASSERT_EQ(failureOf(first), QString());
    EXPECT_TRUE(first.value->text.contains(u"It bends."_qs)) << first.value->text.toStdString();
    const std::size_t asked = modelCalls;
    // One analysis may take several model calls, so the test does not fix their number. It
    // compares the counter before and after each later run.
    EXPECT_GT(asked, 0u);

    const Outcome again = run(request);
    ASSERT_EQ(failureOf(again), QString());
    EXPECT_EQ(again.value->text, first.value->text);
    EXPECT_EQ(modelCalls, asked); // the saved analysis, no job
    EXPECT_EQ(stored(dossier.id)->analyses.size(), 1u);

    // A changed note is saved by the run's first step and makes the passages differ.
    store->evidence().stageEvidenceEdit(dossier.id, dossier.evidence.front().id, u"a changed note"_qs, {}, true);
    const Outcome changed = run(request);
    ASSERT_EQ(failureOf(changed), QString());
    EXPECT_GT(modelCalls, asked);
    // The new analysis is added beside the older one, which stays in the dossier.
    EXPECT_EQ(stored(dossier.id)->analyses.size(), 2u);
}

} // namespace
} // namespace qm::test
