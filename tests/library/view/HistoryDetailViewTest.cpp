// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Clock.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "library/HistoryItem.h"
#include "library/view/HistoryDetailViewModel.h"
#include "library/view/LibraryEditingState.h"
#include "library/view/LibraryViewModule.h"
#include "library/view/PlayerBarModel.h"
#include "library/view/TranscriptActionsModel.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeMeetingBriefControl.h"
#include "support/fakes/FakeTranscriptPlayback.h"
#include "support/fakes/FakeWebLinkOpener.h"

#include <QDir>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <functional>

namespace qm {
namespace {

// Loads the real detail view in a test window and checks what it shows and how it answers clicks
// and keys. One suite loads each prepared state in every language and both themes and accepts no
// QML warning; the other follows single interactions. DetailStates supplies the view model over
// fakes with a manual clock, and ViewHarness supplies the engine and the window. View models must
// outlive the harness, and after a change harness.settle() has to run before the view is read.
const QStringList moduleImports{u"Quillmarsh.Ui"_qs, u"Quillmarsh.Library"_qs};

using test::keepPicture;

// An item without segments, so its text is shown whole or, during a search, line by line. The
// blank line must not become a row, and the literal <b> tags must appear as text and not as
// formatting.
HistoryItem plainItem()
{
    HistoryItem item;
    item.createdAt = QDateTime(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC);
    item.sourceName = u"Kitchen notes.m4a"_qs;
    item.sourceType = HistorySource::voiceMemo;
    item.language = u"en"_qs;
    item.text = u"Buy the flour and the eggs.\n\nCall the plumber about the theme of the <b>sink</b>.\nDone."_qs;
    return item;
}

// An item with timed segments and two speakers, the last segment ending past one hour. Its text is
// shorter than the segments joined together, so a test can tell which of the two was used.
HistoryItem timedItem()
{
    HistoryItem item = plainItem();
    item.sourceName = u"Interview with the mayor.mp4"_qs;
    item.sourceType = HistorySource::file;
    item.segments = {{0.0f, 4.2f, u"Welcome to the show."_qs, u"SPEAKER_00"_qs, std::nullopt},
                     {4.2f, 9.0f, u"Thanks for having me, it's the end of a long week."_qs, u"SPEAKER_00"_qs, std::nullopt},
                     {9.0f, 15.5f, u"Let's talk about the other theme: the new bridge."_qs, u"SPEAKER_01"_qs, std::nullopt},
                     {15.5f, 3725.9f, u"A very long answer."_qs, u"SPEAKER_00"_qs, std::nullopt}};
    item.text = u"Welcome to the show. Thanks for having me."_qs;
    return item;
}

// A timed item with a video record that fills the metadata panel; its 23 tags are more than the
// panel shows at once.
HistoryItem videoItem()
{
    HistoryItem item = timedItem();
    item.sourceName = u"City council, March session"_qs;
    item.sourceType = HistorySource::url;
    VideoMetadata video;
    video.webpageURL = u"https://video.example/watch?v=council"_qs;
    video.duration = 3725;
    video.viewCount = 12345;
    video.likeCount = 1234;
    video.commentCount = 87;
    video.uploader = u"City Channel"_qs;
    video.uploadDate = u"20240131"_qs;
    video.description = u"The March session of the council: the budget, the new bridge and questions from residents. "
                        u"Chapters below; the full agenda is on the city's site."_qs;
    QStringList tags;
    for (int i = 1; i <= 23; ++i)
        tags.append(u"council%1"_qs.arg(i));
    video.tags = tags;
    video.chapters = std::vector<VideoMetadata::Chapter>{{0.0, std::nullopt, u"Opening"_qs},
                                                         {754.0, std::nullopt, u"Budget"_qs},
                                                         {4000.0, std::nullopt, u"Questions"_qs}};
    item.videoMetadata = video;
    return item;
}

// The detail over fakes, with the clock of the find count in the test's hands.
class DetailStates {
public:
    // The environment holds plain pointers to the members below, so a DetailStates must stay where
    // it is while its model lives.
    DetailStates()
    {
        HistoryDetailEnvironment environment;
        environment.editing = &editing;
        environment.clock = &clock;
        environment.webLinks = &webLinks;
        environment.meetingBrief = &meetingBrief;
        model = std::make_unique<HistoryDetailViewModel>(environment);
    }

