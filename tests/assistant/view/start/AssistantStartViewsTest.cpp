// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActiveTaskListModel.h"
#include "AssistantDropImport.h"
#include "AssistantListenPanelModel.h"
#include "AssistantStartPieces.h"
#include "AssistantStartScreenModel.h"
#include "FakeAssistantStartStore.h"

#include "assistant/view/AssistantViewModule.h"
#include "base/WorkPool.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "models/ModelDownloadCenter.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/UserDefaults.h"
#include "services/FakeChannelBatchController.h"
#include "support/fakes/FakeListeningControl.h"
#include "support/fakes/FakeTranscriptHistory.h"
#include "support/fakes/FakeTranslationJobControl.h"

#include <QDir>
#include <QQuickItem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

namespace qm::test {
namespace {

// Running work, two named chats and three library items, as a seeded home shows them.
struct Seeded {
    // Three sets of settings are in play: this one feeds the models, the harness has its own,
    // where load() puts the theme, and the language goes into the process-wide standard ones.
    InMemoryUserDefaults defaults;
    FakeAssistantStartStore store;
    std::shared_ptr<FakeTranscriptHistory> history = std::make_shared<FakeTranscriptHistory>();
    ModelDownloadCenter downloads;
    std::shared_ptr<FakeTranslationJobControl> translation = std::make_shared<FakeTranslationJobControl>();
    FakeChannelBatchController batch;
    std::shared_ptr<FakeListeningControl> listening = std::make_shared<FakeListeningControl>();

    explicit Seeded(bool withContent)
    {
        // Written before the early return, so model names are shown on the empty screen's settings
        // too.
        SettingsKeys::showModelNames.write(defaults, true);
        if (!withContent)
            return;
        AssistantConversation budget;
        budget.title = u"Budget for the river survey"_qs;
        AssistantConversation letters;
        letters.title = u"Letters from the north"_qs;
        // An hour before the other chat, so Budget comes first whatever time a new conversation is
        // given.
        letters.updatedAt = budget.updatedAt.addSecs(-3600);
        store.chats = {budget, letters};
        // The three items lie one day apart, newest first.
        const QDateTime when(QDate(2026, 12, 18), QTime(9, 30), Qt::UTC);
        history->entries = {{u"voiceMemo"_qs, QString(), QUuid::createUuid(), u"Morning notes"_qs, when},
                            {u"file"_qs, QString(), QUuid::createUuid(), u"Interview.m4a"_qs, when.addDays(-1)},
                            {u"url"_qs, QString(), QUuid::createUuid(), u"Lecture on tides"_qs, when.addDays(-2)}};
        // The fraction and the text beside it are two separate values; neither is worked out from
        // the other here.
        downloads.start({u"whisper"_qs, u"Whisper large v3 turbo"_qs, 0.42, u"1.2 of 3 GB"_qs, QString(), [] {}});
        translation->published.isRunning = true;
        translation->published.note = u"Translating chapter 2"_qs;
        // Three of twelve units puts the translation at a quarter, while the channel below stands
        // at three of ten.
        translation->unitsTotal = 12;
        translation->unitsDone = 3;
        translation->item = u"Chapter 2"_qs;
        batch.running = true;
        batch.channel = u"Lectures"_qs;
        batch.total = 10;
        batch.processed = 3;
        batch.currentVideo = u"Tides and moons"_qs;
        listening->listening = true;
        listening->source = u"System audio + mic"_qs;
        // Longer than the 160 characters the preview holds, so the collapsed panel shows only the
        // end of it.
        listening->transcript = u"The river rose over the lower fields twice that spring, and the mill stood in water "
                                "to its door. Nobody remembered a flood like it since the bridge was built, and the "
                                "letters from the north said the same."_qs;
    }

