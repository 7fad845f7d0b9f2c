// SPDX-License-Identifier: GPL-3.0-or-later
// The workspace's state without a screen: a change of research, bringing a
// passage into view, links, the strip, the overview, counts and find.
#include "research/view/ResearchWorkspaceFixture.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "research/store/ResearchEvidenceEditor.h"
#include "research/store/ResearchJob.h"

#include "support/EventLoop.h"

#include <QSignalSpy>

#include <gmock/gmock.h>

namespace qm::test {
namespace {

using ::testing::HasSubstr;

class ResearchWorkspaceViewModelTest : public ResearchWorkspaceFixture {};

const QString countTopic = u"How many times does the word marsh appear?"_qs;

TEST_F(ResearchWorkspaceViewModelTest, SelectingAnotherResearchResetsItsViewAndKeepsTheFormAndTheSheet)
{
    saveMarshSources();
    const ResearchDossier rivers = saveDossier(u"Rivers"_qs, u"rivers in the novel"_qs, {first});
    const ResearchDossier marsh = saveDossier(u"Marsh"_qs, countTopic, {first, second});
    makeWorkspace(true);
    store->setSelectedDossierID(rivers.id);
    pump();

    workspace->setTitle(u"Birds"_qs);
    workspace->setTopic(u"birds over water"_qs);
    workspace->setSourceChecked(first.id.toString(), true);
    workspace->setEvidenceQuery(u"reed"_qs);
    workspace->setTerm(u"reed"_qs);
    workspace->setCaseSensitive(true);
    workspace->setQuestion(u"What do the birds mean?"_qs);
    workspace->expandPassage(QUuid::createUuid());
    workspace->revealPassage(40, QUuid::createUuid(), 25, QUuid::createUuid());
    workspace->setModal(ResearchModal::paste());
    workspace->findOccurrences();
    ASSERT_TRUE(workspace->isSearching());

    workspace->selectDossier(marsh.id.toString());

    EXPECT_EQ(workspace->evidenceQuery(), QString());
    EXPECT_FALSE(workspace->isSearching());
    EXPECT_FALSE(workspace->hasSearchPage());
    EXPECT_EQ(workspace->term(), u"marsh"_qs); // refilled from the new topic
    EXPECT_FALSE(workspace->caseSensitive());
    EXPECT_EQ(workspace->question(), QString());
    EXPECT_TRUE(workspace->expandedGroups().isEmpty());
    EXPECT_TRUE(workspace->expandedPassages().isEmpty());
    EXPECT_EQ(workspace->evidenceGroupPage(), 0);
    EXPECT_TRUE(workspace->evidencePagesByGroup().empty());
    EXPECT_EQ(workspace->selectedPane(), ResearchPane::overview);
    EXPECT_EQ(workspace->title(), u"Birds"_qs);
    EXPECT_EQ(workspace->topic(), u"birds over water"_qs);
    EXPECT_TRUE(workspace->sourceIDs().contains(first.id));
    EXPECT_EQ(workspace->modalKind(), u"paste"_qs);
    EXPECT_FALSE(workspace->showNewDossier());

    // The find started for the other research answers late: nothing shows.
    ASSERT_EQ(searches.size(), 1u);
    searches.front().done({ResearchTextSearch::Page{}, nullptr});
    EXPECT_FALSE(workspace->hasSearchPage());
    EXPECT_FALSE(workspace->isSearching());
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
    for (const Case& c : {Case{70, 45, 2, 2}, Case{65, 47, 2, 2}, Case{29, 19, 0, 0}, Case{30, 20, 1, 1}}) {
        const QUuid group = QUuid::createUuid();
        const QUuid evidence = QUuid::createUuid();
        workspace->revealPassage(c.group, group, c.passage, evidence);
        EXPECT_EQ(workspace->evidenceGroupPage(), c.groupPage) << c.group;
        EXPECT_EQ(workspace->evidencePagesByGroup().at(group), c.passagePage) << c.passage;
        EXPECT_TRUE(workspace->expandedGroups().contains(group));
        EXPECT_TRUE(workspace->expandedPassages().contains(evidence));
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
    const QString id = dossier.evidence[1].id.toString(QUuid::WithoutBraces).toUpper();
    for (const QString& discarded :
         {u"https://passage/"_qs + id, u"quillmarsh-research://Passage/"_qs + id, u"quillmarsh-research://evil.example/"_qs + id,
          u"quillmarsh-research://passage/not-a-uuid"_qs, u"quillmarsh-research://passage/"_qs + QUuid::createUuid().toString()}) {
        EXPECT_FALSE(workspace->handlePassageLink(discarded)) << discarded.toStdString();
    }
    EXPECT_EQ(workspace->selectedPane(), ResearchPane::overview);

    EXPECT_TRUE(workspace->handlePassageLink(u"quillmarsh-research://passage/"_qs + id));
    pump();
    EXPECT_EQ(workspace->selectedPane(), ResearchPane::passages);
    EXPECT_TRUE(workspace->expandedPassages().contains(dossier.evidence[1].id));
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

    workspace->setPendingFocusEvidenceID(other.evidence[0].id);
    pump();
    EXPECT_EQ(store->selectedDossierID(), other.id);
    EXPECT_EQ(workspace->selectedPane(), ResearchPane::passages);
    EXPECT_TRUE(workspace->expandedPassages().contains(other.evidence[0].id));
    EXPECT_EQ(workspace->pendingFocusEvidenceID(), std::nullopt);

    workspace->setPendingFocusEvidenceID(QUuid::createUuid());
    EXPECT_EQ(workspace->pendingFocusEvidenceID(), std::nullopt);
    // Nothing pending: the next research opens on its overview.
    workspace->selectDossier(shown.id.toString());
    EXPECT_EQ(workspace->selectedPane(), ResearchPane::overview);
}

TEST_F(ResearchWorkspaceViewModelTest, TheStripTicksOnlyWhileAJobRunsAndStopWaitsForIt)
{
    makeWorkspace();
    EXPECT_FALSE(workspace->showsActivity());
    EXPECT_FALSE(workspace->isTicking());

    const QUuid job = store->beginJob(u"Counting exact occurrences…"_qs);
    store->setJob(std::make_shared<ResearchJob>());
    EXPECT_TRUE(workspace->showsActivity());
    EXPECT_TRUE(workspace->isTicking());
    EXPECT_EQ(workspace->activityTitle(), u"Counting exact occurrences…"_qs);
    clockNow = store->activityStartedAt()->addSecs(3600);
    EXPECT_EQ(workspace->elapsedLine(), u"Elapsed: 1:00:00"_qs);
    EXPECT_TRUE(workspace->showsStop());
    EXPECT_FALSE(workspace->canConfirmDeletion()); // a job runs

    workspace->stop();
    EXPECT_EQ(workspace->stopTitle(), u"Stopping…"_qs);
    EXPECT_FALSE(workspace->canStop());
    EXPECT_EQ(workspace->activityTitle(), u"Stopping after the current operation…"_qs);

    store->finishJob(job);
    EXPECT_FALSE(workspace->showsActivity());
    EXPECT_FALSE(workspace->isTicking());
    EXPECT_TRUE(workspace->canConfirmDeletion());
}

TEST_F(ResearchWorkspaceViewModelTest, TheScanSummaryFollowsTheRunStatus)
{
    const ResearchSource source = sourceNumbered(1);
    repository->saveSource(source);
    struct Case {
        ResearchRunStatus status;
        qint64 totalChunks;
        int processed;
        const char* title;
        bool bar;
        const char* control; // empty: none
    };
    std::vector<Case> cases{
        {ResearchRunStatus::ready, 4, 0, "Not started", false, "Start research"},
        {ResearchRunStatus::ready, 4, 1, "Not started", false, "Start research"},
        {ResearchRunStatus::paused, 4, 2, "Scan paused", true, "Resume full scan"},
        {ResearchRunStatus::paused, 0, 0, "Scan paused", false, "Resume full scan"},
        {ResearchRunStatus::failed, 4, 3, "Scan needs attention", true, "Resume full scan"},
        {ResearchRunStatus::completed, 4, 4, "Full scan completed", false, ""},
    };
    std::vector<QUuid> ids;
    for (const Case& c : cases) {
        ResearchDossier dossier = researchDossier({source});
        dossier.id = QUuid::createUuid();
        dossier.status = c.status;
        dossier.totalChunks = c.totalChunks;
        for (int i = 0; i < c.processed; ++i)
            dossier.processedChunkIDs << QString::number(i);
        repository->saveDossier(dossier);
        ids.push_back(dossier.id);
    }
    makeWorkspace();
    // Loading turns a research left running into a paused one; a running
    // one is what the store itself writes.
    ResearchDossier running = *std::ranges::find_if(store->dossiers(), [&](const ResearchDossier& d) { return d.id == ids[1]; });
    running.id = QUuid::createUuid();
    running.status = ResearchRunStatus::running;
    bool written = false;
    store->persistDossier(running, [&](ResearchDone) { written = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(written));
    cases.insert(cases.begin() + 2, {ResearchRunStatus::running, 4, 1, "Scanning source text", true, "Resume full scan"});
    ids.insert(ids.begin() + 2, running.id);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        store->setSelectedDossierID(ids[i]);
        EXPECT_FALSE(workspace->isCountLayout());
        EXPECT_EQ(workspace->scanStatusTitle(), QString::fromUtf8(c.title)) << i;
        EXPECT_EQ(workspace->showsProgressBar(), c.bar) << i;
        EXPECT_EQ(workspace->showsRunControl(), *c.control != 0) << i;
        if (*c.control)
            EXPECT_EQ(workspace->runControlTitle(), QString::fromUtf8(c.control)) << i;
        EXPECT_EQ(workspace->scanProgressIsHint(), c.status == ResearchRunStatus::ready && c.processed == 0) << i;
    }
    // Busy with any job: no run control anywhere.
    store->setSelectedDossierID(ids[0]);
    const QUuid job = store->beginJob(u"Working…"_qs);
    EXPECT_FALSE(workspace->showsRunControl());
    store->finishJob(job);
}

TEST_F(ResearchWorkspaceViewModelTest, ACompletedResearchSaysWhyItHasNoPassages)
{
    const ResearchSource source = sourceNumbered(1);
    repository->saveSource(source);
    ResearchDossier emptied = researchDossier({source});
    emptied.id = QUuid::createUuid();
    emptied.status = ResearchRunStatus::completed;
    emptied.deletedEvidenceIDs = std::vector<QUuid>{QUuid::createUuid()};
    repository->saveDossier(emptied);
    ResearchDossier none = emptied;
    none.id = QUuid::createUuid();
    none.deletedEvidenceIDs.reset();
    repository->saveDossier(none);
    makeWorkspace();
    store->setSelectedDossierID(emptied.id);
    EXPECT_EQ(workspace->scanFinishedText(), u"All saved passages have been deleted. Source documents are kept."_qs);
    store->setSelectedDossierID(none.id);
    EXPECT_EQ(workspace->scanFinishedText(), u"The full scan finished. No passages matching this topic were found."_qs);
}

TEST_F(ResearchWorkspaceViewModelTest, ACountTopicIsCountedAndAnsweredNeverScanned)
{
    saveMarshSources();
    const ResearchDossier marsh = saveDossier(u"Marsh"_qs, countTopic, {first});
    const ResearchDossier heron =
        saveDossier(u"Heron"_qs, u"How many times does the word heron appear?"_qs, {first, second});
    makeWorkspace();
    store->setSelectedDossierID(marsh.id);
    EXPECT_TRUE(workspace->isCountLayout());
    EXPECT_FALSE(workspace->countComplete());
    EXPECT_FALSE(workspace->showsRunControl());
    EXPECT_EQ(workspace->countTopicButtonTitle(), u"Count “marsh”"_qs);
    EXPECT_EQ(ResearchWorkspaceViewModel::researchSummary(*store->selectedDossier()), u"Exact count not started"_qs);

    workspace->countTopicTerm();
    ASSERT_TRUE(QM_PUMP_UNTIL(workspace->countComplete() && !store->isBusy()));
    EXPECT_EQ(workspace->countAnswer(), u"“marsh” occurs 3 times."_qs);
    EXPECT_EQ(workspace->countCheckedLine(), u"Checked the complete extracted text of the 1 selected source."_qs);
    EXPECT_FALSE(workspace->showsZeroSentence());
    EXPECT_EQ(ResearchWorkspaceViewModel::researchSummary(*store->selectedDossier()), u"“marsh”: 3 occurrences"_qs);
    ASSERT_EQ(workspace->countCards()->count(), 1);

    store->setSelectedDossierID(heron.id);
    workspace->countTopicTerm();
    ASSERT_TRUE(QM_PUMP_UNTIL(workspace->countComplete() && !store->isBusy()));
    EXPECT_EQ(workspace->countAnswer(), u"“heron” occurs 0 times."_qs);
    EXPECT_TRUE(workspace->showsZeroSentence());
    EXPECT_EQ(workspace->countCheckedLine(), u"Checked the complete extracted text of all 2 selected sources."_qs);

    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("ru"));
    store->setSelectedDossierID(marsh.id);
    EXPECT_EQ(workspace->countAnswer(), u"«marsh» встречается 3 раза."_qs);
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("es"));
    EXPECT_EQ(workspace->countAnswer(), u"«marsh» aparece 3 veces."_qs);
}

TEST_F(ResearchWorkspaceViewModelTest, OnlyTheNewestFindOfTheSameResearchIsShown)
{
    saveMarshSources();
    const ResearchDossier marsh = saveDossier(u"Marsh"_qs, countTopic, {first, second});
    makeWorkspace(true);
    store->setSelectedDossierID(marsh.id);
    workspace->setTerm(u"marsh"_qs);
    workspace->findOccurrences();
    workspace->findOccurrences();
    ASSERT_EQ(searches.size(), 2u);
    ResearchTextSearch::Page older;
    older.term = u"old"_qs;
    ResearchTextSearch::Page newer;
    newer.term = u"marsh"_qs;
    newer.totalCount = 4;

    searches[0].done({older, nullptr});
    EXPECT_TRUE(workspace->isSearching()); // the newer one still runs
    EXPECT_FALSE(workspace->hasSearchPage());
    searches[1].done({newer, nullptr});
    EXPECT_FALSE(workspace->isSearching());
    ASSERT_TRUE(workspace->hasSearchPage());
    EXPECT_EQ(workspace->searchHeading(), u"4 exact occurrences of “marsh”"_qs);

    // A failure of the newest request shows its message and removes the list.
    workspace->findOccurrences();
    searches.back().done({std::nullopt, std::make_exception_ptr(std::runtime_error("search failed"))});
    EXPECT_FALSE(workspace->hasSearchPage());
    EXPECT_FALSE(workspace->errorMessage().isEmpty());
}

TEST_F(ResearchWorkspaceViewModelTest, FindPagesThroughTheStoresSourcesFiftyAtATime)
{
    QString text;
    for (int i = 0; i < 120; ++i)
        text += u"marsh "_qs;
    const ResearchSource source = sourceNumbered(1, text);
    repository->saveSource(source);
    const ResearchDossier dossier = saveDossier(u"Many"_qs, u"marshes"_qs, {source});
    makeWorkspace();
    store->setSelectedDossierID(dossier.id);
    workspace->setTerm(u"  marsh "_qs);
    workspace->findOccurrences();
    ASSERT_TRUE(QM_PUMP_UNTIL(!workspace->isSearching()));
    ASSERT_TRUE(workspace->hasSearchPage());
    EXPECT_EQ(workspace->searchMatches()->count(), 50);
    EXPECT_FALSE(workspace->canSearchPrevious());
    EXPECT_TRUE(workspace->canSearchNext());
    workspace->searchNext();
    ASSERT_TRUE(QM_PUMP_UNTIL(!workspace->isSearching()));
    workspace->searchNext();
    ASSERT_TRUE(QM_PUMP_UNTIL(!workspace->isSearching()));
    EXPECT_EQ(workspace->searchPage()->offset, 100);
    EXPECT_EQ(workspace->searchMatches()->count(), 20);
    EXPECT_FALSE(workspace->canSearchNext());
    EXPECT_EQ(workspace->searchHeading(), u"120 exact occurrences of “marsh”"_qs);
}

TEST_F(ResearchWorkspaceViewModelTest, CreatingACountResearchCountsItAndClosesTheForm)
{
    saveMarshSources();
    makeWorkspace();
    EXPECT_TRUE(workspace->showNewDossier()); // no research yet
    EXPECT_FALSE(workspace->canCreate());
    workspace->setTopic(countTopic);
    EXPECT_EQ(workspace->countHint(),
              u"Exact count: “marsh”. Counts all selected source text without the model."_qs);
    EXPECT_EQ(workspace->createButtonLabel(), u"Create and count"_qs);
    EXPECT_FALSE(workspace->canCreate()); // no source ticked
    workspace->setSourceChecked(first.id.toString(), true);
    workspace->setTopic(u"   "_qs);
    EXPECT_FALSE(workspace->canCreate());
    workspace->setTopic(countTopic);
    ASSERT_TRUE(workspace->canCreate());

    workspace->submitNewResearch();
    ASSERT_TRUE(QM_PUMP_UNTIL(workspace->hasSelection() && workspace->countComplete() && !store->isBusy()));
    EXPECT_EQ(workspace->countAnswer(), u"“marsh” occurs 3 times."_qs);
    EXPECT_FALSE(workspace->showNewDossier());
    EXPECT_EQ(workspace->topic(), QString());
    EXPECT_TRUE(workspace->sourceIDs().contains(first.id)); // kept for the next research

    workspace->setTopic(u"reeds and birds"_qs);
    EXPECT_EQ(workspace->countHint(), QString());
    EXPECT_EQ(workspace->createButtonLabel(), u"Create and start research"_qs);
}

TEST_F(ResearchWorkspaceViewModelTest, ImportedSourcesArriveTickedAndOldTicksStay)
{
    saveMarshSources();
    makeWorkspace();
    workspace->setSourceChecked(first.id.toString(), true);
    const QString a = outsideFile(u"a.txt"_qs, "Reeds by the water.");
    const QString b = outsideFile(u"b.txt"_qs, "Herons in the reeds.");
    workspace->chooseSourceFiles();
    ASSERT_EQ(panel.asked, std::vector{ResearchOpenPanel::Purpose::documents});
    panel.answer({a, b});
    ASSERT_TRUE(QM_PUMP_UNTIL(store->sources().size() == 4 && !store->isBusy()));
    pump();
    EXPECT_EQ(workspace->sourceIDs().size(), 3);
    EXPECT_FALSE(workspace->sourceIDs().contains(second.id));

    // A cancelled panel starts nothing.
    workspace->chooseResearchArchive();
    panel.answer({});
    EXPECT_FALSE(store->isBusy());
}

TEST_F(ResearchWorkspaceViewModelTest, AnArchiveOverTheLimitIsRefusedAndAddsNothing)
{
    makeWorkspace();
    const QString path = m_dir.path() + u"/huge.json"_qs;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(ResearchArchive::maximumBytes + 1)); // sparse
    file.close();
    workspace->importResearchArchive(path);
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isBusy() && !workspace->errorMessage().isEmpty()));
    EXPECT_EQ(workspace->errorMessage(), u"Research archive exceeds the 256 MB import limit."_qs);
    EXPECT_TRUE(store->dossiers().empty());
    EXPECT_TRUE(store->sources().empty());
}