    // Sets the query and returns when its hits have been counted. The count waits on the manual
    // clock: time may move only after the wait has begun, otherwise the advance would pass before
    // anyone sleeps and the count would never start. The spy is made before the query so that it
    // cannot miss the signal. A failed ASSERT leaves only this helper, and the calling test goes
    // on.
    void search(const QString& query)
    {
        QSignalSpy counted(model->find(), &TranscriptFindModel::resultsChanged);
        model->setQuery(query);
        ASSERT_TRUE(clock.waitForSleepers(1));
        clock.advance(TranscriptFindModel::countDelay);
        ASSERT_TRUE(counted.wait(10000));
    }

    ManualClock clock;
    LibraryEditingState editing;
    test::FakeWebLinkOpener webLinks;
    test::FakeMeetingBriefControl meetingBrief;
    // Declared last so that it is destroyed first, while the fakes and the clock it points to
    // still exist.
    std::unique_ptr<HistoryDetailViewModel> model;
};

// One state of the detail: arrange brings a fresh DetailStates into it before the view is loaded,
// and name labels the failure trace and the kept picture.
struct ViewCase {
    const char* name;
    std::function<void(DetailStates&)> arrange;
};

const ViewCase viewCases[] = {
    {"empty", [](DetailStates&) {}},
    {"plain", [](DetailStates& s) { s.model->setItem(plainItem()); }},
    {"lines-with-hits", [](DetailStates& s) { s.model->setItem(plainItem()); s.search(u"the"_qs); }},
    {"segments-with-hits",
     [](DetailStates& s) {
         // Position 5.0 lies in the second segment (4.2 to 9.0), while one step from no position
         // selects the first row with hits. The picture thus shows the played row and the found
         // row as two different ones.
         s.model->setItem(timedItem());
         s.model->setPlaybackState(true, 5.0);
         s.search(u"the"_qs);
         s.model->find()->step(+1);
     }},
    {"no-matches", [](DetailStates& s) { s.model->setItem(timedItem()); s.search(u"zebra"_qs); }},
    {"editing", [](DetailStates& s) { s.model->setItem(plainItem()); s.model->beginEditing(); }},
    {"video", [](DetailStates& s) { s.model->setItem(videoItem()); }},
    {"subtitle-editor", [](DetailStates& s) { s.model->setItem(timedItem()); s.model->beginEditing(); }},
    {"dubbing", [](DetailStates& s) { s.model->setItem(timedItem()); s.model->openDubbing(); }},
    {"meeting-brief", [](DetailStates& s) { s.model->setItem(timedItem()); s.model->openMeetingBrief(); }},
};

// Hands the view a bare pointer to the model. The states keep owning it and must outlive the
// loaded view.
QVariantMap propertiesFor(DetailStates& states)
{
    return {{u"viewModel"_qs, QVariant::fromValue(states.model.get())}, {u"width"_qs, 760}, {u"height"_qs, 820}};
}

// The detail as the window shows it: on the window's backdrop colour.
const QByteArray onCanvas = R"(
import QtQuick
import Quillmarsh.Library
import Quillmarsh.Ui
Rectangle {
    id: root
    required property HistoryDetailViewModel viewModel
    color: QuillmarshPalette.canvas
    HistoryDetailView {
        anchors.fill: parent
        viewModel: root.viewModel
    }
}
)";

// The parameter is the theme mode as it is written to the settings, "dark" or "light".
class HistoryDetailViewsTest : public ::testing::TestWithParam<const char*> {
protected:
    QString theme() const { return QString::fromLatin1(GetParam()); }
};

// Ten states in three languages make 30 loads for each theme. Each load gets new states and a new
// harness, so a warning belongs to exactly the state and language named in the trace.
TEST_P(HistoryDetailViewsTest, EveryStateLoadsWithoutAWarningInEveryLanguage)
{
    for (const ViewCase& view : viewCases) {
        for (const char* language : {"en", "ru", "es"}) {
            SCOPED_TRACE(view.name);
            SCOPED_TRACE(language);
            // The language goes into the shared defaults and is set before the states are built;
            // the theme further down goes into the harness's own defaults.
            UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromUtf8(language));
            DetailStates states;
            view.arrange(states);
            // Declared after the states so that the view goes away before the model it shows.
            test::ViewHarness harness;
            LibraryViewModule::prepareEngine(harness.engine(), &harness.appearance());
            harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
            QQuickItem* item = harness.loadSource(onCanvas, propertiesFor(states));
            // A source that fails to load gives null, and the collected warnings then say why.
            ASSERT_NE(item, nullptr) << harness.warnings().join(u"\n"_qs).toStdString();
            harness.settle();
            const QImage picture = harness.grab();
            EXPECT_FALSE(picture.isNull());
            // One picture for each state and theme is enough; the other languages are only checked
            // for warnings.
            if (QLatin1String(language) == QLatin1String("en"))
                keepPicture(picture, u"history-detail-%1-%2"_qs.arg(QLatin1String(view.name), theme()));
            EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
        }
    }
    // The defaults outlive this test, so later ones would otherwise start in Spanish.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
}

