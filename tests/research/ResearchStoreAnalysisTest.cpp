// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchHeronStoreFixture.h"

#include "core/roles/ProductHealthControl.h"
#include "research/ResearchAnalysisEngine.h"
#include "research/AnalysisError.h"
#include "research/ResearchCoding.h"
#include "research/ResearchEngine.h"
#include "research/store/ResearchAnalysisRunner.h"
#include "research/store/ResearchEvidenceEditor.h"
#include "research/store/ResearchPassageCollector.h"

#include "support/EventLoop.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qm::test {
namespace {

using Request = ResearchScriptedModel::Request;
using AnalysisError = ResearchAnalysisEngine::AnalysisError;

// A claims reply with one claim citing `ids`, or no claim for no ids.
QString claims(const QString& text, const QStringList& ids)
{
    // A reply without claims is still a valid one: the batch counts as done and leaves an empty
    // string in the list of parts, not an error.
    if (ids.isEmpty())
        return u"{\"claims\":[]}"_qs;
    const QJsonObject claim{{"text", text}, {"evidenceIDs", QJsonArray::fromStringList(ids)}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"claims", QJsonArray{claim}}}).toJson(QJsonDocument::Compact));
}

// A text of about `length` characters.
QString words(qsizetype length)
{
    // "herons " has 7 characters, so the length is rounded down to whole words and the last space
    // is trimmed: 7,000 gives 1,000 words and 6,999 characters, 30 gives 4 words and 27. Lengths
    // below 7 still give one word.
    return u"herons "_qs.repeated(std::max<qsizetype>(1, length / 7)).trimmed();
}

// Tells drafts from consolidations by the opening words of the prompt. If that wording changes,
// the scripted model answers drafts as consolidations, and the checks on draft text fail.
bool isDraftPrompt(const QString& prompt)
{
    return prompt.startsWith(u"Produce a draft interpretation"_qs);
}

// The collection about herons with one saved passage ("Herons") per source
// it is given, whose note sets its size: notes of 7,000 characters put each
// passage in a batch of its own. The model cites every passage a prompt
// names, with a claim of `draftLength` characters in drafts and
// `summaryLength` in consolidations.
class ResearchStoreAnalysisTest : public ResearchHeronStoreFixture {
protected:
    // Leaves the collection as a finished scan would, with one processed part per source, which is
    // where "3 of 3 parts reviewed" comes from. Nothing is opened here, so a test can still change
    // the dossier before it calls open().
    void SetUp() override
    {
        for (const ResearchSource& source : sources)
            dossier.processedChunkIDs.append(ResearchEngine::chunks(source).front().id);
        dossier.totalChunks = 3;
        dossier.status = ResearchRunStatus::completed;
        // The lambda reads the lengths, the dossier and the silent passages when a request
        // arrives, not now. Tests may therefore change them after SetUp, and a test that wraps
        // this answer keeps that behaviour.
        scripted.answer = [this](std::size_t, const Request& request) {
            const bool draft = isDraftPrompt(request.prompt);
            QString text = draft ? words(draftLength) : words(summaryLength);
            // Makes a summary recognisable, and also 9 characters longer than words() alone. With
            // both lengths at 7,000 a consolidation has 7,008 characters against 6,999 in its
            // draft, so it cannot count as shorter.
            if (!draft)
                text.prepend(u"Combined "_qs);
            QStringList ids;
            for (const ResearchEvidence& passage : dossier.evidence) {
                // Citations follow the prompt: a draft can cite just the passages put into its own
                // batch, which is how the tests see which batch a request was for.
                if (request.prompt.contains(researchcoding::uuidText(passage.id)) && !silentPassages.contains(passage.id))
                    ids.append(researchcoding::uuidText(passage.id));
            }
            return ResearchOutcome<QString>{claims(text, ids), nullptr};
        };
    }

    // Gives the collection one passage per source, up to `count`, with notes of `noteLength`.
    void addPassages(int count, qsizetype noteLength = 7000)
    {
        // Replaces earlier passages instead of adding to them. Passage i belongs to source i, the
        // order that marker() and the silent passages rely on, so the count must not exceed the
        // number of sources.
        dossier.evidence.clear();
        for (int i = 0; i < count; ++i)
            dossier.evidence.push_back(ResearchPassageCollector::manualPassage(sources[std::size_t(i)], 0, 6, words(noteLength)));
    }

