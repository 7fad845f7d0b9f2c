// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComposerFixture.h"

#include "assistant/view/AssistantViewModule.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <tuple>

namespace qm::test {
namespace {

// The bar at the bottom of a chat-sized canvas, with a stand-in for each of
// the microphone's pieces, so the quick-command list above it has room.
QByteArray canvasSource(qreal barWidth)
{
    // The bar's width is the one value put into the text. At the usual 860 the bar ends at 880 of
    // the canvas's 900, so it fits without being cut. The alias and the two model properties are
    // how `show` reaches the bar and hands over the fixture's objects.
    return "import QtQuick\nimport Quillmarsh.Ui\nimport Quillmarsh.Assistant\n"
           "Rectangle {\n"
           "    id: canvas\n"
           "    property alias bar: bar\n"
           "    property AssistantComposerModel composerModel\n"
           "    property AssistantAttachmentActions actionsModel\n"
           "    width: 900\n"
           "    height: 560\n"
           "    color: QuillmarshPalette.canvas\n"
           "    AssistantComposerBar {\n"
           "        id: bar\n"
           "        x: 20\n"
           "        anchors.bottom: parent.bottom\n"
           "        anchors.bottomMargin: 22\n"
           "        width: " + QByteArray::number(barWidth) + "\n"
           "        composer: canvas.composerModel\n"
           "        attachmentActions: canvas.actionsModel\n"
           "        voiceButton: Component { Rectangle { objectName: \"standInMicrophone\"; implicitWidth: 40; implicitHeight: 40; radius: 20; color: QuillmarshPalette.surfaceRaised } }\n"
           "        dictationStatusPanel: Component { Rectangle { objectName: \"standInDictationPanel\"; implicitWidth: 214; implicitHeight: 34; radius: 8; color: QuillmarshPalette.surfaceRaised } }\n"
           "    }\n"
           "}\n";
}

// A test first prepares the store, or calls `show` and then changes it, and afterwards looks items
// up by object name. The harness owns the window and the items, so `bar` and each item found are
// valid only until the harness is replaced or reset.
class ComposerViews : public ComposerFixture {
protected:
    std::unique_ptr<ViewHarness> harness;
    QQuickItem* bar = nullptr;