INSTANTIATE_TEST_SUITE_P(Themes, HistoryDetailViewsTest, ::testing::Values("dark", "light"));

// The view models outlive the view: they are declared before the harness.
class HistoryDetailViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
        LibraryViewModule::prepareEngine(harness.engine(), &harness.appearance());
    }
    // Runs after every test of this fixture: a QML warning fails the test even when all its own
    // expectations held.
    void TearDown() override { EXPECT_THAT(harness.warnings(), ::testing::IsEmpty()); }

    // Loads the view at its standard size without an action bar or player model. The result isn't
    // stored here: callers assign it to view, which named() searches.
    QQuickItem* load()
    {
        QQuickItem* view = harness.load(u"HistoryDetailView"_qs, propertiesFor(states), moduleImports);
        harness.settle();
        return view;
    }
    // Searches below the view only. The contents of an open popup hang in the window's overlay and
    // have to be searched from the window's content item.
    QQuickItem* named(const char* name) { return test::findNamed(view, QString::fromLatin1(name)); }
    // Sends a real mouse click to the middle of the item. It goes through the window, so an item
    // that is covered or scrolled out of sight does not receive it.
    void click(QQuickItem* item)
    {
        ASSERT_NE(item, nullptr);
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(&harness.window(), Qt::LeftButton, Qt::NoModifier, centre);
        harness.settle();
    }
    // A missing item gives a text that no expectation matches, so the test fails with a readable
    // message instead of a crash.
    static QString textOf(QQuickItem* item) { return item ? item->property("text").toString() : u"<missing>"_qs; }

    // Members are destroyed in reverse order: first the harness with the view, then the bar
    // models, then the playback and the states those models use. Moving the harness up would leave
    // the view bound to deleted models.
    DetailStates states;
    test::FakeTranscriptPlayback playback;
    std::unique_ptr<TranscriptActionsModel> actions;
    std::unique_ptr<PlayerBarModel> player;
    test::ViewHarness harness;
    QQuickItem* view = nullptr;
};

// The action bar stands inside the header; the player bar, while the audio
// can be played, between the header and the transcript.
TEST_F(HistoryDetailViewTest, TheActionBarAndPlayerSpotsStandInTheHeaderAndAboveTheTranscript)
{
    // A copy of the detail's environment with the playback added. The detail keeps its own, and
    // both share the same fakes.
    HistoryDetailEnvironment bars = states.model->environment();
    bars.playback = &playback;
    actions = std::make_unique<TranscriptActionsModel>(*states.model, bars);
    player = std::make_unique<PlayerBarModel>(*states.model, bars);
    HistoryItem item = timedItem();
    // The player spot appears only with audio to play, so the item needs a path and the playback a
    // loaded length.
    item.audioPath = u"/music/interview.m4a"_qs;
    playback.setLoaded(60);
    states.model->setItem(item);
    // Loaded directly because load() doesn't pass the two bar models.
    view = harness.load(u"HistoryDetailView"_qs,
                        {{u"viewModel"_qs, QVariant::fromValue(states.model.get())},
                         {u"actions"_qs, QVariant::fromValue(actions.get())},
                         {u"player"_qs, QVariant::fromValue(player.get())},
                         {u"width"_qs, 760},
                         {u"height"_qs, 820}},
                        moduleImports);
    harness.settle();
    QQuickItem* header = named("detailHeader");
    QQuickItem* actionBar = named("actionBarSpot");
    QQuickItem* playerSpot = named("playerBarSpot");
    QQuickItem* transcript = named("transcriptArea");
    ASSERT_TRUE(header && actionBar && playerSpot && transcript);
    ASSERT_TRUE(playerSpot->isVisible());
    EXPECT_NE(named("actionBar"), nullptr);
    EXPECT_NE(named("playerBar"), nullptr);
    // Found again from the header down, which proves that the action bar is nested in the header
    // and not just drawn over it.
    EXPECT_EQ(test::findNamed(header, u"actionBarSpot"_qs), actionBar);
    const auto top = [](QQuickItem* item) { return item->mapToScene(QPointF(0, 0)).y(); };
    // Compared in scene coordinates, because the items have different parents: the player starts
    // at or below the header's bottom edge and ends at or above the transcript's top.
    EXPECT_GE(top(playerSpot), top(header) + header->height());
    EXPECT_LE(top(playerSpot) + playerSpot->height(), top(transcript));
}

