// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchStoreFixture.h"

#include "research/ResearchCoding.h"
#include "research/ResearchEngine.h"
#include "research/repository/ResearchRepository.h"
#include "research/store/ResearchCounting.h"
#include "research/store/ResearchDeletion.h"
#include "research/store/ResearchPassageCollector.h"

#include "support/EventLoop.h"

#include <QFile>

namespace qm::test {
namespace {

// A loaded store with one collection over two sources; entries are awaited.
class ResearchStoreDeletionTest : public ResearchStoreFixture {
protected:
    void SetUp() override
    {
        // The offsets used below count from this text: 4 to 9 is "marsh", 20 to 25 is "Marsh" and
        // 26 to 31 is "birds". Changing the wording moves them.
        first = sourceNumbered(1, u"The marsh was wide. Marsh birds sang by the river."_qs);
        // The bird lies outside the basic plane and takes two UTF-16 code units, 20 and 21, so a
        // range can cut it in half.
        second = sourceNumbered(2, u"A river and a marsh \U0001F426 bird."_qs);
        repository->saveSource(first);
        repository->saveSource(second);
        load();
        ASSERT_TRUE(awaited([&](auto done) {
            store->createResearch(u"Marsh"_qs, u"marsh birds"_qs, {first.id, second.id}, done);
        }));
        dossierID = *store->selectedDossierID();
    }

    // Turns an entry that answers through a callback into a plain call with a result. It works as
    // well for a refusal that answers before the entry returns, because the result is then set
    // before the wait begins.
    template <typename Entry>
    bool awaited(Entry entry)
    {
        std::optional<bool> result;
        entry([&](bool ok) { result = ok; });
        EXPECT_TRUE(QM_PUMP_UNTIL(result.has_value()));
        return result.value_or(false);
    }

    ResearchDossier current() const { return storedDossier(dossierID); }

    // Runs one calculation over the collection and returns its result. The ids in it are those
    // stored in the dossier, so a test can name one count or the whole calculation for deletion.
    ResearchStatisticsResult countTerms(const QStringList& terms)
    {
        ResearchRequestPlan plan;
        plan.terms = terms;
        std::optional<ResearchOutcome<ResearchStatisticsResult>> outcome;
        store->counting().runStatistics(plan, dossierID, [&](ResearchOutcome<ResearchStatisticsResult> o) { outcome = o; });
        EXPECT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
        EXPECT_TRUE(outcome->succeeded()) << ResearchStore::userMessage(outcome->error).toStdString();
        return outcome->value.value_or(ResearchStatisticsResult{});
    }

    // The range is in UTF-16 code units, and the end is exclusive: 4 to 9 takes five units.
    bool savePassage(const ResearchSource& source, qint64 start, qint64 end, const QString& note = {})
    {
        return awaited([&](auto done) { store->passages().saveManualPassage(source.id, start, end, note, done); });
    }

