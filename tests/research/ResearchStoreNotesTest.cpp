// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchStoreFixture.h"

#include "research/ResearchCoding.h"
#include "research/store/ResearchEvidenceEditor.h"

#include "support/EventLoop.h"
#include "support/Gate.h"

#include <QDir>
#include <QFile>

namespace qm::test {
namespace {

using namespace std::chrono_literals;

// Covers how notes, tags and inclusion marks on passages are staged, shown and saved, using a
// loaded store whose collection has two passages. A staged edit shows in displayedEvidence at
// once, but it reaches the store's collection and the JSON record when a write ends, started by
// the 350 ms wait or by a flush. Writes finish asynchronously, so tests pump the event loop until
// a callback or flag reports the end, and then read the record. dossierChanges stands for the
// number of writes.
class ResearchStoreNotesTest : public ResearchStoreFixture {
protected:
    void SetUp() override
    {
        dossier = savedDossier(2);
        load();
    }
    const ResearchEvidence& passage(int index) const { return dossier.evidence.at(std::size_t(index)); }
    // Tags go in empty, so with an empty note and isIncluded true the edit equals what is stored,
    // and staging it normally leaves no edit behind.
    void stageNote(int index, const QString& note, bool isIncluded = true)
    {
        store->evidence().stageEvidenceEdit(dossier.id, passage(index).id, note, {}, isIncluded);
    }
    QString recordFile() const { return at("dossiers/" + researchcoding::uuidText(dossier.id) + ".json"); }
    // Turns the callback into a return value by pumping until it has run. A wait that times out
    // fails the test and also returns false.
    bool flush()
    {
        std::optional<bool> saved;
        store->evidence().flushEvidenceEdits([&](bool ok) { saved = ok; });
        EXPECT_TRUE(QM_PUMP_UNTIL(saved.has_value()));
        return saved.value_or(false);
    }

    // The collection as first saved. Store writes do not update this copy, so use it for ids and
    // read current values from the store or the record.
    ResearchDossier dossier;
};

// Edits fall at 0, 100 and 200 ms and each restarts the wait, so the write is due at 550 ms, not
// at 350.
TEST_F(ResearchStoreNotesTest, ABurstOfEditsIsWrittenOnce350MillisecondsAfterTheLast)
{
    stageNote(0, u"f"_qs);
    advance(100ms);
    stageNote(0, u"fi"_qs);
    advance(100ms);
    stageNote(0, u"fir"_qs);
    EXPECT_EQ(store->evidence().displayedEvidence(store->dossiers().at(0)).at(0).note, u"fir"_qs);
    EXPECT_TRUE(store->hasUnsavedEvidenceEdits());
    // 200 + 349 = 549 ms, one short of the deadline.
    advance(349ms);
    EXPECT_EQ(dossierChanges, 0);
    advance(1ms);
    // The elapsed wait starts the write; the edit stays pending until the write has ended.
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->hasUnsavedEvidenceEdits()));
    EXPECT_EQ(dossierChanges, 1);
    EXPECT_EQ(storedDossier(dossier.id).evidence.at(0).note, u"fir"_qs);
    EXPECT_EQ(store->dossiers().at(0).evidence.at(0).note, u"fir"_qs);
    EXPECT_FALSE(store->isBusy());
}

TEST_F(ResearchStoreNotesTest, ReturningToTheStoredTextLeavesNothingToWrite)
{
    stageNote(0, u"draft"_qs);
    advance(200ms);
    // Note, tags and inclusion match the stored passage again, so the edit is dropped rather than
    // kept as a change to nothing.
    stageNote(0, QString());
    EXPECT_TRUE(store->evidence().edits().empty());
    advance(350ms);
    EXPECT_EQ(dossierChanges, 0);
    EXPECT_EQ(store->errorMessage(), std::nullopt);
}

TEST_F(ResearchStoreNotesTest, TagsAreTrimmedWithoutEmptiesOrRepeats)
{
    // Trimming has to come before the comparison: "  war " becomes "war" and the second "war" is
    // then a repeat. The empty tag goes, "peace\n" becomes "peace", and first appearance sets the
    // order.
    store->evidence().stageEvidenceEdit(dossier.id, passage(0).id, QString(), {u"  war "_qs, u"war"_qs, u""_qs, u"peace\n"_qs}, true);
    const auto& edit = store->evidence().edits().begin()->second;
    EXPECT_EQ(edit.tags, QStringList({u"war"_qs, u"peace"_qs}));
}

