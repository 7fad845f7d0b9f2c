// SPDX-License-Identifier: GPL-3.0-or-later
// A large library makes only the rows in view; the parts a person's path
// clicks are where it looks for them; research material on a button and an
// analysis answer are text, never markup.
#include "research/view/ResearchWorkspaceFixture.h"

#include "harness/ViewHarness.h"
#include "research/ResearchCitationPresentation.h"
#include "research/view/ResearchViewModule.h"

#include "support/EventLoop.h"

#include <QFile>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTcpServer>

#include <gmock/gmock.h>

#include <set>

namespace qm::test {
namespace {

// Every object at or under `root`, items and plain objects alike.
void collect(QObject* root, std::vector<QObject*>& out)
{
    // An object goes into `out` before anything beneath it, so a parent comes ahead of its
    // children.
    out.push_back(root);
    // An item's visual children are often its plain children as well. `seen` skips that second
    // visit, but only for the direct children of this one object. An item whose visual parent and
    // owner differ can still be reached by two paths and appear twice in `out`, so an exact count
    // needs a set.
    std::set<QObject*> seen;
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        for (QQuickItem* child : item->childItems()) {
            seen.insert(child);
            collect(child, out);
        }
    }
    // Objects that are not items, such as placement notes and menus, are found only through this
    // second walk.
    for (QObject* child : root->children()) {
        if (!seen.contains(child))
            collect(child, out);
    }
}

// The parts whose placement the view tells, shown now.
QSet<QString> placedParts(QQuickWindow& window)
{
    // The walk is a snapshot of this moment, so callers take a new one after each change of state
    // and unite the results.
    std::vector<QObject*> all;
    collect(window.contentItem(), all);
    QSet<QString> parts;
    for (QObject* object : all) {
        // The engine may append a generated suffix to the class name of a type written in QML, so
        // only the beginning is compared.
        if (!QString::fromLatin1(object->metaObject()->className()).startsWith(u"ResearchPlacementNote"_qs))
            continue;
        auto* target = object->property("target").value<QQuickItem*>();
        // `isVisible` also takes the ancestors into account: a target inside a hidden parent does
        // not count. It says nothing about scrolling, so a part outside the viewport still counts.
        if (target && target->isVisible())
            parts.insert(object->property("part").toString());
    }
    return parts;
}

// Tests save to the repository first, then call `makeWorkspace`, then load the view. The harness
// is a local of the test, so the view is gone before the fixture lets go of the workspace it
// points to.
class ResearchViewsScaleTest : public ResearchWorkspaceFixture {
protected:
    // The workspace view over `workspace`, drawn at its usual size.
    QQuickItem* loadWorkspaceView(ViewHarness& harness)
    {
        ResearchViewModule::prepareEngine(harness.engine(), &harness.appearance());
        QQuickItem* view = harness.load(u"ResearchWorkspaceView"_qs,
                                        {{u"viewModel"_qs, QVariant::fromValue(workspace.get())}},
                                        {u"Quillmarsh.Research"_qs, u"Quillmarsh.Ui"_qs});
        // A failed load returns null untouched, so the caller's assertion reports it. The size
        // matters to the row limits below: a taller window would make more rows.
        if (view) {
            harness.window().resize(1040, 760);
            harness.settle();
        }
        return view;
    }

