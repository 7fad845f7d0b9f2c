// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchFailureText.h"
#include "research/ResearchStoreFixture.h"
#include "research/store/ResearchCounting.h"
#include "research/store/ResearchPassageCollector.h"
#include "research/store/ResearchSourceIntake.h"

#include "models/SHA256Digest.h"
#include "research/ResearchFailure.h"
#include "research/repository/ResearchRepository.h"

#include "support/EventLoop.h"
#include "support/fakes/FakeProductHealthControl.h"

namespace qm::test {
namespace {

// A loaded store over two sources, with product health recording reports
// and every failure given one code.
class ResearchStoreCountingTest : public ResearchStoreFixture {
protected:
    // The sources must be saved before load(), and the dependencies set before the store is made,
    // since it takes them over when it is built.
    void SetUp() override
    {
        saveMarshSources();
        ResearchStore::Dependencies deps = dependencies();
        deps.productHealth = health;
        // With a code for every error, a failure would have something to be reported under. That
        // gives weight to the check that a stopped count reports none.
        deps.feedbackErrorCode = [](const std::exception_ptr&) { return std::optional(FeedbackErrorCode::unknown); };
        makeStore(std::move(deps));
        load();
    }

    // Creating a collection also selects it, so its id is read from the selection. The counting
    // calls below work on that selection.
    QUuid create(const QString& topic, const std::vector<QUuid>& ids)
    {
        std::optional<bool> made;
        store->createResearch({}, topic, ids, [&](bool ok) { made = ok; });
        EXPECT_TRUE(QM_PUMP_UNTIL(made.has_value()));
        return store->selectedDossierID().value_or(QUuid());
    }

    void countNow(const QString& term, bool caseSensitive)
    {
        bool done = false;
        store->counting().countOccurrences(term, caseSensitive, [&] { done = true; });
        // An assertion in a helper returns from the helper alone, not from the test that called
        // it.
        ASSERT_TRUE(QM_PUMP_UNTIL(done));
        EXPECT_FALSE(store->isBusy());
    }

    void exactCount(const QString& term)
    {
        // The exact count takes no callback. The store is busy as soon as the call returns, so the
        // end is seen by waiting for it to become idle.
        store->counting().startExactCount(*store->selectedDossier(), term);
        EXPECT_TRUE(store->isBusy());
        ASSERT_TRUE(QM_PUMP_UNTIL(!store->isBusy()));
    }

    ResearchDone adopt(const std::vector<QUuid>& ids)
    {
        // Holds the whole outcome and not just success, because the refusals are checked by
        // rethrowing its error.
        std::optional<ResearchDone> adopted;
        store->intake().adoptSource(ids, [&](ResearchDone outcome) { adopted = outcome; });
        EXPECT_TRUE(QM_PUMP_UNTIL(adopted.has_value()));
        return adopted.value_or(ResearchDone{});
    }

