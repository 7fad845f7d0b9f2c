// SPDX-License-Identifier: GPL-3.0-or-later
// A passage card without a screen: the tags typed and kept, every edit
// staged whole, and the controls closed while the store takes no edits.
#include "research/view/ResearchWorkspaceFixture.h"

#include "research/store/ResearchEvidenceEditor.h"
#include "research/store/ResearchJob.h"
#include "research/view/ResearchEvidenceCard.h"

#include "support/EventLoop.h"

#include <gmock/gmock.h>

namespace qm::test {
namespace {

// Text is cut at commas, each piece loses its outer whitespace, and pieces left empty are dropped.
// Duplicates survive parsing: " a, b,,a " gives a, b, a. The second a goes only once the edit is
// staged, as the card test below shows.
TEST(ResearchEvidenceCardTagsTest, TypedTagsAreSplitTrimmedAndKeptInOrder)
{
    struct Case {
        QString text;
        QStringList tags;
    };
    // A newline counts as whitespace around a piece, so " , ,\n," gives no tags at all, while the
    // space inside "two words" stays.
    for (const Case& c : {Case{u" a, b,,a "_qs, {u"a"_qs, u"b"_qs, u"a"_qs}}, Case{u"a, "_qs, {u"a"_qs}},
                          Case{QString(), {}}, Case{u" , ,\n,"_qs, {}},
                          Case{u"two words, x\n"_qs, {u"two words"_qs, u"x"_qs}}}) {
        EXPECT_EQ(ResearchEvidenceCard::parseTags(c.text), c.tags) << c.text.toStdString();
    }
}

// The typed text stays as long as parsing it gives exactly the stored tags; otherwise the tags
// joined with ", " replace it. Without this, a trailing comma would vanish while the next tag is
// being typed.
TEST(ResearchEvidenceCardTagsTest, TheFieldKeepsWhatWasTypedWhileItNamesTheTags)
{
    struct Case {
        QString typed;
        QStringList tags;
        QString shown;
    };
    // "a, " parses to a and matches, so it stays. " a, b,,a " parses to a, b, a, which differs
    // from the stored a, b, so the field becomes "a, b".
    for (const Case& c : {Case{u"a, "_qs, {u"a"_qs}, u"a, "_qs}, Case{u" a, b,,a "_qs, {u"a"_qs, u"b"_qs}, u"a, b"_qs},
                          Case{u"a ,b"_qs, {u"a"_qs, u"b"_qs}, u"a ,b"_qs},
                          Case{u"a"_qs, {u"c"_qs, u"d"_qs}, u"c, d"_qs}}) {
        EXPECT_EQ(ResearchEvidenceCard::syncTagsText(c.typed, c.tags), c.shown) << c.typed.toStdString();
    }
}

class ResearchEvidenceCardTest : public ResearchWorkspaceFixture {};

TEST_F(ResearchEvidenceCardTest, EveryEditStagesAllThreeValuesAndTheCardShowsThem)
{
    const ResearchDossier dossier = savedDossier(1);
    makeWorkspace();
    store->setSelectedDossierID(dossier.id);
    workspace->setSelectedPane(ResearchPane::passages);
    pump();
    const ResearchEvidence& e = dossier.evidence.front();
    const QString id = e.id.toString(QUuid::WithoutBraces);
    ASSERT_EQ(workspace->passageCards()->passageGroups()->count(), 1);
    const QString groupID = workspace->passageCards()->passageGroups()->rows().front().group.id().toString(QUuid::WithoutBraces);

    // Note, tags and the included flag travel in one call, so a caller changing one of them must
    // pass the current values of the other two as well.
    workspace->passageCards()->stagePassage(id, u"my note"_qs, workspace->passageCards()->parseTags(u" a, b,,a "_qs), false);
    const QVariantList cards = workspace->passageCards()->groupCards(groupID); // a lone passage is its card
    ASSERT_EQ(cards.size(), 1);
    const QVariantMap card = cards.front().toMap();
    EXPECT_EQ(card.value(u"title"_qs).toString(), u"Passage 1"_qs);
    EXPECT_EQ(card.value(u"note"_qs).toString(), u"my note"_qs);
    EXPECT_FALSE(card.value(u"isIncluded"_qs).toBool());
    EXPECT_EQ(card.value(u"relationText"_qs).toString(), u"Direct connection"_qs);
    // The store keeps a and b; the typed text no longer names them and is replaced.
    const QStringList stored = card.value(u"tags"_qs).toStringList();
    EXPECT_EQ(stored, (QStringList{u"a"_qs, u"b"_qs}));
    EXPECT_EQ(workspace->passageCards()->syncTagsText(u" a, b,,a "_qs, stored), u"a, b"_qs);

    // A request only records what would be deleted. Nothing is removed until confirmDeletion is
    // called, which this test leaves out.
    workspace->passageCards()->requestPassageDeletion(id);
    ASSERT_TRUE(workspace->deletion()->pendingDeletion().has_value());
    EXPECT_EQ(workspace->deletion()->pendingDeletion()->evidenceIDs, std::vector<QUuid>{e.id});
}

TEST_F(ResearchEvidenceCardTest, DuringAScanTheCardsAreClosedAndWhileNotesSaveTheyAreOpen)
{
    const ResearchDossier dossier = savedDossier(1);
    makeWorkspace();
    store->setSelectedDossierID(dossier.id);
    pump();
    EXPECT_TRUE(workspace->passageCards()->canEditPassages());

    // A running job closes both the card editing and the matching actions. It has to be finished
    // before the notes below are flushed, because notes cannot be saved while a job runs.
    const QUuid job = store->beginJob(u"Scanning…"_qs);
    EXPECT_FALSE(workspace->passageCards()->canEditPassages());
    EXPECT_FALSE(workspace->passages()->canUseMatchingActions());
    store->finishJob(job);

    // Saving notes alone keeps the cards open for more typing.
    store->evidence().stageEvidenceEdit(dossier.id, dossier.evidence.front().id, u"typed"_qs, {}, true);
    // The callback writes to this local by reference, so the test must wait for it before
    // returning. A failed save leaves it false and the wait below fails.
    bool saved = false;
    store->evidence().flushEvidenceEdits([&](bool ok) { saved = ok; });
    // The save may already be over when the flush returns, so the state in between is checked only
    // if it is still there. The store is busy then, yet the cards stay open: being busy is not by
    // itself what closes them.
    if (store->isSavingEvidence()) {
        EXPECT_TRUE(store->isBusy());
        EXPECT_TRUE(workspace->passageCards()->canEditPassages());
    }
    ASSERT_TRUE(QM_PUMP_UNTIL(saved));
    EXPECT_TRUE(workspace->passageCards()->canEditPassages());
}

TEST_F(ResearchEvidenceCardTest, AnOpenGroupOfTwentyOnePagesItsCards)
{
    ResearchSource source = sourceNumbered(3, QString(200, u'x'));
    repository->saveSource(source);
    ResearchDossier dossier = researchDossier({source});
    dossier.id = QUuid::createUuid();
    // The ranges run 0 to 5, 1 to 6 and so on up to 20 to 25, each overlapping the next and all
    // within the 200 characters. Twenty-one is one more than a page holds.
    for (int i = 0; i < 21; ++i)
        dossier.evidence.push_back(passage(source, i, i + 5)); // overlapping: one group
    repository->saveDossier(dossier);
    makeWorkspace();
    store->setSelectedDossierID(dossier.id);
    pump();
    ASSERT_EQ(workspace->passageCards()->passageGroups()->count(), 1);
    const QString groupID = workspace->passageCards()->passageGroups()->rows().front().group.id().toString(QUuid::WithoutBraces);
    EXPECT_TRUE(workspace->passageCards()->groupCards(groupID).isEmpty()); // closed: no cards made

    // A group of several passages gives cards only once it is expanded, unlike the lone passage
    // above, which needed no opening.
    workspace->passageCards()->setGroupExpanded(groupID, true);
    EXPECT_EQ(workspace->passageCards()->groupCards(groupID).size(), 20);
    QVariantMap pager = workspace->passages()->groupPager(groupID);
    EXPECT_EQ(pager.value(u"text"_qs).toString(), u"Page 1 of 2"_qs);
    EXPECT_FALSE(pager.value(u"canPrevious"_qs).toBool());

    workspace->passages()->setGroupPassagePage(groupID, 5); // clamped to the last page
    EXPECT_EQ(workspace->passageCards()->groupCards(groupID).size(), 1);
    // The pager is a map of values taken at the time of the call, so it is read again after the
    // page changes.
    pager = workspace->passages()->groupPager(groupID);
    EXPECT_EQ(pager.value(u"text"_qs).toString(), u"Page 2 of 2"_qs);
    EXPECT_FALSE(pager.value(u"canNext"_qs).toBool());
    // Numbering runs on across pages: the single card of the second page is Passage 21, not
    // Passage 1.
    EXPECT_EQ(workspace->passageCards()->groupCards(groupID).front().toMap().value(u"title"_qs).toString(), u"Passage 21"_qs);
}

// A confirmed deletion closes the deleted passage's card for good; the
// other open passages stay open.
TEST_F(ResearchEvidenceCardTest, ADeletedPassageIsNoLongerOpenAndTheOthersStay)
{
    const ResearchDossier dossier = savedDossier(2);
    makeWorkspace();
    store->setSelectedDossierID(dossier.id);
    pump();
    ASSERT_EQ(dossier.evidence.size(), 2u);
    const QUuid gone = dossier.evidence[0].id;
    const QUuid kept = dossier.evidence[1].id;
    // Both are opened first, so that the check for the deleted one waits for a real change and the
    // check for the other shows that it was left alone.
    workspace->passageCards()->setPassageExpanded(gone.toString(QUuid::WithoutBraces), true);
    workspace->passageCards()->setPassageExpanded(kept.toString(QUuid::WithoutBraces), true);

    workspace->passageCards()->requestPassageDeletion(gone.toString(QUuid::WithoutBraces));
    workspace->deletion()->confirmDeletion();
    // The deletion may finish after confirmDeletion returns, so the test runs the event loop until
    // the passage leaves the expanded set, and only then counts what the store holds.
    ASSERT_TRUE(QM_PUMP_UNTIL(!workspace->passageCards()->expandedPassages().contains(gone)));
    EXPECT_EQ(store->selectedDossier()->evidence.size(), 1u);
    EXPECT_TRUE(workspace->passageCards()->expandedPassages().contains(kept));
}

} // namespace
} // namespace qm::test