    // The downloads, the batch and the settings are handed over as addresses of members. Whatever
    // is built from the result must go before this object does, so the tests declare Seeded first.
    ActiveTaskProviders providers()
    {
        ActiveTaskProviders roles;
        roles.downloads = &downloads;
        roles.translationJobs = translation;
        roles.channelBatch = &batch;
        roles.defaults = &defaults;
        return roles;
    }
};

// Each test runs once for every pair of theme and language. The first part of the parameter is the
// theme, the second the language.
class AssistantStartViewsTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    // Set before the test body builds a model or loads a view, so both start in the chosen
    // language.
    void SetUp() override { UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), language()); }
    // The standard settings are shared by the whole process, so English is put back for the tests
    // that run afterwards.
    void TearDown() override { UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs); }

    // The component on the chat's canvas, `width` × `height`.
    QQuickItem* load(ViewHarness& harness, const QByteArray& component, QObject* model, int width, int height)
    {
        // Comes before loadSource because the source below imports the assistant's own module.
        AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
        // The theme is in place before the component loads, so its first layout already uses it.
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        // The alias refers to an item with the id "view", so each component passed in must carry
        // that id or the source does not load. The component finds its model as canvas.viewModel.
        const QByteArray source = "import QtQuick\nimport Quillmarsh.Ui\nimport Quillmarsh.Assistant\n"
                                  "Rectangle {\n"
                                  "    id: canvas\n"
                                  "    property alias view: view\n"
                                  "    property QtObject viewModel\n"
                                  "    width: " + QByteArray::number(width) + "\n"
                                  "    height: " + QByteArray::number(height) + "\n"
                                  "    color: QuillmarshPalette.canvas\n"
                                  "    " + component + "\n"
                                  "}\n";
        QQuickItem* canvas = harness.loadSource(source, {{u"viewModel"_qs, QVariant::fromValue(model)}});
        // Returns the component itself and not the canvas around it. On a failed load it returns
        // null, which the callers assert on, printing the harness's warnings as the reason.
        return canvas ? canvas->property("view").value<QQuickItem*>() : nullptr;
    }

    // Ends a test: lets the view settle, saves a picture if one is wanted, and fails on any
    // warning collected so far. The check comes last so that it also covers what settling and
    // drawing brought up.
    void finish(ViewHarness& harness, const QString& name)
    {
        harness.settle();
        // Without this variable no picture is taken, but the warnings are still checked.
        const QString folder = qEnvironmentVariable("QM_RENDER_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            // The name "screen" in dark and Russian becomes assistant-start-screen-dark-ru.png.
            // The four texts are filled in by one arg() call, so a percent sign in the folder is
            // not taken for a placeholder.
            harness.grab().save(u"%1/assistant-start-%2-%3-%4.png"_qs.arg(folder, name, theme(), language()));
        }
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
};

TEST_P(AssistantStartViewsTest, TheStartScreenFilledAndEmpty)
{
    // Each round builds its own data, model and harness, so nothing of the filled screen is left
    // in the empty one.
    for (const bool filled : {true, false}) {
        SCOPED_TRACE(filled ? "filled" : "empty");
        Seeded seeded(filled);
        AssistantStartScreenModel model(seeded.store, seeded.history, seeded.providers());
        // Declared after the model, so the harness is destroyed before the object its view is
        // bound to. The other tests keep this order too.
        ViewHarness harness;
        QQuickItem* screen = load(harness, "AssistantStartScreen { id: view; width: parent.width; startModel: canvas.viewModel }",
                                  &model, 1100, filled ? 900 : 640);
        ASSERT_NE(screen, nullptr) << harness.warnings().join(u'\n').toStdString();
        // 1100 pixels leave room for the tiles side by side.
        EXPECT_TRUE(screen->property("cardsInRow").toBool());
        // The empty line and the content exclude each other, so its visibility is the opposite of
        // filled.
        EXPECT_EQ(findNamed(screen, u"emptyState"_qs)->isVisible(), !filled);
        finish(harness, filled ? u"screen"_qs : u"screen-empty"_qs);
    }
}