TEST_F(ResearchWorkspaceViewModelTest, OnlyAVerifiedOriginalThatCannotRunIsOpened)
{
    const ResearchSource kept = savedWithOriginal(*repository, 1);
    const ResearchSource replaced = savedWithOriginal(*repository, 2, u"notes.txt"_qs);
    const ResearchSource runnable = savedWithOriginal(*repository, 3, u"tool.txt"_qs);
    writeBytes(root() + u'/' + *replaced.originalRelativePath, "changed behind the store's back");
    QFile::setPermissions(root() + u'/' + *runnable.originalRelativePath,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    makeWorkspace();

    workspace->openOriginalDocument(replaced.id.toString());
    ASSERT_TRUE(QM_PUMP_UNTIL(!workspace->errorMessage().isEmpty()));
    EXPECT_EQ(workspace->errorMessage(), u"The saved original could not be verified."_qs);
    workspace->dismissError();

    workspace->openOriginalDocument(runnable.id.toString());
    ASSERT_TRUE(QM_PUMP_UNTIL(!workspace->errorMessage().isEmpty()));
    EXPECT_EQ(workspace->errorMessage(), u"The saved original could not be verified."_qs);
    EXPECT_TRUE(opener.opened.isEmpty());

    workspace->openOriginalDocument(kept.id.toString());
    ASSERT_TRUE(QM_PUMP_UNTIL(!opener.opened.isEmpty()));
    EXPECT_THAT(opener.opened.front().toStdString(), HasSubstr("/research/v1/originals/"));
}

TEST_F(ResearchWorkspaceViewModelTest, ContactSupportOpensHelpOnTheResearchContext)
{
    makeWorkspace();
    workspace->contactSupport();
    EXPECT_EQ(help.openedWith, QList<FeedbackContext>{FeedbackContext::research});
}

} // namespace
} // namespace qm::test