TEST_F(HistoryDetailViewTest, TheTranscriptIsDraggedOutAsItsWholePlainTextExceptWhileEdited)
{
    states.model->setItem(timedItem());
    view = load();
    QQuickItem* area = named("transcriptArea");
    ASSERT_NE(area, nullptr);
    // Drag is an attached property, and its name can only be resolved in the QML context of the
    // item that uses it; hence the context argument.
    const QVariantMap payload = QQmlProperty::read(area, u"Drag.mimeData"_qs, qmlContext(area)).toMap();
    // The payload is the item's full text and not the segment rows joined, which would be longer
    // here.
    EXPECT_EQ(payload, (QVariantMap{{u"text/plain"_qs, timedItem().text}}));
    QObject* dragOut = test::findNamed<QObject>(area, u"transcriptDragOut"_qs);
    ASSERT_NE(dragOut, nullptr);
    EXPECT_TRUE(dragOut->property("enabled").toBool());

    // Dragging is turned off during editing, where a drag with the mouse selects text.
    states.model->setItem(plainItem());
    states.model->beginEditing();
    harness.settle();
    EXPECT_FALSE(dragOut->property("enabled").toBool());
    EXPECT_TRUE(named("transcriptEditor")->isVisible());
    EXPECT_FALSE(named("wholeText")->isVisible());
}

TEST_F(HistoryDetailViewTest, TheFindBarStepsThroughTheRowsWithHitsAndHidesWhileEditing)
{
    HistoryItem item = timedItem();
    // One hit in the first row and two in the second: the count shows three matches while the
    // position steps through two rows.
    item.segments = {{0, 1, u"The end"_qs, std::nullopt, std::nullopt}, {1, 2, u"other theme"_qs, std::nullopt, std::nullopt}};
    states.model->setItem(item);
    view = load();
    states.search(u"the"_qs);
    harness.settle();
    EXPECT_TRUE(named("findBar")->isVisible());
    EXPECT_EQ(textOf(named("findCount")), u"3 matches"_qs);
    EXPECT_EQ(textOf(named("findPosition")), u"–/2"_qs);

    click(named("nextMatchButton"));
    EXPECT_EQ(textOf(named("findPosition")), u"1/2"_qs);
    click(named("previousMatchButton"));
    EXPECT_EQ(textOf(named("findPosition")), u"2/2"_qs);

    states.model->setItem(plainItem());
    states.model->beginEditing();
    harness.settle();
    EXPECT_FALSE(named("findBar")->isVisible());
}

// The find bar's count takes the form of its number in every language: one
// hit reads "1 match", never "1 matches".
TEST_F(HistoryDetailViewTest, TheFindBarCountTakesTheFormOfItsNumber)
{
    HistoryItem item = timedItem();
    // "e needle" hits once in the first row and once in the second.
    item.segments = {{0, 1, u"one needle"_qs, std::nullopt, std::nullopt},
                     {1, 2, u"two needle needle"_qs, std::nullopt, std::nullopt},
                     {2, 3, u"nothing"_qs, std::nullopt, std::nullopt}};
    states.model->setItem(item);
    view = load();
    // "one needle" hits once, "e needle" twice and "needle" 1 + 2 = 3 times. The Russian forms for
    // one and two differ from each other and from the form for many.
    const struct {
        const char* language;
        const char* query;
        const char* shown;
    } cases[] = {
        {"en", "one needle", "1 match"},        {"en", "e needle", "2 matches"},      {"en", "needle", "3 matches"},
        {"ru", "one needle", "1 совпадение"},   {"ru", "e needle", "2 совпадения"},
        {"es", "one needle", "1 coincidencia"}, {"es", "e needle", "2 coincidencias"},
    };
    // The query changes from each case to the next, so every shown text comes from a new count.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.query);
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(c.language));
        states.search(QString::fromUtf8(c.query));
        harness.settle();
        EXPECT_EQ(textOf(named("findCount")).toStdString(), std::string(c.shown));
    }
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
}

