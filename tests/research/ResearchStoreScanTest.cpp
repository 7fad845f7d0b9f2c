// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchHeronStoreFixture.h"

#include "base/Json.h"
#include "core/roles/ProductHealthControl.h"
#include "models/LanguageModelPacks.h"
#include "research/ResearchEngine.h"
#include "research/ResearchEngineFailure.h"
#include "research/ResearchFailure.h"
#include "research/ResearchPassageSelector.h"
#include "research/store/ResearchEvidenceEditor.h"
#include "research/store/ResearchModelAccess.h"
#include "research/store/ResearchPartReviewer.h"
#include "research/store/ResearchPassageCollector.h"
#include "research/store/ResearchScanRunner.h"

#include "support/EventLoop.h"

namespace qm::test {
namespace {

using Policy = ResearchStore::CompletionPolicy;
using Method = ResearchPartReviewer::ReviewMethod;
using Case = ResearchEngine::Failure::Case;

// Scans a collection of three one-part sources with a scripted model, checking which requests go
// out, under which policy, and what the record holds afterwards. A test adjusts the dossier, calls
// open(), scripts `replies` or `answer`, and calls scan(), which returns when the job has ended.
// Requests and progress lines pile up until a test clears them. The last two tests bypass the scan
// and drive the reviewer on a single part, where the rules for repairs and halves are easiest to
// see.
const Policy plain = ResearchPartReviewer::firstReviewPolicy;
// Used for the repair of a rejected reply and for parts that an earlier run passed over; first
// reviews and the halves of a part use the plain policy.
const Policy thorough = ResearchPartReviewer::thoroughReviewPolicy;

// P1 is counted within the part being asked about, so the same reply is valid for each source. In
// the heron sources it covers the whole text.
const QString selectFirst = u"{\"evidence\":[{\"first\":\"P1\",\"last\":\"P1\",\"relation\":\"direct\",\"reason\":\"herons\"}]}"_qs;
// A well-formed empty list is an answer, not a failure, although some paths then look at the text
// again in halves.
const QString selectNothing = u"{\"evidence\":[]}"_qs;
const QString notJson = u"Here are the passages you asked for."_qs;
// Parses as JSON but names a passage that these short texts do not have, so it is rejected as
// invalid evidence.
const QString unknownPassage = u"{\"evidence\":[{\"first\":\"P9\",\"last\":\"P9\",\"relation\":\"direct\",\"reason\":\"herons\"}]}"_qs;
const QString quoteHerons = u"{\"evidence\":[{\"quote\":\"Herons nest\",\"relation\":\"direct\",\"reason\":\"herons\"}]}"_qs;
// Well formed, but the words do not occur in the text under review, so the quotation cannot be
// found.
const QString quoteDucks = u"{\"evidence\":[{\"quote\":\"Ducks dive\",\"relation\":\"direct\",\"reason\":\"ducks\"}]}"_qs;

using Request = ResearchScriptedModel::Request;

// The collection about herons, scanned.
class ResearchStoreScanTest : public ResearchHeronStoreFixture {
protected:
    // Starts the scan and waits for its job to end.
    void scan(bool forceCollection = true)
    {
        // With forceCollection false, a topic that an exact count can answer is counted and the
        // model is not asked.
        run([&] { store->scans().start(forceCollection); });
    }

    // front() is enough because each source is short enough to form one part. The id is computed
    // afresh and must equal the one the scan stores.
    QString chunkIDOf(std::size_t part) const { return ResearchEngine::chunks(sources[part]).front().id; }

    // Which source's part a prompt asks about: 1, 2, 3, or 0 for none.
    int partOf(const QString& prompt) const
    {
        // Matches on the complete source text, so a prompt holding just half of a part gives 0.
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (prompt.contains(sources[i].text))
                return int(i) + 1;
        }
        return 0;
    }

    QStringList readingLines() const { return progress.filter(u"Reading part"_qs); }