namespace qm::test {
namespace {

TEST_F(ResearchWorkspaceViewModelTest, CreatingAScanTopicStartsTheScanAndStopEndsIt)
{
    saveMarshSources();
    makeWorkspace();
    workspace->setTopic(u"birds over the marsh"_qs);
    workspace->setSourceChecked(first.id.toString(), true);
    workspace->submitNewResearch();
    ASSERT_TRUE(QM_PUMP_UNTIL(workspace->hasSelection() && workspace->showsActivity()));
    EXPECT_FALSE(workspace->isCountLayout());
    EXPECT_TRUE(workspace->showsStop());
    EXPECT_FALSE(workspace->showsRunControl()); // busy
    workspace->stop();
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isBusy()));
    EXPECT_FALSE(workspace->showsActivity());
}

TEST_F(ResearchWorkspaceViewModelTest, ARunForAResearchLeftBeforeTheNotesAreSavedStartsNothing)
{
    const ResearchDossier left = savedDossier(1);
    const ResearchDossier other = saveDossier(u"Other"_qs, u"mills"_qs, {});
    makeWorkspace();
    store->setSelectedDossierID(left.id);
    store->evidence().stageEvidenceEdit(left.id, left.evidence.front().id, u"a note"_qs, {}, true);
    workspace->runSelectedResearch();
    store->setSelectedDossierID(other.id);
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->hasUnsavedEvidenceEdits() && !store->isBusy()));
    pump();
    EXPECT_EQ(store->activeJobID(), std::nullopt);
    EXPECT_EQ(store->selectedDossier()->status, ResearchRunStatus::ready);
}

} // namespace
} // namespace qm::test