// The texts drawn by the visible rows of a list, in row order.
QStringList drawnTexts(QQuickItem* list, const QString& textName)
{
    QList<QQuickItem*> texts;
    // Walks the whole item tree below the list. Hidden items are passed over, so rows that the
    // list keeps for reuse don't count as drawn.
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->objectName() == textName && item->isVisible())
            texts.append(item);
        for (QQuickItem* child : item->childItems())
            collect(child);
    };
    collect(list);
    // The order of a list's child items need not follow its rows, so the texts are sorted by their
    // height in the scene.
    std::sort(texts.begin(), texts.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    QStringList result;
    for (QQuickItem* text : texts) {
        // Rich text is read as a document and returned as the characters a reader sees, with
        // "rich:" in front. Text that was not escaped would lose its tags here, so the comparison
        // also checks the escaping.
        const bool rich = text->property("textFormat").toInt() == Qt::RichText;
        QTextDocument document;
        if (rich)
            document.setHtml(text->property("text").toString());
        result.append((rich ? u"rich:"_qs : QString()) + (rich ? document.toPlainText() : text->property("text").toString()));
    }
    return result;
}

TEST_F(HistoryDetailViewTest, AQueryShowsThePlainTranscriptAsItsLinesWithTheHitsMarked)
{
    states.model->setItem(plainItem());
    view = load();
    EXPECT_TRUE(named("wholeText")->isVisible());
    states.search(u"the"_qs);
    harness.settle();

    ASSERT_TRUE(named("lineList")->isVisible());
    EXPECT_FALSE(named("wholeText")->isVisible());
    // The blank line has no row, "Done." has no hit and stays plain text, and the <b> tags come
    // through as characters.
    EXPECT_EQ(drawnTexts(named("lineList"), u"lineText"_qs),
              (QStringList{u"rich:Buy the flour and the eggs."_qs,
                           u"rich:Call the plumber about the theme of the <b>sink</b>."_qs, u"Done."_qs}));

    // Clearing the query needs no step of the clock: the whole text returns without the wait that
    // a count has.
    states.model->setQuery(QString());
    harness.settle();
    EXPECT_TRUE(named("wholeText")->isVisible());
}

TEST_F(HistoryDetailViewTest, SegmentRowsDrawTheirTextAndOnlyRowsWithHitsAsRichText)
{
    states.model->setItem(timedItem());
    view = load();
    // The query is in lower case and still hits "Welcome" in the first segment, the only row that
    // contains it.
    states.search(u"welcome"_qs);
    harness.settle();
    EXPECT_EQ(drawnTexts(named("segmentList"), u"segmentText"_qs),
              (QStringList{u"rich:Welcome to the show."_qs, u"Thanks for having me, it's the end of a long week."_qs,
                           u"Let's talk about the other theme: the new bridge."_qs, u"A very long answer."_qs}));
}

TEST_F(HistoryDetailViewTest, StepsScrollTheRowWithTheHitIntoView)
{
    // 80 rows are far more than the window holds, and the only hit is in row 70. The list creates
    // rows only near the visible part, so the needle isn't drawn until the view scrolls to it.
    HistoryItem item = timedItem();
    item.segments.clear();
    for (int i = 0; i < 80; ++i)
        item.segments.push_back({float(i), float(i + 1), u"filler line %1"_qs.arg(i), std::nullopt, std::nullopt});
    item.segments[70].text = u"the needle"_qs;
    states.model->setItem(item);
    view = load();
    states.search(u"needle"_qs);
    harness.settle();
    QQuickItem* list = named("segmentList");
    ASSERT_FALSE(drawnTexts(list, u"segmentText"_qs).contains(u"rich:the needle"_qs)) << "far below at first";

    click(named("nextMatchButton"));
    // Evaluated anew on each turn of the event loop, because rows are created and removed while
    // the list scrolls.
    const auto centred = [&] {
        const QStringList drawn = drawnTexts(list, u"segmentText"_qs);
        const auto row = std::find(drawn.begin(), drawn.end(), u"rich:the needle"_qs);
        // Centred: rows with text stand both above and below it.
        return row != drawn.end() && row != drawn.begin() && row + 1 != drawn.end();
    };
    EXPECT_TRUE(QM_PUMP_UNTIL(centred()));
}