TEST_F(ResearchStoreNotesTest, StagingIsIgnoredWhileAJobRunsOrForAnUnknownPassage)
{
    // Both ids must be known: first a real collection with an unknown passage, then an unknown
    // collection with a real passage.
    store->evidence().stageEvidenceEdit(dossier.id, QUuid::createUuid(), u"x"_qs, {}, true);
    store->evidence().stageEvidenceEdit(QUuid::createUuid(), passage(0).id, u"x"_qs, {}, true);
    const QUuid job = store->beginJob(u"Scanning…"_qs);
    stageNote(0, u"during the job"_qs);
    EXPECT_TRUE(store->evidence().edits().empty());
    store->finishJob(job);
}

TEST_F(ResearchStoreNotesTest, PendingEditsWhileBusyAreRefusedAndKept)
{
    // Staged before the job begins, because staging is ignored while one runs.
    stageNote(0, u"kept"_qs);
    const QUuid job = store->beginJob(u"Scanning…"_qs);
    EXPECT_FALSE(flush());
    EXPECT_EQ(store->errorMessage(), QString::fromLatin1(ResearchStore::waitForNotesMessage));
    EXPECT_EQ(store->evidence().edits().size(), 1u);
    store->finishJob(job);
    EXPECT_TRUE(flush());
}

TEST_F(ResearchStoreNotesTest, AnEditStagedDuringTheWriteSurvivesAndIsWrittenNext)
{
    Gate gate;
    // Holds the repository's queue so the save waits in its write.
    repository->perform([&gate](ResearchRepository&) { gate.pass(); return 0; }, [](ResearchOutcome<int>) {});
    stageNote(0, u"older"_qs);
    std::optional<bool> saved;
    store->evidence().flushEvidenceEdits([&](bool ok) { saved = ok; });
    // Lets the flush get as far as its write, which then waits behind the gate.
    drainMainThread();
    ASSERT_TRUE(store->isSavingEvidence());
    stageNote(0, u"newer"_qs);
    stageNote(1, QString()); // the stored value, staged during a save: still written
    // Edits are held per passage: "newer" replaces "older" for passage 0, and passage 1 adds the
    // second entry.
    EXPECT_EQ(store->evidence().edits().size(), 2u);
    gate.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(saved.has_value()));
    EXPECT_TRUE(*saved);
    EXPECT_TRUE(store->evidence().edits().empty());
    // One write for "older", then one for the two edits staged meanwhile.
    EXPECT_EQ(dossierChanges, 2);
    EXPECT_EQ(storedDossier(dossier.id).evidence.at(0).note, u"newer"_qs);
}

TEST_F(ResearchStoreNotesTest, AFailingWriteKeepsEveryEditAndSaysSo)
{
    // Something in the way of the record: the atomic rename cannot replace a folder.
    QFile::remove(recordFile());
    QDir().mkpath(recordFile() + "/blocked");
    stageNote(0, u"first"_qs);
    stageNote(1, u"second"_qs, false);
    EXPECT_FALSE(flush());
    EXPECT_EQ(store->errorMessage(), QString::fromLatin1(ResearchEvidenceEditor::notesNotSavedMessage));
    EXPECT_EQ(store->evidence().edits().size(), 2u);
    EXPECT_FALSE(store->isBusy());
    EXPECT_FALSE(store->isSavingEvidence());
    // After the failure the pending edits still overlay the stored passages, so nothing typed
    // disappears from view.
    const auto shown = store->evidence().displayedEvidence(store->dossiers().at(0));
    EXPECT_EQ(shown.at(0).note, u"first"_qs);
    EXPECT_FALSE(shown.at(1).isIncluded);

    // With the path free again, the same edits go out without being staged anew, and the success
    // clears the error message.
    QDir(recordFile()).removeRecursively();
    EXPECT_TRUE(flush());
    EXPECT_EQ(store->errorMessage(), std::nullopt);
    EXPECT_FALSE(storedDossier(dossier.id).evidence.at(1).isIncluded);
}

