// SPDX-License-Identifier: GPL-3.0-or-later
// Every state of the research workspace drawn offscreen in both themes and
// the three languages without a QML warning; Escape on a sheet and on the
// question does what Cancel does; a large library makes only the rows in
// view; the parts a person's path clicks are where it looks for them.
#include "research/view/ResearchWorkspaceFixture.h"

#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/UserDefaults.h"
#include "research/ResearchCitationPresentation.h"
#include "research/store/ResearchJob.h"
#include "research/view/ResearchPasteEditor.h"
#include "research/view/ResearchSourceReader.h"
#include "research/view/ResearchViewModule.h"

#include "support/EventLoop.h"

#include <QFile>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

#include <gmock/gmock.h>

#include <set>
#include <tuple>

namespace qm::test {
namespace {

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

bool isSheet(State state)
{
    return state == State::pasteSheet || state == State::renameSheet || state == State::metadataSheet
           || state == State::addSourcesSheet || state == State::sourceUsageSheet || state == State::reader
           || state == State::readerNoMatch;
}

// Every object at or under `root`, items and plain objects alike.
void collect(QObject* root, std::vector<QObject*>& out)
{
    out.push_back(root);
    std::set<QObject*> seen;
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        for (QQuickItem* child : item->childItems()) {
            seen.insert(child);
            collect(child, out);
        }
    }
    for (QObject* child : root->children()) {
        if (!seen.contains(child))
            collect(child, out);
    }
}

// The parts whose placement the view tells, shown now.
QSet<QString> placedParts(QQuickWindow& window)
{
    std::vector<QObject*> all;
    collect(window.contentItem(), all);
    QSet<QString> parts;
    for (QObject* object : all) {
        if (!QString::fromLatin1(object->metaObject()->className()).startsWith(u"ResearchPlacementNote"_qs))
            continue;
        auto* target = object->property("target").value<QQuickItem*>();
        if (target && target->isVisible())
            parts.insert(object->property("part").toString());
    }
    return parts;
}

class ResearchViewsTest : public ResearchWorkspaceFixture,
                          public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {
protected:
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }

    // The library and research every state draws from.
    void saveLibrary()
    {
        saveMarshSources();
        ResearchSource noted = sourceNumbered(3, u"Reeds, herons and a long wooden bridge over the marsh."_qs);
        noted.importNote = u"Some pages had no text layer."_qs;
        noted.bibliography.author = u"A. Reed"_qs;
        noted.warnings = {u"Page 2 was read by text recognition."_qs};
        noted.sections = {ResearchSourceSection{u"Reeds"_qs, 0, 24, 1, std::nullopt},
                          ResearchSourceSection{u"The bridge"_qs, 24, noted.text.size(), 2, std::nullopt}};
        notedID = noted.id;
        repository->saveSource(noted);
        ResearchDossier scan = saveDossier(u"Birds of the marsh"_qs, u"birds and their calls"_qs, {first, noted});
        scan.status = ResearchRunStatus::paused;
        scan.totalChunks = 6;
        scan.processedChunkIDs = {u"a"_qs, u"b"_qs};
        scan.evidence = {passage(first, 4, 9), passage(first, 9, 20), passage(noted, 0, 5)};
        scan.lastError = u"The local AI stopped answering.\nTraceback: model_call"_qs;
        scan.analyses = analysesCiting(scan.evidence);
        repository->saveDossier(scan);
        scanID = scan.id;
        countID = saveDossier(u"Marsh count"_qs, u"How many times does the word marsh appear?"_qs, {first, second}).id;
    }