    void TearDown() override
    {
        // A test that never called `show` has no harness. Otherwise warnings are read now, while
        // the harness still holds those of the whole test.
        if (harness) {
            EXPECT_THAT(harness->warnings(), ::testing::IsEmpty());
        }
        // The view goes first, because its items are bound to the composer and actions of the base
        // fixture.
        harness.reset();
        ComposerFixture::TearDown();
    }
    // It may be called again within a test: the old harness is then destroyed, with its window and
    // its recorded warnings, and `bar` points into the new one.
    void show(qreal barWidth = 860, const QString& theme = u"dark"_qs)
    {
        harness = std::make_unique<ViewHarness>();
        AssistantViewModule::prepareEngine(harness->engine(), &harness->appearance());
        // The theme is stored before the source is loaded, so the first drawing already uses it.
        harness->defaults().setString(SettingsKeys::themeModeRaw.name(), theme);
        QQuickItem* canvas = harness->loadSource(canvasSource(barWidth),
                                                 {{u"composerModel"_qs, QVariant::fromValue(composer.get())},
                                                  {u"actionsModel"_qs, QVariant::fromValue(actions.get())}});
        ASSERT_NE(canvas, nullptr) << harness->warnings().join(u'\n').toStdString();
        // The alias on the canvas leads to the bar without a search by name.
        bar = canvas->property("bar").value<QQuickItem*>();
        ASSERT_NE(bar, nullptr);
        // Bindings, layout and loaded parts need event-loop turns; lookups made before that could
        // miss items.
        harness->settle();
    }
    QQuickItem* named(const char* name) const { return findNamed(bar, QString::fromLatin1(name)); }
    // The result lists a parent before its children and siblings in child order, so an index such
    // as rows[1] stands for the second row as long as rows are created in order.
    std::vector<QQuickItem*> allNamed(const char* name) const
    {
        std::vector<QQuickItem*> found;
        collect(bar, QString::fromLatin1(name), found);
        return found;
    }
    static void collect(QQuickItem* item, const QString& name, std::vector<QQuickItem*>& found)
    {
        // `isVisible` also takes the ancestors into account, so an item inside a hidden parent is
        // left out although the walk goes into that parent.
        if (item->objectName() == name && item->isVisible())
            found.push_back(item);
        for (QQuickItem* child : item->childItems())
            collect(child, name, found);
    }
    bool shown(const char* name) const
    {
        QQuickItem* item = named(name);
        // A part that was never created and one that is merely hidden both count as not shown, so
        // tests need not know which way the bar uses.
        return item != nullptr && item->isVisible();
    }
    void click(QQuickItem* item)
    {
        ASSERT_NE(item, nullptr);
        // The mouse event needs window coordinates. For a 40 by 40 button whose corner lies at
        // (100, 500) in the scene, the click lands at (120, 520).
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&harness->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        harness->settle();
    }
    QQuickItem* editorArea() const { return findNamed(bar, u"assistant-composer-editor"_qs); }
    void focusEditor()
    {
        QQuickItem* area = editorArea();
        ASSERT_NE(area, nullptr);
        // Key events go to the window and from there to the item with active focus, so this has to
        // come before `type`.
        area->forceActiveFocus();
        ASSERT_TRUE(area->hasActiveFocus());
    }
    void type(const char* text)
    {
        // Each character is a key press of its own, so the draft passes through its intermediate
        // states as with a real user. The event takes a plain char, which keeps the text to ASCII.
        for (const char* c = text; *c; ++c)
            QTest::keyClick(&harness->window(), *c);
        harness->settle();
    }
};

// The same choice as in the model's test, this time through keys, clicks and drawn rows: typing
// reaches the store, the rows reflect the draft, and a click on a row writes back into it.
TEST_F(ComposerViews, TypingASlashListsTheMatchingCommandsAndChoosingOneFillsTheDraft)
{
    show();
    EXPECT_FALSE(shown("slashCommandList"));
    focusEditor();
    type("/tr");
    EXPECT_EQ(store->draft(), u"/tr"_qs);
    ASSERT_TRUE(shown("slashCommandList"));
    const std::vector<QQuickItem*> rows = allNamed("slashCommandRow");
    ASSERT_EQ(rows.size(), 2u);
    QStringList names;
    // The first text in a row is the command itself; value(0) gives an empty string for a row
    // without texts, so the comparison fails cleanly.
    for (QQuickItem* row : rows)
        names << test::shownTexts(row).value(0);
    EXPECT_EQ(names, (QStringList{u"/transcribe"_qs, u"/translate"_qs}));

    click(rows[1]);
    EXPECT_EQ(store->draft(), u"Translate into English: "_qs);
    EXPECT_FALSE(shown("slashCommandList"));
    // The click moved the pointer's work to the list, and the field takes the focus back, possibly
    // a moment later. The typing below depends on it.
    ASSERT_TRUE(QM_PUMP_UNTIL(editorArea()->hasActiveFocus()));
    // The caret is at the end, ready for the rest of the request.
    type("notes");
    EXPECT_EQ(store->draft(), u"Translate into English: notes"_qs);
}

TEST_F(ComposerViews, EscapeClosesTheQuickCommandsAndKeepsTheDraft)
{
    show();
    focusEditor();
    type("/f");
    ASSERT_TRUE(shown("slashCommandList"));
    // Escape dismisses the list without touching the draft, so "/f" still matches commands while
    // the list is closed.
    QTest::keyClick(&harness->window(), Qt::Key_Escape);
    harness->settle();
    EXPECT_FALSE(shown("slashCommandList"));
    EXPECT_EQ(store->draft(), u"/f"_qs);
    // The next keystroke opens it again, narrowed to the new draft.
    type("i");
    ASSERT_TRUE(shown("slashCommandList"));
    EXPECT_EQ(allNamed("slashCommandRow").size(), 2u); // /find and /file
}

// The bar reports the place of its parts by a signal with a name and a rectangle, both when asked
// and when a part moves.
TEST_F(ComposerViews, TheFieldAndTheShownCommandRowsReportWhereTheySit)
{
    show();
    focusEditor();
    type("/tr");
    // The bar's type is defined in QML and has no C++ member pointer, so the signal is named by
    // its text signature, which must match exactly.
    QSignalSpy placed(bar, SIGNAL(placed(QString,QRectF)));
    QMetaObject::invokeMethod(bar, "notePlacements");
    QStringList parts;
    for (const QList<QVariant>& report : placed)
        parts << report.at(0).toString();
    // The field comes first and the rows follow, numbered from 1, so the report at index 2 belongs
    // to rows[1].
    EXPECT_EQ(parts, (QStringList{u"composer"_qs, u"slash command 1"_qs, u"slash command 2"_qs}));
    const std::vector<QQuickItem*> rows = allNamed("slashCommandRow");
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(placed.size(), 3);
    // The rectangles are in scene coordinates and not relative to the bar, hence the mapping.
    EXPECT_EQ(placed.at(2).at(1).toRectF(), rows[1]->mapRectToScene(QRectF(0, 0, rows[1]->width(), rows[1]->height())));

    // A move of the rows is reported again, without being asked.
    placed.clear();
    // The draft becomes "/transl". Up to "/trans" both commands still match; the "l" drops
    // transcribe, and the one row left sits elsewhere.
    type("ansl");
    ASSERT_TRUE(QM_PUMP_UNTIL(!placed.isEmpty()));
    EXPECT_EQ(allNamed("slashCommandRow").size(), 1u); // /translate
}

TEST_F(ComposerViews, SendIsOfferedForTextAndStopReplacesItWhileAnAnswerIsWritten)
{
    show();
    QQuickItem* send = named("composerSendButton");
    QQuickItem* stop = named("composerStopButton");
    QQuickItem* attach = named("composerAttachButton");
    ASSERT_NE(send, nullptr);
    ASSERT_NE(stop, nullptr);
    const struct {
        const char* draft;
        bool enabled;
    } drafts[] = {{"", false}, {"   \n ", false}, {"hello", true}};
    for (const auto& d : drafts) {
        SCOPED_TRACE(d.draft);
        // Setting the store directly shows that the buttons follow the draft wherever it comes
        // from.
        store->setDraft(QString::fromUtf8(d.draft));
        harness->settle();
        EXPECT_TRUE(send->isVisible());
        EXPECT_EQ(send->isEnabled(), d.enabled);
        EXPECT_FALSE(stop->isVisible());
        // The placeholder shows only for an empty draft, not for white space.
        EXPECT_EQ(shown("composerPlaceholder"), *d.draft == '\0');
    }

    store->setAnswerRun(answerUntilStopped());
    focusEditor();
    // Return sends the "hello" left by the last row of the table.
    QTest::keyClick(&harness->window(), Qt::Key_Return);
    // The two messages are the question and the answer being written. With this run the answer
    // stays open until the stop below.
    ASSERT_TRUE(QM_PUMP_UNTIL(store->isGenerating() && store->messages().size() == 2u));
    harness->settle();
    EXPECT_FALSE(send->isVisible());
    EXPECT_TRUE(stop->isVisible());
    EXPECT_FALSE(attach->isEnabled());
    EXPECT_EQ(store->draft(), QString());

    // The field stays editable; Return sends nothing while the answer runs.
    type("more");
    QTest::keyClick(&harness->window(), Qt::Key_Return);
    // The text stays in the field and the count stays at 2, so Return neither sent it nor put it
    // in line for later.
    EXPECT_EQ(store->draft(), u"more"_qs);
    EXPECT_EQ(store->messages().size(), 2u);

    click(stop);
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isGenerating()));
    harness->settle();
    EXPECT_TRUE(send->isVisible());
    EXPECT_EQ(store->messages().back().status, AssistantMessageStatus::interrupted);
}

