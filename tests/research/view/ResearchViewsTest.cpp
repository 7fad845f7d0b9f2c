// SPDX-License-Identifier: GPL-3.0-or-later
// Every state of the research workspace drawn offscreen in both themes and
// the three languages without a QML warning; Escape on a sheet and on the
// question does what Cancel does.
#include "research/view/ResearchWorkspaceFixture.h"

#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/UserDefaults.h"
#include "research/store/ResearchJob.h"
#include "research/view/ResearchPasteEditor.h"
#include "research/view/ResearchSourceReader.h"
#include "research/view/ResearchViewModule.h"

#include "support/EventLoop.h"

#include <QTest>

#include <gmock/gmock.h>

#include <tuple>

namespace qm::test {
namespace {

// Each value stands for a whole arrangement of the workspace, built by `arrange`. A new one needs
// a row in `stateCases`, or it never runs, and a case in `selectFor`. If it opens a sheet it also
// belongs in `openSheetFor`, whose default case passes over a forgotten state silently, and in
// `isSheet`, or Escape is not tried on it.
enum class State {
    empty,
    scanning,
    countNotStarted,
    countComplete,
    busyWithError,
    pasteSheet,
    renameSheet,
    metadataSheet,
    addSourcesSheet,
    sourceUsageSheet,
    deletion,
    passages,
    passagesNoMatch,
    passagesEmpty,
    passagesOpened,
    passagesBusy,
    analysis,
    analysisBusy,
    reader,
    readerNoMatch,
};

// `name` appears in failure traces and in the picture's file name, so two rows must not share one.
struct StateCase {
    State state;
    const char* name;
};

const StateCase stateCases[] = {
    {State::empty, "empty"},
    {State::scanning, "scanning"},
    {State::countNotStarted, "count-not-started"},
    {State::countComplete, "count-complete"},
    {State::busyWithError, "busy-error"},
    {State::pasteSheet, "paste-sheet"},
    {State::renameSheet, "rename-sheet"},
    {State::metadataSheet, "metadata-sheet"},
    {State::addSourcesSheet, "add-sources-sheet"},
    {State::sourceUsageSheet, "source-usage-sheet"},
    {State::deletion, "deletion"},
    {State::passages, "passages"},
    {State::passagesNoMatch, "passages-no-match"},
    {State::passagesEmpty, "passages-empty"},
    {State::passagesOpened, "passages-opened"},
    {State::passagesBusy, "passages-busy"},
    {State::analysis, "analysis"},
    {State::analysisBusy, "analysis-busy"},
    {State::reader, "reader"},
    {State::readerNoMatch, "reader-no-match"},
};

// The reader states count although `selectFor` opens them. The deletion question does not: it is
// held by `deletion()` rather than by the sheet, and the test adds it by hand.
bool isSheet(State state)
{
    return state == State::pasteSheet || state == State::renameSheet || state == State::metadataSheet
           || state == State::addSourcesSheet || state == State::sourceUsageSheet || state == State::reader
           || state == State::readerNoMatch;
}

// The parameter is a pair of theme and language. The states are not parameters: one test body goes
// through all of them for each pair.
class ResearchViewsTest : public ResearchWorkspaceFixture,
                          public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {
protected:
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }

    // The library and research every state draws from.
    void saveLibrary()
    {
        saveMarshSources();
        // This source fills the optional fields, such as the note, author, warnings and sections,
        // so that the states which show it have them to draw.
        ResearchSource noted = sourceNumbered(3, u"Reeds, herons and a long wooden bridge over the marsh."_qs);
        noted.importNote = u"Some pages had no text layer."_qs;
        noted.bibliography.author = u"A. Reed"_qs;
        noted.warnings = {u"Page 2 was read by text recognition."_qs};
        // The two sections meet at 24, just after "a long", and the second runs to the end of the
        // text, so together they cover it without a gap or an overlap.
        noted.sections = {ResearchSourceSection{u"Reeds"_qs, 0, 24, 1, std::nullopt},
                          ResearchSourceSection{u"The bridge"_qs, 24, noted.text.size(), 2, std::nullopt}};
        notedID = noted.id;
        repository->saveSource(noted);
        ResearchDossier scan = saveDossier(u"Birds of the marsh"_qs, u"birds and their calls"_qs, {first, noted});
        // Stopped partway: two of six chunks are done, so there is progress to show as well as an
        // error.
        scan.status = ResearchRunStatus::paused;
        scan.totalChunks = 6;
        scan.processedChunkIDs = {u"a"_qs, u"b"_qs};
        // The order matters, as the analyses cite these by index: 0 and 1 come from the first
        // source and touch at 9, while 2 is "Reeds" in the other source.
        scan.evidence = {passage(first, 4, 9), passage(first, 9, 20), passage(noted, 0, 5)};
        scan.lastError = u"The local AI stopped answering.\nTraceback: model_call"_qs;
        scan.analyses = analysesCiting(scan.evidence);
        repository->saveDossier(scan);
        scanID = scan.id;
        // This research is saved without passages, which is what the `passagesEmpty` state relies
        // on.
        countID = saveDossier(u"Marsh count"_qs, u"How many times does the word marsh appear?"_qs, {first, second}).id;
    }