TEST_F(HistoryDetailViewTest, ATapOnASegmentSeeksToItsStartOnlyWithPlayableAudio)
{
    states.model->setItem(timedItem());
    view = load();
    QSignalSpy seeks(states.model.get(), &HistoryDetailViewModel::seekRequested);
    // Looks the row up again for each click, since the list may have replaced its items in
    // between. If nothing matches, value(0) gives null and click() reports it.
    const auto thirdRow = [&] {
        QList<QQuickItem*> texts;
        const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            if (item->objectName() == u"segmentText" && item->property("text").toString().startsWith(u"Let's"))
                texts.append(item);
            for (QQuickItem* child : item->childItems())
                collect(child);
        };
        collect(named("segmentList"));
        return texts.value(0);
    };

    click(thirdRow());
    EXPECT_TRUE(seeks.isEmpty()) << "no player, no seek";

    // Only the playback state changes between the two clicks. The second one must ask for 9.0, the
    // start of the third segment, and not for the point where the row was hit.
    states.model->setPlaybackState(true, 0.0);
    harness.settle();
    click(thirdRow());
    ASSERT_EQ(seeks.size(), 1);
    EXPECT_DOUBLE_EQ(seeks[0][0].toDouble(), 9.0);
}

TEST_F(HistoryDetailViewTest, TheEditorTypesIntoTheDraftAndCancelShowsTheItemAgain)
{
    states.model->setItem(plainItem());
    states.model->beginEditing();
    view = load();
    QQuickItem* editor = named("transcriptEditorText");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(textOf(editor), plainItem().text);

    // The click gives the editor the keyboard focus but puts the cursor in the middle; Ctrl+End
    // moves it behind the last character, so that the typed marks are appended.
    click(editor);
    QTest::keyClick(&harness.window(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&harness.window(), '!');
    QTest::keyClick(&harness.window(), '!');
    harness.settle();
    EXPECT_EQ(states.model->editedText(), plainItem().text + u"!!"_qs);

    // The view is not reloaded, so this is the same editor that was typed into. If it took the
    // draft only once, it would still show "!!" here.
    states.model->cancelEdit();
    states.model->beginEditing();
    harness.settle();
    EXPECT_EQ(textOf(editor), plainItem().text) << "the editor follows the draft after typing";
}

TEST_F(HistoryDetailViewTest, OpenOriginalShowsOnlyForAWebAddressAndOpensIt)
{
    // The record still has its other fields, so the panel itself stays visible and only the button
    // for the unsuitable address is hidden.
    HistoryItem item = videoItem();
    item.videoMetadata->webpageURL = u"file:///home/someone/secret.txt"_qs;
    states.model->setItem(item);
    view = load();
    EXPECT_TRUE(named("videoMetadataPanel")->isVisible());
    EXPECT_THAT(test::shownTexts(named("videoMetadataPanel")), ::testing::Contains(u"VIDEO INFO"_qs));
    EXPECT_FALSE(named("openOriginalButton")->isVisible());

    // The same view gets an item with a web address: the button must appear without a reload, and
    // one click must open the address exactly once.
    states.model->setItem(videoItem());
    harness.settle();
    ASSERT_TRUE(named("openOriginalButton")->isVisible());
    click(named("openOriginalButton"));
    EXPECT_EQ(states.webLinks.calls(), QStringList{u"webLinks.open(https://video.example/watch?v=council)"_qs});
}

TEST_F(HistoryDetailViewTest, ClosingTheMeetingBriefSheetAnyWayStopsTheBrief)
{
    states.model->setItem(timedItem());
    states.model->openMeetingBrief();
    view = load();
    // The sheet is a popup and thus a QObject but not an item. It is found as an object below the
    // view, while its message and button are searched from the window's content item.
    QObject* sheet = test::findNamed<QObject>(view, u"meetingBriefPlaceholder"_qs);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->property("opened").toBool());
    EXPECT_EQ(textOf(test::findNamed(harness.window().contentItem(), u"sheetMessage"_qs)),
              u"This tool is not part of this build."_qs);

    click(test::findNamed(harness.window().contentItem(), u"sheetCloseButton"_qs));
    EXPECT_FALSE(states.model->showMeetingBrief());
    // Opening the sheet starts the summary and closing it cancels; nothing else reaches the brief.
    EXPECT_EQ(states.meetingBrief.calls(), (QStringList{u"meetingBrief.summarize(Interview with the mayor.mp4)"_qs, u"meetingBrief.cancel"_qs}));

    // Escape or a click beside the sheet close the popup itself.
    states.model->openMeetingBrief();
    harness.settle();
    ASSERT_TRUE(sheet->property("opened").toBool());
    // Closes the popup without its button, so the model has to learn of it from the popup.
    // Otherwise showMeetingBrief would stay true behind a closed sheet.
    QMetaObject::invokeMethod(sheet, "close");
    harness.settle();
    EXPECT_FALSE(states.model->showMeetingBrief());
    // Two calls from each round, a summarize and a cancel.
    EXPECT_EQ(states.meetingBrief.calls().size(), 4);
}