TEST_P(AssistantStartViewsTest, TheTilesFormARowAtItsWidthAndAColumnOnePixelBelow)
{
    Seeded seeded(false);
    AssistantStartScreenModel model(seeded.store, seeded.history, seeded.providers());
    ViewHarness harness;
    // The width is not bound to the parent here, because the test sets it directly further down.
    QQuickItem* screen = load(harness, "AssistantStartScreen { id: view; startModel: canvas.viewModel }", &model, 900, 700);
    ASSERT_NE(screen, nullptr) << harness.warnings().join(u'\n').toStdString();
    harness.settle();
    // Read from the screen, since labels in another language may need wider tiles. In English it
    // is 602, so with both margins the row needs 690 pixels, and at 689 the tiles stand in a
    // column.
    const double rowWidth = screen->property("rowWidth").toDouble();
    if (language() == u"en") {
        EXPECT_EQ(rowWidth, 3 * 150 + 2 * 76); // three tiles at their least width, 76 apart
    }
    auto* tiles = findNamed(screen, u"quickActions"_qs);
    auto* first = findNamed(screen, u"quickAction.transcribe"_qs);
    auto* second = findNamed(screen, u"quickAction.translate"_qs);
    // Checked at once because the positions of these items are read through the pointers after
    // each change of width.
    ASSERT_TRUE(tiles && first && second);

    // The margins of the column are 44 on either side.
    screen->setWidth(rowWidth + 88);
    // The new width reaches the positions of the tiles only once the layout has settled, so they
    // are read after this.
    harness.settle();
    EXPECT_TRUE(screen->property("cardsInRow").toBool());
    EXPECT_EQ(first->y(), second->y());
    // Measured from the right edge of the first tile to the left edge of the second, with half a
    // pixel allowed for rounding.
    EXPECT_NEAR(second->x() - (first->x() + first->width()), 76, 0.5);

    screen->setWidth(rowWidth + 88 - 1);
    harness.settle();
    EXPECT_FALSE(screen->property("cardsInRow").toBool());
    // In the column the gap is measured from top to bottom and shrinks from 76 to 16.
    EXPECT_NEAR(second->y() - (first->y() + first->height()), 16, 0.5);
    // Compares the middles and not the left edges, so it holds for centred tiles of different
    // widths.
    EXPECT_NEAR(first->x() + first->width() / 2, second->x() + second->width() / 2, 0.5);
    finish(harness, u"screen-narrow"_qs);
}

TEST_P(AssistantStartViewsTest, TheFoldedStripKeepsItsHeader)
{
    Seeded seeded(true);
    // Stored before the model is built, which reads the fold from the settings and so starts out
    // folded.
    SettingsKeys::assistantRecentCollapsed.write(seeded.defaults, true);
    AssistantStartScreenModel model(seeded.store, seeded.history, seeded.providers());
    ViewHarness harness;
    QQuickItem* screen = load(harness, "AssistantStartScreen { id: view; width: parent.width; startModel: canvas.viewModel }",
                              &model, 900, 640);
    ASSERT_NE(screen, nullptr) << harness.warnings().join(u'\n').toStdString();
    EXPECT_FALSE(findNamed(screen, u"continueWorkContent"_qs)->isVisible());
    // The library button belongs to the header, so it stays in view while the content is hidden.
    EXPECT_TRUE(findNamed(screen, u"openLibrary"_qs)->isVisible());
    // Emits the button's signal by name, so no pointer position or window focus is involved. It
    // unfolds the strip through the button's own handler.
    QMetaObject::invokeMethod(findNamed(screen, u"foldButton"_qs), "clicked");
    harness.settle();
    EXPECT_TRUE(findNamed(screen, u"continueWorkContent"_qs)->isVisible());
    finish(harness, u"screen-folded"_qs);
}

TEST_P(AssistantStartViewsTest, TheTaskCards)
{
    Seeded seeded(true);
    // This scope takes in every task, the model download included, which the start screen's strip
    // leaves out.
    ActiveTaskListModel tasks(seeded.providers(), ActiveTaskListModel::Scope::everyTask);
    // Replaces the note the fixture set, so the text looked for below can only be this reason.
    seeded.translation->published.note = u"The last chapter is being written and cannot be stopped."_qs;
    tasks.cancel(u"tl"_qs); // refused: the card says why
    ViewHarness harness;
    QQuickItem* cards = load(harness, "AssistantActiveTaskCards { id: view; x: 20; y: 20; width: parent.width - 40; tasks: canvas.viewModel }",
                             &tasks, 900, 520);
    ASSERT_NE(cards, nullptr) << harness.warnings().join(u'\n').toStdString();
    // Looks for the reason as shown text, so it must have come all the way from the job to the
    // card.
    EXPECT_TRUE(findShowing(cards, seeded.translation->published.note) != nullptr);
    finish(harness, u"task-cards"_qs);
}