    void analyse(const QString& question = u"Where do herons live?"_qs)
    {
        // The tests read the stored analysis right after this returns, so they depend on run()
        // seeing the job through to its end.
        run([&] { store->analyses().start(question); });
    }

    // The analysis as a stopped run left it before its first request.
    ResearchAnalysis pausedAnalysis() const
    {
        // Built from the passages the dossier holds now, so addPassages must come first. No model
        // label is set, which lets a resume go ahead with whichever model is serving.
        ResearchAnalysisWork work;
        work.status = ResearchRunStatus::paused;
        work.evidence = dossier.evidence;
        for (const ResearchSource& source : sources)
            work.sourceContexts.push_back({source.id, source.displayName, source.bibliography});
        work.scanProcessed = 3;
        work.scanTotal = 3;
        // Computed with the engine's own grouping, because a resume refuses a checkpoint whose
        // batch count differs from what the passages give.
        work.batchCount = qint64(ResearchAnalysisEngine::batchEvidence(work.evidence, 12000).size());
        ResearchAnalysis analysis;
        analysis.id = QUuid::createUuid();
        analysis.question = u"Where do herons live?"_qs;
        // A fixed time, so that a test can tell whether a resume keeps the creation time or sets a
        // new one.
        analysis.createdAt = 200;
        analysis.work = work;
        return analysis;
    }

    // Takes the last analysis of the collection. With none stored it returns a default one, so a
    // test fails in its checks and not by calling back() on an empty vector.
    ResearchAnalysis storedAnalysis() const
    {
        const std::vector<ResearchAnalysis> analyses = storedDossier(dossier.id).analyses;
        return analyses.empty() ? ResearchAnalysis{} : analyses.back();
    }
    ResearchAnalysisWork storedWork() const { return storedAnalysis().work.value_or(ResearchAnalysisWork{}); }

    // The citation as it stands in a finished draft, after the claim's text and one space. The
    // index counts passages in the dossier, not batches.
    QString marker(std::size_t passage) const { return "[E:" + researchcoding::uuidText(dossier.evidence[passage].id) + "]"; }

    // Short by default, so that several drafts fit into one consolidation. Tests about rounds
    // raise both lengths.
    qsizetype draftLength = 30;
    qsizetype summaryLength = 30;
    QSet<QUuid> silentPassages; // passages no draft cites
};

TEST_F(ResearchStoreAnalysisTest, OneBatchIsOneDraftWithoutHeadingOrConsolidation)
{
    addPassages(1, 20);
    open();
    analyse();
    const ResearchAnalysis analysis = storedAnalysis();
    const ResearchAnalysisWork work = storedWork();
    EXPECT_EQ(work.status, ResearchRunStatus::completed);
    EXPECT_EQ(work.batchCount, 1);
    // The claim of words(30), which is 27 characters, followed by its marker. A single batch needs
    // no consolidation, so this draft is the whole result.
    EXPECT_EQ(work.parts, QStringList{words(30) + ' ' + marker(0)});
    EXPECT_EQ(work.summary, std::nullopt);
    EXPECT_EQ(work.modelLabel, u"marsh-model"_qs);
    EXPECT_EQ(analysis.question, u"Where do herons live?"_qs);
    // The full text is compared to show that a lone draft follows the preamble directly, without
    // an "Analysis part" heading. The counts come from the scan (3 of 3), the included passages
    // (1) and the batches (1 of 1).
    EXPECT_EQ(analysis.text, u"AI interpretation draft. Check the cited passages.\n\n"
                             "Analysis snapshot: 3 of 3 parts reviewed; 1 passages included.\n"
                             "Evidence batches analyzed: 1 of 1.\n\n"_qs
                                 + work.parts[0]);
    // An assertion, because the next lines index the first request.
    ASSERT_EQ(scripted.requests.size(), 1u);
    EXPECT_EQ(scripted.requests[0].system, QString::fromUtf8(ResearchAnalysisRunner::analysisSystemPrompt));
    EXPECT_EQ(scripted.requests[0].policy, ResearchAnalysisRunner::analysisPolicy);
    EXPECT_TRUE(progress.contains(u"Analyzing part 1 of 1…"_qs));
    EXPECT_EQ(store->errorMessage(), std::nullopt);
    // The success report may arrive after the job has ended, so the event loop is pumped for it.
    ASSERT_TRUE(QM_PUMP_UNTIL(health->succeeded.size() == 1));
}