    // These are references into `scripted`, not copies: assigning to them changes what the model
    // does next.
    QString& backendModel = scripted.backendModel;
    std::deque<QString>& replies = scripted.replies;
    ResearchScriptedModel::Answer& answer = scripted.answer;
    std::vector<Request>& requests = scripted.requests;
};

TEST_F(ResearchStoreScanTest, ThreePartsAreWrittenOneByOneAndEndCompleted)
{
    open();
    std::vector<qsizetype> savedBeforeRequest;
    // Runs while a request is open, so the record read here shows what was saved before that part
    // was answered.
    answer = [&](std::size_t, const Request&) {
        const ResearchDossier stored = storedDossier(dossier.id);
        EXPECT_EQ(stored.status, ResearchRunStatus::running);
        savedBeforeRequest.push_back(stored.processedChunkIDs.size());
        return ResearchOutcome<QString>{selectFirst, nullptr};
    };
    scan();

    // No part saved at the first request, one at the second, two at the third: each part is on
    // disk before the next is asked about.
    EXPECT_EQ(savedBeforeRequest, (std::vector<qsizetype>{0, 1, 2}));
    const ResearchDossier stored = storedDossier(dossier.id);
    EXPECT_EQ(stored.status, ResearchRunStatus::completed);
    // Ids are appended as parts are saved, which here matches the order of the sources.
    EXPECT_EQ(stored.processedChunkIDs, (QStringList{chunkIDOf(0), chunkIDOf(1), chunkIDOf(2)}));
    EXPECT_EQ(stored.totalChunks, 3);
    ASSERT_EQ(stored.evidence.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(stored.evidence[i].sourceID, sources[i].id);
        EXPECT_EQ(stored.evidence[i].quote, sources[i].text);
    }
    EXPECT_EQ(stored.lastError, std::nullopt);
    EXPECT_EQ(stored.modelLabel, u"marsh-model"_qs);
    EXPECT_EQ(stored.modelRevision, std::nullopt); // a model without a pin
    EXPECT_EQ(store->errorMessage(), std::nullopt);
    // The store's copy and the record must agree in full, dates included.
    EXPECT_EQ(store->dossiers().front(), stored);

    ASSERT_EQ(requests.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].system, QString::fromUtf8(ResearchPartReviewer::reviewSystemPrompt));
        EXPECT_EQ(requests[i].policy, plain);
        EXPECT_EQ(partOf(requests[i].prompt), int(i) + 1);
    }
    EXPECT_EQ(readingLines(), (QStringList{u"Reading part 1 of 3…"_qs, u"Reading part 2 of 3…"_qs, u"Reading part 3 of 3…"_qs}));
    EXPECT_TRUE(progress.contains(u"Preparing research…"_qs));
    EXPECT_TRUE(progress.contains(u"Saving verified findings…"_qs));
    // The report to product health may arrive after the job has ended, hence the wait.
    ASSERT_TRUE(QM_PUMP_UNTIL(health->succeeded.size() == 1));
    EXPECT_TRUE(health->failures.isEmpty());
}

TEST_F(ResearchStoreScanTest, AStopDuringPartTwoPausesAndTheResumeReadsOnFromThere)
{
    open();
    answer = [&](std::size_t call, const Request&) {
        // Calls count from zero, so call 1 is the request for part 2.
        if (call == 1)
            store->stop(); // while the model works on part 2
        return ResearchOutcome<QString>{selectFirst, nullptr};
    };
    scan();
    ResearchDossier stored = storedDossier(dossier.id);
    EXPECT_EQ(stored.status, ResearchRunStatus::paused);
    EXPECT_EQ(stored.lastError, std::nullopt);
    // The reply for part 2 still arrives but is discarded. Its id must stay out of this list, or
    // the resume would skip the part and lose its passages.
    EXPECT_EQ(stored.processedChunkIDs, QStringList{chunkIDOf(0)});
    EXPECT_EQ(stored.evidence.size(), 1u); // part 2's reply came after the stop
    EXPECT_EQ(store->errorMessage(), std::nullopt);
    EXPECT_FALSE(store->isStopping());
    // Lets a late failure report arrive before the check that there is none; a stop by the user is
    // not a failure.
    drainMainThread();
    EXPECT_TRUE(health->failures.isEmpty());

    // Cleared so that the indexes and reading lines below belong to the resume alone.
    requests.clear();
    progress.clear();
    answer = [](std::size_t, const Request&) { return ResearchOutcome<QString>{selectFirst, nullptr}; };
    scan();
    stored = storedDossier(dossier.id);
    EXPECT_EQ(stored.status, ResearchRunStatus::completed);
    EXPECT_EQ(stored.processedChunkIDs, (QStringList{chunkIDOf(0), chunkIDOf(1), chunkIDOf(2)}));
    EXPECT_EQ(stored.evidence.size(), 3u);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(partOf(requests[0].prompt), 2);
    // Part 1 was saved, not failed: the rest is a first review.
    EXPECT_EQ(requests[0].policy, plain);
    EXPECT_EQ(readingLines().value(0), u"Reading part 2 of 3…"_qs);
}