    QUuid dossierID;
};

TEST_F(ResearchStoreDeletionTest, ACountOfACalculationTakesTheWholeCalculationAndAPlainCountGoesAlone)
{
    const ResearchStatisticsResult three = countTerms({u"marsh"_qs, u"river"_qs, u"birds"_qs});
    const ResearchStatisticsResult other = countTerms({u"wide"_qs});
    ResearchDossier before = current();
    // Three terms and one term give four counts, but each calculation adds a single report, hence
    // two analyses.
    ASSERT_EQ(before.counts.size(), 4u);
    ASSERT_EQ(before.analyses.size(), 2u);

    // The middle term is deleted, and the other two counts, the statistics entry and the report go
    // with it. The entry and the report of a calculation share one id, which is how they are
    // matched below.
    EXPECT_TRUE(awaited([&](auto done) { store->deletion().deleteCount(dossierID, three.terms.at(1).id, done); }));
    ResearchDossier after = current();
    ASSERT_EQ(after.counts.size(), 1u);
    EXPECT_EQ(after.counts[0].id, other.terms[0].id);
    ASSERT_EQ(after.statistics->size(), 1u);
    EXPECT_EQ(after.statistics->at(0).id, other.id);
    ASSERT_EQ(after.analyses.size(), 1u);
    EXPECT_EQ(after.analyses[0].id, other.id);
    // The collection in memory must equal the stored one after a deletion.
    EXPECT_EQ(store->selectedDossier(), after);

    // The report of the other calculation takes its count; the list stays, empty.
    EXPECT_TRUE(awaited([&](auto done) { store->deletion().deleteAnalysis(dossierID, other.id, done); }));
    after = current();
    EXPECT_TRUE(after.counts.empty());
    EXPECT_TRUE(after.analyses.empty());
    ASSERT_TRUE(after.statistics.has_value());
    EXPECT_TRUE(after.statistics->empty());

    // Unknown ids, of a count or of a collection, answer false through the callback and leave no
    // job open.
    EXPECT_FALSE(awaited([&](auto done) { store->deletion().deleteCount(dossierID, QUuid::createUuid(), done); }));
    EXPECT_FALSE(awaited([&](auto done) { store->deletion().deleteAnalysis(QUuid::createUuid(), other.id, done); }));
    EXPECT_FALSE(store->isBusy());
}

TEST_F(ResearchStoreDeletionTest, ADeletedPassageLeavesItsIdsSortedAndTakesTheAnalysesUsingIt)
{
    ASSERT_TRUE(savePassage(first, 4, 9));   // "marsh": its id is its range id
    ASSERT_TRUE(savePassage(first, 20, 25)); // "Marsh"
    ResearchDossier staged = current();
    // A scanned passage of the second range under another id, cited by one
    // analysis; another analysis used the first passage in its work.
    ResearchEvidence scanned = staged.evidence[1];
    scanned.id = QUuid::createUuid();
    scanned.startUTF16Offset = 26;
    scanned.endUTF16Offset = 31;
    staged.evidence.push_back(scanned);
    // The three analyses differ in how they use a passage: the first names it by a marker in its
    // text, the second holds it in its work, and the third does neither and must survive.
    ResearchAnalysis citing{QUuid::createUuid(), u"q"_qs, u"Birds sing. [E:"_qs + researchcoding::uuidText(scanned.id) + u"]"_qs, 1, {}};
    ResearchAnalysis working{QUuid::createUuid(), u"q"_qs, {}, 1, ResearchAnalysisWork{}};
    working.work->evidence = {staged.evidence[0]};
    ResearchAnalysis unrelated{QUuid::createUuid(), u"q"_qs, u"Nothing cited."_qs, 1, {}};
    staged.analyses = {citing, working, unrelated};
    staged.processedChunkIDs = {u"chunk-1"_qs};
    repository->saveDossier(staged);
    // The dossier was saved past the store, so it is loaded anew before the deletion works on it.
    store.reset();
    load();
    store->setSelectedDossierID(dossierID);

    // The last id belongs to no passage. Mixed with known ones it is ignored, and it must not turn
    // up in the list of deleted ids.
    const std::vector<QUuid> doomed{staged.evidence[0].id, scanned.id, QUuid::createUuid()};
    EXPECT_EQ(store->deletion().analysesCitingEvidence(dossierID, doomed), 2);
    EXPECT_EQ(store->deletion().analysesCitingEvidence(QUuid::createUuid(), doomed), 0);
    EXPECT_TRUE(awaited([&](auto done) { store->deletion().deleteEvidence(dossierID, doomed, done); }));

    const ResearchDossier after = current();
    // The scanned passage has an id of its own, so the id computed from its range (start 26,
    // length 5) is recorded beside it. The manual passage has one id for both, so two deleted
    // passages give three entries.
    const QUuid rangeOfScanned = ResearchEngine::evidenceID(first, 26, 5);
    std::vector<QUuid> expected{staged.evidence[0].id, scanned.id, rangeOfScanned};
    // The order is that of the ids as text. QUuid's own comparison goes by variant and fields, so
    // it is not the rule to use here.
    std::ranges::sort(expected, [](const QUuid& a, const QUuid& b) {
        return researchcoding::uuidText(a) < researchcoding::uuidText(b);
    });
    EXPECT_EQ(after.deletedEvidenceIDs, expected);
    ASSERT_EQ(after.evidence.size(), 1u);
    EXPECT_EQ(after.evidence[0].startUTF16Offset, 20);
    ASSERT_EQ(after.analyses.size(), 1u);
    EXPECT_EQ(after.analyses[0].id, unrelated.id);
    // Deleting passages doesn't undo the scan: the parts already read stay marked as read.
    EXPECT_EQ(after.processedChunkIDs, staged.processedChunkIDs);

    // Nothing of the collection: refused, nothing written.
    const int writes = dossierChanges;
    EXPECT_FALSE(awaited([&](auto done) { store->deletion().deleteEvidence(dossierID, {QUuid::createUuid()}, done); }));
    EXPECT_EQ(dossierChanges, writes);
}

TEST_F(ResearchStoreDeletionTest, DeletingCollectionsMovesTheSelectionAndAUsedSourceStays)
{
    // The collection made in SetUp uses both sources, so neither can be deleted yet.
    EXPECT_FALSE(awaited([&](auto done) { store->deletion().deleteSource(first.id, done); }));
    EXPECT_EQ(store->errorMessage(),
              QString::fromLatin1("This source is used by a research collection. Remove that collection first."));
    EXPECT_EQ(store->sources().size(), 2u);

    ASSERT_TRUE(awaited([&](auto done) { store->createResearch(u"Second"_qs, u"rivers"_qs, {second.id}, done); }));
    const QUuid newer = *store->selectedDossierID();
    // Not selected: the selection stays.
    EXPECT_TRUE(awaited([&](auto done) { store->deletion().deleteDossier(dossierID, done); }));
    EXPECT_EQ(store->selectedDossierID(), newer);
    // The message of the refused deletion above is gone by now, so it doesn't linger after later
    // successes.
    EXPECT_EQ(store->errorMessage(), std::nullopt);
    ASSERT_TRUE(awaited([&](auto done) { store->createResearch(u"Third"_qs, u"birds"_qs, {second.id}, done); }));
    const QUuid third = *store->selectedDossierID();
    // This time the selected collection is deleted, and the selection moves to the one that is
    // left. Once that goes too, there is no selection at all.
    EXPECT_TRUE(awaited([&](auto done) { store->deletion().deleteDossier(third, done); }));
    EXPECT_EQ(store->selectedDossierID(), newer);
    EXPECT_TRUE(awaited([&](auto done) { store->deletion().deleteDossier(newer, done); }));
    EXPECT_EQ(store->selectedDossierID(), std::nullopt);
    EXPECT_FALSE(QFile::exists(at("dossiers/" + researchcoding::uuidText(newer) + ".json")));

    // The first source was used by the collection of SetUp alone, which is deleted, so it can go
    // now. The later collections used the second source.
    EXPECT_TRUE(awaited([&](auto done) { store->deletion().deleteSource(first.id, done); }));
    ASSERT_EQ(store->sources().size(), 1u);
    EXPECT_EQ(store->sources()[0].id, second.id);
}

TEST_F(ResearchStoreDeletionTest, ABusyStoreRefusesEveryDeletionSilently)
{
    // Marks the store as busy without doing any work, so the refusals don't depend on timing.
    const QUuid job = store->beginJob(u"Scanning…"_qs);
    EXPECT_FALSE(awaited([&](auto done) { store->deletion().deleteDossier(dossierID, done); }));
    EXPECT_FALSE(awaited([&](auto done) { store->deletion().deleteSource(first.id, done); }));
    EXPECT_FALSE(awaited([&](auto done) { store->deletion().deleteEvidence(dossierID, {QUuid::createUuid()}, done); }));
    // No message is set, unlike the refusal for a source still in use.
    EXPECT_EQ(store->errorMessage(), std::nullopt);
    store->finishJob(job);
    EXPECT_EQ(store->dossiers().size(), 1u);
}

TEST_F(ResearchStoreDeletionTest, AManualPassageNeedsAReadableRangeOfACollectionSource)
{
    // The pair starts at 20 and the text has 28 code units. The refused ranges are, in order:
    // empty, negative, one unit past the end (0 to 29), starting inside the pair (21), ending
    // inside it (20 to 21), and a lone space.
    const qint64 pair = second.text.indexOf(u"\U0001F426"_qs);
    const struct {
        qint64 start;
        qint64 end;
    } refused[] = {{4, 4}, {-1, 3}, {0, second.text.size() + 1}, {pair + 1, pair + 4}, {pair, pair + 1}, {7, 8}};
    for (const auto& range : refused) {
        // Cleared for each range, so that a message from the range before can't pass for this
        // one's.
        store->setErrorMessage(std::nullopt);
        EXPECT_FALSE(savePassage(second, range.start, range.end)) << range.start << ' ' << range.end;
        EXPECT_EQ(store->errorMessage(), QString::fromUtf8(ResearchPassageCollector::rangeMessage));
    }
    EXPECT_TRUE(current().evidence.empty());

    // The pair whole, with its space kept and contexts cut by characters.
    ASSERT_TRUE(savePassage(second, pair - 1, pair + 2, u"a bird"_qs));
    const ResearchEvidence saved = current().evidence.at(0);
    EXPECT_EQ(saved.quote, u" \U0001F426"_qs);
    // The id is made from the start and the length in code units: one for the space and two for
    // the bird make 3.
    EXPECT_EQ(saved.id, ResearchEngine::evidenceID(second, pair - 1, 3));
    EXPECT_EQ(saved.contextBefore, second.text.left(pair - 1));
    EXPECT_EQ(saved.contextAfter, u" bird."_qs);
    EXPECT_EQ(saved.reason, QString::fromUtf8(ResearchPassageCollector::manualReason));
    EXPECT_EQ(saved.tags, QStringList{QString::fromUtf8(ResearchPassageCollector::manualTag)});
    EXPECT_EQ(saved.note, u"a bird"_qs);
    EXPECT_EQ(saved.sourceDigest, second.digest);

    // The range decides what counts as a duplicate. Another note doesn't make it a new passage.
    EXPECT_FALSE(savePassage(second, pair - 1, pair + 2, u"other note"_qs));
    EXPECT_EQ(store->errorMessage(), QString::fromUtf8(ResearchPassageCollector::duplicatePassageMessage));

    // A source outside the collection, or a busy store, is refused too.
    const ResearchSource outside = sourceNumbered(3, u"Elsewhere."_qs);
    // The source is in the repository but neither loaded nor listed in the collection, so even a
    // range that fits its text is refused.
    repository->saveSource(outside);
    store->setErrorMessage(std::nullopt);
    EXPECT_FALSE(savePassage(outside, 0, 4));
    EXPECT_EQ(store->errorMessage(), QString::fromUtf8(ResearchPassageCollector::rangeMessage));
}

TEST_F(ResearchStoreDeletionTest, ContextsAroundAManualPassageAreFiveHundredCharacters)
{
    // Each "e" with a combining accent is one character of two code units.
    const QString accented = QString(600, u'x').replace(u'x', u"e\u0301"_qs);
    ResearchSource long_ = sourceNumbered(4, accented + u"marsh"_qs + accented);
    repository->saveSource(long_);
    store.reset();
    load();
    store->setSelectedDossierID(dossierID);
    // A passage can be saved just for a source of the collection, so the new one has to be added
    // first.
    ASSERT_TRUE(awaited([&](auto done) { store->passages().addSourcesToDossier({long_.id}, done); }));
    ASSERT_TRUE(savePassage(long_, accented.size(), accented.size() + 5));
    const ResearchEvidence saved = current().evidence.at(0);
    // 500 characters of two code units each. A size of 500 would mean that the cut was made by
    // units, which can part a letter from its accent.
    EXPECT_EQ(saved.contextBefore.size(), 1000);
    EXPECT_EQ(saved.contextAfter.size(), 1000);
}

TEST_F(ResearchStoreDeletionTest, ResavingADeletedRangeTakesItsIdOutOfTheDeletedList)
{
    ASSERT_TRUE(savePassage(first, 4, 9));
    ASSERT_TRUE(savePassage(first, 20, 25));
    // Taken before the deletion, in the order the passages were saved, since the dossier no longer
    // holds them afterwards.
    const std::vector<QUuid> ids{current().evidence[0].id, current().evidence[1].id};
    ASSERT_TRUE(awaited([&](auto done) { store->deletion().deleteEvidence(dossierID, ids, done); }));
    EXPECT_EQ(current().deletedEvidenceIDs->size(), 2u);

    ASSERT_TRUE(savePassage(first, 4, 9));
    // The passage saved again has the same id as before, because it has the same range. Left in
    // the list, it would be both present and marked as deleted.
    EXPECT_EQ(current().deletedEvidenceIDs, std::vector<QUuid>{ids[1]});
    ASSERT_TRUE(savePassage(first, 20, 25));
    // When the last id leaves, the list itself goes, and its key is missing from the JSON. The
    // statistics list behaves differently: it stays, empty.
    EXPECT_EQ(current().deletedEvidenceIDs, std::nullopt);
    EXPECT_FALSE(current().toJson().contains(u"deletedEvidenceIDs"_qs));
}

TEST_F(ResearchStoreDeletionTest, AddedSourcesCountOnceAndPutTheScanBack)
{
    const ResearchSource third = sourceNumbered(3, u"A third marsh."_qs);
    repository->saveSource(third);
    ResearchDossier scanned = current();
    // The stored collection is set back to one source with a finished scan and an old error, so
    // that the effect of adding sources on all of these can be seen.
    scanned.sourceIDs = {first.id};
    scanned.status = ResearchRunStatus::completed;
    scanned.processedChunkIDs = {u"part"_qs};
    scanned.lastError = u"old failure"_qs;
    repository->saveDossier(scanned);
    store.reset();
    load();
    store->setSelectedDossierID(dossierID);

    // One id is in the collection already and the other is unknown, so there is nothing to add and
    // the call answers false.
    EXPECT_FALSE(awaited([&](auto done) { store->passages().addSourcesToDossier({first.id, QUuid::createUuid()}, done); }));
    EXPECT_FALSE(store->isBusy());
    EXPECT_TRUE(awaited([&](auto done) {
        // Repeated, present and unknown ids are skipped, while the other two are appended in the
        // order given: the third source before the second.
        store->passages().addSourcesToDossier({third.id, third.id, first.id, QUuid::createUuid(), second.id}, done);
    }));
    ResearchDossier after = current();
    EXPECT_EQ(after.sourceIDs, (std::vector<QUuid>{first.id, third.id, second.id}));
    // The total is counted again over all three sources, each short enough for one part. More is
    // now left to read, so a completed scan goes back to paused; the parts already read stay
    // recorded and the old error is cleared.
    EXPECT_EQ(after.totalChunks, 3);
    EXPECT_EQ(after.status, ResearchRunStatus::paused);
    EXPECT_EQ(after.lastError, std::nullopt);
    EXPECT_EQ(after.processedChunkIDs, scanned.processedChunkIDs);

    // Never scanned: ready.
    ASSERT_TRUE(awaited([&](auto done) { store->createResearch(u"New"_qs, u"rivers"_qs, {first.id}, done); }));
    const QUuid fresh = *store->selectedDossierID();
    ASSERT_TRUE(awaited([&](auto done) { store->passages().addSourcesToDossier({second.id}, done); }));
    EXPECT_EQ(storedDossier(fresh).status, ResearchRunStatus::ready);
}

TEST_F(ResearchStoreDeletionTest, AnOriginalIsFoundOnlyForAKnownSource)
{
    // The outer optional tells whether the callback has run, the inner one whether there is an
    // original. A plain optional couldn't tell "no answer yet" from "no original".
    std::optional<std::optional<QString>> found;
    store->passages().savedOriginalURL(QUuid::createUuid(), [&](std::optional<QString> url) { found = url; });
    // Checked without pumping: for an unknown source the answer comes before the call returns. For
    // a known one it may come later, so the second check waits for it.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, std::nullopt);
    found.reset();
    store->passages().savedOriginalURL(first.id, [&](std::optional<QString> url) { found = url; });
    ASSERT_TRUE(QM_PUMP_UNTIL(found.has_value()));
    EXPECT_EQ(*found, std::nullopt); // pasted-like: no original
    EXPECT_EQ(store->errorMessage(), std::nullopt);
}

} // namespace
} // namespace qm::test