    // One analysis in each stage: finished and citing the passages, failed,
    // combining, and started with nothing saved yet.
    static std::vector<ResearchAnalysis> analysesCiting(const std::vector<ResearchEvidence>& evidence)
    {
        // The stage follows from the status together with the two numbers: 3 batches with 1 part
        // failed on the way, 3 with 3 while running has only the combining left, and 2 with 0
        // while running has nothing saved yet.
        const auto analysis = [](const QString& question, const QString& text, ResearchRunStatus status,
                                 qint64 batches, qsizetype parts) {
            ResearchAnalysis a;
            a.id = QUuid::createUuid();
            a.question = question;
            a.text = text;
            a.createdAt = 800'000'000;
            ResearchAnalysisWork work;
            work.status = status;
            work.batchCount = batches;
            for (qsizetype i = 0; i < parts; ++i)
                work.parts.append(u"part"_qs);
            a.work = work;
            return a;
        };
        // The id is written in upper case although `toString` gives lower case, so a marker is
        // recognised only if the case of its letters is ignored.
        const auto cite = [&](std::size_t i) { return u"[E:"_qs + evidence[i].id.toString(QUuid::WithoutBraces).toUpper() + u"]"_qs; };
        // The first answer puts several things into one text: a passage cited twice, two markers
        // with nothing between them, a marker that names no passage, and a tag that has to stay
        // text.
        std::vector<ResearchAnalysis> out{
            analysis(u"How do the sources describe the marsh?"_qs,
                     u"Both call it still "_qs + cite(0) + u" and wide "_qs + cite(1) + cite(0)
                         + u"; one marker [E:not-a-passage] stays. <b>not bold</b>"_qs,
                     ResearchRunStatus::completed, 2, 2),
            analysis(u"Which birds are named?"_qs, u"Herons "_qs + cite(2), ResearchRunStatus::failed, 3, 1),
            analysis(u"Compare the bridges"_qs, QString(), ResearchRunStatus::running, 3, 3),
            analysis(u"What changed?"_qs, u"draft"_qs, ResearchRunStatus::running, 2, 0),
        };
        // Set before the list is turned round; afterwards the failed analysis is at index 2.
        out[1].work->lastError = u"The local AI stopped answering."_qs;
        // Newest first on screen: the finished answer at the top.
        std::ranges::reverse(out);
        return out;
    }

    // The research, pane and job `state` shows, then the sheet it opens.
    void arrange(State state)
    {
        selectFor(state);
        // A failed assertion leaves only the function it stands in, so `selectFor` returns here as
        // usual. Without this check a sheet would be opened over a half-built state.
        if (!HasFatalFailure())
            openSheetFor(state);
    }

    void selectFor(State state)
    {
        switch (state) {
        case State::empty:
        case State::pasteSheet:
            break;
        case State::scanning:
        case State::renameSheet:
        case State::addSourcesSheet:
            store->setSelectedDossierID(scanID);
            break;
        case State::countNotStarted:
            store->setSelectedDossierID(countID);
            break;
        case State::countComplete:
        case State::deletion:
            store->setSelectedDossierID(countID);
            // Two steps that run on after the call returns, each awaited: the occurrences are
            // looked up only once the count is complete and the store idle.
            workspace->counts()->countTopicTerm();
            ASSERT_TRUE(QM_PUMP_UNTIL(workspace->counts()->countComplete() && !store->isBusy()));
            workspace->counts()->findResultOccurrences();
            ASSERT_TRUE(QM_PUMP_UNTIL(!workspace->find()->isSearching()));
            break;
        case State::busyWithError:
            store->setSelectedDossierID(scanID);
            // The test begins this job itself and nothing here completes it, so the store stays
            // busy while the view is drawn. The test body finishes it afterwards.
            store->beginJob(u"Counting exact occurrences…"_qs);
            store->setJob(std::make_shared<ResearchJob>());
            store->setErrorMessage(u"a.txt: The file could not be read.\nb.pdf: No text was found."_qs);
            break;
        // These sheets are about a source in the library, so no research needs to be selected.
        case State::metadataSheet:
        case State::sourceUsageSheet:
            break;
        case State::passages:
        case State::passagesNoMatch:
        case State::passagesOpened:
        case State::passagesBusy:
            store->setSelectedDossierID(scanID);
            workspace->setSelectedPane(ResearchPane::passages);
            if (state == State::passagesNoMatch)
                workspace->passages()->setEvidenceQuery(u"no such words"_qs);
            if (state == State::passagesOpened || state == State::passagesBusy) {
                // Every group and passage open: the cards with their details.
                for (const auto& row : workspace->passageCards()->passageGroups()->rows()) {
                    workspace->passageCards()->setGroupExpanded(row.group.id().toString(), true);
                    for (const ResearchEvidence& e : row.group.evidence)
                        workspace->passageCards()->setPassageExpanded(e.id.toString(), true);
                }
            }
            if (state == State::passagesBusy)
                store->beginJob(u"Scanning…"_qs);
            break;
        case State::passagesEmpty:
            store->setSelectedDossierID(countID);
            workspace->setSelectedPane(ResearchPane::passages);
            break;
        case State::reader:
        case State::readerNoMatch:
            store->setSelectedDossierID(scanID);
            // A start and a length: 7 and 6 mark "herons" in the text of the source saved as
            // `notedID`.
            workspace->sheet()->setModal(ResearchModal::reader(notedID, ResearchModal::Range{7, 6}));
            break;
        case State::analysis:
        case State::analysisBusy:
            store->setSelectedDossierID(scanID);
            workspace->setSelectedPane(ResearchPane::analysis);
            workspace->analysis()->setQuestion(u"Where do herons nest?"_qs);
            if (state == State::analysisBusy)
                store->beginJob(u"Scanning…"_qs);
            break;
        }
    }