TEST_F(ResearchStoreScanTest, PartsBeforeTheFurthestSavedOneGetTheThoroughReview)
{
    // An earlier run saved part 2 and could not verify part 1.
    dossier.processedChunkIDs = {chunkIDOf(1)};
    // Must equal the backend's model: with a part already saved, another label would make the scan
    // refuse.
    dossier.modelLabel = backendModel;
    dossier.status = ResearchRunStatus::failed;
    open();
    // Two replies for three parts, since the saved part is not asked about again.
    replies = {selectFirst, selectFirst};
    scan();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(partOf(requests[0].prompt), 1);
    EXPECT_EQ(requests[0].policy, thorough);
    EXPECT_EQ(partOf(requests[1].prompt), 3);
    EXPECT_EQ(requests[1].policy, plain);
    EXPECT_TRUE(progress.contains(u"Thinking through a difficult passage…"_qs));
    const ResearchDossier stored = storedDossier(dossier.id);
    EXPECT_EQ(stored.status, ResearchRunStatus::completed);
    // The list keeps the order of saving, not of the text: part 2 from before, then 1, then 3.
    EXPECT_EQ(stored.processedChunkIDs, (QStringList{chunkIDOf(1), chunkIDOf(0), chunkIDOf(2)}));
}

TEST_F(ResearchStoreScanTest, PartsThatStayUnverifiedEndTheScanFailedWithTheirNumber)
{
    open();
    std::vector<ResearchDossier> seenAtPartStart;
    answer = [&](std::size_t, const Request& request) {
        // Picks the first request for each part: repairs are left out by policy and by their
        // wording, and halves because partOf finds no complete source in them.
        if (request.policy == plain && partOf(request.prompt) != 0 && !request.prompt.contains(u"REPAIR"_qs))
            seenAtPartStart.push_back(storedDossier(dossier.id));
        // No reply is ever valid, so repairs and smaller pieces fail as well and each of the three
        // parts stays unverified.
        return ResearchOutcome<QString>{notJson, nullptr};
    };
    scan();
    const QString summary = u"Some text parts could not be verified (3). Saved passages are kept. Retry to review "
                            "only the remaining parts."_qs;
    const ResearchDossier stored = storedDossier(dossier.id);
    EXPECT_EQ(stored.status, ResearchRunStatus::failed);
    EXPECT_EQ(stored.lastError, summary);
    EXPECT_EQ(store->errorMessage(), summary);
    // A failed part is not entered as processed, which is what lets a retry find it.
    EXPECT_TRUE(stored.processedChunkIDs.isEmpty());
    EXPECT_TRUE(progress.contains(u"This part needs another review. Continuing with the remaining text…"_qs));
    // Between parts the collection is still running, with the last part's failure.
    ASSERT_FALSE(seenAtPartStart.empty());
    // The last entry was taken as part 3 began, so it carries the failure of part 2; the first one
    // precedes any failure.
    const ResearchDossier& between = seenAtPartStart.back();
    EXPECT_EQ(between.status, ResearchRunStatus::running);
    EXPECT_EQ(between.lastError,
              ResearchStore::userMessage(std::make_exception_ptr(ResearchEngine::Failure(Case::invalidResponse))));
    ASSERT_TRUE(QM_PUMP_UNTIL(health->failures.size() == 1));
    EXPECT_EQ(health->failures[0], std::pair(FeedbackContext::research, FeedbackErrorCode::engineFailed));
    EXPECT_TRUE(health->succeeded.isEmpty());
}