namespace qm::test {
namespace {

TEST_F(ResearchWorkspaceViewModelTest, DoneClosesOnlyOnceTheNotesAreSaved)
{
    const ResearchDossier dossier = savedDossier(1);
    makeWorkspace();
    QSignalSpy closed(workspace.get(), &ResearchWorkspaceViewModel::closeRequested);
    store->evidence().stageEvidenceEdit(dossier.id, dossier.evidence.front().id, u"a note"_qs, {}, true);
    const QUuid job = store->beginJob(u"Working…"_qs); // the notes cannot be saved while a job runs
    workspace->closeWorkspace();
    pump();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(workspace->errorMessage(), u"Wait for notes to finish saving."_qs);

    store->finishJob(job);
    workspace->closeWorkspace();
    ASSERT_TRUE(QM_PUMP_UNTIL(closed.count() == 1));
    EXPECT_FALSE(store->hasUnsavedEvidenceEdits());
}

} // namespace
} // namespace qm::test

namespace qm::test {
namespace {

TEST_F(ResearchWorkspaceViewModelTest, ComposedTextsFollowTheInterfaceLanguageInTheRightPluralForm)
{
    const ResearchDossier dossier = savedDossier(1);
    makeWorkspace();
    store->setSelectedDossierID(dossier.id);
    EXPECT_EQ(ResearchWorkspaceViewModel::researchSummary(dossier), u"1 saved passage"_qs);
    EXPECT_EQ(workspace->browsePassagesTitle(), u"Browse 1 passage"_qs);
    QSignalSpy changed(workspace.get(), &ResearchWorkspaceViewModel::changed);

    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("ru"));
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(workspace->createButtonLabel(), u"Создать и начать исследование"_qs);
    EXPECT_EQ(ResearchWorkspaceViewModel::researchSummary(dossier), u"1 сохранённый фрагмент"_qs);
    ResearchDossier three = dossier;
    three.evidence.resize(3, dossier.evidence.front());
    EXPECT_EQ(ResearchWorkspaceViewModel::researchSummary(three), u"3 сохранённых фрагмента"_qs);

    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("es"));
    EXPECT_EQ(ResearchWorkspaceViewModel::researchSummary(three), u"3 fragmentos guardados"_qs);
    EXPECT_EQ(workspace->scanStatusTitle(), u"Sin empezar"_qs);
}

} // namespace
} // namespace qm::test