    // A research like the one qm_seed_research writes: 31 groups, an analysis
    // citing passages 1 and 2. Its id and those two passages'.
    std::pair<QUuid, std::vector<QUuid>> seedHeronResearch()
    {
        // The line is 35 characters long with its newline, so passage i starts at i * 35 and its
        // five characters are "Heron": passage 1 covers 35 to 40. A page holds 30 groups, so the
        // 31st passage forces a second page.
        const ResearchSource birds = sourceNumbered(8, u"Heron stands in the shallow water.\n"_qs.repeated(31));
        repository->saveSource(birds);
        // The research is saved twice: the passages get their ids in between, and the answer has
        // to name those ids in its markers.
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
        return {seeded.id, {seeded.evidence[0].id, seeded.evidence[1].id}};
    }
};

TEST_F(ResearchViewsScaleTest, AThousandSourcesMakeOnlyTheRowsInView)
{
    for (int i = 0; i < 1000; ++i)
        repository->saveSource(sourceNumbered(i + 10, QStringLiteral("Source text number %1.").arg(i)));
    makeWorkspace();
    // Checked first because a low row count would prove nothing if the store had not taken in the
    // whole library.
    ASSERT_EQ(store->sources().size(), 1000u);
    ViewHarness harness;
    QQuickItem* view = loadWorkspaceView(harness);
    ASSERT_NE(view, nullptr);
    std::vector<QObject*> all;
    collect(harness.window().contentItem(), all);
    // An object reached by two paths is counted twice here, so the figure can only be too high and
    // the upper limits stay strict.
    const auto made = [&](const QString& name) {
        return std::ranges::count_if(all, [&](QObject* o) { return o->objectName() == name; });
    };
    RecordProperty("sourceRowsMade", static_cast<int>(made(u"sourceTitle"_qs)));
    RecordProperty("sourceChecksMade", static_cast<int>(made(u"sourceCheck"_qs)));
    // The lower limit catches an empty list or a renamed row, either of which would pass the upper
    // limit with a count of zero.
    EXPECT_GT(made(u"sourceTitle"_qs), 0);
    EXPECT_LT(made(u"sourceTitle"_qs), 40);
    EXPECT_GT(made(u"sourceCheck"_qs), 0);
    EXPECT_LT(made(u"sourceCheck"_qs), 40);
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST_F(ResearchViewsScaleTest, TenThousandPassagesMakeOnlyThePagesThirtyGroups)
{
    // Ten characters per repeat: passage i covers the "abcde" at i * 10 and five dots separate it
    // from the next. The last passage, 9999, covers 99990 to 99995.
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
    // 10,000 groups at 30 a page fill 333 pages with 9,990 and leave 10 for page 334. The count is
    // exact, so it is taken from the set and not from the list.
    EXPECT_EQ(cards, 30u);
    EXPECT_EQ(workspace->passages()->groupPagerText(), u"Page 1 of 334"_qs);
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST_F(ResearchViewsScaleTest, APassageLinkBringsItsCardToTheTopOfTheDetail)
{
    // 45 passages make a page of 30 and a page of 15. Passage 40, the one wanted, is therefore the
    // eleventh card of page 2, and the link has to turn the page as well as scroll.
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
    // Turning the page, making its cards and scrolling to one of them build on each other, so the
    // position is read only after a second settle.
    harness.settle();
    EXPECT_EQ(workspace->passages()->groupPagerText(), u"Page 2 of 2"_qs);
    auto* card = findNamed<QQuickItem>(harness.window().contentItem(), u"passage-"_qs + wanted.toString(QUuid::WithoutBraces));
    ASSERT_NE(card, nullptr);
    auto* detail = findNamed<QQuickItem>(harness.window().contentItem(), u"researchDetail"_qs);
    ASSERT_NE(detail, nullptr);
    // The card's top edge is measured from the top of the detail area. One pixel above is allowed
    // for rounding, and anything in the upper half passes, since a card near the end of the
    // content may be unable to scroll right to the top.
    const qreal top = card->mapToItem(detail, QPointF(0, 0)).y();
    EXPECT_GE(top, -1.0);
    EXPECT_LT(top, detail->height() / 2);
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// The parts scripts/person-path-research clicks, each on screen in the state
// in which the path clicks it.
TEST_F(ResearchViewsScaleTest, ThePersonsPathFindsEveryPartItClicks)
{
    // The test reads the real script from the source tree, so QM_SOURCE_DIR must be set. A part
    // added to the script is then checked here without editing this test.
    QFile script(qEnvironmentVariable("QM_SOURCE_DIR") + u"/scripts/person-path-research"_qs);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(script.readAll());
    // For a line such as `click_part "$a" "$b" "Research Some part"` the capture is "Some part",
    // the form in which a placement note gives its part. The `re` delimiter is needed because the
    // pattern itself contains a parenthesis followed by a quote.
    static const QRegularExpression clicked(QStringLiteral(R"re(click_part "\$\w+" "\$\w+" "Research ([^"]+)")re"));
    QSet<QString> wanted;
    for (auto it = clicked.globalMatch(text); it.hasNext();)
        wanted.insert(it.next().captured(1));
    // With nothing wanted, the loop at the end would pass without checking a thing.
    ASSERT_FALSE(wanted.isEmpty());

    saveMarshSources();
    const auto [seededID, seededPassages] = seedHeronResearch();
    makeWorkspace();
    workspace->sidebar()->setShowNewDossier(true); // the form the first path fills, beside the seeded research
    ViewHarness harness;
    QQuickItem* view = loadWorkspaceView(harness);
    ASSERT_NE(view, nullptr);
    // `found` only grows. A part passes if at least one of the snapshots shows it, so each state
    // the path goes through needs its own settle and snapshot.
    QSet<QString> found = placedParts(harness.window());

    workspace->sidebar()->pasteText();
    harness.settle();
    found.unite(placedParts(harness.window()));
    workspace->sheet()->closeModal();
    workspace->sidebar()->setTopic(u"How many times does the word marsh appear?"_qs);
    workspace->sidebar()->setSourceChecked(first.id.toString(), true);
    workspace->sidebar()->submitNewResearch();
    // The count runs on after the submit returns. Both conditions are awaited so that the snapshot
    // shows the finished result and not a job still at work.
    ASSERT_TRUE(QM_PUMP_UNTIL(workspace->counts()->countComplete() && !store->isBusy()));
    harness.settle();
    found.unite(placedParts(harness.window()));
    // A menu's entries are placed while it is open.
    auto* menu = findNamed<QObject>(harness.window().contentItem(), u"researchMenu"_qs);
    // Looked up as a plain object and driven by method name, so the test needs no C++ type for the
    // menu. The same pointer is used again further down.
    ASSERT_NE(menu, nullptr);
    QMetaObject::invokeMethod(menu, "open");
    harness.settle();
    found.unite(placedParts(harness.window()));
    QMetaObject::invokeMethod(menu, "close");
    workspace->header()->requestResearchDeletion();
    harness.settle();
    found.unite(placedParts(harness.window()));
    // The question is withdrawn before going on, so the research stays and nothing covers the next
    // states.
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
    // Opened a second time because the seeded research is selected now, and the entries shown may
    // depend on the selection.
    QMetaObject::invokeMethod(menu, "open");
    harness.settle();
    found.unite(placedParts(harness.window()));
    QMetaObject::invokeMethod(menu, "close");

    for (const QString& part : wanted)
        EXPECT_TRUE(found.contains(part)) << part.toStdString();
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// Research material reaches buttons too (the research that uses a source,
// the term of a count topic): it is shown as written, never read as markup.
TEST_F(ResearchViewsScaleTest, ResearchMaterialOnAButtonIsPlainText)
{
    saveMarshSources();
    const QString title = u"<img src=\"http://127.0.0.1:9/x.png\"><b>Marsh</b>"_qs;
    saveDossier(title, u"marshes"_qs, {first});
    makeWorkspace();
    // The source is used by the research saved above, so asking to delete it brings up the sheet
    // that names that research, with the title as a button's label.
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
    // Matching the whole title shows that it reaches the label unchanged, with its tags neither
    // removed nor escaped.
    const auto label = std::ranges::find_if(all, [&](QObject* o) {
        return o->objectName() == u"label"_qs && o->property("text").toString() == title;
    });
    ASSERT_NE(label, all.end());
    // The text alone would not settle it: a label that reads markup returns the same string from
    // `text`. Only the format tells that the tags are drawn as characters.
    EXPECT_EQ((*label)->property("textFormat").toInt(), 0); // Text.PlainText
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// An analysis answer is drawn from escaped runs: an image tag written by the
// model shows as characters and asks nothing of the address it names, while
// its "[2]" leads to the second passage of the research.
TEST_F(ResearchViewsScaleTest, AnAnswersImageLoadsNothingAndItsNumberOpensThePassage)
{
    // Without a port given, the system picks a free one. It is written into the image address, so
    // a request for the image would raise `connections`.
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
    // The number is the passage's place in the research, not the order of mention: `evidence[1]`
    // is the only passage cited, yet it reads [2] and not [1].
    EXPECT_THAT(shown.toStdString(), ::testing::HasSubstr("[2]</span></a>"));

    // The same tag as markup does reach the server: once it has, the answer
    // had as long and asked nothing.
    ViewHarness control;
    const QByteArray source = "import QtQuick\nTextEdit { required property string markup; "
                              "textFormat: TextEdit.RichText; text: markup }";
    ASSERT_NE(control.loadSource(source, {{u"markup"_qs, image}}), nullptr);
    ASSERT_TRUE(QM_PUMP_UNTIL(connections >= 1));
    control.settle();
    // Both views share one server and one counter, and the answer is still loaded. Exactly one
    // connection therefore means that the control made it; a request from the answer would have
    // made two.
    EXPECT_EQ(connections, 1);

    // Emits the signal a click on the link would emit, so the view's own handler has to switch the
    // pane, expand the passage and make its card.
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