TEST_P(AssistantStartViewsTest, TheListenButtonAndPanel)
{
    struct Case {
        QString picture;
        bool expanded;
        bool waiting;
    };
    // The first two cases differ only in the expanded panel. The third is collapsed with the wait
    // note, and its canvas is 20 pixels higher than the plain one to make room for that line.
    for (const Case& c : {Case{u"listen"_qs, false, false}, Case{u"listen-expanded"_qs, true, false},
                          Case{u"listen-waiting"_qs, false, true}}) {
        SCOPED_TRACE(c.picture.toStdString());
        const bool expanded = c.expanded;
        Seeded seeded(true);
        // Set before the model exists, so no changed() has to follow.
        seeded.listening->waiting = c.waiting;
        AssistantListenPanelModel model(seeded.listening, seeded.defaults);
        // Done before loading, so the panel is created in its final state and no change of size is
        // under way when the picture is taken.
        model.setExpanded(expanded);
        ViewHarness harness;
        QQuickItem* column = load(harness,
                                  "Column { id: view; x: 20; y: 12; width: parent.width - 40; spacing: 10\n"
                                  "  AssistantListenButton { listenModel: canvas.viewModel }\n"
                                  "  AssistantListenPanel { width: parent.width; listenModel: canvas.viewModel } }",
                                  &model, 820, expanded ? 340 : c.waiting ? 170 : 150);
        ASSERT_NE(column, nullptr) << harness.warnings().join(u'\n').toStdString();
        auto* preview = findNamed(column, u"preview"_qs);
        ASSERT_NE(preview, nullptr);
        // Compared with the model's own text, so the check holds in all three languages.
        EXPECT_EQ(preview->property("text").toString(), model.preview());
        EXPECT_EQ(findNamed(column, u"listenPanelBody"_qs)->isVisible(), expanded);
        // The note takes part only while a chunk waits, so the other two cases must hide it.
        EXPECT_EQ(findNamed(column, u"waitNote"_qs)->isVisible(), c.waiting);
        finish(harness, c.picture);
    }
}

TEST_P(AssistantStartViewsTest, TheDropTargetLoads)
{
    FakeAssistantStartStore store;
    WorkPool work;
    AssistantDropImport drops(store, work);
    ViewHarness harness;
    QQuickItem* target = load(harness, "AssistantDropTarget { id: view; anchors.fill: parent; dropImport: canvas.viewModel }",
                              &drops, 300, 200);
    ASSERT_NE(target, nullptr) << harness.warnings().join(u'\n').toStdString();
    // Nothing is being dragged over the view, so it must start without its highlight.
    EXPECT_FALSE(target->property("targeted").toBool());
    // Checked directly and not through finish(), so this test saves no picture.
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// The chat screen holds one set of pieces and puts each in its slot.
TEST_P(AssistantStartViewsTest, ThePiecesInTheirSlots)
{
    Seeded seeded(true);
    // The pieces take over their store as a unique_ptr, so the fixture's own member cannot be
    // handed in. A second fake gets its chats, while the history and the listening control are
    // shared with the fixture.
    auto store = std::make_unique<FakeAssistantStartStore>();
    store->chats = seeded.store.chats;
    WorkPool work;
    // Built after Seeded, whose members the providers point to, and so destroyed before it.
    AssistantStartPieces pieces(std::move(store), work, seeded.history, seeded.listening, seeded.providers());
    // The rows are the download, the translation and the channel batch.
    EXPECT_EQ(pieces.taskCards()->rowCount(), 3);              // the model download too
    EXPECT_EQ(pieces.startScreen()->tasks()->rowCount(), 2);   // not in the strip
    ViewHarness harness;
    // Each view takes its model from a property of the one pieces object. The drop target lies
    // outside the column and comes after it, so it covers the whole area and is stacked above the
    // other views.
    QQuickItem* hub = load(harness,
                           "Item { id: view; anchors.fill: parent\n"
                           "  Column { width: parent.width; spacing: 8\n"
                           "    AssistantListenButton { listenModel: canvas.viewModel.listenPanel }\n"
                           "    AssistantListenPanel { width: parent.width; listenModel: canvas.viewModel.listenPanel }\n"
                           "    AssistantStartScreen { width: parent.width; startModel: canvas.viewModel.startScreen }\n"
                           "    AssistantActiveTaskCards { width: parent.width; tasks: canvas.viewModel.taskCards } }\n"
                           "  AssistantDropTarget { anchors.fill: parent; dropImport: canvas.viewModel.dropImport } }",
                           &pieces, 1000, 1500);
    ASSERT_NE(hub, nullptr) << harness.warnings().join(u'\n').toStdString();
    // Both are looked up by object name, one inside the column and one outside, to show that
    // either slot was filled.
    EXPECT_NE(findNamed(hub, u"assistant.start"_qs), nullptr);
    EXPECT_NE(findNamed(hub, u"assistant.dropTarget"_qs), nullptr);
    finish(harness, u"pieces"_qs);
}

// Two themes and three languages make six runs of each test. Both values are part of the picture's
// name, so the runs do not overwrite one another's files.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, AssistantStartViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

} // namespace
} // namespace qm::test
