// SPDX-License-Identifier: GPL-3.0-or-later
#include "HubFixture.h"

#include "AssistantUnavailableModel.h"
#include "assistant/view/AssistantViewModule.h"
#include "core/MenuBarNotifications.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/UserDefaults.h"

#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm::test {
namespace {

// Loads the assistant's QML views into a ViewHarness and checks what a reader would meet:
// warnings, the Escape key, and where the transcript stands while text grows. Tests that need a
// chat seed it first, then call makeHub() and startUp(), and then load a view with the hub as its
// viewModel. Layout and store changes arrive through the event loop, so steps wait with settle(),
// pumpUntil() or drainMainThread() before they read anything. The interface language sits in the
// process-wide UserDefaults, while the theme goes into each harness's own defaults.
const QStringList imports{QStringLiteral("Quillmarsh.Assistant"), QStringLiteral("Quillmarsh.Ui")};

class AssistantHubViewsTest : public HubFixture {
protected:
    void TearDown() override
    {
        // The language loop ends on "es" in defaults that outlive the test, so "en" is written
        // back for tests that compare English texts, such as "Assistant is off".
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
    }

    // A chat of forty messages in a 600 x 400 transcript; its list once it
    // rests at the end, none when the view did not load.
    QQuickItem* showLongTranscript(ViewHarness& harness)
    {
        seedChat("Long", 40, at("2026-03-01T09:00:00Z"));
        makeHub();
        startUp();
        AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
        QQuickItem* view = harness.load(QStringLiteral("AssistantChatTranscript"),
                                        {{QStringLiteral("viewModel"), QVariant::fromValue(hub.get())}}, imports);
        if (!view)
            return nullptr;
        // The list gets its height from this size, and endOf() subtracts that height, so the size
        // has to be set before anything is measured.
        view->setSize({600, 400});
        harness.settle();
        auto* list = qobject_cast<QQuickItem*>(findNamed(view, QStringLiteral("transcriptList")));
        // Both conditions are needed: the hub counts up to 48 pixels above the end as the bottom,
        // so the position itself is compared as well, to within a pixel. Callers turn the nullptr
        // of a timeout into a failed assertion.
        if (!list || !pumpUntil([&] { return hub->scroll()->atChatBottom() && std::abs(contentY(list) - endOf(list)) < 1; }))
            return nullptr;
        return list;
    }
    static double contentY(const QQuickItem* list) { return list->property("contentY").toDouble(); }
    // The content position at which the list shows its end.
    static double endOf(const QQuickItem* list)
    {
        // A list's content need not start at 0, because originY can shift when rows are added or
        // resized. With originY -100, contentHeight 2500 and a height of 400 the end is at 2000.
        return list->property("originY").toDouble() + list->property("contentHeight").toDouble() - list->height();
    }
};

// The screen with a chat of messages, an empty chat's start screen, the
// open dialogs and the instructions editor, and the notice, in both themes
// and the three languages: no warning anywhere.
TEST_F(AssistantHubViewsTest, EveryViewLoadsWithoutAWarningInBothThemesAndEveryLanguage)
{
    seedChat("Empty", 0, at("2026-03-01T08:00:00Z"));
    seedChat("Talk", 5, at("2026-03-01T09:00:00Z"));
    makeHub();
    startUp();
    // One hub and one notice serve all six rounds of language and theme, so a round has to close
    // what it opened before the next one starts.
    AssistantUnavailableModel notice;
    for (const char* language : {"en", "ru", "es"}) {
        // Written before the round's harness exists, so the views are created with the language
        // already chosen.
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(language));
        for (const char* theme : {"dark", "light"}) {
            ViewHarness harness;
            AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
            harness.defaults().setString(SettingsKeys::themeModeRaw.name(), QString::fromLatin1(theme));
            QQuickItem* view = harness.load(QStringLiteral("AssistantHubView"),
                                            {{QStringLiteral("viewModel"), QVariant::fromValue(hub.get())}}, imports);
            ASSERT_NE(view, nullptr) << harness.warnings().join('\n').toStdString();
            view->setSize({1100, 760});
            // The main window draws the backdrop the screen stands on.
            harness.window().setColor(std::string_view(theme) == "dark" ? QColor(0x10, 0x14, 0x1c) : QColor(0xf4, 0xf6, 0xf9));
            harness.settle();
            // Gives names such as "hub-transcript-ru-dark", so that no round overwrites the
            // picture of another.
            const QString suffix = QStringLiteral("-%1-%2").arg(QString::fromLatin1(language), QString::fromLatin1(theme));
            keepPicture(harness.grab(), QStringLiteral("hub-transcript") + suffix);
            hub->setShowInstructions(true);
            harness.settle();
            keepPicture(harness.grab(), QStringLiteral("hub-instructions") + suffix);
            // The instructions editor is still open at this point, so the dialog is requested on
            // top of it; both are closed again after the picture.
            hub->requestClearChat();
            harness.settle();
            keepPicture(harness.grab(), QStringLiteral("hub-clear-chat") + suffix);
            hub->deletion()->cancelChatDeletion();
            hub->setShowInstructions(false);
            // Sets the dialog's flag directly, with no deletion asked for. Settling after opening
            // and again after closing lets warnings from either change reach the check below.
            hub->setConfirmDeleteConversation(true);
            harness.settle();
            hub->setConfirmDeleteConversation(false);
            harness.settle();
            EXPECT_THAT(harness.warnings(), ::testing::IsEmpty()) << language << " " << theme;

            // The notice gets a harness of its own, so its warnings are counted apart from those
            // of the hub screen.
            ViewHarness noticeHarness;
            AssistantViewModule::prepareEngine(noticeHarness.engine(), &noticeHarness.appearance());
            noticeHarness.defaults().setString(SettingsKeys::themeModeRaw.name(), QString::fromLatin1(theme));
            ASSERT_NE(noticeHarness.load(QStringLiteral("AssistantUnavailableView"),
                                         {{QStringLiteral("viewModel"), QVariant::fromValue(&notice)}}, imports),
                      nullptr);
            noticeHarness.window().setColor(std::string_view(theme) == "dark" ? QColor(0x10, 0x14, 0x1c) : QColor(0xf4, 0xf6, 0xf9));
            noticeHarness.settle();
            keepPicture(noticeHarness.grab(), QStringLiteral("assistant-off") + suffix);
            EXPECT_THAT(noticeHarness.warnings(), ::testing::IsEmpty()) << language << " " << theme;
        }
    }
}

