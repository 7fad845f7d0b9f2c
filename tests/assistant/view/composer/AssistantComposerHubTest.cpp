// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComposerFixture.h"
#include "chat/AssistantStoreResearchFixture.h"
#include "assistant/view/AssistantViewModule.h"
#include "harness/ViewHarness.h"

#include "AssistantHubPieces.h"
#include "AssistantHubViewModel.h"
#include "AttachmentFileChooser.h"

#include <QFile>
#include <QSignalSpy>
#include <QUrl>

#include <QQuickItem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm::test {
namespace {

// The attach panel as a test answers it.
class PickedFiles final : public AttachmentFileChooser {
public:
    // Opening the panel is only counted. The answer comes when a test emits `chosen` itself, so it
    // decides when and with which files.
    void chooseFiles(const QString&, const QString&) override { ++openings; }
    int openings = 0;
};

// The chat screen's view model and pieces over a chat store, as the home
// section makes them.
struct ChatScreen {
    // The view model keeps a raw pointer to the pieces. Members are destroyed in reverse order, so
    // declaring the pieces first makes them outlive it.
    std::unique_ptr<AssistantHubPieces> pieces;
    std::unique_ptr<AssistantHubViewModel> hub;

    // The chat store, settings and chooser are held by address and must outlive this object.
    // `research` may be null, as in the composer's own fixture; the import fixture passes a real
    // store.
    ChatScreen(AssistantStore& store, UserDefaults& defaults, AttachmentFileChooser& chooser, ResearchStore* research)
    {
        AssistantStartPieces::Environment start;
        start.store = &store;
        start.providers.defaults = &defaults;
        pieces = std::make_unique<AssistantHubPieces>(store, start, research);
        AssistantHubEnvironment environment;
        environment.store = &store;
        environment.defaults = &defaults;
        environment.attachmentChooser = &chooser;
        hub = std::make_unique<AssistantHubViewModel>(std::move(environment));
        // The pieces are handed over last, once both objects exist. Ownership stays with `pieces`.
        hub->setPieces(pieces.get());
    }
};

// The chat screen with its pieces over the fixture's store.
class ComposerOnTheChatScreen : public ComposerFixture {
protected:
    PickedFiles chooser;
    std::unique_ptr<AssistantHubPieces> pieces;
    std::unique_ptr<AssistantHubViewModel> hub;