TEST_F(ResearchStoreScanTest, AnotherModelOrVersionKeepsTheSavedPassagesAndSaysWhy)
{
    const QString pinned = u"gemma4-e2b-4bit"_qs;
    // The revision a built-in model is currently pinned to. The row with "the same pin" stores
    // this value, and the row with a moved pin stores a different one.
    const QString pin = LanguageModelPacks::forModel(pinned)->revision;
    // savedModel and savedRevision describe what the collection was reviewed with, backend what
    // the scan would run with now.
    struct Row {
        const char* name;
        QString savedModel;
        std::optional<QString> savedRevision;
        QString backend;
        const char* message; // none: the scan goes on
    };
    const std::vector<Row> rows{
        {"another model", u"marsh-model"_qs, std::nullopt, u"other-model"_qs, ResearchScanRunner::modelChangedMessage},
        {"a revision stored, the model has no pin", u"marsh-model"_qs, u"abc"_qs, u"marsh-model"_qs,
         ResearchScanRunner::modelVersionChangedMessage},
        {"a built-in model whose pin moved", pinned, u"0123456789abcdef0123456789abcdef01234567"_qs, pinned,
         ResearchScanRunner::modelVersionChangedMessage},
        {"the same pin", pinned, pin, pinned, nullptr},
        {"no revision stored", u"marsh-model"_qs, std::nullopt, u"marsh-model"_qs, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The previous row's store goes first, so that open() starts from the collection as this
        // row sets it up.
        store.reset();
        requests.clear();
        model->builtinModels = {pinned};
        // One saved part is what ties the collection to its model; without any, every model is
        // accepted, as the next test shows.
        dossier.processedChunkIDs = {chunkIDOf(0)};
        dossier.modelLabel = row.savedModel;
        dossier.modelRevision = row.savedRevision;
        dossier.status = ResearchRunStatus::paused;
        // A passage already in the collection, there to show that a refusal leaves it alone.
        dossier.evidence = {ResearchPassageCollector::manualPassage(sources[0], 0, 6, {})};
        backendModel = row.backend;
        open();
        // For parts 2 and 3. Rows that refuse use neither reply, and the next row's assignment
        // replaces the leftovers.
        replies = {selectFirst, selectFirst};
        scan();
        const ResearchDossier stored = storedDossier(dossier.id);
        if (row.message) {
            EXPECT_TRUE(requests.empty());
            EXPECT_EQ(stored.status, ResearchRunStatus::failed);
            EXPECT_EQ(stored.lastError, QString::fromUtf8(row.message));
            EXPECT_EQ(store->errorMessage(), QString::fromUtf8(row.message));
            EXPECT_EQ(stored.evidence, dossier.evidence);
            EXPECT_EQ(stored.processedChunkIDs, dossier.processedChunkIDs);
            // A refusal must not record the new model, or the next attempt would pass the check
            // and mix findings of two models.
            EXPECT_EQ(stored.modelLabel, row.savedModel);
        } else {
            EXPECT_EQ(requests.size(), 2u);
            EXPECT_EQ(stored.status, ResearchRunStatus::completed);
            // A scan that goes on records the current pin: the revision for the pinned model, none
            // for a model without a pin.
            EXPECT_EQ(stored.modelRevision, store->model().pinnedModelRevision(row.backend));
        }
    }
}

TEST_F(ResearchStoreScanTest, ANewCollectionTakesAnyModelAndRecordsIt)
{
    const QString pinned = u"gemma4-e2b-4bit"_qs;
    model->builtinModels = {pinned};
    // With a part saved, this label or the revision below would stop the scan. Here both are
    // simply overwritten.
    dossier.modelLabel = u"an older model"_qs; // nothing was reviewed with it
    dossier.modelRevision = u"abc"_qs;
    backendModel = pinned;
    open();
    replies = {selectFirst, selectFirst, selectFirst};
    scan();
    const ResearchDossier stored = storedDossier(dossier.id);
    EXPECT_EQ(stored.status, ResearchRunStatus::completed);
    EXPECT_EQ(stored.modelLabel, pinned);
    EXPECT_EQ(stored.modelRevision, LanguageModelPacks::forModel(pinned)->revision);
}

TEST_F(ResearchStoreScanTest, CollectionsTheSourcesNoLongerFitAreRefused)
{
    struct Row {
        const char* name;
        // Spoils one property of an otherwise scannable collection, so each row tests its
        // condition alone.
        std::function<void(ResearchDossier&)> change;
    };
    const std::vector<Row> rows{
        {"an unknown extraction version", [](ResearchDossier& d) { d.extractionVersion = 3; }},
        {"another chunking version", [](ResearchDossier& d) { d.chunkingVersion = 2; }},
        {"a saved part the sources no longer make", [](ResearchDossier& d) { d.processedChunkIDs = {u"gone"_qs}; }},
        {"a source no longer in the library", [](ResearchDossier& d) { d.sourceIDs.push_back(QUuid::createUuid()); }},
    };
    const ResearchDossier original = dossier;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store.reset();
        // Back to the unspoiled collection; otherwise the changes would add up and a later row
        // could fail for an earlier row's reason.
        dossier = original;
        row.change(dossier);
        open();
        scan();
        const ResearchDossier stored = storedDossier(dossier.id);
        EXPECT_TRUE(requests.empty());
        EXPECT_EQ(stored.status, ResearchRunStatus::failed);
        EXPECT_EQ(stored.lastError, QString::fromUtf8(ResearchScanRunner::processingVersionMessage));
        EXPECT_EQ(store->errorMessage(), QString::fromUtf8(ResearchScanRunner::processingVersionMessage));
        // The saved list survives even where it names a part that no longer exists: the scan
        // refuses instead of tidying up.
        EXPECT_EQ(stored.processedChunkIDs, dossier.processedChunkIDs);
    }
}