    // Shared with the store, so the test can read the reports that the store makes.
    std::shared_ptr<FakeProductHealthControl> health = std::make_shared<FakeProductHealthControl>();
};

TEST_F(ResearchStoreCountingTest, ACountTopicIsAnsweredOnceUntilItsSourcesChange)
{
    const QUuid id = create(u"How many times does the word marsh appear?"_qs, {first.id});
    ASSERT_EQ(storedDossier(id).counts.size(), 1u);
    // Taken after the creation has been written. If the number hasn't moved after the next count,
    // the existing answer was used and nothing was saved.
    const int writes = dossierChanges;
    exactCount(u"marsh"_qs); // the count made at creation answers it
    EXPECT_EQ(dossierChanges, writes);
    EXPECT_EQ(store->errorMessage(), std::nullopt);

    bool added = false;
    // The count made at creation covers the first source alone. With a second one it no longer
    // answers the question, so a new count is appended and the old one stays.
    store->passages().addSourcesToDossier({second.id}, [&](bool) { added = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(added));
    exactCount(u"marsh"_qs);
    const ResearchDossier after = storedDossier(id);
    ASSERT_EQ(after.counts.size(), 2u);
    EXPECT_FALSE(after.counts[1].caseSensitive);
    // One entry per source, in the order of the collection. Case is ignored, so the first source
    // gives 3, where a case-sensitive count of "Marsh" gives 1.
    EXPECT_EQ(after.counts[1].counts, (std::vector<ResearchSourceCount>{{first.id, 3}, {second.id, 1}}));
    EXPECT_EQ(after.status, ResearchRunStatus::ready);
    EXPECT_EQ(store->activeJobID(), std::nullopt);
    ASSERT_TRUE(QM_PUMP_UNTIL(health->succeeded.size() == 1));
}

TEST_F(ResearchStoreCountingTest, AStoppedExactCountKeepsNothingAndSaysNothing)
{
    ResearchDossier dossier = storedDossier(create(u"marsh birds"_qs, {first.id}));
    store->counting().startExactCount(dossier, u"marsh"_qs);
    // The stop comes before the event loop has run again, so no result can have been delivered to
    // this thread yet.
    store->stop();
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isBusy()));
    EXPECT_EQ(store->errorMessage(), std::nullopt);
    EXPECT_TRUE(storedDossier(dossier.id).counts.empty());
    EXPECT_FALSE(store->isStopping());
    // A stop is the user's wish, not an error: it leaves no message and no failure report, and the
    // store is ready for the next job.
    EXPECT_TRUE(health->failures.isEmpty());
}

TEST_F(ResearchStoreCountingTest, OneTermIsCountedForTheSelectedCollectionUnlessASourceIsGone)
{
    const QUuid id = create(u"marsh birds"_qs, {first.id, second.id});
    countNow(u"Marsh"_qs, true);
    ResearchDossier stored = storedDossier(id);
    ASSERT_EQ(stored.counts.size(), 1u);
    EXPECT_TRUE(stored.counts[0].caseSensitive);
    // A source without a match is kept with 0, so the result shows that it was searched.
    EXPECT_EQ(stored.counts[0].counts, (std::vector<ResearchSourceCount>{{first.id, 1}, {second.id, 0}}));
    ASSERT_TRUE(QM_PUMP_UNTIL(health->succeeded.size() == 1));
    EXPECT_EQ(health->succeeded[0], FeedbackContext::research);

    // A collection that lists a source no longer in the library.
    ResearchDossier orphaned = stored;
    orphaned.sourceIDs.push_back(QUuid::createUuid());
    // Saved behind the store's back, so the store has to be made again to see the missing source.
    repository->saveDossier(orphaned);
    store.reset();
    load();
    store->setSelectedDossierID(id);
    countNow(u"marsh"_qs, false);
    EXPECT_EQ(store->errorMessage(), QString::fromUtf8(ResearchStore::sourceMissingMessage));
    // The count is refused as a whole. Counting the two sources that are left would give a total
    // that looks complete, so nothing is added to the one count made before.
    EXPECT_EQ(storedDossier(id).counts.size(), 1u);
}

TEST_F(ResearchStoreCountingTest, StatisticsReportTheirSuccess)
{
    const QUuid id = create(u"marsh birds"_qs, {first.id});
    ResearchRequestPlan plan;
    plan.terms = {u"marsh"_qs};
    std::optional<ResearchOutcome<ResearchStatisticsResult>> outcome;
    store->counting().runStatistics(plan, id, [&](ResearchOutcome<ResearchStatisticsResult> o) { outcome = o; });
    // Waits for both, since the outcome and the health report need not arrive together.
    ASSERT_TRUE(QM_PUMP_UNTIL(outcome.has_value() && health->succeeded.size() == 1));
    EXPECT_TRUE(outcome->succeeded());
}

TEST_F(ResearchStoreCountingTest, SourcesSavedElsewhereAreTakenOverUnlessTheirTextChanged)
{
    const ResearchSource saved = sourceNumbered(5, u"Saved by the assistant."_qs);
    repository->saveSource(saved);
    // The id given twice is taken once, and the first source is loaded already, so two sources
    // become three. The new one goes to the front of the list.
    ASSERT_TRUE(adopt({saved.id, saved.id, first.id}).succeeded());
    ASSERT_EQ(store->sources().size(), 3u);
    EXPECT_EQ(store->sources()[0].id, saved.id);
    EXPECT_FALSE(store->isBusy());

    EXPECT_EQ(failureText([&] { std::rethrow_exception(adopt({QUuid::createUuid()}).error); }),
              QString::fromUtf8(ResearchStore::sourceMissingMessage));

    // The record on disk differs from the loaded source of the same id.
    const ResearchSource changed = sourceNumbered(6, u"Original text."_qs);
    repository->saveSource(changed);
    ASSERT_TRUE(adopt({changed.id}).succeeded());
    ResearchSource edited = changed;
    edited.text = u"Edited text."_qs;
    edited.digest = sha256Hex(edited.text);
    // Puts another text under the same id. The store still holds the old text, on which passages
    // and counts may rest, so it must refuse the new record and keep what it has.
    repository->deleteSource(changed.id);
    repository->saveSource(edited);
    EXPECT_EQ(failureText([&] { std::rethrow_exception(adopt({changed.id}).error); }),
              QString::fromLatin1(ResearchRepository::snapshotChangedMessage));
    const auto loaded = std::ranges::find_if(store->sources(), [&](const ResearchSource& s) { return s.id == changed.id; });
    EXPECT_EQ(loaded->text, changed.text);

    // A running job blocks the call even for a source that is loaded already.
    const QUuid job = store->beginJob(u"Scanning…"_qs);
    EXPECT_EQ(failureText([&] { std::rethrow_exception(adopt({saved.id}).error); }),
              QString::fromUtf8(ResearchStore::busyMessage));
    store->finishJob(job);
}

} // namespace
} // namespace qm::test