// The import is held open at the text recognition, so the busy state of the button can be examined
// for as long as needed and then released.
TEST_F(ComposerViews, TheAttachButtonWaitsWithAnHourglassWhileFilesAreImported)
{
    show();
    QQuickItem* attach = named("composerAttachButton");
    QQuickItem* symbol = named("attachSymbol");
    ASSERT_NE(symbol, nullptr);
    EXPECT_TRUE(attach->isEnabled());
    EXPECT_EQ(symbol->property("systemName").toString(), u"paperclip"_qs);
    QSignalSpy attachRequests(bar, SIGNAL(attachRequested()));
    click(attach);
    EXPECT_EQ(attachRequests.count(), 1);

    // An image whose text recognition waits until the test lets it go.
    std::promise<void> release;
    // The recognizer blocks in `wait` until the promise is fulfilled. The main thread pumps events
    // meanwhile, so this works only because recognition runs on another thread.
    std::shared_future<void> released = release.get_future().share();
    store->attachmentImports().setAttachmentRecognizer([released](const QImage&, std::stop_token) {
        released.wait();
        return u"A heron on one leg."_qs;
    });
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QString path = pictures.path() + u"/heron.png"_qs;
    ASSERT_TRUE(picture.save(path));
    bool imported = false;
    // The callback writes to a local by reference, so the test must not end normally before it has
    // run; the wait after the release sees to that.
    store->attachmentImports().importAttachments(path, [&] { imported = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(store->isImporting()));
    harness->settle();
    EXPECT_FALSE(attach->isEnabled());
    EXPECT_EQ(symbol->property("systemName").toString(), u"hourglass"_qs);
    click(attach);
    // The count is still 1 from the first click, so the click on the waiting button asked for
    // nothing.
    EXPECT_EQ(attachRequests.count(), 1);

    // Lets the recognizer return its text, after which the import can finish.
    release.set_value();
    ASSERT_TRUE(QM_PUMP_UNTIL(imported));
    harness->settle();
    EXPECT_TRUE(attach->isEnabled());
    EXPECT_EQ(symbol->property("systemName").toString(), u"paperclip"_qs);
}

TEST_F(ComposerViews, PendingChipsShowInOrderAndTheRemoveButtonTakesOneOff)
{
    const QUuid notes = storeAttachment(u"notes.txt"_qs, AssistantAttachmentKind::document);
    const QUuid scan = storeAttachment(u"scan.png"_qs, AssistantAttachmentKind::imageOCR, true);
    // The pending order is the reverse of the order of storing, so the names below show which of
    // the two the strip follows.
    pend({scan, notes});
    show();
    EXPECT_TRUE(shown("pendingAttachmentStrip"));
    // A document makes a research context: no hint below the strip.
    EXPECT_FALSE(shown("pendingAttachmentHint"));
    std::vector<QQuickItem*> names = allNamed("attachmentName");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0]->property("text").toString(), u"scan.png"_qs);
    EXPECT_EQ(names[1]->property("text").toString(), u"notes.txt"_qs);
    for (QQuickItem* card : allNamed("attachmentCard"))
        EXPECT_LE(card->width(), 420);

    // Removing works while an answer is written; the menu waits for it.
    store->answerProgress().setGenerating(true);
    harness->settle();
    for (QQuickItem* menu : allNamed("attachmentMenuButton"))
        EXPECT_FALSE(menu->isEnabled());
    EXPECT_EQ(allNamed("attachmentMenuButton")[0]->property("toolTip").toString(),
              u"Stop the current answer before summarizing or translating"_qs);
    // The buttons come in the order of the cards, so index 1 belongs to notes.txt and the scan
    // stays.
    click(allNamed("attachmentRemoveButton")[1]);
    EXPECT_EQ(store->pendingAttachmentIDs(), std::vector<QUuid>{scan});
    store->answerProgress().setGenerating(false);
    harness->settle();
    EXPECT_TRUE(allNamed("attachmentMenuButton")[0]->isEnabled());
    EXPECT_EQ(allNamed("attachmentMenuButton")[0]->property("toolTip").toString(), u"Attachment actions"_qs);
    // Only an image is left: the hint and the attachments' placeholder show.
    EXPECT_TRUE(shown("pendingAttachmentHint"));
    EXPECT_EQ(named("composerPlaceholder")->property("text").toString(), u"Ask about the attached files…"_qs);
}