TEST_F(ResearchStoreScanTest, DeletedPassagesStayDeletedAndAHeldRangeIsNotAddedAgain)
{
    const ResearchChunk part1 = ResearchEngine::chunks(sources[0]).front();
    const ResearchChunk part2 = ResearchEngine::chunks(sources[1]).front();
    // Parsing the same selection yields the same id each time, so this is the id the scan will
    // arrive at for part 1. Remembering deleted passages by id depends on that.
    const QUuid deleted = ResearchPassageSelector::parseSelection(selectFirst, part1, sources[0]).front().id;
    ResearchEvidence held = ResearchPassageSelector::parseSelection(selectFirst, part2, sources[1]).front();
    held.id = QUuid::createUuid(); // the same range under another id
    held.note = u"my note"_qs;
    dossier.deletedEvidenceIDs = std::vector<QUuid>{deleted};
    dossier.evidence = {held};
    open();
    replies = {selectFirst, selectFirst, selectFirst};
    scan();
    const ResearchDossier stored = storedDossier(dossier.id);
    EXPECT_EQ(stored.status, ResearchRunStatus::completed);
    // Three replies, two passages: part 1's is suppressed by its deleted id, part 2's by its
    // range, and part 3's is added.
    ASSERT_EQ(stored.evidence.size(), 2u);
    // Id and note must be those of the held passage; the newly found one must not replace it.
    EXPECT_EQ(stored.evidence[0], held);
    EXPECT_EQ(stored.evidence[1].sourceID, sources[2].id);
    EXPECT_EQ(stored.deletedEvidenceIDs, std::vector<QUuid>{deleted});
}