TEST_F(ResearchStoreAnalysisTest, ABatchWithoutClaimsIsCountedAndTheOtherKeepsItsNumber)
{
    // Two notes of 6,999 characters come to 13,998, more than the 12,000 that pausedAnalysis()
    // uses as the batch limit, so each passage gets its own batch.
    addPassages(2);
    silentPassages = {dossier.evidence[0].id};
    open();
    analyse();
    const ResearchAnalysis analysis = storedAnalysis();
    const ResearchAnalysisWork work = storedWork();
    EXPECT_EQ(work.status, ResearchRunStatus::completed);
    // The empty string holds the place of batch 1. Dropping it would turn the second draft into
    // part 1 and shift the resume position, which follows from the number of parts.
    EXPECT_EQ(work.parts, (QStringList{QString(), words(30) + ' ' + marker(1)}));
    EXPECT_EQ(scripted.requests.size(), 2u); // nothing to consolidate
    EXPECT_TRUE(analysis.text.contains(u"\nBatches without evidence for this question: 1.\n"_qs));
    // The heading takes its number from the batch, not from the count of drafts with text, so the
    // one visible draft is still part 2.
    EXPECT_TRUE(analysis.text.endsWith(u"### Analysis part 2\n\n"_qs + work.parts[1]));
    // With a single draft holding text there is nothing to combine, so the report doesn't mention
    // a missing summary.
    EXPECT_FALSE(analysis.text.contains(u"No combined summary"_qs));
    EXPECT_FALSE(analysis.text.contains(u"Analysis part 1"_qs));
}

TEST_F(ResearchStoreAnalysisTest, NoClaimsAtAllSayNotEnoughEvidenceOnlyOnceCompleted)
{
    addPassages(2);
    silentPassages = {dossier.evidence[0].id, dossier.evidence[1].id};
    const QString notEnough = u"The selected passages do not provide enough evidence to answer this question."_qs;
    open();
    // The earlier answer is copied into the capture before the new lambda replaces it. Calls are
    // counted from 0, so the stop falls into the second batch; the redone batch is a later call
    // and is not stopped again.
    scripted.answer = [this, inner = scripted.answer](std::size_t call, const Request& request) {
        if (call == 1)
            store->stop();
        return inner(call, request);
    };
    analyse();
    EXPECT_EQ(storedWork().status, ResearchRunStatus::paused);
    // After the pause just one batch has been answered, without claims. That says nothing about
    // the other batch, so the report must not yet conclude that the evidence is lacking.
    EXPECT_FALSE(storedAnalysis().text.contains(notEnough));
    run([&] { store->analyses().resume(storedAnalysis().id); });
    EXPECT_EQ(storedWork().status, ResearchRunStatus::completed);
    EXPECT_TRUE(storedAnalysis().text.contains(notEnough));
}

TEST_F(ResearchStoreAnalysisTest, ThreeDraftsAreConsolidatedOnceAndTheSummaryComesFirst)
{
    addPassages(3);
    open();
    analyse();
    const ResearchAnalysis analysis = storedAnalysis();
    const ResearchAnalysisWork work = storedWork();
    EXPECT_EQ(work.status, ResearchRunStatus::completed);
    // Three drafts and one consolidation. The short drafts fit into one group, so a single round
    // ends the work.
    ASSERT_EQ(scripted.requests.size(), 4u);
    EXPECT_FALSE(isDraftPrompt(scripted.requests[3].prompt));
    EXPECT_EQ(work.reductionRound, 1);
    // An assertion, because the summary is dereferenced below.
    ASSERT_TRUE(work.summary.has_value());
    EXPECT_TRUE(work.summary->startsWith(u"Combined"_qs));
    // The work keeps what the round was fed. In round 1 that is the drafts themselves, in order.
    EXPECT_EQ(work.reductionInput, work.parts);
    const qsizetype summaryAt = analysis.text.indexOf(*work.summary);
    EXPECT_GT(summaryAt, 0);
    // This also fails if the heading is missing, since indexOf then gives -1.
    EXPECT_LT(summaryAt, analysis.text.indexOf(u"### Analysis part 1"_qs));
    EXPECT_TRUE(analysis.text.contains(u"### Analysis part 3"_qs));
    EXPECT_TRUE(progress.contains(u"Comparing findings: round 1, part 1 of 1…"_qs));
}