    // Runs after `selectFor` because the header's actions take no id and work on the research
    // selected at that moment.
    void openSheetFor(State state)
    {
        switch (state) {
        case State::pasteSheet:
            workspace->sidebar()->pasteText();
            workspace->sheet()->pasteEditor()->setTitle(u"Marsh notes"_qs);
            break;
        case State::renameSheet:
            workspace->header()->renameResearch();
            break;
        case State::metadataSheet:
            workspace->sidebar()->editSource(first.id.toString());
            break;
        case State::addSourcesSheet:
            workspace->header()->addSourcesToResearch();
            break;
        case State::sourceUsageSheet:
            workspace->sidebar()->requestSourceDeletion(first.id.toString());
            break;
        case State::deletion:
            workspace->header()->requestResearchDeletion();
            break;
        case State::readerNoMatch:
            // The word does not occur in the source's text, so the search comes back with nothing.
            // The error is set while the reader is open, so both messages are there to draw.
            workspace->sheet()->sourceReader()->setFindTerm(u"egret"_qs);
            workspace->sheet()->sourceReader()->findNext();
            store->setErrorMessage(u"This passage is already saved."_qs);
            break;
        default:
            break;
        }
    }

    // Filled by `saveLibrary`, anew for each state. The empty state skips that call and must not
    // use them.
    QUuid scanID;
    QUuid countID;
    QUuid notedID;
};

TEST_P(ResearchViewsTest, EveryStateLoadsWithoutAWarningAndEscapeCancels)
{
    for (const StateCase& c : stateCases) {
        SCOPED_TRACE(c.name);
        store.reset();
        workspace.reset();
        // The folder is emptied and made again and a new repository opened on it, so nothing that
        // one state saved or deleted reaches the next.
        m_dir.remove();
        ASSERT_TRUE(QDir().mkpath(root()));
        repository = repositoryWith();
        if (c.state != State::empty)
            saveLibrary();
        // Written before the workspace is made, so that its texts are built in this language from
        // the start. The theme goes into the harness's own defaults instead, before the view is
        // loaded.
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), language());
        makeWorkspace();
        arrange(c.state);

        // Made anew for each state and destroyed at the end of the round, before the next one
        // resets the workspace the view points to. Warnings therefore belong to one state alone.
        ViewHarness harness;
        ResearchViewModule::prepareEngine(harness.engine(), &harness.appearance());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        QQuickItem* view = harness.load(
            u"ResearchWorkspaceView"_qs,
            {{u"viewModel"_qs, QVariant::fromValue(workspace.get())}},
            {u"Quillmarsh.Research"_qs, u"Quillmarsh.Ui"_qs});
        ASSERT_NE(view, nullptr) << harness.warnings().join(u'\n').toStdString();
        harness.window().resize(1040, 760);
        harness.settle();
        harness.settle();
        // Taken before Escape is pressed, while the sheet or question is still open. The name
        // joins the parts, for example research-paste-sheet-dark-en.
        keepPicture(harness.grab(), QStringLiteral("research-%1-%2-%3").arg(QString::fromLatin1(c.name), theme(), language()));
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());

        // Both are checked whichever was open: a closed sheet has an empty kind, and a withdrawn
        // question leaves no deletion pending.
        if (isSheet(c.state) || c.state == State::deletion) {
            QTest::keyClick(&harness.window(), Qt::Key_Escape);
            harness.settle();
            EXPECT_EQ(workspace->sheet()->modalKind(), QString());
            EXPECT_FALSE(workspace->deletion()->hasPendingDeletion());
            EXPECT_FALSE(store->dossiers().empty()); // nothing deleted
        }
        // The id can be dereferenced because this state began a job in `selectFor`. The warnings
        // are then read once more, to catch what Escape or the end of the job set off.
        if (c.state == State::busyWithError)
            store->finishJob(*store->activeJobID());
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

// Two themes by three languages give six runs, each going through all twenty states: 120 loads and
// pictures.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, ResearchViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

} // namespace
} // namespace qm::test