TEST_F(ResearchStoreScanTest, StartingRoutesCountTopicsAndWaitsForNotes)
{
    dossier.topic = u"How many times does the word herons appear?"_qs;
    open();
    scan(false); // the exact count answers it
    ResearchDossier stored = storedDossier(dossier.id);
    EXPECT_TRUE(requests.empty());
    ASSERT_EQ(stored.counts.size(), 1u);
    EXPECT_EQ(stored.status, ResearchRunStatus::ready);

    // The same question with the force flag goes to the model, although its count is already
    // there.
    replies = {selectFirst, selectFirst, selectFirst};
    scan(true); // asked for passages all the same
    stored = storedDossier(dossier.id);
    EXPECT_EQ(requests.size(), 3u);
    EXPECT_EQ(stored.status, ResearchRunStatus::completed);

    store->evidence().stageEvidenceEdit(dossier.id, stored.evidence[0].id, u"note"_qs, {}, true);
    // Taken after staging, so that an unchanged number shows the refused start wrote nothing.
    const int writes = dossierChanges;
    // Called directly and not through scan(), which waits for a job to end: with a note pending,
    // no job begins.
    store->scans().start(true);
    EXPECT_FALSE(store->isBusy());
    EXPECT_EQ(store->errorMessage(), u"Wait for notes to finish saving."_qs);
    EXPECT_EQ(dossierChanges, writes);
}

// The review of one part, driven directly: each row scripts the model's
// replies and names the policies of the requests they answer and the outcome.
TEST_F(ResearchStoreScanTest, APartIsRepairedOnceAndReviewedInExcerptsWhereItYieldsNothing)
{
    // `requests` lists the expected policies in order, so it also fixes how many requests a row
    // may make. maySplit is false for a piece that must not be halved further; passages counts
    // those of all pieces together.
    struct Row {
        const char* name;
        QString text;
        Method method;
        Policy policy;
        bool maySplit;
        std::vector<QString> replies;
        std::vector<Policy> requests;
        int passages;                            // when it succeeds
        std::optional<ResearchEngine::Failure> failure; // or its failure
    };
    const QString text = u"Herons nest in the reeds. The water is cold there. Herons fly home at dusk."_qs;
    // Take "a failed repair is looked at in halves": the first reply is no JSON, so a thorough
    // repair follows; that names P9 and is rejected too. Each half then gets a plain review, the
    // first yielding one passage and the second none: four requests, one passage. In "a half
    // failing its own repair" the first half uses up the last two replies and the second is not
    // asked about. Quotations are never halved in these rows.
    const std::vector<Row> rows{
        {"nothing selected is an answer", text, Method::passageSelection, plain, true, {selectNothing}, {plain}, 0, {}},
        {"nothing selected under thinking is looked at in halves", text, Method::passageSelection, thorough, true,
         {selectNothing, selectFirst, selectFirst}, {thorough, plain, plain}, 2, {}},
        {"a piece is not split again", text, Method::passageSelection, thorough, false, {selectNothing}, {thorough}, 0, {}},
        {"a rejected reply gets one repair", text, Method::passageSelection, plain, true, {notJson, selectFirst},
         {plain, thorough}, 1, {}},
        {"a failed repair is looked at in halves", text, Method::passageSelection, plain, true,
         {notJson, unknownPassage, selectFirst, selectNothing}, {plain, thorough, plain, plain}, 1, {}},
        {"an empty repair is looked at in halves", text, Method::passageSelection, plain, true,
         {unknownPassage, selectNothing, selectNothing, selectFirst}, {plain, thorough, plain, plain}, 1, {}},
        {"a half failing its own repair fails the part", text, Method::passageSelection, plain, true,
         {notJson, notJson, notJson, notJson}, {plain, thorough, plain, thorough}, 0,
         ResearchEngine::Failure(Case::invalidResponse)},
        {"an empty repair of a piece gives the first failure", text, Method::passageSelection, plain, false,
         {unknownPassage, selectNothing}, {plain, thorough}, 0, ResearchEngine::Failure(Case::invalidEvidence, 0)},
        {"a one-character part is looked at once more whole", u"H"_qs, Method::passageSelection, thorough, true,
         {selectNothing, selectFirst}, {thorough, plain}, 1, {}},
        {"quotations: a failed repair fails with its own failure", text, Method::quotationExtraction, plain, true,
         {notJson, quoteDucks}, {plain, thorough}, 0, ResearchEngine::Failure(Case::quoteNotFound, 0)},
        {"quotations: nothing found under thinking is an answer", text, Method::quotationExtraction, thorough, true,
         {selectNothing}, {thorough}, 0, {}},
        {"quotations: a repaired reply is kept", text, Method::quotationExtraction, plain, true,
         {quoteDucks, quoteHerons}, {plain, thorough}, 1, {}},
    };
    open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ResearchSource source = sourceNumbered(9, row.text);
        const ResearchChunk part = ResearchEngine::chunks(source).front();
        requests.clear();
        replies.assign(row.replies.begin(), row.replies.end());
        std::optional<ResearchOutcome<std::vector<ResearchEvidence>>> outcome;
        // maySplit and the policy come straight from the row, which puts the reviewer in states a
        // scan reaches only after earlier failures.
        store->scans().reviewer().reviewPart(part, source, u"herons"_qs, row.method, TranslationEngine::builtInServer(backendModel),
                          QUuid::createUuid(), row.policy, row.maySplit, {},
                          [&](ResearchOutcome<std::vector<ResearchEvidence>> reviewed) { outcome = std::move(reviewed); });
        ASSERT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
        EXPECT_EQ(scripted.policies(), row.requests);
        // Leftover replies would mean that the reviewer gave up earlier than the row describes.
        EXPECT_TRUE(replies.empty());
        if (row.failure) {
            ASSERT_FALSE(outcome->succeeded());
            // Exception pointers cannot be compared by content, so the messages shown to the user
            // stand in for the failures.
            EXPECT_EQ(ResearchStore::userMessage(outcome->error),
                      ResearchStore::userMessage(std::make_exception_ptr(*row.failure)));
            continue;
        }
        ASSERT_TRUE(outcome->succeeded()) << ResearchStore::userMessage(outcome->error).toStdString();
        ASSERT_EQ(outcome->value->size(), std::size_t(row.passages));
        // Offsets count from the start of the source, also for passages found in a half. A half's
        // own offsets, left unshifted, would cut out the wrong text here.
        for (const ResearchEvidence& passage : *outcome->value)
            EXPECT_EQ(passage.quote, source.text.mid(passage.startUTF16Offset, passage.endUTF16Offset - passage.startUTF16Offset));
    }
}