// A build with dubbing hands the detail the sheet's component: the detail
// makes it once, opens it with the item's recording, and its dismissal ends
// the dubbing state; the placeholder never shows.
TEST_F(HistoryDetailViewTest, DubbingOpensTheHandedSheetWithTheRecordingAndItsDismissalEndsIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile sheetFile(folder.filePath(u"Sheet.qml"_qs));
    ASSERT_TRUE(sheetFile.open(QIODevice::WriteOnly));
    // A minimal sheet with what the detail relies on: a function present that takes the path and
    // opens the sheet, and a signal dismissed once it is closed. It records each path, so the test
    // can count how often it was presented.
    sheetFile.write("import QtQuick\nimport QtQuick.Controls.Basic\n"
                    "Popup { signal dismissed(); property var presented: []\n"
                    "  function present(path) { presented = presented.concat([path]); open() }\n"
                    "  onClosed: dismissed() }\n");
    // Closing writes the buffered text to disk; the engine reads the file by its address later.
    sheetFile.close();

    // The sheet's address is part of the environment a model is built with, so the model is
    // replaced. This has to happen before load(), while no view holds the old one.
    HistoryDetailEnvironment environment = states.model->environment();
    environment.dubbingSheet = QUrl::fromLocalFile(sheetFile.fileName());
    states.model = std::make_unique<HistoryDetailViewModel>(environment);
    HistoryItem item = timedItem();
    item.audioPath = u"/recordings/mayor.mp4"_qs;
    states.model->setItem(item);
    view = load();

    states.model->openDubbing();
    harness.settle();
    QObject* sheet = test::findNamed<QObject>(view, u"dubbingSheet"_qs);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->property("opened").toBool());
    EXPECT_EQ(sheet->property("presented").toStringList(), QStringList{u"/recordings/mayor.mp4"_qs});
    // The placeholder exists even with a real sheet, so the check is that it stays closed, not
    // that it is missing.
    QObject* placeholder = test::findNamed<QObject>(view, u"dubbingPlaceholder"_qs);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_FALSE(placeholder->property("opened").toBool());

    // Closing makes the sheet emit dismissed, which must reset the model's state; without that,
    // the next openDubbing would find the state already set.
    QMetaObject::invokeMethod(sheet, "close");
    harness.settle();
    EXPECT_FALSE(states.model->showDubbing());

    // Opened again, the same sheet is presented once more.
    states.model->openDubbing();
    harness.settle();
    // The same object again shows that the component isn't created a second time, and two recorded
    // paths show one presentation for each opening.
    EXPECT_EQ(test::findNamed<QObject>(view, u"dubbingSheet"_qs), sheet);
    EXPECT_EQ(sheet->property("presented").toStringList().size(), 2);
}

} // namespace
} // namespace qm
