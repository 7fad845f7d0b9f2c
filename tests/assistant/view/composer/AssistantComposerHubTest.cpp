// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComposerFixture.h"
#include "chat/AssistantStoreResearchFixture.h"

#include "AssistantHubPieces.h"
#include "AssistantHubViewModel.h"
#include "AttachmentFileChooser.h"

#include <QFile>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// The attach panel as a test answers it.
class PickedFiles final : public AttachmentFileChooser {
public:
    void chooseFiles(const QString&, const QString&) override { ++openings; }
    int openings = 0;
};

// The chat screen with its pieces over the fixture's store, as the home
// section makes them.
class ComposerOnTheChatScreen : public ComposerFixture {
protected:
    PickedFiles chooser;
    std::unique_ptr<AssistantHubPieces> pieces;
    std::unique_ptr<AssistantHubViewModel> hub;

    void SetUp() override
    {
        ComposerFixture::SetUp();
        AssistantStartPieces::Environment start;
        start.store = store.get();
        pieces = std::make_unique<AssistantHubPieces>(*store, start, nullptr);
        AssistantHubEnvironment environment;
        environment.store = store.get();
        environment.defaults = &defaults;
        environment.attachmentChooser = &chooser;
        hub = std::make_unique<AssistantHubViewModel>(std::move(environment));
        hub->setPieces(pieces.get());
    }
    void TearDown() override
    {
        hub.reset();
        pieces.reset();
        ComposerFixture::TearDown();
    }
};

TEST_F(ComposerOnTheChatScreen, DeleteFromChatAsksTheScreenAndDeletesOnlyOnceConfirmed)
{
    const QUuid notes = storeAttachment(u"notes.txt"_qs, AssistantAttachmentKind::document);
    pend({notes});
    pieces->attachmentActions()->requestDelete(text(notes));
    ASSERT_TRUE(hub->hasChatDeletion());
    drainMainThread();
    EXPECT_EQ(store->attachments().count(notes), 1u);

    hub->confirmChatDeletion();
    ASSERT_TRUE(QM_PUMP_UNTIL(store->attachments().count(notes) == 0));
    EXPECT_TRUE(store->pendingAttachmentIDs().empty());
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
        AssistantStoreResearchFixture::SetUp();
        loadChats();
        AssistantStartPieces::Environment start;
        start.store = chat.get();
        pieces = std::make_unique<AssistantHubPieces>(*chat, start, store.get());
        AssistantHubEnvironment environment;
        environment.store = chat.get();
        environment.defaults = &settings;
        environment.attachmentChooser = &chooser;
        hub = std::make_unique<AssistantHubViewModel>(std::move(environment));
        hub->setPieces(pieces.get());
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
    for (const char* name : {"c.txt", "a.txt", "b.txt"}) {
        const QString path = files.path() + u'/' + QString::fromLatin1(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Notes from the river survey: " + QByteArray(name));
        picked << QUrl::fromLocalFile(path);
    }
    QSignalSpy focus(hub.get(), &AssistantHubViewModel::composerFocusRequested);
    hub->attachFromOpenPanel();
    ASSERT_EQ(chooser.openings, 1);
    emit chooser.chosen(picked);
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