TEST_F(ResearchStoreScanTest, TheRepairTurnShowsTheRejectedReplyAndWhatWasWrong)
{
    open();
    const ResearchSource source = sourceNumbered(9, u"Herons nest in the reeds."_qs);
    const ResearchChunk part = ResearchEngine::chunks(source).front();
    // Longer than the repair prompt will quote: of these 30,000 characters the first 24,000 are
    // passed on.
    const QString rejected = QString(30000, u'x');
    replies = {rejected, selectFirst};
    std::optional<ResearchOutcome<std::vector<ResearchEvidence>>> outcome;
    store->scans().reviewer().reviewPart(part, source, u"herons"_qs, Method::passageSelection, TranslationEngine::builtInServer(backendModel),
                      QUuid::createUuid(), plain, true, {},
                      [&](ResearchOutcome<std::vector<ResearchEvidence>> reviewed) { outcome = std::move(reviewed); });
    ASSERT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].system, requests[0].system);
    const QString block = QString::fromUtf8(ResearchPartReviewer::repairBlock);
    // The repair repeats the whole first prompt, adds the fixed block and ends with a JSON object,
    // so the model again has the text it must select from.
    ASSERT_TRUE(requests[1].prompt.startsWith(requests[0].prompt + block));
    // Everything after the block must parse as one object; stray text behind it would leave the
    // result empty.
    const QJsonObject data = json::parseObject(requests[1].prompt.mid(requests[0].prompt.size() + block.size()).toUtf8());
    // QJsonObject returns its keys sorted, so this check says nothing about their order in the
    // prompt; the last one looks at the raw text for that.
    EXPECT_EQ(data.keys(), (QStringList{u"rejected_response"_qs, u"validation_issue"_qs}));
    EXPECT_EQ(data.value("rejected_response").toString(), QString(24000, u'x'));
    EXPECT_EQ(data.value("validation_issue").toString(), ResearchPassageSelector::validationIssue(rejected, part));
    EXPECT_TRUE(requests[1].prompt.endsWith(u"\"}"_qs));
    EXPECT_TRUE(requests[1].prompt.indexOf(u"\"rejected_response\""_qs) < requests[1].prompt.indexOf(u"\"validation_issue\""_qs));
}

} // namespace
} // namespace qm::test