    void SetUp() override
    {
        ComposerFixture::SetUp();
        // `screen` dies at the end of SetUp, but moving the unique_ptrs leaves the objects where
        // they are, so the pointer given to `setPieces` stays valid.
        ChatScreen screen(*store, defaults, chooser, nullptr);
        pieces = std::move(screen.pieces);
        hub = std::move(screen.hub);
    }
    void TearDown() override
    {
        // The view model goes before the pieces it points to, and both go before the base fixture
        // takes down the store they work on.
        hub.reset();
        pieces.reset();
        ComposerFixture::TearDown();
    }
};

// The request travels from the attachment's actions to the screen's deletion object, which holds
// it until it is confirmed. The store is checked on both sides of the confirmation.
TEST_F(ComposerOnTheChatScreen, DeleteFromChatAsksTheScreenAndDeletesOnlyOnceConfirmed)
{
    const QUuid notes = storeAttachment(u"notes.txt"_qs, AssistantAttachmentKind::document);
    pend({notes});
    pieces->attachmentActions()->requestDelete(text(notes));
    ASSERT_TRUE(hub->deletion()->hasChatDeletion());
    // Work already queued gets its chance to run first. Without this, a count of 1 could merely
    // mean that a deletion was still waiting its turn.
    drainMainThread();
    EXPECT_EQ(store->attachments().count(notes), 1u);

    hub->deletion()->confirmChatDeletion();
    ASSERT_TRUE(QM_PUMP_UNTIL(store->attachments().count(notes) == 0));
    // Deleting from the chat also takes the file off the next message, so no pending id is left
    // without its attachment.
    EXPECT_TRUE(store->pendingAttachmentIDs().empty());
}

// The screen itself with the composer in its slot: the quick commands open
// over the transcript area, and nothing warns.
TEST_F(ComposerOnTheChatScreen, TheScreenPlacesTheComposerInItsSlot)
{
    const QUuid scan = storeAttachment(u"heron-survey.png"_qs, AssistantAttachmentKind::imageOCR, true);
    // An image alone makes no research context, which is the condition for the hint checked below
    // to show.
    pend({scan});
    ViewHarness harness;
    AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
    QQuickItem* view = harness.load(u"AssistantHubView"_qs, {{u"viewModel"_qs, QVariant::fromValue(hub.get())}},
                                    {u"Quillmarsh.Assistant"_qs, u"Quillmarsh.Ui"_qs});
    ASSERT_NE(view, nullptr) << harness.warnings().join(u'\n').toStdString();
    view->setSize({1100, 760});
    harness.window().setColor(QColor(0x10, 0x14, 0x1c));
    // The draft goes through the store and not through the keyboard, so the list has to open from
    // the store's change alone.
    store->setDraft(u"/tr"_qs);
    harness.settle();
    QQuickItem* composerBar = findNamed(view, u"composerBar"_qs);
    ASSERT_NE(composerBar, nullptr);
    EXPECT_TRUE(findNamed(composerBar, u"slashCommandList"_qs)->isVisible());
    EXPECT_TRUE(findNamed(composerBar, u"pendingAttachmentHint"_qs)->isVisible());
    // The screen's focus request reaches the message field.
    hub->focusComposer();
    // The focus may arrive some event-loop turns after the request, hence the pump.
    EXPECT_TRUE(QM_PUMP_UNTIL(findNamed(composerBar, u"assistant-composer-editor"_qs)->hasActiveFocus()));
    keepPicture(harness.grab(), u"assistant-composer-in-hub"_qs);
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// The same over a chat store whose documents become research sources.
class ImportsOnTheChatScreen : public AssistantStoreResearchFixture {
protected:
    PickedFiles chooser;
    InMemoryUserDefaults settings;
    QTemporaryDir files;
    std::unique_ptr<AssistantHubPieces> pieces;
    std::unique_ptr<AssistantHubViewModel> hub;

    void SetUp() override
    {
        // The base fixture comes first and `loadChats` next, because `chat` is dereferenced right
        // after. In this fixture `store` is the research store and `chat` is the chat store.
        AssistantStoreResearchFixture::SetUp();
        loadChats();
        ChatScreen screen(*chat, settings, chooser, store.get());
        pieces = std::move(screen.pieces);
        hub = std::move(screen.hub);
    }
    void TearDown() override
    {
        hub.reset();
        pieces.reset();
        AssistantStoreResearchFixture::TearDown();
    }
};

TEST_F(ImportsOnTheChatScreen, PickedFilesAreAttachedInThePickedOrderThenTheFieldIsFocused)
{
    QList<QUrl> picked;
    // The names are out of alphabetical order on purpose of the check at the end: sorting them, or
    // attaching them as each import finishes, could give another order than c, a, b.
    for (const char* name : {"c.txt", "a.txt", "b.txt"}) {
        const QString path = files.path() + u'/' + QString::fromLatin1(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Notes from the river survey: " + QByteArray(name));
        picked << QUrl::fromLocalFile(path);
    }
    QSignalSpy focus(hub.get(), &AssistantHubViewModel::composerFocusRequested);
    // This call only opens the chooser; nothing is attached until `chosen` is emitted below.
    hub->attachFromOpenPanel();
    ASSERT_EQ(chooser.openings, 1);
    emit chooser.chosen(picked);
    // The focus request follows the imports, so waiting for it also waits for the three files. A
    // count of exactly 1 means one request for the whole batch and not one for each file.
    ASSERT_TRUE(QM_PUMP_UNTIL(focus.count() == 1));
    EXPECT_EQ(chat->errorMessage(), std::nullopt);
    QStringList names;
    for (const QVariant& card : pieces->composer()->pendingAttachments())
        names << card.toMap().value(u"displayName"_qs).toString();
    EXPECT_EQ(names, (QStringList{u"c.txt"_qs, u"a.txt"_qs, u"b.txt"_qs}));
    EXPECT_TRUE(hub->composerFocused());
}

} // namespace
} // namespace qm::test
