// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChatSheetsFixture.h"

#include "assistant/view/chats/AssistantFilesSheetModel.h"
#include "assistant/view/chats/AssistantHistorySheetModel.h"
#include "assistant/view/AssistantViewModule.h"
#include "harness/FocusRings.h"
#include "harness/ViewHarness.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

#include <gmock/gmock.h>

#include <algorithm>
#include <tuple>

namespace qm::test {
namespace {

// Both sheets over a seeded chat store, in both themes and the three
// interface languages: they load without a QML warning and show their texts
// in the language. With QM_RENDER_DIR set, each state is drawn there.
class AssistantChatSheetsViewsTest : public ChatSheetsFixture,
                                     public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {
protected:
    // The chat that is open when a test starts, and the one that holds the three seeded files.
    AssistantConversation reading;
    // Held by pointer because the models can be built only once SetUp has filled the store, and
    // must be dropped before the base class tears down.
    std::unique_ptr<AssistantFilesSheetModel> filesModel;
    std::unique_ptr<AssistantHistorySheetModel> historyModel;

    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }

    void SetUp() override
    {
        // The language is set before anything else, so the models and sheets are created in it.
        setLanguage(std::get<1>(GetParam()));
        // The title is longer than a row can be expected to show, so the pictures reveal how the
        // sheets cut it. This chat also brings the "Study" label. The four chats carry three
        // labels between them, as "New chat" has none, and the project menu's count depends on
        // that.
        reading = chat(QStringLiteral("Reading list for the spring term, with the long titles of every paper we "
                                      "meant to read before the seminar"),
                       "2026-02-05T00:00:00Z", QStringLiteral("Study"));
        chat(QStringLiteral("New chat"), "2026-02-04T00:00:00Z");
        chat(QStringLiteral("Café budget"), "2026-02-03T00:00:00Z", QStringLiteral("Home"));
        chat(QStringLiteral("Quarterly plan"), "2026-02-02T00:00:00Z", QStringLiteral("Work"));
        file(reading, QStringLiteral("Seminar reader.pdf"), "2026-01-04T00:00:00Z");
        file(reading, QStringLiteral("Whiteboard photo.png"), "2026-01-05T00:00:00Z", AssistantAttachmentKind::imageOCR);
        file(reading,
             QStringLiteral("A scanned chapter whose name runs on well past the end of the second line of its row in "
                            "the sheet, so that the row must cut it.pdf"),
             "2026-01-03T00:00:00Z");
        // The order matters: the chat is opened after its files are seeded, and the models are
        // built last, over a store that already holds the open chat.
        open(reading);
        filesModel = std::make_unique<AssistantFilesSheetModel>(*store);
        historyModel = std::make_unique<AssistantHistorySheetModel>(*store);
    }
    void TearDown() override
    {
        // Both models were built over *store, so they go before the base class's TearDown runs.
        filesModel.reset();
        historyModel.reset();
        ChatSheetsFixture::TearDown();
    }