TEST_F(AssistantHubViewsTest, TheNoticesButtonAsksForModelsAndQualityAndChangesNoSetting)
{
    AssistantUnavailableModel notice;
    ViewHarness harness;
    AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
    QQuickItem* view = harness.load(QStringLiteral("AssistantUnavailableView"),
                                    {{QStringLiteral("viewModel"), QVariant::fromValue(&notice)}}, imports);
    ASSERT_NE(view, nullptr);
    const QStringList texts = shownTexts(view);
    EXPECT_TRUE(texts.contains(u"Assistant is off"_qs));
    EXPECT_TRUE(texts.contains(u"Private AI workspace for voice and language"_qs));
    // A QSignalSpy records only what is emitted after it is constructed, so it has to stand before
    // the click.
    QSignalSpy requests(&MenuBarNotifications::shared(), &MenuBarNotifications::ostrelSettingsSection);
    QQuickItem* button = findNamed(view, QStringLiteral("turnOnAssistantButton"));
    ASSERT_NE(button, nullptr);
    // Emits the button's clicked signal directly, so the test needs neither a mouse position nor a
    // focused window.
    QMetaObject::invokeMethod(button, "clicked");
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.at(0).at(0).toMap().value(QStringLiteral("section")).toString(), u"models"_qs);
    EXPECT_FALSE(UserDefaults::standard().contains(SettingsKeys::assistantEnabled.name())
                 && !SettingsKeys::assistantEnabled.read());
}

// Escape on either confirmation is its Cancel: nothing deleted, nothing pending.
TEST_F(AssistantHubViewsTest, EscapeOnAConfirmationDeletesNothing)
{
    const auto chat = seedChat("Talk", 2, at("2026-03-01T09:00:00Z"));
    makeHub();
    startUp();
    select(chat.id);
    ViewHarness harness;
    AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
    QQuickItem* view = harness.load(QStringLiteral("AssistantHubView"),
                                    {{QStringLiteral("viewModel"), QVariant::fromValue(hub.get())}}, imports);
    ASSERT_NE(view, nullptr);
    view->setSize({1000, 700});
    harness.settle();
    // The hub may allow clearing only some time after select(), and the dialog requested next is
    // expected to open.
    ASSERT_TRUE(pumpUntil([&] { return hub->canClearChat(); }));

    hub->requestClearChat();
    harness.settle();
    ASSERT_TRUE(hub->deletion()->hasChatDeletion());
    // The key goes to the window and not to the dialog, so it takes the path of a real key press.
    // The dialog must be open by then, hence the settle() before it.
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return !hub->deletion()->hasChatDeletion(); }));

    hub->requestDeleteConversation();
    harness.settle();
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return !hub->confirmDeleteConversation(); }));
    // Runs whatever is still queued on the main thread, so a deletion started by mistake would
    // show in the counts below.
    drainMainThread();
    EXPECT_EQ(store->messages().size(), 2u);
    EXPECT_EQ(store->conversations().size(), 1u);

    // Escape closes the instructions editor too, which writes what was typed.
    hub->setShowInstructions(true);
    harness.settle();
    // The hub's instructions delay is a ManualDelayedCall and this test does not advance it, so
    // the text can reach the store only through closing the editor.
    hub->answerSettings()->editInstructions(QStringLiteral("Answer briefly."));
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return !hub->showInstructions(); }));
    EXPECT_EQ(store->selectedConversation()->preferences.customInstructions, u"Answer briefly."_qs);
}

