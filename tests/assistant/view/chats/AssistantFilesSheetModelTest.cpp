// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChatSheetsFixture.h"

#include "assistant/view/chats/AssistantFilesSheetModel.h"

#include <algorithm>

namespace qm::test {
namespace {

// Exercises the sheet that lists the files of the open chat: the order of its rows, a confirmed
// deletion, a failed one and the busy state. SetUp stores one chat with three files, opens it and
// then builds the sheet on the same store, so each test starts with three rows. Deleting takes two
// calls, one that opens a question and one that confirms it. The result shows up later in the
// rows, so the tests wait with pumpUntil before they check the repository.
class AssistantFilesSheetModelTest : public ChatSheetsFixture {
protected:
    AssistantConversation conversation;
    AssistantAttachment older, newer, scan;
    std::unique_ptr<AssistantFilesSheetModel> sheet;

    void SetUp() override
    {
        conversation = chat(QStringLiteral("Reading"), "2026-02-01T00:00:00Z");
        // The files are added dated 2, 4 and 3 January, so newest first matches neither the order
        // of insertion nor its reverse.
        older = file(conversation, QStringLiteral("minutes.pdf"), "2026-01-02T00:00:00Z");
        newer = file(conversation, QStringLiteral("letter.docx"), "2026-01-04T00:00:00Z");
        scan = file(conversation, QStringLiteral("receipt.png"), "2026-01-03T00:00:00Z", AssistantAttachmentKind::imageOCR);
        open(conversation);
        sheet = std::make_unique<AssistantFilesSheetModel>(*store);
    }
    void TearDown() override
    {
        // The sheet was built on *store, so it goes before the base class tears down.
        sheet.reset();
        ChatSheetsFixture::TearDown();
    }

    QVariant role(int row, int role) const
    {
        // Reads through data() and an index, as a view would, while shownNames() and listed() read
        // the row structs directly.
        auto* files = sheet->files();
        return files->data(files->index(row), role);
    }
    QStringList shownNames() const
    {
        QStringList names;
        for (const auto& row : sheet->files()->rows())
            names << row.displayName;
        return names;
    }
    bool listed(const QUuid& id) const
    {
        const auto& rows = sheet->files()->rows();
        return std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.id == id; });
    }
};

TEST_F(AssistantFilesSheetModelTest, ListsTheChatsFilesNewestFirstWithTheirKinds)
{
    EXPECT_EQ(shownNames(), (QStringList{"letter.docx", "receipt.png", "minutes.pdf"}));
    EXPECT_EQ(role(0, AssistantChatFilesModel::SymbolRole).toString(), QStringLiteral("doc.text"));
    EXPECT_EQ(role(1, AssistantChatFilesModel::SymbolRole).toString(), QStringLiteral("photo"));
    EXPECT_EQ(role(1, AssistantChatFilesModel::DeleteLabelRole).toString(), QStringLiteral("Delete from chat: receipt.png"));
    EXPECT_FALSE(role(0, AssistantChatFilesModel::DateTextRole).toString().isEmpty());
    EXPECT_FALSE(sheet->isEmpty());
    EXPECT_TRUE(sheet->canDelete());

    // Another chat without files shows none.
    const auto empty = chat(QStringLiteral("Empty"), "2026-02-02T00:00:00Z");
    // The chat was added after SetUp, so the list is loaded again before selecting it. The sheet
    // is not rebuilt and has to follow the selection by itself.
    load();
    select(empty.id);
    EXPECT_TRUE(sheet->isEmpty());
}

TEST_F(AssistantFilesSheetModelTest, ADeletionAsksFirstThenRemovesTheFileAndItsPendingPlace)
{
    // Two files are pending so that the end can show only one id leaving: {scan, older} becomes
    // {older}.
    store->setPendingAttachmentIDs({scan.id, older.id});
    sheet->requestDelete(scan.id.toString());
    ASSERT_TRUE(sheet->hasPendingDeletion());
    EXPECT_EQ(sheet->deletionMessage(),
              QStringLiteral("receipt.png\n\nThe chat copy will be deleted and removed from future chat context. "
                             "Original files and saved research in the library are kept. Earlier answers are kept."));
    sheet->cancelDeletion();
    EXPECT_FALSE(sheet->hasPendingDeletion());
    EXPECT_TRUE(listed(scan.id));

    sheet->requestDelete(scan.id.toString());
    sheet->confirmDeletion();
    EXPECT_FALSE(sheet->hasPendingDeletion());
    ASSERT_TRUE(pumpUntil([&] { return !listed(scan.id); }));
    EXPECT_EQ(store->pendingAttachmentIDs(), std::vector<QUuid>{older.id});
    EXPECT_EQ(repository->loadAttachments(conversation.id).size(), 2u);
    EXPECT_FALSE(store->isChangingConversation());
}

TEST_F(AssistantFilesSheetModelTest, ARemovalThatFailsKeepsTheFileListedWithTheFailure)
{
    // The failure stays switched on until the row reports it; resetting it earlier could let the
    // running deletion succeed.
    files->failing = FailingChatFileOperations::Step::exchange;
    sheet->requestDelete(newer.id.toString());
    sheet->confirmDeletion();
    ASSERT_TRUE(pumpUntil([&] { return !sheet->files()->rows().front().failureText.isEmpty(); }));
    files->failing = FailingChatFileOperations::Step::none;
    // Must be an ASSERT, because the message is dereferenced two lines further down.
    ASSERT_TRUE(store->errorMessage());
    EXPECT_TRUE(listed(newer.id));
    EXPECT_EQ(role(0, AssistantChatFilesModel::FailureTextRole).toString(), *store->errorMessage());
    EXPECT_TRUE(role(1, AssistantChatFilesModel::FailureTextRole).toString().isEmpty());
    EXPECT_EQ(repository->loadAttachments(conversation.id).size(), 3u);

    // Trying again clears the failure, and this time the file goes.
    sheet->requestDelete(newer.id.toString());
    sheet->confirmDeletion();
    ASSERT_TRUE(pumpUntil([&] { return !listed(newer.id); }));
    EXPECT_EQ(shownNames(), (QStringList{"receipt.png", "minutes.pdf"}));
}

TEST_F(AssistantFilesSheetModelTest, WhileTheStoreIsBusyNoDeletionStarts)
{
    // The question has to be opened while the store is still idle, otherwise confirmDeletion()
    // would have nothing pending to refuse.
    sheet->requestDelete(older.id.toString());
    store->setChangingConversation(true);
    EXPECT_FALSE(sheet->canDelete());
    // The question was open before; Delete now changes and reports nothing.
    sheet->confirmDeletion();
    // Lets queued work run first, so the three rows counted below are not there merely because a
    // deletion had no chance to start.
    drainMainThread();
    sheet->requestDelete(newer.id.toString());
    EXPECT_FALSE(sheet->hasPendingDeletion());
    store->setChangingConversation(false);
    EXPECT_EQ(shownNames().size(), 3);
    // The last row is the oldest file, dated 2 January, the one whose deletion was confirmed.
    EXPECT_TRUE(sheet->files()->rows().back().failureText.isEmpty());
    EXPECT_EQ(repository->loadAttachments(conversation.id).size(), 3u);
}

} // namespace
} // namespace qm::test
