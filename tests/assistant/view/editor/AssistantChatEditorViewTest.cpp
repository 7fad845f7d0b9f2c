// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/editor/AssistantChatEditorModel.h"

#include "assistant/chat/AssistantStoreFixture.h"
#include "assistant/view/AssistantViewModule.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

namespace qm::test {
namespace {

// The sheet as the history sheet presents it, over the chat list.
const QByteArray sheetSource = R"(
import QtQuick
import Quillmarsh.Assistant
import Quillmarsh.Ui
Rectangle {
    id: host
    width: 620
    height: 640
    color: QuillmarshPalette.canvas
    property QtObject chatStore
    property string target: "new"
    property string filter: ""
    property int closes: 0
    property alias sheet: sheet
    AssistantChatEditor {
        id: sheet
        store: host.chatStore
        conversationID: host.target
        initialProject: host.filter
        onCloseRequested: host.closes += 1
    }
}
)";

// The sheet over a seeded chat store: a chat with a project and instructions.
class AssistantChatEditorViewFixture : public AssistantStoreFixture {
protected:
    // Filled by seed(). Its id is what the edit cases pass to open(), so seed() has to run before
    // a test reads chat.id.
    AssistantConversation chat;

    // Writes the chat through the repository first and then loads, so the store gets it the way it
    // gets a saved chat. With the two steps swapped, the store would have loaded before the chat
    // was there and the edit cases would have nothing to open.
    void seed()
    {
        chat = makeConversation();
        chat.title = u"Trip to Oslo"_qs;
        chat.project = u"Travel"_qs;
        chat.preferences.customInstructions =
            u"Answer briefly. Prefer train connections and list prices in Norwegian kroner."_qs;
        repository->saveConversation(chat);
        load();
    }
    // Loads the host, opens its sheet and waits until it is open. The target is "new" or a chat's
    // id, and the filter becomes the sheet's initialProject. A null return means the QML did not
    // load, so callers assert on it and print the warnings. A sheet that loads but never opens is
    // a non-fatal failure, and the host is still returned.
    QQuickItem* open(ViewHarness& harness, const QString& target, const QString& filter = {})
    {
        // The source imports Quillmarsh.Assistant and Quillmarsh.Ui, so the engine is prepared
        // before it is loaded.
        AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
        // The store goes in as a plain QObject pointer because the host declares chatStore as a
        // QtObject.
        QQuickItem* host = harness.loadSource(sheetSource, {{u"chatStore"_qs, QVariant::fromValue<QObject*>(store.get())},
                                                            {u"target"_qs, target},
                                                            {u"filter"_qs, filter}});
        if (host == nullptr)
            return nullptr;
        QMetaObject::invokeMethod(host->property("sheet").value<QObject*>(), "open");
        // "opened" is not taken to be true as soon as open() returns. The event loop runs until it
        // is, so that the tests type into a sheet that is ready for keys.
        EXPECT_TRUE(pumpUntil([&] { return host->property("sheet").value<QObject*>()->property("opened").toBool(); }));
        harness.settle();
        return host;
    }
    static AssistantChatEditorModel* modelOf(QQuickItem* host)
    {
        return host->property("sheet").value<QObject*>()->property("editor").value<AssistantChatEditorModel*>();
    }
    // Searches from the popup's contentItem and not from the host. Qt Quick shows a popup's
    // content in the window's overlay, so a search through the host's own child items would not
    // reach the fields.
    static QQuickItem* part(QQuickItem* host, const char* name)
    {
        auto* popup = host->property("sheet").value<QObject*>();
        return findNamed<QQuickItem>(popup->property("contentItem").value<QQuickItem*>(), QString::fromLatin1(name));
    }
};

// Adds nothing to the fixture. It gives the tests without parameters a suite of their own, while
// the parameterised class further down derives from the same fixture.
class AssistantChatEditorViewTest : public AssistantChatEditorViewFixture {};

TEST_F(AssistantChatEditorViewTest, TheFieldsKeepTheirLimitsAsTheUserTypesAndPastes)
{
    seed();
    ViewHarness harness;
    // The filter "Work" stands for a project chosen in the history list. A new chat starts with it
    // in the project field, which is checked below.
    QQuickItem* host = open(harness, u"new"_qs, u"Work"_qs);
    ASSERT_NE(host, nullptr) << harness.warnings().join(u'\n').toStdString();
    auto* instructions = part(host, "chatInstructionsField");
    auto* name = part(host, "chatNameField");
    auto* project = part(host, "chatProjectField");
    ASSERT_TRUE(instructions && name && project);
    EXPECT_EQ(project->property("text").toString(), u"Work"_qs);
    // The key clicks further down go to the window, which hands them to the item with the focus.
    // They land in the name field only because the sheet focuses it on opening.
    EXPECT_TRUE(name->hasActiveFocus());

    // A pasted 5000-character text leaves its first 4000 in the field.
    instructions->setProperty("text", QString(5000, u'p'));
    harness.settle();
    EXPECT_EQ(instructions->property("text").toString(), QString(4000, u'p'));
    EXPECT_EQ(part(host, "chatEditorCounter")->property("text").toString(), u"4000 / 4000"_qs);

    // Typing past 120 characters of a name keeps 120.
    for (int i = 0; i < 121; ++i)
        QTest::keyClick(&harness.window(), 'n');
    // 121 keys are sent and the last one is dropped. The field and the model are both checked, so
    // a cut that changed only what is drawn would be noticed.
    EXPECT_EQ(name->property("text").toString(), QString(120, u'n'));
    EXPECT_EQ(modelOf(host)->title(), QString(120, u'n'));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST_F(AssistantChatEditorViewTest, EscapeRunsCancelAndSaveClosesOnceSaved)
{
    seed();
    // Each pass builds a new harness and opens the same seeded chat. Escape comes first and leaves
    // the chat's title as it was, so the Save pass finds "Trip to Oslo" in the name field too.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Save");
        ViewHarness harness;
        QQuickItem* host = open(harness, chat.id.toString());
        ASSERT_NE(host, nullptr) << harness.warnings().join(u'\n').toStdString();
        auto* sheet = host->property("sheet").value<QObject*>();
        EXPECT_EQ(part(host, "chatNameField")->property("text").toString(), u"Trip to Oslo"_qs);
        if (escape) {
            QTest::keyClick(&harness.window(), Qt::Key_Escape);
        } else {
            // Return in a field triggers nothing; only the button saves.
            QTest::keyClick(&harness.window(), Qt::Key_Return);
            EXPECT_EQ(host->property("closes").toInt(), 0);
            // Emits the button's signal by name, without moving a pointer or depending on where
            // the button is laid out.
            QMetaObject::invokeMethod(part(host, "chatEditorSave"), "clicked");
            // Saving finishes later, on the event loop. The count is still 0 right after the click
            // and reaches 1 in the wait below, which shows that the sheet closes after the save
            // and not with the click.
            EXPECT_EQ(host->property("closes").toInt(), 0);
        }
        ASSERT_TRUE(pumpUntil([&] { return host->property("closes").toInt() == 1; }));
        harness.settle();
        // The host only counts the close requests and does nothing to the sheet, so a hidden sheet
        // here has closed by itself. The settling before it lets a closing animation run out.
        EXPECT_FALSE(sheet->property("visible").toBool());
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

// The sheet in each state that draws differently, in both themes and the
// three interface languages, loads without a QML warning. With QM_RENDER_DIR
// set, each is drawn there.
class AssistantChatEditorViewsTest : public AssistantChatEditorViewFixture,
                                     public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {
protected:
    // The parameter is a pair with the theme first and the language second. Swapping the lists in
    // the instantiation would swap these two without a compile error, since both are strings.
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    // The language is read from the standard defaults, which the whole process shares, while the
    // theme is set on each harness's own defaults inside the tests.
    void SetUp() override { UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), language()); }
    // Puts English back, because other tests in the same process compare English sentences.
    void TearDown() override { UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs); }
};