// Two drafts too long to share a group: each group is consolidated on its own,
// and the round must come out shorter than it went in.
TEST_F(ResearchStoreAnalysisTest, ConsolidationRoundsMustShrinkAndFitTheirBudget)
{
    // The lengths are the ones asked for; words() rounds drafts and summaries down to whole words.
    // The request count shows how far the work got before it ended.
    struct Row {
        const char* name;
        qsizetype draft;
        qsizetype summary;
        qsizetype question;
        std::size_t requests;
        const char* message; // none: completed with a summary
    };
    // This text comes from an error object at run time, while the table holds plain C strings. The
    // first row therefore carries the placeholder "not shorter", which is swapped for it further
    // down.
    const QString notShorter = AnalysisError(AnalysisError::Case::synthesisNotConverging).message();
    // Row 1 makes 2 drafts and 2 consolidations, then fails because the round gained nothing: 4
    // requests. In row 2 the summaries shrink to 5,006 characters before their markers and fit
    // together, so one more request joins them: 5. In row 3 the question of 4,000 characters
    // leaves too little room beside drafts of 5,396, and the work fails before any consolidation
    // is requested: 2.
    const std::vector<Row> rows{
        {"a round as long as its input", 7000, 7000, 20, 4, "not shorter"},
        {"a shorter round goes on to one summary", 7000, 5000, 20, 5, nullptr},
        {"a question that leaves no room for the drafts", 5400, 30, 4000, 2, ResearchAnalysisRunner::summaryBudgetMessage},
    };
    addPassages(2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The store of the row before must go first, since open() has to load the dossier as
        // changed here. The requests, analyses and failures are cleared too, so that the counts
        // below belong to this row alone.
        store.reset();
        scripted.requests.clear();
        dossier.analyses.clear();
        draftLength = row.draft;
        summaryLength = row.summary;
        health->failures.clear();
        open();
        // Repeats the 7-character phrase once more than the quotient and cuts it to the exact
        // length: for 4,000 that is 572 times, or 4,004 characters, cut to 4,000.
        analyse(u"Where? "_qs.repeated(row.question / 7 + 1).left(row.question));
        const ResearchAnalysisWork work = storedWork();
        EXPECT_EQ(scripted.requests.size(), row.requests);
        // Both drafts stay stored even when the consolidation fails, so the finished part of the
        // work isn't lost.
        EXPECT_EQ(work.parts.size(), 2);
        if (!row.message) {
            EXPECT_EQ(work.status, ResearchRunStatus::completed);
            // Round 1 shortens each draft on its own, and round 2 joins the two results into the
            // summary.
            EXPECT_EQ(work.reductionRound, 2);
            EXPECT_TRUE(work.summary.has_value());
            continue;
        }
        const QString message = std::string_view(row.message) == "not shorter" ? notShorter : QString::fromUtf8(row.message);
        EXPECT_EQ(work.status, ResearchRunStatus::failed);
        EXPECT_EQ(work.lastError, message);
        EXPECT_EQ(store->errorMessage(), message);
        // The failure is also written at the end of the report, below the drafts, and not just
        // shown by the store.
        EXPECT_TRUE(storedAnalysis().text.endsWith(u"\n\n"_qs + message));
        EXPECT_FALSE(work.summary.has_value());
        ASSERT_TRUE(QM_PUMP_UNTIL(health->failures.size() == 1));
    }
}