// The entry shows a translated word but proposes the English one. The test reads both from the
// same entry while the interface is Spanish.
TEST_F(ComposerViews, TheMenuTranslatesIntoTheEnglishWordWhateverTheInterfaceLanguage)
{
    const QUuid notes = storeAttachment(u"notes.txt"_qs, AssistantAttachmentKind::document);
    pend({notes});
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"es"_qs);
    show();
    // The menu opens from its button, lists its four entries and closes on Escape.
    QObject* menu = findNamed<QObject>(bar, u"attachmentActionsMenu"_qs);
    ASSERT_NE(menu, nullptr);
    click(named("attachmentMenuButton"));
    // `opened` turns true only when the opening animation has ended, so the picture below shows
    // the finished menu. On closing, `visible` turns false at the end in the same way.
    ASSERT_TRUE(QM_PUMP_UNTIL(menu->property("opened").toBool()));
    EXPECT_EQ(menu->property("count").toInt(), 4); // Summarize, Translate, a divider, Delete from chat
    QObject* translate = findNamed<QObject>(bar, u"translateAttachmentMenu"_qs);
    ASSERT_NE(translate, nullptr);
    EXPECT_EQ(translate->property("count").toInt(), 3);
    keepPicture(harness->grab(), u"assistant-composer-chip-menu-es"_qs);
    QTest::keyClick(&harness->window(), Qt::Key_Escape);
    ASSERT_TRUE(QM_PUMP_UNTIL(!menu->property("visible").toBool()));

    QObject* russian = findNamed<QObject>(bar, u"translateIntoRussian"_qs);
    ASSERT_NE(russian, nullptr);
    EXPECT_EQ(russian->property("text").toString(), u"Ruso"_qs);
    // The entry's signal is raised directly, so the action runs without steering the pointer
    // through a nested menu.
    QMetaObject::invokeMethod(russian, "triggered");
    // Back to English before the ASSERTs that follow, since one that fails would leave the test
    // with Spanish still set for the others.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
    ASSERT_TRUE(store->approvals().pendingApproval());
    EXPECT_EQ(store->approvals().pendingApproval()->kind, AssistantToolKind::translateAttachment);
    EXPECT_EQ(store->approvals().pendingApproval()->argument, u"Russian"_qs);

    // With a proposal open the chat is not ready: Delete from chat waits.
    harness->settle();
    QObject* remove = findNamed<QObject>(bar, u"deleteAttachmentItem"_qs);
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->property("enabled").toBool());
}

