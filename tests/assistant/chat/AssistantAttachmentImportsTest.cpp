// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantStoreResearchFixture.h"

#include <QImage>

namespace qm::test {
namespace {

// Imports small files through the store and follows them into the composer's pending list, the
// chat repository and the research sources. The helpers wait for the callbacks of the store's
// calls, so a test can read the outcome on the next line. Pending ids, known attachments and the
// stash of each chat are separate places that have to agree after an import or a deletion.
class AssistantAttachmentImportsTest : public AssistantStoreResearchFixture {
protected:
    // QTemporaryDir deletes the folder and the files in it when the fixture is destroyed.
    QTemporaryDir files;

    QString fileWith(const QString& name, const QByteArray& bytes)
    {
        const QString path = files.path() + u'/' + name;
        // The file closes when this method returns, so its bytes are written before a caller
        // imports the path.
        QFile file(path);
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and so works
        // only in void functions.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Waits for the import to end, whether it was accepted or refused. Callers tell the two apart
    // by errorMessage() and the pending list; the importing flag has to be off in both cases.
    void import(const QString& path)
    {
        await([&](auto done) { chat->attachmentImports().importAttachments(path, done); });
        EXPECT_FALSE(chat->isImporting());
    }
    bool remove(const QUuid& id)
    {
        // Empty means no reply yet, which differs from a reply of false. If the wait runs out, the
        // test fails and the result counts as not deleted.
        std::optional<bool> deleted;
        chat->attachmentImports().deleteAttachment(id, [&](bool value) { deleted = value; });
        EXPECT_TRUE(QM_PUMP_UNTIL(deleted.has_value()));
        return deleted.value_or(false);
    }
    // Names come in the order of the composer, which the deletion test depends on.
    std::vector<QString> pendingNames() const
    {
        std::vector<QString> names;
        for (const auto& context : chat->attachmentImports().pendingAttachmentContexts())
            names.push_back(context.attachment.displayName);
        return names;
    }
};

TEST_F(AssistantAttachmentImportsTest, ADocumentBecomesAPendingAttachmentAndAResearchSourceOfANewChat)
{
    // No chat is selected, so the import has to create one to hold the attachment.
    ASSERT_FALSE(chat->selectedConversation());
    import(fileWith(QStringLiteral("marsh.txt"), "The marsh was wide and the herons stood still."));
    ASSERT_TRUE(chat->selectedConversation());
    EXPECT_EQ(selected().title, QStringLiteral("New chat"));
    EXPECT_FALSE(chat->errorMessage());
    ASSERT_EQ(pendingNames(), std::vector<QString>{QStringLiteral("marsh.txt")});
    const AssistantAttachmentContext context = chat->attachmentImports().pendingAttachmentContexts().front();
    EXPECT_TRUE(context.extractedText.contains(QStringLiteral("herons")));
    EXPECT_EQ(chats->loadAttachments(selected().id).size(), 1u);
    // The research store lists the source the document became.
    ASSERT_TRUE(context.attachment.researchSourceID);
    EXPECT_TRUE(chat->researchSettings().hasResearchSource(*context.attachment.researchSourceID));
}

TEST_F(AssistantAttachmentImportsTest, ADocumentAttachedWhileResearchIsBusyIsPendingButNotYetAResearchSource)
{
    loadChats();
    occupyResearch();
    import(fileWith(QStringLiteral("marsh.txt"), "The marsh was wide and the herons stood still."));
    EXPECT_FALSE(chat->errorMessage());
    ASSERT_EQ(pendingNames(), std::vector<QString>{QStringLiteral("marsh.txt")});
    const AssistantAttachmentContext context = chat->attachmentImports().pendingAttachmentContexts().front();
    // The attachment already carries a source id although the research settings do not list that
    // source yet. An id alone therefore does not prove that the source is there.
    ASSERT_TRUE(context.attachment.researchSourceID);
    EXPECT_FALSE(chat->researchSettings().hasResearchSource(*context.attachment.researchSourceID));
    releaseResearch();
}

TEST_F(AssistantAttachmentImportsTest, AnImageIsReadByTheRecognizerAndAFileWithoutTextIsRefused)
{
    loadChats();
    chat->attachmentImports().setAttachmentRecognizer(
        [](const QImage&, std::stop_token) { return QStringLiteral("A heron on one leg."); });
    // The picture is plain white, so the words found below can only come from the recognizer set
    // above.
    QImage picture(32, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QString image = files.path() + QStringLiteral("/heron.png");
    ASSERT_TRUE(picture.save(image));
    import(image);
    ASSERT_EQ(pendingNames(), std::vector<QString>{QStringLiteral("heron.png")});
    const AssistantAttachmentContext context = chat->attachmentImports().pendingAttachmentContexts().front();
    EXPECT_EQ(context.attachment.kind, AssistantAttachmentKind::imageOCR);
    EXPECT_TRUE(context.extractedText.contains(QStringLiteral("heron on one leg")));

    import(fileWith(QStringLiteral("empty.txt"), "  \n"));
    // Spaces and a line break count as no text. The refusal sets an error and leaves the image as
    // the only pending and stored attachment.
    EXPECT_TRUE(chat->errorMessage());
    EXPECT_EQ(pendingNames(), std::vector<QString>{QStringLiteral("heron.png")});
    EXPECT_EQ(chats->loadAttachments(selected().id).size(), 1u);
}

TEST_F(AssistantAttachmentImportsTest, AFileArrivesWhileAnAnswerGeneratesButNotWhileTheChatChanges)
{
    loadChats();
    const QString notesFile = fileWith(QStringLiteral("notes.txt"), "Reeds and rushes.");
    chat->setChangingConversation(true);
    import(notesFile);
    // The refused import still has to call its callback, since import() waits for it.
    EXPECT_TRUE(pendingNames().empty());
    chat->setChangingConversation(false);
    chat->answerProgress().setGenerating(true);
    import(notesFile);
    // One entry, not two: the first attempt was dropped rather than kept until the chat had
    // finished changing.
    EXPECT_EQ(pendingNames(), std::vector<QString>{QStringLiteral("notes.txt")});
}

TEST_F(AssistantAttachmentImportsTest, DeletingRemovesTheAttachmentFromTheComposerAndItsStash)
{
    loadChats();
    import(fileWith(QStringLiteral("one.txt"), "First text."));
    import(fileWith(QStringLiteral("two.txt"), "Second text."));
    const std::vector<QUuid> pending = chat->pendingAttachmentIDs();
    ASSERT_EQ(pending.size(), 2u);
    const QUuid kept = pending[0];
    const QUuid removed = pending[1];
    // Away and back: the composer sits in the chat's stash meanwhile.
    const QUuid id = selected().id;
    await([this](auto done) { chat->createConversation(QStringLiteral("Other"), std::nullopt, QString(), done); });
    await([this, id](auto done) { chat->selectConversation(id, done); });
    // The id in the middle belongs to no attachment and is skipped when the contexts are built.
    // The order set here replaces the import order, so two.txt now comes before one.txt.
    chat->setPendingAttachmentIDs({removed, QUuid::createUuid(), kept});
    EXPECT_EQ(pendingNames(), (std::vector<QString>{QStringLiteral("two.txt"), QStringLiteral("one.txt")}));

    // An unknown id gives false and must not leave the chat marked as changing.
    EXPECT_FALSE(remove(QUuid::createUuid()));
    EXPECT_FALSE(chat->isChangingConversation());
    EXPECT_TRUE(remove(removed));
    EXPECT_EQ(pendingNames(), std::vector<QString>{QStringLiteral("one.txt")});
    EXPECT_FALSE(chat->attachments().contains(removed));
    EXPECT_EQ(chats->loadAttachments(id).size(), 1u);
    // The stash still exists after the return to its chat, so the deleted id has to be taken out
    // there as well as from the composer.
    const auto stash = chat->conversationDrafts().find(id);
    ASSERT_NE(stash, chat->conversationDrafts().end());
    EXPECT_EQ(std::count(stash->second.attachments.begin(), stash->second.attachments.end(), removed), 0);
}

TEST_F(AssistantAttachmentImportsTest, AFailedDeletionShowsWhatTheDiskStillHolds)
{
    loadChats();
    import(fileWith(QStringLiteral("one.txt"), "First text."));
    const QUuid id = chat->pendingAttachmentIDs().front();
    // Makes the exchange step of the file operations fail, so the deletion cannot be completed on
    // disk.
    chatFiles->failing = FailingChatFileOperations::Step::exchange;
    EXPECT_FALSE(remove(id));
    chatFiles->failing = FailingChatFileOperations::Step::none;
    EXPECT_TRUE(chat->errorMessage());
    // The attachment stays known and pending, in line with what is still stored, and the error
    // tells the user.
    EXPECT_TRUE(chat->attachments().contains(id));
    EXPECT_EQ(chat->pendingAttachmentIDs(), std::vector<QUuid>{id});
    // A flag left on would block later imports, as the test with a changing chat shows.
    EXPECT_FALSE(chat->isChangingConversation());
}

} // namespace
} // namespace qm::test
