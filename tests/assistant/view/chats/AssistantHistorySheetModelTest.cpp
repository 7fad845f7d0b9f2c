// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChatSheetsFixture.h"

#include "assistant/view/chats/AssistantHistorySheetModel.h"
#include "assistant/repository/AssistantRepositoryError.h"

#include <gmock/gmock.h>

namespace qm::test {
namespace {

// Exercises the chat history sheet on the fixture's store: search and project filter, ticking,
// single and bulk deletion, opening chats, requests for the editor, the busy state and translated
// texts. SetUp creates four chats from newest to oldest, opens the newest and then builds the
// sheet. Deleting and opening finish after the call returns, so the tests wait with pumpUntil for
// the expected state. After a deletion they also call settle() before reading what is left. Ticks
// are held apart from the rows on show, so changing the filter does not drop them.
class AssistantHistorySheetModelTest : public ChatSheetsFixture {
protected:
    AssistantConversation budget, trip, notes, recipes;
    std::unique_ptr<AssistantHistorySheetModel> sheet;

    void SetUp() override
    {
        // Two chats use "Work" and one uses "work", which separates the exact project filter from
        // the search that ignores case. "Café trip" does the same for accents.
        budget = chat(QStringLiteral("Budget"), "2026-02-04T00:00:00Z", QStringLiteral("Work"));
        trip = chat(QStringLiteral("Café trip"), "2026-02-03T00:00:00Z", QStringLiteral("Home"));
        notes = chat(QStringLiteral("Meeting notes"), "2026-02-02T00:00:00Z", QStringLiteral("Work"));
        recipes = chat(QStringLiteral("Recipes"), "2026-02-01T00:00:00Z", QStringLiteral("work"));
        open(budget);
        sheet = std::make_unique<AssistantHistorySheetModel>(*store);
    }
    void TearDown() override
    {
        sheet.reset();
        ChatSheetsFixture::TearDown();
    }