TEST_F(ResearchStoreAnalysisTest, AStopDuringADraftPausesAndTheResumeRedoesThatBatch)
{
    addPassages(2);
    open();
    // A copy, taken before the answer is replaced. Calling scripted.answer from inside the new
    // lambda would call that lambda again without end.
    const ResearchScriptedModel::Answer cite = scripted.answer;
    scripted.answer = [this, cite](std::size_t call, const Request& request) {
        if (call == 1)
            store->stop(); // while batch 2 is drafted
        return cite(call, request);
    };
    analyse();
    ResearchAnalysisWork work = storedWork();
    EXPECT_EQ(work.status, ResearchRunStatus::paused);
    // The second request still gets its reply, but the stop discards it. The stored parts end at
    // batch 1, and their number tells the resume where to go on.
    EXPECT_EQ(work.parts.size(), 1);
    EXPECT_EQ(work.lastError, std::nullopt);
    EXPECT_EQ(store->errorMessage(), std::nullopt);
    // Runs what is still queued first, since a failure report that came later would otherwise slip
    // past the next check.
    drainMainThread();
    EXPECT_TRUE(health->failures.isEmpty());

    scripted.requests.clear();
    scripted.answer = cite;
    run([&] { store->analyses().resume(storedAnalysis().id); });
    work = storedWork();
    EXPECT_EQ(work.status, ResearchRunStatus::completed);
    EXPECT_EQ(work.parts.size(), 2);
    // The count is left open because a consolidation follows the redone draft. What matters is
    // that the first request is for batch 2, shown by its passage's id, so batch 1 is not drafted
    // twice.
    ASSERT_GE(scripted.requests.size(), 1u);
    EXPECT_TRUE(isDraftPrompt(scripted.requests[0].prompt));
    EXPECT_TRUE(scripted.requests[0].prompt.contains(researchcoding::uuidText(dossier.evidence[1].id)));
    // The resume goes on in the same analysis and doesn't append a second one.
    EXPECT_EQ(storedDossier(dossier.id).analyses.size(), 1u);
}

TEST_F(ResearchStoreAnalysisTest, AnAnalysisRunningAtQuitComesBackPausedAndResumes)
{
    addPassages(1, 20);
    ResearchAnalysis analysis = pausedAnalysis();
    // A stored status of running stands for a process that ended in the middle of the work: at
    // load no job can belong to it.
    analysis.work->status = ResearchRunStatus::running;
    dossier.analyses = {analysis};
    open();
    // The change to paused must reach both the stored record and the copy in memory, or the two
    // would disagree until the next write.
    EXPECT_EQ(storedWork().status, ResearchRunStatus::paused);
    EXPECT_EQ(store->dossiers().front().analyses.front().work->status, ResearchRunStatus::paused);
    run([&] { store->analyses().resume(analysis.id); });
    EXPECT_EQ(storedWork().status, ResearchRunStatus::completed);
    EXPECT_EQ(storedAnalysis().createdAt, 200);

    // A completed analysis is not run again.
    store->analyses().resume(analysis.id);
    EXPECT_FALSE(store->isBusy());
}