// 48 pixels from the end still follows new text; 48.5 does not, and the jump
// button shows until the reader is back at the end.
TEST_F(AssistantHubViewsTest, TheTranscriptFollowsWithinFortyEightPixelsOfTheEnd)
{
    // Declared here and passed in, because the list that showLongTranscript() returns belongs to
    // the harness's view and must outlive that call.
    ViewHarness harness;
    QQuickItem* list = showLongTranscript(harness);
    ASSERT_NE(list, nullptr);
    QQuickItem* jump = findNamed(list->parentItem(), QStringLiteral("jumpToLatestButton"));
    ASSERT_NE(jump, nullptr);
    // A function and not a number, since the end moves each time the answer grows.
    const auto end = [&] { return endOf(list); };

    // Replaces the last message with a copy that keeps its id and has longer text, as a growing
    // answer would. The last of the forty is an answer, because seedChat() gives odd indexes to
    // the assistant. Draining delivers the change, and settling lays it out.
    const auto streamAnswer = [&](const QString& text) {
        AssistantMessage answer = store->messages().back();
        answer.text = text;
        store->answerProgress().replaceMessage(answer);
        drainMainThread();
        harness.settle();
    };

    // The limit itself counts as the end: with the end at 2000, position 1952 follows and 1951.5
    // does not.
    list->setProperty("contentY", end() - 48);
    ASSERT_TRUE(pumpUntil([&] { return hub->scroll()->atChatBottom(); }));
    streamAnswer(QStringLiteral("A reply that grows\nover several\nlines\nof text"));
    // end() is worked out after the growth, so this holds only if the list moved down by the 48
    // pixels and the added height.
    EXPECT_NEAR(list->property("contentY").toDouble(), end(), 1.0);
    EXPECT_FALSE(jump->isVisible());

    list->setProperty("contentY", end() - 48.5);
    // The hub must have noticed the scroll before more text arrives, or the answer would still be
    // followed.
    ASSERT_TRUE(pumpUntil([&] { return !hub->scroll()->atChatBottom(); }));
    const double scrolled = list->property("contentY").toDouble();
    streamAnswer(QStringLiteral("A reply that grows\nover several\nlines\nof text\nand more"));
    EXPECT_NEAR(list->property("contentY").toDouble(), scrolled, 1.0); // the view keeps its place
    EXPECT_TRUE(pumpUntil([&] { return jump->isVisible(); }));
}

// A row can grow after its message changed (its sources and actions are laid
// out a moment later): a reader at the end stays there, one above does not move.
TEST_F(AssistantHubViewsTest, ARowThatGrowsOnItsOwnKeepsAReaderAtTheEnd)
{
    ViewHarness harness;
    QQuickItem* list = showLongTranscript(harness);
    ASSERT_NE(list, nullptr);
    const auto end = [&] { return endOf(list); };
    // The content item's children come in no promised order and can include hidden rows or other
    // items, so the newest row is the visible messageRow with the greatest y. It is looked up at
    // each call because a list may replace its row items.
    const auto lastRow = [&] {
        QQuickItem* newest = nullptr;
        QQuickItem* content = list->property("contentItem").value<QQuickItem*>();
        for (QQuickItem* row : content ? content->childItems() : QList<QQuickItem*>{})
            if (row->objectName() == u"messageRow" && row->isVisible() && (!newest || row->y() > newest->y()))
                newest = row;
        return newest;
    };
    // The list lays the taller row out on its next polish.
    const auto grow = [&](double by) {
        QQuickItem* row = lastRow();
        // ASSERT macros return without a value, so this lambda has to return void.
        ASSERT_NE(row, nullptr);
        const double before = list->property("contentHeight").toDouble();
        // The height changes on the item alone and no message is touched, so the store announces
        // nothing and the transcript has to react to the layout itself.
        row->setHeight(row->height() + by);
        // One pixel is allowed for rounding: from 2400, growing by 120 waits for at least 2519.
        ASSERT_TRUE(pumpUntil([&] { return list->property("contentHeight").toDouble() >= before + by - 1; }));
        harness.settle();
    };

    grow(120);
    EXPECT_TRUE(pumpUntil([&] { return std::abs(list->property("contentY").toDouble() - end()) < 1; }));
    EXPECT_TRUE(hub->scroll()->atChatBottom());

    // Well past the 48 pixel limit, so the hub takes the reader as having left the end.
    list->setProperty("contentY", end() - 200);
    ASSERT_TRUE(pumpUntil([&] { return !hub->scroll()->atChatBottom(); }));
    const double scrolled = list->property("contentY").toDouble();
    grow(120);
    drainMainThread();
    EXPECT_NEAR(list->property("contentY").toDouble(), scrolled, 1.0);
}

} // namespace
} // namespace qm::test