    // One analysis in each stage: finished and citing the passages, failed,
    // combining, and started with nothing saved yet.
    static std::vector<ResearchAnalysis> analysesCiting(const std::vector<ResearchEvidence>& evidence)
    {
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
        const auto cite = [&](std::size_t i) { return u"[E:"_qs + evidence[i].id.toString(QUuid::WithoutBraces).toUpper() + u"]"_qs; };
        std::vector<ResearchAnalysis> out{
            analysis(u"How do the sources describe the marsh?"_qs,
                     u"Both call it still "_qs + cite(0) + u" and wide "_qs + cite(1) + cite(0)
                         + u"; one marker [E:not-a-passage] stays. <b>not bold</b>"_qs,
                     ResearchRunStatus::completed, 2, 2),
            analysis(u"Which birds are named?"_qs, u"Herons "_qs + cite(2), ResearchRunStatus::failed, 3, 1),
            analysis(u"Compare the bridges"_qs, QString(), ResearchRunStatus::running, 3, 3),
            analysis(u"What changed?"_qs, u"draft"_qs, ResearchRunStatus::running, 2, 0),
        };
        out[1].work->lastError = u"The local AI stopped answering."_qs;
        // Newest first on screen: the finished answer at the top.
        std::ranges::reverse(out);
        return out;
    }

    void arrange(State state)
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
            workspace->counts()->countTopicTerm();
            ASSERT_TRUE(QM_PUMP_UNTIL(workspace->counts()->countComplete() && !store->isBusy()));
            workspace->counts()->findResultOccurrences();
            ASSERT_TRUE(QM_PUMP_UNTIL(!workspace->find()->isSearching()));
            break;
        case State::busyWithError:
            store->setSelectedDossierID(scanID);
            store->beginJob(u"Counting exact occurrences…"_qs);
            store->setJob(std::make_shared<ResearchJob>());
            store->setErrorMessage(u"a.txt: The file could not be read.\nb.pdf: No text was found."_qs);
            break;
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
            workspace->sheet()->sourceReader()->setFindTerm(u"egret"_qs);
            workspace->sheet()->sourceReader()->findNext();
            store->setErrorMessage(u"This passage is already saved."_qs);
            break;
        default:
            break;
        }
    }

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
        m_dir.remove();
        ASSERT_TRUE(QDir().mkpath(root()));
        repository = repositoryWith();
        if (c.state != State::empty)
            saveLibrary();
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), language());
        makeWorkspace();
        arrange(c.state);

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
        keepPicture(harness.grab(), QStringLiteral("research-%1-%2-%3").arg(QString::fromLatin1(c.name), theme(), language()));
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());

        if (isSheet(c.state) || c.state == State::deletion) {
            QTest::keyClick(&harness.window(), Qt::Key_Escape);
            harness.settle();
            EXPECT_EQ(workspace->sheet()->modalKind(), QString());
            EXPECT_FALSE(workspace->deletion()->hasPendingDeletion());
            EXPECT_FALSE(store->dossiers().empty()); // nothing deleted
        }
        if (c.state == State::busyWithError)
            store->finishJob(*store->activeJobID());
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, ResearchViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

class ResearchViewsScaleTest : public ResearchWorkspaceFixture {
protected:
    // The workspace view over `workspace`, drawn at its usual size.
    QQuickItem* loadWorkspaceView(ViewHarness& harness)
    {
        ResearchViewModule::prepareEngine(harness.engine(), &harness.appearance());
        QQuickItem* view = harness.load(u"ResearchWorkspaceView"_qs,
                                        {{u"viewModel"_qs, QVariant::fromValue(workspace.get())}},
                                        {u"Quillmarsh.Research"_qs, u"Quillmarsh.Ui"_qs});
        if (view) {
            harness.window().resize(1040, 760);
            harness.settle();
        }
        return view;
    }
};