TEST_F(ResearchStoreAnalysisTest, AResumeRefusesWhatNoLongerMatchesItsCheckpoint)
{
    const QString pinned = u"gemma4-e2b-4bit"_qs;
    struct Row {
        const char* name;
        // Applied to a checkpoint that would otherwise resume, so each row breaks one condition
        // and its message shows which check refused it.
        std::function<void(ResearchAnalysisWork&)> change;
        const char* message;
    };
    const std::vector<Row> rows{
        {"a passage's source changed", [](ResearchAnalysisWork& w) { w.evidence[0].sourceDigest = QString(64, u'0'); },
         ResearchStore::sourceMissingMessage},
        {"a source no longer in the library",
         [](ResearchAnalysisWork& w) { w.sourceContexts.push_back({QUuid::createUuid(), u"Gone"_qs, {}}); },
         ResearchStore::sourceMissingMessage},
        {"another model", [](ResearchAnalysisWork& w) { w.modelLabel = u"other-model"_qs; },
         ResearchAnalysisRunner::analysisModelChangedMessage},
        {"a pin the model no longer has", [&](ResearchAnalysisWork& w) {
             // The label is the one the backend serves in this row, so the check of the model
             // passes and the revision alone causes the refusal.
             w.modelLabel = pinned;
             w.modelRevision = QString(40, u'0');
         }, ResearchAnalysisRunner::analysisModelVersionMessage},
        {"another processing version", [](ResearchAnalysisWork& w) { w.algorithmVersion = 3; },
         ResearchAnalysisRunner::analysisVersionMessage},
        {"another batch count", [](ResearchAnalysisWork& w) { w.batchCount = 2; }, ResearchAnalysisRunner::analysisVersionMessage},
        {"a note too long for one prompt", [](ResearchAnalysisWork& w) { w.evidence[0].note = words(25000); },
         ResearchAnalysisRunner::passageTooLongMessage},
    };
    model->builtinModels = {pinned};
    addPassages(1, 20);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store.reset();
        scripted.requests.clear();
        // The row about the pin needs the pinned model to be serving. With any other it would be
        // refused earlier, for its label.
        scripted.backendModel = std::string_view(row.name) == "a pin the model no longer has" ? pinned : u"marsh-model"_qs;
        ResearchAnalysis analysis = pausedAnalysis();
        row.change(*analysis.work);
        dossier.analyses = {analysis};
        open();
        run([&] { store->analyses().resume(analysis.id); });
        const ResearchAnalysisWork work = storedWork();
        const QString message = QString::fromUtf8(row.message);
        // The refusal comes before the first request, so no model time is spent, and the analysis
        // is stored as failed with the same message the store shows.
        EXPECT_TRUE(scripted.requests.empty());
        EXPECT_EQ(work.status, ResearchRunStatus::failed);
        EXPECT_EQ(work.lastError, message);
        EXPECT_EQ(store->errorMessage(), message);
        EXPECT_TRUE(work.parts.isEmpty());
    }
}

TEST_F(ResearchStoreAnalysisTest, AQuestionAndAnIncludedPassageAreNeededToStart)
{
    addPassages(1, 20);
    dossier.evidence.push_back(ResearchPassageCollector::manualPassage(sources[1], 0, 6, {}));
    dossier.evidence.back().isIncluded = false;
    // Copied while the dossier holds both passages. Erasing the first leaves just the excluded
    // one, so this collection has evidence but nothing to analyse.
    ResearchDossier nothingIncluded = dossier;
    nothingIncluded.id = QUuid::createUuid();
    nothingIncluded.evidence.erase(nothingIncluded.evidence.begin());
    repository->saveDossier(nothingIncluded);
    open();
    const QString refusal = QString::fromUtf8(ResearchAnalysisRunner::analysisQuestionMessage);
    struct Row {
        const char* name;
        QString question;
        QUuid dossierID;
        std::optional<QString> message; // none: the analysis runs
    };
    // The limit is inclusive: 4,000 characters run, 4,001 are refused. A question of blanks counts
    // as none. The three refusals share one message.
    const std::vector<Row> rows{
        {"a blank question", u"  \n "_qs, dossier.id, refusal},
        {"4,001 characters", QString(4001, u'q'), dossier.id, refusal},
        {"no included passage", u"Where?"_qs, nothingIncluded.id, refusal},
        {"4,000 characters", QString(4000, u'q'), dossier.id, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store->setSelectedDossierID(row.dossierID);
        if (row.message) {
            // Called without run(), because a refusal starts no job to wait for: the message is
            // there when start() returns.
            store->analyses().start(row.question);
            EXPECT_FALSE(store->isBusy());
            EXPECT_EQ(store->errorMessage(), row.message);
            continue;
        }
        analyse(row.question);
        EXPECT_EQ(storedWork().status, ResearchRunStatus::completed);
        EXPECT_EQ(storedWork().evidence.size(), 1u); // the included passage only
    }
    // A refused start must leave no empty analysis behind in the collection.
    EXPECT_EQ(storedDossier(nothingIncluded.id).analyses.size(), 0u);

    store->setSelectedDossierID(dossier.id);
    // The edit is staged but not flushed. An analysis keeps its own copy of the passages, so
    // starting now would miss the note still on its way; the store asks the user to wait.
    store->evidence().stageEvidenceEdit(dossier.id, dossier.evidence[0].id, u"note"_qs, {}, true);
    store->analyses().start(u"Where?"_qs);
    EXPECT_FALSE(store->isBusy());
    EXPECT_EQ(store->errorMessage(), u"Wait for notes to finish saving."_qs);
}

} // namespace
} // namespace qm::test