    QStringList shownTitles() const
    {
        QStringList titles;
        for (const auto& row : sheet->conversations()->rows())
            titles << row.title;
        return titles;
    }
    QStringList listedTitlesInStore() const { return listedTitles(); }
    // The sheet's actions run on the store's queue; wait until it is idle.
    void settle()
    {
        // A failed ASSERT leaves only this helper: the test is marked as failed, but its caller
        // goes on with the next line.
        ASSERT_TRUE(pumpUntil([&] { return store->isReadyForInput(); }));
    }
};

TEST_F(AssistantHistorySheetModelTest, ShowsTheStoresChatsNewestFirstWithTheirProjectsOnOffer)
{
    EXPECT_EQ(shownTitles(), (QStringList{"Budget", "Café trip", "Meeting notes", "Recipes"}));
    // Labels differing only in case stay apart, in the store's order.
    EXPECT_EQ(sheet->projects()->labels(), (QStringList{"Home", "Work", "work"}));
    EXPECT_EQ(sheet->projectMenuLabel(), QStringLiteral("All projects"));
    const auto& first = sheet->conversations()->rows().front();
    // Budget is both the newest chat and the one SetUp opened, so the open mark belongs on the
    // first row alone.
    EXPECT_TRUE(first.isOpen);
    EXPECT_FALSE(sheet->conversations()->rows()[1].isOpen);

    sheet->setQuery(QStringLiteral("cafe"));
    EXPECT_EQ(shownTitles(), QStringList{"Café trip"});
    // The search covers project labels and ignores case, so it finds both "Work" chats and the
    // "work" one. The project filter "Work" below finds only two.
    sheet->setQuery(QStringLiteral("WORK"));
    EXPECT_EQ(shownTitles(), (QStringList{"Budget", "Meeting notes", "Recipes"}));
    sheet->setQuery(QString());
    sheet->setProjectFilter(QStringLiteral("Work"));
    EXPECT_EQ(shownTitles(), (QStringList{"Budget", "Meeting notes"}));
    EXPECT_EQ(sheet->projectMenuLabel(), QStringLiteral("Work"));
    sheet->setQuery(QStringLiteral("zzz"));
    EXPECT_TRUE(sheet->isEmpty());
    // Both limits are on at this point, the project and the query "zzz", so both must be lifted
    // before all four chats return.
    sheet->clearProjectFilter();
    sheet->setQuery(QString());
    EXPECT_EQ(shownTitles().size(), 4);
}

TEST_F(AssistantHistorySheetModelTest, SelectVisibleKeepsHiddenTicksAndDeleteSelectedDeletesThemAll)
{
    sheet->toggleSelectionMode();
    // Home ticks the trip, then Work adds Budget and Meeting notes, which makes three. Recipes
    // stays out because its label is "work".
    sheet->setProjectFilter(QStringLiteral("Home"));
    sheet->selectVisible();
    sheet->setProjectFilter(QStringLiteral("Work"));
    sheet->selectVisible();
    EXPECT_EQ(sheet->selection(), (QSet<QUuid>{trip.id, budget.id, notes.id}));
    EXPECT_EQ(sheet->deleteSelectedLabel(), QStringLiteral("Delete selected (3)"));
    sheet->setChecked(budget.id.toString(), false);
    EXPECT_EQ(sheet->deleteSelectedLabel(), QStringLiteral("Delete selected (2)"));

    // The question counts the chat the filter hides as well.
    sheet->requestDeleteSelected();
    ASSERT_TRUE(sheet->hasPendingBulkDeletion());
    EXPECT_EQ(sheet->bulkDeletionMessage(),
              QStringLiteral("2 chats will be deleted with their messages and chat files. Original files and saved "
                             "research in the library are kept."));
    sheet->confirmBulkDeletion();
    EXPECT_FALSE(sheet->hasPendingBulkDeletion());
    // The wait ends as soon as the store's list is down to two; settle() then lets the rest of the
    // work finish before the repository is read.
    ASSERT_TRUE(pumpUntil([&] { return store->conversations().size() == 2; }));
    settle();
    EXPECT_EQ(listedTitlesInStore(), (QStringList{"Budget", "Recipes"}));
    EXPECT_EQ(repository->listConversations().size(), 2u);
    // The deleted chats left the selection; selection mode stays on.
    EXPECT_TRUE(sheet->selection().isEmpty());
    EXPECT_TRUE(sheet->isSelecting());
    EXPECT_TRUE(sheet->failureText().isEmpty());

    // Leaving selection mode unticks everything; coming back starts empty.
    sheet->selectVisible();
    // The Work filter is still on, so only Budget was ticked just now. The first toggle leaves
    // selection mode and drops that tick; the second enters it again.
    sheet->toggleSelectionMode();
    sheet->toggleSelectionMode();
    EXPECT_TRUE(sheet->selection().isEmpty());
}

TEST_F(AssistantHistorySheetModelTest, AFailedDeletionStopsThereNamesTheChatAndKeepsTheRestTicked)
{
    sheet->toggleSelectionMode();
    sheet->selectVisible();
    // Without Budget the ticked chats are Café trip, Meeting notes and Recipes. They are deleted
    // in list order, which makes Meeting notes the second removal, the one set to fail.
    sheet->setChecked(budget.id.toString(), false);
    sheet->requestDeleteSelected();
    // The second chat's folder cannot be removed once it was moved aside.
    files->failingRemovalNumber = 2;
    sheet->confirmBulkDeletion();
    ASSERT_TRUE(pumpUntil([&] { return !sheet->failureText().isEmpty(); }));
    settle();

    const QString error = QString::fromUtf8(
        AssistantRepositoryError::englishMessage(AssistantRepositoryError::Case::deletionCleanupPending));
    EXPECT_EQ(sheet->failureText(), QStringLiteral("The chat “Meeting notes” could not be deleted: ") + error);
    // "Café trip" went, "Meeting notes" failed, "Recipes" was never tried.
    EXPECT_EQ(listedTitlesInStore(), (QStringList{"Budget", "Recipes"}));
    // Meeting notes has left the store's list despite its failure, so its tick is gone too. Only
    // the chat that was never tried remains ticked.
    EXPECT_EQ(sheet->selection(), QSet<QUuid>{recipes.id});
    EXPECT_EQ(sheet->deleteSelectedLabel(), QStringLiteral("Delete selected (1)"));

    // The next deletion that succeeds clears the failure.
    files->failingRemovalNumber = 0;
    // Nothing needs ticking again: Recipes is still selected, and deleting it leaves only Budget.
    sheet->requestDeleteSelected();
    sheet->confirmBulkDeletion();
    ASSERT_TRUE(pumpUntil([&] { return store->conversations().size() == 1; }));
    settle();
    EXPECT_TRUE(sheet->failureText().isEmpty());
    EXPECT_TRUE(sheet->selection().isEmpty());
}

TEST_F(AssistantHistorySheetModelTest, ASingleDeletionAsksFirstAndCancelKeepsTheChat)
{
    sheet->requestDelete(trip.id.toString());
    ASSERT_TRUE(sheet->hasPendingDeletion());
    EXPECT_EQ(sheet->deletionMessage(),
              QStringLiteral("Café trip\n\nMessages and chat files will be deleted. Original files and saved research "
                             "in the library are kept."));
    sheet->cancelDeletion();
    EXPECT_FALSE(sheet->hasPendingDeletion());
    EXPECT_EQ(store->conversations().size(), 4u);

    // Deleting the open chat leaves the first of the store's list open.
    sheet->requestDelete(budget.id.toString());
    sheet->confirmDeletion();
    ASSERT_TRUE(pumpUntil([&] { return store->conversations().size() == 3; }));
    settle();
    EXPECT_EQ(store->selectedConversationID(), store->conversations().front().id);
    EXPECT_TRUE(sheet->conversations()->rows().front().isOpen);
}

TEST_F(AssistantHistorySheetModelTest, OpeningAChatClosesTheSheetAndInSelectionModeTicksIt)
{
    // A spy records only what is emitted after it is constructed, so both are set up before the
    // first call.
    QSignalSpy closed(sheet.get(), &AssistantHistorySheetModel::closeRequested);
    QSignalSpy chosen(sheet.get(), &AssistantHistorySheetModel::conversationChosen);
    sheet->toggleSelectionMode();
    sheet->openConversation(notes.id.toString());
    // In selection mode openConversation() flips the tick: the first call adds the chat, the
    // second removes it, and neither asks the sheet to close.
    EXPECT_EQ(sheet->selection(), QSet<QUuid>{notes.id});
    sheet->openConversation(notes.id.toString());
    EXPECT_TRUE(sheet->selection().isEmpty());
    EXPECT_EQ(closed.count(), 0);
    sheet->toggleSelectionMode();

    // The open chat again: nothing changes but the sheet closes.
    sheet->openConversation(budget.id.toString());
    EXPECT_EQ(closed.count(), 1);
    sheet->openConversation(notes.id.toString());
    EXPECT_EQ(closed.count(), 2);
    // Choosing the chat that is already open counts as well, so Budget and Meeting notes give two
    // signals.
    ASSERT_EQ(chosen.count(), 2);
    // The sheet is given ids with braces but sends them out without, so a comparison with plain
    // toString() would fail.
    EXPECT_EQ(chosen.last().at(0).toString(), notes.id.toString(QUuid::WithoutBraces));
    ASSERT_TRUE(pumpUntil([&] { return store->selectedConversationID() == notes.id; }));
}

TEST_F(AssistantHistorySheetModelTest, TheEditorOpensWithTheFilteredProjectAndANewIdEachTime)
{
    QSignalSpy editor(sheet.get(), &AssistantHistorySheetModel::editorRequested);
    sheet->setProjectFilter(QStringLiteral("Work"));
    sheet->newChat();
    sheet->newChat();
    sheet->editConversation(notes.id.toString());
    // The first argument is a new id for each new chat, even when none was saved in between. The
    // second is the chat being edited and is empty for a new one. For a new chat the third is the
    // project chosen in the filter.
    ASSERT_EQ(editor.count(), 3);
    EXPECT_NE(editor[0].at(0).toString(), editor[1].at(0).toString());
    EXPECT_EQ(editor[0].at(1).toString(), QString());
    EXPECT_EQ(editor[0].at(2).toString(), QStringLiteral("Work"));
    EXPECT_EQ(editor[2].at(1).toString(), notes.id.toString(QUuid::WithoutBraces));
}

TEST_F(AssistantHistorySheetModelTest, WhileTheStoreIsBusyNothingThatChangesChatsRuns)
{
    // Selection mode, the ticks and the question are all set up while the store is idle, because
    // the same kinds of call are refused once it is busy.
    sheet->toggleSelectionMode();
    sheet->selectVisible();
    sheet->requestDeleteSelected();
    store->setChangingConversation(true);
    EXPECT_FALSE(sheet->canChangeChats());
    QSignalSpy closed(sheet.get(), &AssistantHistorySheetModel::closeRequested);
    QSignalSpy editor(sheet.get(), &AssistantHistorySheetModel::editorRequested);
    sheet->openConversation(notes.id.toString());
    sheet->newChat();
    sheet->requestDelete(notes.id.toString());
    sheet->toggleSelectionMode();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(editor.count(), 0);
    EXPECT_FALSE(sheet->hasPendingDeletion());
    // The toggle above was refused too, so the mode and its ticks outlast the busy time.
    EXPECT_TRUE(sheet->isSelecting());
    // A question opened before the store became busy changes nothing.
    sheet->confirmBulkDeletion();
    // Confirming closes the question even though nothing is deleted.
    EXPECT_FALSE(sheet->hasPendingBulkDeletion());
    // Any deletion that had been queued by mistake would run here, before the four chats are
    // counted.
    drainMainThread();
    EXPECT_EQ(store->conversations().size(), 4u);
    EXPECT_TRUE(sheet->failureText().isEmpty());
    // The search stays usable.
    sheet->setQuery(QStringLiteral("recipes"));
    EXPECT_EQ(shownTitles(), QStringList{"Recipes"});
    store->setChangingConversation(false);
}

TEST_F(AssistantHistorySheetModelTest, TheDefaultChatNameReadsInTheInterfaceLanguage)
{
    // Both chats are dated after those of SetUp, so once loaded they take rows 0 and 1.
    chat(QStringLiteral("New chat"), "2026-02-06T00:00:00Z");
    chat(QStringLiteral("New chat 2"), "2026-02-05T00:00:00Z");
    load();
    setLanguage("ru");
    auto* rows = sheet->conversations();
    // The lambdas ask the model afresh on each call, so the same ones show the texts after every
    // change of language.
    const auto title = [&](int row) { return rows->data(rows->index(row), AssistantHistoryConversationsModel::TitleRole).toString(); };
    const auto label = [&](int row) {
        return rows->data(rows->index(row), AssistantHistoryConversationsModel::DeleteLabelRole).toString();
    };
    // Only the default name is translated; "New chat 2" is shown as stored.
    EXPECT_EQ(title(0), QStringLiteral("Новый чат"));
    EXPECT_EQ(title(1), QStringLiteral("New chat 2"));
    // The accessible names carry the stored title.
    EXPECT_EQ(label(0), QStringLiteral("Удалить чат: New chat"));
    EXPECT_EQ(sheet->projectMenuLabel(), QStringLiteral("Все проекты"));
    setLanguage("es");
    EXPECT_EQ(title(0), QStringLiteral("Nuevo chat"));
    // Nothing is ticked in this test, so the label counts 0.
    EXPECT_EQ(sheet->deleteSelectedLabel(), QStringLiteral("Eliminar seleccionados (0)"));
}

} // namespace
} // namespace qm::test