TEST_F(ResearchViewsScaleTest, AThousandSourcesMakeOnlyTheRowsInView)
{
    for (int i = 0; i < 1000; ++i)
        repository->saveSource(sourceNumbered(i + 10, QStringLiteral("Source text number %1.").arg(i)));
    makeWorkspace();
    ASSERT_EQ(store->sources().size(), 1000u);
    ViewHarness harness;
    ResearchViewModule::prepareEngine(harness.engine(), &harness.appearance());
    QQuickItem* view = harness.load(
        u"ResearchWorkspaceView"_qs,
        {{u"viewModel"_qs, QVariant::fromValue(workspace.get())}},
        {u"Quillmarsh.Research"_qs, u"Quillmarsh.Ui"_qs});
    ASSERT_NE(view, nullptr);
    harness.window().resize(1040, 760);
    harness.settle();
    std::vector<QObject*> all;
    collect(harness.window().contentItem(), all);
    const auto made = [&](const QString& name) {
        return std::ranges::count_if(all, [&](QObject* o) { return o->objectName() == name; });
    };
    RecordProperty("sourceRowsMade", static_cast<int>(made(u"sourceTitle"_qs)));
    RecordProperty("sourceChecksMade", static_cast<int>(made(u"sourceCheck"_qs)));
    EXPECT_GT(made(u"sourceTitle"_qs), 0);
    EXPECT_LT(made(u"sourceTitle"_qs), 40);
    EXPECT_GT(made(u"sourceCheck"_qs), 0);
    EXPECT_LT(made(u"sourceCheck"_qs), 40);
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST_F(ResearchViewsScaleTest, TenThousandPassagesMakeOnlyThePagesThirtyGroups)
{
    ResearchSource source = sourceNumbered(5, QString(u"abcde....."_qs).repeated(10'000));
    repository->saveSource(source);
    ResearchDossier dossier = researchDossier({source});
    dossier.id = QUuid::createUuid();
    for (int i = 0; i < 10'000; ++i)
        dossier.evidence.push_back(passage(source, i * 10, i * 10 + 5)); // one group each
    repository->saveDossier(dossier);
    makeWorkspace();
    store->setSelectedDossierID(dossier.id);
    workspace->setSelectedPane(ResearchPane::passages);
    pump();
    ViewHarness harness;
    ASSERT_NE(loadWorkspaceView(harness), nullptr);
    std::vector<QObject*> all;
    collect(harness.window().contentItem(), all);
    std::set<QObject*> made; // an object can be reached both as an item and as a child
    for (QObject* o : all) {
        if (o->objectName().startsWith(u"passage-"_qs))
            made.insert(o);
    }
    const auto cards = made.size();
    RecordProperty("passageCardsMade", static_cast<int>(cards));
    EXPECT_EQ(cards, 30u);
    EXPECT_EQ(workspace->passages()->groupPagerText(), u"Page 1 of 334"_qs);
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST_F(ResearchViewsScaleTest, APassageLinkBringsItsCardToTheTopOfTheDetail)
{
    ResearchSource source = sourceNumbered(5, QString(u"abcde....."_qs).repeated(45));
    repository->saveSource(source);
    ResearchDossier dossier = researchDossier({source});
    dossier.id = QUuid::createUuid();
    for (int i = 0; i < 45; ++i)
        dossier.evidence.push_back(passage(source, i * 10, i * 10 + 5));
    repository->saveDossier(dossier);
    makeWorkspace();
    store->setSelectedDossierID(dossier.id);
    pump();
    ViewHarness harness;
    ASSERT_NE(loadWorkspaceView(harness), nullptr);

    const QUuid wanted = dossier.evidence[40].id;
    ASSERT_TRUE(workspace->handlePassageLink(ResearchCitationPresentation::passageLink(wanted).toString()));
    pump();
    harness.settle();
    harness.settle();
    EXPECT_EQ(workspace->passages()->groupPagerText(), u"Page 2 of 2"_qs);
    auto* card = findNamed<QQuickItem>(harness.window().contentItem(), u"passage-"_qs + wanted.toString(QUuid::WithoutBraces));
    ASSERT_NE(card, nullptr);
    auto* detail = findNamed<QQuickItem>(harness.window().contentItem(), u"researchDetail"_qs);
    ASSERT_NE(detail, nullptr);
    const qreal top = card->mapToItem(detail, QPointF(0, 0)).y();
    EXPECT_GE(top, -1.0);
    EXPECT_LT(top, detail->height() / 2);
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// The parts scripts/person-path-research clicks, each on screen in the state
// in which the path clicks it.
TEST_F(ResearchViewsScaleTest, ThePersonsPathFindsEveryPartItClicks)
{
    QFile script(qEnvironmentVariable("QM_SOURCE_DIR") + u"/scripts/person-path-research"_qs);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(script.readAll());
    static const QRegularExpression clicked(QStringLiteral(R"re(click_part "\$\w+" "\$\w+" "Research ([^"]+)")re"));
    QSet<QString> wanted;
    for (auto it = clicked.globalMatch(text); it.hasNext();)
        wanted.insert(it.next().captured(1));
    ASSERT_FALSE(wanted.isEmpty());

    saveMarshSources();
    // A research like the one qm_seed_research writes: 31 groups, an analysis citing passages 1 and 2.
    const ResearchSource birds = sourceNumbered(8, u"Heron stands in the shallow water.\n"_qs.repeated(31));
    repository->saveSource(birds);
    ResearchDossier seeded = saveDossier(u"Herons and marshes"_qs, u"herons"_qs, {birds});
    for (int i = 0; i < 31; ++i)
        seeded.evidence.push_back(passage(birds, i * 35, i * 35 + 5));
    ResearchAnalysis analysis;
    analysis.id = QUuid::createUuid();
    analysis.question = u"When?"_qs;
    analysis.text = u"At dawn [E:%1] in water [E:%2]."_qs.arg(seeded.evidence[0].id.toString(QUuid::WithoutBraces),
                                                             seeded.evidence[1].id.toString(QUuid::WithoutBraces));
    seeded.analyses = {analysis};
    repository->saveDossier(seeded);
    const QUuid seededID = seeded.id;
    const std::vector<QUuid> seededPassages{seeded.evidence[0].id, seeded.evidence[1].id};
    makeWorkspace();
    workspace->sidebar()->setShowNewDossier(true); // the form the first path fills, beside the seeded research
    ViewHarness harness;
    ResearchViewModule::prepareEngine(harness.engine(), &harness.appearance());
    QQuickItem* view = harness.load(
        u"ResearchWorkspaceView"_qs,
        {{u"viewModel"_qs, QVariant::fromValue(workspace.get())}},
        {u"Quillmarsh.Research"_qs, u"Quillmarsh.Ui"_qs});
    ASSERT_NE(view, nullptr);
    harness.window().resize(1040, 760);
    harness.settle();
    QSet<QString> found = placedParts(harness.window());

    workspace->sidebar()->pasteText();
    harness.settle();
    found.unite(placedParts(harness.window()));
    workspace->sheet()->closeModal();
    workspace->sidebar()->setTopic(u"How many times does the word marsh appear?"_qs);
    workspace->sidebar()->setSourceChecked(first.id.toString(), true);
    workspace->sidebar()->submitNewResearch();
    ASSERT_TRUE(QM_PUMP_UNTIL(workspace->counts()->countComplete() && !store->isBusy()));
    harness.settle();
    found.unite(placedParts(harness.window()));
    // A menu's entries are placed while it is open.
    auto* menu = findNamed<QObject>(harness.window().contentItem(), u"researchMenu"_qs);
    ASSERT_NE(menu, nullptr);
    QMetaObject::invokeMethod(menu, "open");
    harness.settle();
    found.unite(placedParts(harness.window()));
    QMetaObject::invokeMethod(menu, "close");
    workspace->header()->requestResearchDeletion();
    harness.settle();
    found.unite(placedParts(harness.window()));
    workspace->deletion()->cancelDeletion();

    // The seeded research's path: its passages over two pages, a note, the
    // analysis and its links, the reader and the export.
    workspace->sidebar()->selectDossier(seededID.toString());
    workspace->setSelectedPane(ResearchPane::passages);
    harness.settle();
    found.unite(placedParts(harness.window()));
    workspace->passageCards()->setPassageExpanded(seededPassages[0].toString(), true);
    harness.settle();
    found.unite(placedParts(harness.window()));
    workspace->setSelectedPane(ResearchPane::analysis);
    harness.settle();
    found.unite(placedParts(harness.window()));
    workspace->sheet()->openPassageInSource(seededPassages[1].toString());
    harness.settle();
    harness.settle();
    found.unite(placedParts(harness.window()));
    workspace->sheet()->closeModal();
    harness.settle();
    QMetaObject::invokeMethod(menu, "open");
    harness.settle();
    found.unite(placedParts(harness.window()));
    QMetaObject::invokeMethod(menu, "close");

    for (const QString& part : wanted)
        EXPECT_TRUE(found.contains(part)) << part.toStdString();
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

} // namespace
} // namespace qm::test

namespace qm::test {
namespace {

// Research material reaches buttons too (the research that uses a source,
// the term of a count topic): it is shown as written, never read as markup.
TEST_F(ResearchViewsScaleTest, ResearchMaterialOnAButtonIsPlainText)
{
    saveMarshSources();
    const QString title = u"<img src=\"http://127.0.0.1:9/x.png\"><b>Marsh</b>"_qs;
    saveDossier(title, u"marshes"_qs, {first});
    makeWorkspace();
    workspace->sidebar()->requestSourceDeletion(first.id.toString());
    ViewHarness harness;
    ResearchViewModule::prepareEngine(harness.engine(), &harness.appearance());
    QQuickItem* view = harness.load(
        u"ResearchWorkspaceView"_qs,
        {{u"viewModel"_qs, QVariant::fromValue(workspace.get())}},
        {u"Quillmarsh.Research"_qs, u"Quillmarsh.Ui"_qs});
    ASSERT_NE(view, nullptr);
    harness.settle();
    std::vector<QObject*> all;
    collect(harness.window().contentItem(), all);
    const auto label = std::ranges::find_if(all, [&](QObject* o) {
        return o->objectName() == u"label"_qs && o->property("text").toString() == title;
    });
    ASSERT_NE(label, all.end());
    EXPECT_EQ((*label)->property("textFormat").toInt(), 0); // Text.PlainText
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

} // namespace
} // namespace qm::test

namespace qm::test {
namespace {

// An analysis answer is drawn from escaped runs: an image tag written by the
// model shows as characters and asks nothing of the address it names, while
// its "[2]" leads to the second passage of the research.
TEST_F(ResearchViewsScaleTest, AnAnswersImageLoadsNothingAndItsNumberOpensThePassage)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] { ++connections; });
    const QString image = QStringLiteral("<img src=\"http://127.0.0.1:%1/x.png\">").arg(server.serverPort());

    ResearchDossier dossier = savedDossier(3);
    const QUuid second = dossier.evidence[1].id;
    ResearchAnalysis analysis;
    analysis.id = QUuid::createUuid();
    analysis.question = u"What is shown?"_qs;
    analysis.text = u"See "_qs + image + u" and [E:"_qs + second.toString(QUuid::WithoutBraces) + u"]."_qs;
    dossier.analyses = {analysis};
    repository->saveDossier(dossier);
    makeWorkspace();
    store->setSelectedDossierID(dossier.id);
    workspace->setSelectedPane(ResearchPane::analysis);
    pump();
    ViewHarness harness;
    ASSERT_NE(loadWorkspaceView(harness), nullptr);
    auto* answer = findNamed<QQuickItem>(harness.window().contentItem(), u"analysisAnswer"_qs);
    ASSERT_NE(answer, nullptr);
    const QString shown = answer->property("text").toString();
    EXPECT_THAT(shown.toStdString(), ::testing::HasSubstr("&lt;img"));
    EXPECT_THAT(shown.toStdString(), ::testing::HasSubstr("[2]</span></a>"));

    // The same tag as markup does reach the server: once it has, the answer
    // had as long and asked nothing.
    ViewHarness control;
    const QByteArray source = "import QtQuick\nTextEdit { required property string markup; "
                              "textFormat: TextEdit.RichText; text: markup }";
    ASSERT_NE(control.loadSource(source, {{u"markup"_qs, image}}), nullptr);
    ASSERT_TRUE(QM_PUMP_UNTIL(connections >= 1));
    control.settle();
    EXPECT_EQ(connections, 1);

    QMetaObject::invokeMethod(answer, "linkActivated",
                              Q_ARG(QString, ResearchCitationPresentation::passageLink(second).toString()));
    pump();
    harness.settle();
    EXPECT_EQ(workspace->selectedPane(), ResearchPane::passages);
    EXPECT_TRUE(workspace->passageCards()->expandedPassages().contains(second));
    EXPECT_NE(findNamed<QQuickItem>(harness.window().contentItem(), u"passage-"_qs + second.toString(QUuid::WithoutBraces)),
              nullptr);
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

} // namespace
} // namespace qm::test