TEST_F(ComposerViews, TheDictationStatusJoinsTheBarFrom760Wide)
{
    // The limit belongs to the wide side: at exactly 760 the panel joins, half a unit below it
    // doesn't.
    for (const auto& [width, shows] : {std::pair{760.0, true}, std::pair{759.5, false}}) {
        SCOPED_TRACE(width);
        show(width);
        EXPECT_EQ(bar->property("showsDictationStatus").toBool(), shows);
        EXPECT_EQ(findNamed(bar, u"standInDictationPanel"_qs) != nullptr, shows);
        EXPECT_NE(findNamed(bar, u"standInMicrophone"_qs), nullptr);
        // The next `show` throws this harness away, and TearDown reads only the last one, so the
        // first width's warnings have to be checked here.
        EXPECT_THAT(harness->warnings(), ::testing::IsEmpty());
    }
}

// The status panel takes room of its own beside the editor, also when the
// bar grows wide enough for it after it was shown: it never lies over the
// placeholder or the typed text.
TEST_F(ComposerViews, TheDictationStatusNeverCoversTheEditor)
{
    // Below the limit the panel doesn't exist yet. Widening the shown bar afterwards covers the
    // path where it is added to a layout already in place.
    show(700);
    ASSERT_EQ(findNamed(bar, u"standInDictationPanel"_qs), nullptr);
    bar->setWidth(860);
    harness->settle();
    QQuickItem* panel = findNamed(bar, u"standInDictationPanel"_qs);
    ASSERT_NE(panel, nullptr);
    for (const char* name : {"composerEditor", "composerPlaceholder"}) {
        QQuickItem* editorPart = named(name);
        ASSERT_NE(editorPart, nullptr) << name;
        // Both boxes are brought into scene coordinates, because the two items have different
        // parents and their own positions can't be compared.
        const QRectF partBox = editorPart->mapRectToScene(QRectF(0, 0, editorPart->width(), editorPart->height()));
        const QRectF panelBox = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
        // The editor's part must end where the panel begins; half a unit is allowed for fractional
        // positions in the layout.
        EXPECT_LE(partBox.right(), panelBox.left() + 0.5) << name;
    }
}