TEST_F(ResearchStoreNotesTest, EachCollectionIsOnePassAndAMissingOneStopsTheSave)
{
    // The copy shares its passage ids with the first collection, so edits must be told apart by
    // collection id as well.
    ResearchDossier second = dossier;
    second.id = QUuid::fromString(u"00000000-BBBB-4CCC-8DDD-EEEEEEEEEEEE"_qs); // sorts before the first
    std::optional<ResearchDone> written;
    store->persistDossier(second, [&](ResearchDone outcome) { written = outcome; });
    ASSERT_TRUE(QM_PUMP_UNTIL(written.has_value()));
    EXPECT_EQ(store->dossiers().front().id, second.id);
    // Persisting the second collection counted as a change too; from here the counter covers the
    // flush alone.
    dossierChanges = 0;

    store->evidence().stageEvidenceEdit(second.id, passage(0).id, u"in the second"_qs, {}, true);
    stageNote(0, u"in the first"_qs);
    EXPECT_TRUE(flush());
    EXPECT_EQ(dossierChanges, 2);

    // The second collection's pass writes; the first one's passage is gone
    // by the time its pass comes, so the save stops there.
    store->evidence().stageEvidenceEdit(second.id, passage(1).id, u"again"_qs, {}, true);
    stageNote(1, u"later"_qs);
    // Starts from the store's current version, which already holds the note just flushed, and not
    // from the outdated fixture copy.
    ResearchDossier shorter = store->dossiers().at(1);
    ASSERT_EQ(shorter.id, dossier.id);
    // Removes passage 1 while an edit for it is still pending.
    shorter.evidence.pop_back();
    written.reset();
    store->persistDossier(shorter, [&](ResearchDone outcome) { written = outcome; });
    ASSERT_TRUE(QM_PUMP_UNTIL(written.has_value()));
    EXPECT_FALSE(flush());
    EXPECT_EQ(store->errorMessage(), QString::fromLatin1(ResearchEvidenceEditor::notesNotSavedMessage));
    ASSERT_EQ(store->evidence().edits().size(), 1u);
    EXPECT_EQ(store->evidence().edits().begin()->first.dossierID, dossier.id);
    EXPECT_EQ(storedDossier(second.id).evidence.at(1).note, u"again"_qs);
}

TEST_F(ResearchStoreNotesTest, BulkInclusionChangesOnlyWhatDiffersAndFlushesAtOnce)
{
    stageNote(0, u"noted"_qs);
    std::optional<bool> saved;
    // Both passages are already included and the third id is unknown, so this call adds no edit of
    // its own.
    store->evidence().setEvidenceInclusion(dossier.id, {passage(0).id, passage(1).id, QUuid::createUuid()}, true,
                                [&](bool ok) { saved = ok; });
    ASSERT_TRUE(QM_PUMP_UNTIL(saved.has_value()));
    EXPECT_TRUE(*saved);
    // Nothing differed but the pending note, which the flush wrote.
    EXPECT_EQ(dossierChanges, 1);
    EXPECT_EQ(storedDossier(dossier.id).evidence.at(0).note, u"noted"_qs);

    saved.reset();
    // The bulk change touches passage 1 alone; passage 0 keeps its note and its inclusion.
    store->evidence().setEvidenceInclusion(dossier.id, {passage(1).id}, false, [&](bool ok) { saved = ok; });
    ASSERT_TRUE(QM_PUMP_UNTIL(saved.has_value()));
    const ResearchDossier stored = storedDossier(dossier.id);
    EXPECT_EQ(stored.evidence.at(0).note, u"noted"_qs);
    EXPECT_TRUE(stored.evidence.at(0).isIncluded);
    EXPECT_FALSE(stored.evidence.at(1).isIncluded);
}

TEST_F(ResearchStoreNotesTest, PersistingStampsTheDateAndReplacesInPlace)
{
    ResearchDossier changed = store->dossiers().at(0);
    changed.title = u"Renamed"_qs;
    // The copy is handed over with this date, so a greater one afterwards shows that persisting
    // set it.
    const double before = changed.updatedAt;
    std::optional<ResearchDone> written;
    store->persistDossier(changed, [&](ResearchDone outcome) { written = outcome; });
    ASSERT_TRUE(QM_PUMP_UNTIL(written.has_value()));
    ASSERT_EQ(store->dossiers().size(), 1u);
    EXPECT_EQ(store->dossiers().at(0).title, u"Renamed"_qs);
    EXPECT_GT(store->dossiers().at(0).updatedAt, before);
    // Compares whole collections: the new date must be identical in memory and on disk.
    EXPECT_EQ(storedDossier(dossier.id), store->dossiers().at(0));
}

} // namespace
} // namespace qm::test
