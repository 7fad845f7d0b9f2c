// SPDX-License-Identifier: GPL-3.0-or-later
// The workspace's state without a screen: a change of research, bringing a
// passage into view, links, the strip, originals, closing and the texts that
// follow the interface language.
#include "research/view/ResearchWorkspaceFixture.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "research/store/ResearchJob.h"
#include "research/store/ResearchEvidenceEditor.h"

#include "support/EventLoop.h"

#include <QMetaProperty>
#include <QSignalSpy>

#include <gmock/gmock.h>

namespace qm::test {
namespace {

using ::testing::HasSubstr;

// Exercises the workspace view model together with its sections and the store they share: a test
// changes the store, calls one section or hands over a link, then reads what the other sections
// show. Where an effect may need the event loop, the test pumps before looking; elsewhere it
// checks straight after the call, so the effect has to be immediate. Finds, opened paths and help
// requests end in fakes that record them, and the clock is the fixture's own.
class ResearchWorkspaceViewModelTest : public ResearchWorkspaceFixture {};

// Phrased as a counting question, so that the count form can take its term, “marsh”, from the
// topic.
const QString countTopic = u"How many times does the word marsh appear?"_qs;

TEST_F(ResearchWorkspaceViewModelTest, SelectingAnotherResearchResetsItsViewAndKeepsTheFormAndTheSheet)
{
    saveMarshSources();
    const ResearchDossier rivers = saveDossier(u"Rivers"_qs, u"rivers in the novel"_qs, {first});
    const ResearchDossier marsh = saveDossier(u"Marsh"_qs, countTopic, {first, second});
    // Finds are recorded instead of run, which leaves one unanswered across the change of
    // research.
    makeWorkspace(true);
    // The first selection and its reset must be over before the state below is filled in, or they
    // could wipe it.
    store->setSelectedDossierID(rivers.id);
    pump();

    // From here the test fills both kinds of state. The new research form and the sheet belong to
    // the workspace and must survive. The query, the count form, the question, the expansions, the
    // pages and the find belong to the research on show and must go.
    workspace->sidebar()->setTitle(u"Birds"_qs);
    workspace->sidebar()->setTopic(u"birds over water"_qs);
    workspace->sidebar()->setSourceChecked(first.id.toString(), true);
    workspace->passages()->setEvidenceQuery(u"reed"_qs);
    workspace->counts()->setTerm(u"reed"_qs);
    workspace->counts()->setCaseSensitive(true);
    workspace->analysis()->setQuestion(u"What do the birds mean?"_qs);
    workspace->passageCards()->expandPassage(QUuid::createUuid());
    // Group 40 and passage 25 each lie on page 1, and revealing also moves to the passages pane,
    // so the return to page 0 and to the overview can be seen.
    workspace->revealPassage(40, QUuid::createUuid(), 25, QUuid::createUuid());
    workspace->sheet()->setModal(ResearchModal::paste());
    workspace->counts()->findOccurrences();
    ASSERT_TRUE(workspace->find()->isSearching());

    workspace->sidebar()->selectDossier(marsh.id.toString());

    // Nothing is pumped after the selection: the reset has to be complete when selectDossier
    // returns, so that no state of the former research shows under the new one.
    EXPECT_EQ(workspace->passages()->evidenceQuery(), QString());
    EXPECT_FALSE(workspace->find()->isSearching());
    EXPECT_FALSE(workspace->find()->hasSearchPage());
    EXPECT_EQ(workspace->counts()->term(), u"marsh"_qs); // refilled from the new topic
    EXPECT_FALSE(workspace->counts()->caseSensitive());
    EXPECT_EQ(workspace->analysis()->question(), QString());
    EXPECT_TRUE(workspace->passageCards()->expandedGroups().isEmpty());
    EXPECT_TRUE(workspace->passageCards()->expandedPassages().isEmpty());
    EXPECT_EQ(workspace->passages()->evidenceGroupPage(), 0);
    EXPECT_TRUE(workspace->passages()->evidencePagesByGroup().empty());
    EXPECT_EQ(workspace->selectedPane(), ResearchPane::overview);
    EXPECT_EQ(workspace->sidebar()->title(), u"Birds"_qs);
    EXPECT_EQ(workspace->sidebar()->topic(), u"birds over water"_qs);
    EXPECT_TRUE(workspace->sidebar()->sourceIDs().contains(first.id));
    EXPECT_EQ(workspace->sheet()->modalKind(), u"paste"_qs);
    // The form is put away in favour of the selected research, although what was typed into it is
    // kept.
    EXPECT_FALSE(workspace->sidebar()->showNewDossier());

    // The find started for the other research answers late: nothing shows.
    ASSERT_EQ(searches.size(), 1u);
    searches.front().done({ResearchTextSearch::Page{}, nullptr});
    EXPECT_FALSE(workspace->find()->hasSearchPage());
    EXPECT_FALSE(workspace->find()->isSearching());
}

TEST_F(ResearchWorkspaceViewModelTest, RevealingAPassagePagesToItsGroupAndPlace)
{
    makeWorkspace();
    struct Case {
        qsizetype group;
        qsizetype passage;
        int groupPage;
        int passagePage;
    };
    // Positions count from zero, with 30 groups to a page and 20 passages to a page within a
    // group. Group 70 is on page 70 / 30 = 2 and passage 45 on page 45 / 20 = 2. Positions 29 and
    // 19 are the last on page 0, and 30 and 20 the first on page 1.
    for (const Case& c : {Case{70, 45, 2, 2}, Case{65, 47, 2, 2}, Case{29, 19, 0, 0}, Case{30, 20, 1, 1}}) {
        // These ids belong to no saved record: revealing works from the positions it is given and
        // looks nothing up. Fresh ids in each round also keep earlier rounds from satisfying the
        // checks.
        const QUuid group = QUuid::createUuid();
        const QUuid evidence = QUuid::createUuid();
        workspace->revealPassage(c.group, group, c.passage, evidence);
        EXPECT_EQ(workspace->passages()->evidenceGroupPage(), c.groupPage) << c.group;
        EXPECT_EQ(workspace->passages()->evidencePagesByGroup().at(group), c.passagePage) << c.passage;
        EXPECT_TRUE(workspace->passageCards()->expandedGroups().contains(group));
        EXPECT_TRUE(workspace->passageCards()->expandedPassages().contains(evidence));
        EXPECT_EQ(workspace->selectedPane(), ResearchPane::passages);
    }
}

TEST_F(ResearchWorkspaceViewModelTest, OnlyAPassageLinkOfAKnownPassageIsHandled)
{
    const ResearchSource source = sourceNumbered(1, u"The river ran on past the mill."_qs);
    repository->saveSource(source);
    ResearchDossier dossier = researchDossier({source});
    dossier.evidence = {passage(source, 4, 9), passage(source, 20, 24)};
    repository->saveDossier(dossier);
    makeWorkspace();
    // Upper case on purpose: the link must find its passage whatever the case of the id's letters.
    const QString id = dossier.evidence[1].id.toString(QUuid::WithoutBraces).toUpper();
    // The links fail in different places: the scheme, the capital letter in “Passage”, another
    // host, text that is no id, and an id that no passage has.
    for (const QString& discarded :
         {u"https://passage/"_qs + id, u"quillmarsh-research://Passage/"_qs + id, u"quillmarsh-research://evil.example/"_qs + id,
          u"quillmarsh-research://passage/not-a-uuid"_qs, u"quillmarsh-research://passage/"_qs + QUuid::createUuid().toString()}) {
        EXPECT_FALSE(workspace->handlePassageLink(discarded)) << discarded.toStdString();
    }
    EXPECT_EQ(workspace->selectedPane(), ResearchPane::overview);

    EXPECT_TRUE(workspace->handlePassageLink(u"quillmarsh-research://passage/"_qs + id));
    // The link is accepted at once, but the move to the passage may need a turn of the event loop.
    pump();
    EXPECT_EQ(workspace->selectedPane(), ResearchPane::passages);
    EXPECT_TRUE(workspace->passageCards()->expandedPassages().contains(dossier.evidence[1].id));
}

TEST_F(ResearchWorkspaceViewModelTest, APassageOfAnotherResearchSelectsItAndAnUnknownOneIsDropped)
{
    const ResearchSource source = sourceNumbered(1, u"The river ran on past the mill."_qs);
    repository->saveSource(source);
    const ResearchDossier shown = saveDossier(u"Shown"_qs, u"mills"_qs, {source});
    ResearchDossier other = researchDossier({source});
    other.id = QUuid::createUuid();
    other.title = u"Other"_qs;
    other.evidence = {passage(source, 4, 9)};
    repository->saveDossier(other);
    makeWorkspace();
    store->setSelectedDossierID(shown.id);
    pump();

    // The passage is not in the research on show, so its owner has to be found and selected first.
    // Selecting a research normally opens its overview, which means the pending focus must outlast
    // that reset to end on the passages pane.
    workspace->setPendingFocusEvidenceID(other.evidence[0].id);
    pump();
    EXPECT_EQ(store->selectedDossierID(), other.id);
    EXPECT_EQ(workspace->selectedPane(), ResearchPane::passages);
    EXPECT_TRUE(workspace->passageCards()->expandedPassages().contains(other.evidence[0].id));
    // The request is used up once served, so a later selection does not jump back to this passage.
    EXPECT_EQ(workspace->pendingFocusEvidenceID(), std::nullopt);

    workspace->setPendingFocusEvidenceID(QUuid::createUuid());
    // Checked without pumping: an id that no research holds is dropped within the setter itself.
    EXPECT_EQ(workspace->pendingFocusEvidenceID(), std::nullopt);
    // Nothing pending: the next research opens on its overview.
    workspace->sidebar()->selectDossier(shown.id.toString());
    EXPECT_EQ(workspace->selectedPane(), ResearchPane::overview);
}

TEST_F(ResearchWorkspaceViewModelTest, TheStripTicksOnlyWhileAJobRunsAndStopWaitsForIt)
{
    makeWorkspace();
    EXPECT_FALSE(workspace->activity()->showsActivity());
    EXPECT_FALSE(workspace->activity()->isTicking());

    // beginJob supplies the title and the start time, and setJob the job that Stop needs.
    const QUuid job = store->beginJob(u"Counting exact occurrences…"_qs);
    store->setJob(std::make_shared<ResearchJob>());
    EXPECT_TRUE(workspace->activity()->showsActivity());
    EXPECT_TRUE(workspace->activity()->isTicking());
    EXPECT_EQ(workspace->activity()->activityTitle(), u"Counting exact occurrences…"_qs);
    // Set from the start time the store recorded, so the line reads exactly one hour whatever that
    // time was. The line is worked out when it is read, so no tick has to pass.
    clockNow = store->activityStartedAt()->addSecs(3600);
    EXPECT_EQ(workspace->activity()->elapsedLine(), u"Elapsed: 1:00:00"_qs);
    EXPECT_TRUE(workspace->activity()->showsStop());
    EXPECT_FALSE(workspace->deletion()->canConfirmDeletion()); // a job runs

    // Stopping is only a request: the strip stays up with its button disabled until finishJob ends
    // the job.
    workspace->activity()->stop();
    EXPECT_EQ(workspace->activity()->stopTitle(), u"Stopping…"_qs);
    EXPECT_FALSE(workspace->activity()->canStop());
    EXPECT_EQ(workspace->activity()->activityTitle(), u"Stopping after the current operation…"_qs);

    store->finishJob(job);
    EXPECT_FALSE(workspace->activity()->showsActivity());
    EXPECT_FALSE(workspace->activity()->isTicking());
    // No deletion is pending here, so this answer speaks of the store alone: free to delete or
    // held by a job.
    EXPECT_TRUE(workspace->deletion()->canConfirmDeletion());
}

TEST_F(ResearchWorkspaceViewModelTest, OnlyAVerifiedOriginalThatCannotRunIsOpened)
{
    const ResearchSource kept = savedWithOriginal(*repository, 1);
    const ResearchSource replaced = savedWithOriginal(*repository, 2, u"notes.txt"_qs);
    const ResearchSource runnable = savedWithOriginal(*repository, 3, u"tool.txt"_qs);
    // The file is still at its path, but its bytes no longer match what was saved.
    writeBytes(root() + u'/' + *replaced.originalRelativePath, "changed behind the store's back");
    // The bytes are untouched this time: permission to execute is reason enough to refuse the
    // file, even with a .txt name.
    QFile::setPermissions(root() + u'/' + *runnable.originalRelativePath,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    makeWorkspace();

    workspace->openOriginalDocument(replaced.id.toString());
    ASSERT_TRUE(QM_PUMP_UNTIL(!workspace->errorMessage().isEmpty()));
    EXPECT_EQ(workspace->errorMessage(), u"The saved original could not be verified."_qs);
    // Without this the next wait would end at once on the old message, before the second file had
    // been looked at.
    workspace->dismissError();

    workspace->openOriginalDocument(runnable.id.toString());
    ASSERT_TRUE(QM_PUMP_UNTIL(!workspace->errorMessage().isEmpty()));
    EXPECT_EQ(workspace->errorMessage(), u"The saved original could not be verified."_qs);
    // Checked before the good file is opened, so it shows that neither refused file reached the
    // opener.
    EXPECT_TRUE(opener.opened.isEmpty());

    workspace->openOriginalDocument(kept.id.toString());
    ASSERT_TRUE(QM_PUMP_UNTIL(!opener.opened.isEmpty()));
    // Just the inner part of the path is compared, since the folder above it belongs to this
    // test's own store.
    EXPECT_THAT(opener.opened.front().toStdString(), HasSubstr("/research/v1/originals/"));
}

TEST_F(ResearchWorkspaceViewModelTest, ContactSupportOpensHelpOnTheResearchContext)
{
    makeWorkspace();
    workspace->contactSupport();
    // Comparing the whole list also proves that help was opened exactly once.
    EXPECT_EQ(help.openedWith, QList<FeedbackContext>{FeedbackContext::research});
}

TEST_F(ResearchWorkspaceViewModelTest, DoneClosesOnlyOnceTheNotesAreSaved)
{
    const ResearchDossier dossier = savedDossier(1);
    makeWorkspace();
    QSignalSpy closed(workspace.get(), &ResearchWorkspaceViewModel::closeRequested);
    // A staged note is held as unsaved, which is what closing has to deal with first.
    store->evidence().stageEvidenceEdit(dossier.id, dossier.evidence.front().id, u"a note"_qs, {}, true);
    const QUuid job = store->beginJob(u"Working…"_qs); // the notes cannot be saved while a job runs
    workspace->closeWorkspace();
    // Gives a close that was merely delayed the chance to show up, so the count of zero means it
    // was refused.
    pump();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(workspace->errorMessage(), u"Wait for notes to finish saving."_qs);

    store->finishJob(job);
    workspace->closeWorkspace();
    ASSERT_TRUE(QM_PUMP_UNTIL(closed.count() == 1));
    // The close signal has just arrived, so by then the note must already have been written.
    EXPECT_FALSE(store->hasUnsavedEvidenceEdits());
}

TEST_F(ResearchWorkspaceViewModelTest, ComposedTextsFollowTheInterfaceLanguageInTheRightPluralForm)
{
    const ResearchDossier dossier = savedDossier(1);
    makeWorkspace();
    store->setSelectedDossierID(dossier.id);
    EXPECT_EQ(ResearchSidebarModel::researchSummary(dossier), u"1 saved passage"_qs);
    EXPECT_EQ(workspace->overview()->browsePassagesTitle(), u"Browse 1 passage"_qs);
    QSignalSpy changed(workspace.get(), &ResearchWorkspaceViewModel::changed);

    // The view model is already built, so its texts must change in place. The signal is expected
    // straight after the write, without pumping.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("ru"));
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(workspace->sidebar()->createButtonLabel(), u"Создать и начать исследование"_qs);
    EXPECT_EQ(ResearchSidebarModel::researchSummary(dossier), u"1 сохранённый фрагмент"_qs);
    ResearchDossier three = dossier;
    // Copies of the one passage will do, since the summary only counts them. Russian uses one form
    // for 1 and another for 3, so both numbers are needed to show that the form is chosen by
    // number.
    three.evidence.resize(3, dossier.evidence.front());
    EXPECT_EQ(ResearchSidebarModel::researchSummary(three), u"3 сохранённых фрагмента"_qs);

    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("es"));
    EXPECT_EQ(ResearchSidebarModel::researchSummary(three), u"3 fragmentos guardados"_qs);
    EXPECT_EQ(workspace->overview()->scanStatusTitle(), u"Sin empezar"_qs);
}

// Every section's texts redraw when the store moves: each section that
// announces `changed` hears it from the workspace.
TEST_F(ResearchWorkspaceViewModelTest, EverySectionRedrawsWhenTheStoreChanges)
{
    makeWorkspace();
    const QMetaObject* meta = workspace->metaObject();
    std::vector<std::pair<std::string, std::unique_ptr<QSignalSpy>>> spies;
    // Starting at propertyOffset leaves out what QObject itself declares, such as objectName. A
    // property that holds no object reads as null and is skipped, which leaves the sections.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        auto* section = property.read(workspace.get()).value<QObject*>();
        if (!section)
            continue;
        // The signal is looked up by name because the sections are of different classes. One
        // without it gives -1 and gets no spy.
        const int changed = section->metaObject()->indexOfSignal("changed()");
        if (changed >= 0)
            spies.emplace_back(property.name(),
                               std::make_unique<QSignalSpy>(section, section->metaObject()->method(changed)));
    }
    // The exact number guards the loops below: a section that lost its signal would otherwise just
    // drop out of the list and the test would still pass.
    ASSERT_EQ(spies.size(), 10u); // all but the sheet and the export, which have no such texts

    // The spies keep adding up: one signal for each change gives 1 after this call and 2 after the
    // pane switch.
    store->setErrorMessage(u"The disk is full."_qs);
    for (const auto& [name, spy] : spies)
        EXPECT_GE(spy->count(), 1) << name;
    // The pane is the workspace's own state and not the store's, yet the sections must hear of its
    // change too.
    workspace->setSelectedPane(ResearchPane::analysis);
    for (const auto& [name, spy] : spies)
        EXPECT_GE(spy->count(), 2) << name;
}

} // namespace
} // namespace qm::test