// Each state of the composer in both themes and the three languages; with
// QM_RENDER_DIR set the pictures are kept for a person to look at.
class ComposerPictures : public ComposerViews,
                         public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {
protected:
    // The parameter is a pair of theme and language, in the order in which the suite at the end
    // combines them.
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    void SetUp() override
    {
        // The language is set before the base fixture builds its objects, so they start out in it.
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), language());
        ComposerViews::SetUp();
    }
    void TearDown() override
    {
        // The view and the models are gone before the language changes back, so the change doesn't
        // redraw them.
        ComposerViews::TearDown();
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
    }
    void keep(const QString& state)
    {
        harness->settle();
        // Warnings are checked in each state, with the state's name in the message. This happens
        // before the folder is looked at, so the test has a result even when no pictures are kept.
        EXPECT_THAT(harness->warnings(), ::testing::IsEmpty()) << state.toStdString();
        const QString folder = qEnvironmentVariable("QM_RENDER_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        // State, theme and language are all in the name, so no run overwrites another's picture:
        // the first state gives assistant-composer-empty-dark-en.png.
        harness->grab().save(u"%1/assistant-composer-%2-%3-%4.png"_qs.arg(folder, state, theme(), language()));
    }
};

TEST_P(ComposerPictures, EachStateDrawsWithoutAWarning)
{
    // With this model stored, the card of the scan shows the line for a model that sees the image.
    defaults.setString(SettingsKeys::builtinLLMModelRaw.name(), u"qwen3.8-27b-4bit"_qs);
    // A long name puts the card's text under pressure in the narrowest case, two cards side by
    // side.
    const QUuid notes = storeAttachment(u"Field notes from the lower marsh, spring 2026.txt"_qs,
                                        AssistantAttachmentKind::document);
    const QUuid scan = storeAttachment(u"heron-survey.png"_qs, AssistantAttachmentKind::imageOCR, true);
    show(860, theme());
    keep(u"empty"_qs);

    pend({notes, scan});
    store->setDraft(u"Which birds are named in both files?"_qs);
    keep(u"draft-and-chips"_qs);
    EXPECT_EQ(allNamed("attachmentCard").size(), 2u);

    // The chips are removed first, so the picture of the command list shows the list alone above
    // the bar.
    store->setPendingAttachmentIDs({});
    store->setDraft(u"/"_qs);
    keep(u"slash-list"_qs);
    EXPECT_EQ(allNamed("slashCommandRow").size(), 10u);

    store->setDraft(u"Draft while the answer runs"_qs);
    // Only the flag is raised, which is enough to draw the state and needs no answer run. It is
    // lowered again before the teardown.
    store->answerProgress().setGenerating(true);
    keep(u"generating"_qs);
    EXPECT_TRUE(shown("composerStopButton"));
    store->answerProgress().setGenerating(false);
}

// Two themes times three languages make six runs of the test, each with a fixture of its own.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, ComposerPictures,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

} // namespace
} // namespace qm::test