TEST_P(AssistantChatEditorViewsTest, EveryStateLoadsWithoutAWarning)
{
    seed();
    // The name labels the trace and the picture file, edit picks the seeded chat instead of "new",
    // and failing makes the save fail so that the error line is drawn.
    const struct {
        const char* name;
        bool edit;
        bool failing;
    } states[] = {{"new", false, false}, {"edit", true, false}, {"failed", false, true}};
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        ViewHarness harness;
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        QQuickItem* host = open(harness, state.edit ? chat.id.toString() : u"new"_qs, u"Travel"_qs);
        ASSERT_NE(host, nullptr) << harness.warnings().join(u'\n').toStdString();
        // Compared with the model's heading and not with fixed words, since the text changes with
        // the language under test.
        EXPECT_EQ(part(host, "chatEditorHeading")->property("text").toString(),
                  modelOf(host)->heading());
        if (state.failing) {
            AssistantChatEditorModel* model = modelOf(host);
            model->setTitle(u"Interview notes"_qs);
            model->setInstructions(u"Quote the speakers exactly and keep their names."_qs);
            // The failure is switched on after the chat is seeded and the sheet is open, so it
            // hits this save and nothing before it.
            files->failing = FailingChatFileOperations::Step::write;
            model->save();
            ASSERT_TRUE(pumpUntil([&] { return !model->isSaving(); }));
            // The file operations are shared by the states of this loop and outlive the harness,
            // so the failure is switched off as soon as the save has ended.
            files->failing = FailingChatFileOperations::Step::none;
            EXPECT_TRUE(part(host, "chatEditorError")->isVisible());
            // A failed save must leave the sheet open with the user's text in it. The host has
            // therefore seen no close request.
            EXPECT_EQ(host->property("closes").toInt(), 0);
        }
        harness.settle();
        // Unset or empty means no pictures are drawn. The checks run either way.
        const QString folder = qEnvironmentVariable("QM_RENDER_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            // The name holds state, theme and language, for example
            // assistant-editor-failed-dark-ru.png. Three states, two themes and three languages
            // give 18 pictures, and none overwrites another.
            harness.grab().save(
                QStringLiteral("%1/assistant-editor-%2-%3-%4.png").arg(folder, QString::fromLatin1(state.name), theme(), language()));
        }
        // Read after the picture is taken, so that warnings raised while drawing count as well.
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

TEST_P(AssistantChatEditorViewsTest, TheComposerEditorLoadsWithoutAWarning)
{
    ViewHarness harness;
    harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
    AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
    // The loaded root is the Rectangle that gives the editor its canvas, so the variable below
    // holds that root and not the composer editor inside it. No chat store is needed, as the text
    // is given directly.
    QQuickItem* editor = harness.loadSource("import QtQuick\nimport Quillmarsh.Assistant\nimport Quillmarsh.Ui\n"
                                            "Rectangle { width: 420; height: 96; color: QuillmarshPalette.canvas\n"
                                            "  AssistantComposerEditor { x: 10; y: 10; width: 400; height: 72\n"
                                            "    placeholder: qsTr(\"Chat name\")\n"
                                            "    text: \"Summarise the interview\\nand list the speakers\" } }\n");
    ASSERT_NE(editor, nullptr) << harness.warnings().join(u'\n').toStdString();
    harness.settle();
    const QString folder = qEnvironmentVariable("QM_RENDER_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        harness.grab().save(QStringLiteral("%1/assistant-editor-composer-%2-%3.png").arg(folder, theme(), language()));
    }
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// Two themes times three languages make six parameter pairs, and both tests above run once for
// each, twelve runs in all.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, AssistantChatEditorViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")),
                         [](const auto& info) {
                             // Gives names such as dark_ru. GoogleTest accepts only letters,
                             // digits and underscores here, so a value like "pt-BR" would have to
                             // be rewritten before it could join the list.
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });

} // namespace
} // namespace qm::test