    // The sheet open over a window the size of the chat screen.
    QQuickItem* show(ViewHarness& harness, const char* type, QObject* model)
    {
        // The engine and theme are prepared before loading, so the sheet is created in the theme
        // under test.
        AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        // The model comes in as a plain QObject property and `type` as text, which lets one source
        // serve both the files sheet and the history sheet.
        const QByteArray source = "import QtQuick\nimport Quillmarsh.Ui\nimport Quillmarsh.Assistant\n"
                                  "Rectangle {\n"
                                  "    id: screen\n"
                                  "    property QtObject sheetModel\n"
                                  "    property alias sheet: sheet\n"
                                  "    width: 900\n"
                                  "    height: 640\n"
                                  "    color: QuillmarshPalette.canvas\n"
                                  "    " + QByteArray(type) + " { id: sheet; sheetModel: screen.sheetModel }\n"
                                  "}\n";
        QQuickItem* screen = harness.loadSource(source, {{u"sheetModel"_qs, QVariant::fromValue(model)}});
        // Loading creates the sheet and "open" brings it up. If the source did not load, the
        // opening is skipped and null goes back to the caller's ASSERT_NE.
        if (screen)
            QMetaObject::invokeMethod(screen->property("sheet").value<QObject*>(), "open");
        harness.settle();
        return screen;
    }
    // Draws a state if pictures are wanted, and doubles as the tests' waiting step.
    void keep(ViewHarness& harness, const QString& name)
    {
        // Settles even when QM_RENDER_DIR is unset. The tests change the model, call keep() and
        // read the window's texts straight after, so returning before this line would let them
        // read the previous state.
        harness.settle();
        const QString folder = qEnvironmentVariable("QM_RENDER_DIR");
        if (!folder.isEmpty()) {
            // Creates missing parent folders too, and succeeds if the folder is already there.
            QDir().mkpath(folder);
            // For example, "chat-files" in dark Russian is saved as
            // assistant-chat-files-dark-ru.png. The four values are filled in by one arg() call,
            // so a percent sign and digit inside the folder's path is not taken for a placeholder.
            harness.grab().save(QStringLiteral("%1/assistant-%2-%3-%4.png").arg(folder, name, theme(), language()));
        }
    }
    // Whether the window shows every text of `wanted` once its lists have
    // built their rows, which they do as frames are drawn.
    static void expectShown(ViewHarness& harness, const QStringList& wanted)
    {
        // Declared outside the loop because the expectations at the end judge the last reading.
        QStringList shown;
        // The texts are read before a frame is drawn, so a window that is already complete costs
        // no extra drawing. The limit of 20 keeps a text that never comes from hanging the test.
        for (int frame = 0; frame < 20; ++frame) {
            // Reads from the window's root item instead of the sheet, so texts shown in a menu or
            // a question over the sheet are found as well.
            shown = shownTexts(harness.window().contentItem());
            if (std::all_of(wanted.begin(), wanted.end(), [&](const QString& text) { return shown.contains(text); }))
                break;
            harness.grab();
            harness.settle();
        }
        // Checks the texts one by one, so a failure names the missing ones instead of reporting
        // just that something was absent.
        for (const QString& text : wanted)
            EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    }
    // The expected words are spelled out here and not fetched through the app's own translation,
    // so a missing or changed translation fails the test. The literals hold Cyrillic and accented
    // letters, hence fromUtf8. A language other than "ru" or "es" gets the English text.
    QString inLanguage(const char* english, const char* russian, const char* spanish) const
    {
        return QString::fromUtf8(language() == u"ru" ? russian : language() == u"es" ? spanish : english);
    }
};

// Takes one open sheet through three states: the list of files, the question before a deletion,
// and a chat without files.
TEST_P(AssistantChatSheetsViewsTest, TheFilesSheetAndItsQuestion)
{
    ViewHarness harness;
    ASSERT_NE(show(harness, "AssistantFilesView", filesModel.get()), nullptr);
    // Two translated texts show that the language took effect, and a file name, the same in all
    // languages, shows that the rows were built.
    const QStringList wanted = {inLanguage("Chat files", "Файлы чата", "Archivos del chat"),
                                inLanguage("Delete from chat", "Удалить из чата", "Eliminar del chat"),
                                QStringLiteral("Whiteboard photo.png")};
    expectShown(harness, wanted);
    keep(harness, u"chat-files"_qs);

    // Asks through the model, as this test is about what the sheet shows. The request merely
    // raises the question; the file stays in the chat.
    filesModel->requestDelete(filesModel->files()->rows().front().id.toString());
    keep(harness, u"chat-files-delete"_qs);
    EXPECT_THAT(shownTexts(harness.window().contentItem()),
                ::testing::Contains(inLanguage("Delete file from chat?", "Удалить файл из чата?",
                                               "¿Eliminar el archivo del chat?")));
    // Withdraws the question so that it does not lie over the next state.
    filesModel->cancelDeletion();

    // A chat without files.
    const auto empty = chat(QStringLiteral("Empty"), "2026-02-06T00:00:00Z");
    // The new chat is seeded while the sheet is open. Loading the store and selecting the chat
    // must take the sheet from three files to the empty text without being reopened.
    load();
    select(empty.id);
    keep(harness, u"chat-files-empty"_qs);
    EXPECT_THAT(shownTexts(harness.window().contentItem()),
                ::testing::Contains(inLanguage("No chat files", "В чате нет файлов", "No hay archivos en el chat")));
    // Read once at the end, so it covers the states before it as well.
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// One sheet passes through its modes in turn, and each step undoes what would disturb the next.
TEST_P(AssistantChatSheetsViewsTest, TheHistorySheetInEachMode)
{
    ViewHarness harness;
    ASSERT_NE(show(harness, "AssistantHistoryView", historyModel.get()), nullptr);
    const QStringList wanted = {inLanguage("Chat history", "История чатов", "Historial de chats"),
                                inLanguage("New chat", "Новый чат", "Nuevo chat"), QStringLiteral("Café budget")};
    // Waits for the rows as well as the headings: "Café budget" is a chat's title, so it appears
    // once the list has built that row.
    expectShown(harness, wanted);
    keep(harness, u"chat-history"_qs);

    // The project menu offers every label once, after "All projects".
    auto* menu = findNamed<QObject>(harness.window().contentItem(), u"historyProjects"_qs);
    ASSERT_NE(menu, nullptr);
    QMetaObject::invokeMethod(menu, "open");
    const QStringList entries = {inLanguage("All projects", "Все проекты", "Todos los proyectos"), u"Home"_qs,
                                 u"Study"_qs, u"Work"_qs};
    expectShown(harness, entries);
    // Four entries: "All projects" and the labels Home, Study and Work. The chat without a label
    // must not add an empty one.
    EXPECT_EQ(menu->property("count").toInt(), 4);
    keep(harness, u"chat-history-projects"_qs);
    // Closed before the filters are tried, so the menu does not cover the list in the pictures
    // that follow.
    QMetaObject::invokeMethod(menu, "close");
    historyModel->setProjectFilter(u"Home"_qs);
    keep(harness, u"chat-history-home"_qs);
    // A long label, even one no chat carries any more, stays within the menu
    // button on one line.
    historyModel->setProjectFilter(u"A project label far longer than the menu button can hold"_qs);
    keep(harness, u"chat-history-long-project"_qs);
    auto* projectButton = findNamed(harness.window().contentItem(), u"historyProjectMenu"_qs);
    ASSERT_NE(projectButton, nullptr);
    // 190 is the widest the button may become. The check runs while the long label is the active
    // filter, which is when the button would grow if it followed its text.
    EXPECT_LE(projectButton->width(), 190);
    EXPECT_THAT(shownTexts(harness.window().contentItem()),
                ::testing::Contains(inLanguage("No matching chats", "Подходящих чатов нет", "No hay chats que coincidan")));
    // No chat carries the long label, so the list is empty at this point. The filter has to go
    // before rows 1 and 2 are used below.
    historyModel->clearProjectFilter();

    historyModel->toggleSelectionMode();
    // Checks the second and third of the four rows and leaves the others, so the button must count
    // the checked chats: "Delete selected (2)" in English.
    historyModel->setChecked(historyModel->conversations()->rows()[1].id.toString(), true);
    historyModel->setChecked(historyModel->conversations()->rows()[2].id.toString(), true);
    keep(harness, u"chat-history-selecting"_qs);
    EXPECT_THAT(shownTexts(harness.window().contentItem()),
                ::testing::Contains(inLanguage("Delete selected (2)", "Удалить выбранные (2)", "Eliminar seleccionados (2)")));

    // Raises the question for the picture and withdraws it again, so both checked chats are still
    // there for the search.
    historyModel->requestDeleteSelected();
    keep(harness, u"chat-history-delete"_qs);
    historyModel->cancelBulkDeletion();

    // A search without a match must show the same text as a project without chats, this time with
    // selection mode still on.
    historyModel->setQuery(u"nothing like it"_qs);
    keep(harness, u"chat-history-empty"_qs);
    EXPECT_THAT(shownTexts(harness.window().contentItem()),
                ::testing::Contains(inLanguage("No matching chats", "Подходящих чатов нет", "No hay chats que coincidan")));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// Six runs of each test, one for each pairing of a theme with a language.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, AssistantChatSheetsViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

// Escape answers a question like Cancel and closes a sheet like Done.
class AssistantChatSheetsKeysTest : public ChatSheetsFixture {};

// The first Escape may reach the question only and the second the sheet. The `closings` counter in
// the QML source tells the two apart.
TEST_F(AssistantChatSheetsKeysTest, EscapeCancelsTheQuestionThenClosesTheSheet)
{
    const auto conversation = chat(QStringLiteral("Reading"), "2026-02-01T00:00:00Z");
    // Exactly one file, so the row count after the first Escape shows whether it was kept.
    file(conversation, QStringLiteral("minutes.pdf"), "2026-01-02T00:00:00Z");
    open(conversation);
    // Declared before the harness and therefore destroyed after it, so the sheet never outlives
    // its model.
    AssistantFilesSheetModel model(*store);
    ViewHarness harness;
    AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
    // A source of its own, because the sheet's close requests have to be counted: `closings` rises
    // by one for each closeRequested signal.
    QQuickItem* screen = harness.loadSource(
        "import QtQuick\nimport Quillmarsh.Assistant\n"
        "Item {\n"
        "    id: screen\n"
        "    property QtObject sheetModel\n"
        "    property int closings: 0\n"
        "    width: 800; height: 600\n"
        "    property alias sheet: sheet\n"
        "    AssistantFilesView { id: sheet; sheetModel: screen.sheetModel; onCloseRequested: screen.closings++ }\n"
        "}\n",
        {{u"sheetModel"_qs, QVariant::fromValue(&model)}});
    ASSERT_NE(screen, nullptr);
    QObject* sheet = screen->property("sheet").value<QObject*>();
    QMetaObject::invokeMethod(sheet, "open");
    harness.settle();

    model.requestDelete(model.files()->rows().front().id.toString());
    harness.settle();
    // Fatal on purpose: without a pending question the first Escape would go to the sheet, and the
    // checks below would be about something else.
    ASSERT_TRUE(model.hasPendingDeletion());
    // Sent to the window and not to an item, so the key goes wherever the focus is, as it would
    // for a user.
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    harness.settle();
    // Three things must hold together: the question is gone, the sheet has not asked to close, and
    // the file is still listed, so Escape meant Cancel and not Delete.
    EXPECT_FALSE(model.hasPendingDeletion());
    EXPECT_EQ(screen->property("closings").toInt(), 0);
    EXPECT_EQ(model.files()->rowCount(), 1);

    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    harness.settle();
    // Exactly one request: a key handled both by the sheet and by something around it would count
    // two.
    EXPECT_EQ(screen->property("closings").toInt(), 1);
    EXPECT_FALSE(sheet->property("visible").toBool());
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// Walks the sheet with Tab alone, noting the name of each control that takes the focus and whether
// its ring shows at that moment.
TEST_F(AssistantChatSheetsKeysTest, TabReachesEveryControlOfTheHistoryAndEachShowsItsRing)
{
    chat(QStringLiteral("Budget"), "2026-02-02T00:00:00Z", QStringLiteral("Work"));
    const auto notes = chat(QStringLiteral("Notes"), "2026-02-01T00:00:00Z");
    open(notes);
    AssistantHistorySheetModel model(*store);
    // Selection mode is on with one chat checked before the sheet is loaded, so that the selection
    // controls expected below, such as historySelectVisible and historyDeleteSelected, are there
    // for Tab to reach.
    model.toggleSelectionMode();
    model.setChecked(notes.id.toString(), true);
    ViewHarness harness;
    AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
    QQuickItem* screen = harness.loadSource(
        "import QtQuick\nimport Quillmarsh.Assistant\n"
        "Item {\n"
        "    id: screen\n"
        "    property QtObject sheetModel\n"
        "    property alias sheet: sheet\n"
        "    width: 800; height: 600\n"
        "    AssistantHistoryView { id: sheet; sheetModel: screen.sheetModel }\n"
        "}\n",
        {{u"sheetModel"_qs, QVariant::fromValue(&model)}});
    ASSERT_NE(screen, nullptr);
    QMetaObject::invokeMethod(screen->property("sheet").value<QObject*>(), "open");
    // Drawing a frame lets the list build its rows. Without them the walk could miss the controls
    // inside a row, such as chatCheck and openChat.
    harness.grab();
    harness.settle();

    QStringList reached;
    QStringList withoutRing;
    // 40 presses is just an upper limit. The walk normally ends at the first name met twice,
    // either back at the start or at a control of the same name in another chat's row.
    for (int step = 0; step < 40; ++step) {
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        harness.settle();
        // A press that leaves no control focused is passed over, though it still counts towards
        // the 40.
        QQuickItem* control = focusedControl(harness.window());
        if (control == nullptr)
            continue;
        const QString name = control->objectName();
        // Controls without a name cannot be told apart, so an empty name never ends the walk. It
        // is still recorded, and a missing ring on such a control still fails the test.
        if (reached.contains(name) && !name.isEmpty())
            break;
        reached << name;
        // The ring is looked up while the control has the focus, before the next Tab takes it
        // away. Having no ring and having a hidden one are the same failure.
        QQuickItem* ring = ringOf(control);
        if (ring == nullptr || !ring->isVisible())
            withoutRing << name;
    }
    // Asks for a superset, so the order of the controls is left open and a new one does not break
    // the test, while losing any of these eleven does.
    EXPECT_THAT(reached, ::testing::IsSupersetOf({u"historyNewChat"_qs, u"historyDone"_qs, u"historySearch"_qs,
                                                  u"historyProjectMenu"_qs, u"historySelectionMode"_qs,
                                                  u"historySelectVisible"_qs, u"historyDeleteSelected"_qs,
                                                  u"chatCheck"_qs, u"openChat"_qs, u"editChat"_qs,
                                                  u"deleteChat"_qs}));
    EXPECT_THAT(withoutRing, ::testing::IsEmpty());
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

} // namespace
} // namespace qm::test
