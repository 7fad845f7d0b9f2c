// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantStartScreenModel.h"
#include "FakeAssistantStartStore.h"

#include "core/settings/SettingsKeys.h"
#include "models/ModelDownloadCenter.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/UserDefaults.h"
#include "services/FakeChannelBatchController.h"
#include "support/fakes/FakeTranscriptHistory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSignalSpy>

namespace qm::test {
namespace {

using ::testing::ElementsAre;

// Checks which chats, library items and tasks the start screen model lists, when its rows can be
// opened and what it asks the window to do. The helpers build chats and library entries with fixed
// times in UTC, so the order of the rows does not depend on when the test runs. A test fills the
// fakes, calls make() to build the model on top of them, and reads its rows or spies on its
// signals. Later changes to the store reach the model through publish().
AssistantConversation chat(const QString& title, int minute)
{
    AssistantConversation conversation;
    conversation.title = title;
    conversation.updatedAt = QDateTime(QDate(2026, 12, 19), QTime(10, minute), Qt::UTC);
    return conversation;
}

// All entries carry the same time, so the order in which the history holds them is the order
// expected in the strip.
TranscriptHistory::Entry item(const QString& sourceType, const QString& name)
{
    return {sourceType, QString(), QUuid::createUuid(), name, QDateTime(QDate(2026, 12, 18), QTime(9, 30), Qt::UTC)};
}

// Keeps the order of the rows, so a comparison with ElementsAre checks the order along with the
// titles.
QStringList titles(const AssistantRecentRowsModel& rows)
{
    QStringList out;
    for (const AssistantRecentRow& row : rows.rows())
        out << row.title;
    return out;
}

struct StartScreen {
    InMemoryUserDefaults defaults;
    FakeAssistantStartStore store;
    std::shared_ptr<FakeTranscriptHistory> history = std::make_shared<FakeTranscriptHistory>();
    ModelDownloadCenter downloads;
    FakeChannelBatchController batch;

    // Called once the fakes are filled, so the model starts from that state. It works on the
    // members of this struct by reference and pointer, so the struct must outlive it.
    std::unique_ptr<AssistantStartScreenModel> make()
    {
        ActiveTaskProviders providers;
        providers.downloads = &downloads;
        providers.channelBatch = &batch;
        providers.defaults = &defaults;
        return std::make_unique<AssistantStartScreenModel>(store, history, providers);
    }
};

TEST(AssistantStartScreenModelTest, ListsTheThreeNewestNamedChatsAndLibraryItems)
{
    StartScreen screen;
    // Equal times keep the store's order; the automatic title is left out, a title that only begins so is not.
    screen.store.chats = {chat(u"New chat"_qs, 59), chat(u"Budget"_qs, 10), chat(u"New chat about rivers"_qs, 20),
                          chat(u"Letters"_qs, 20), chat(u"Oldest"_qs, 1)};
    // Even numbers are voice memos and odd ones are links, so the first two rows show both kinds.
    // Only three of the ten entries are listed.
    for (int i = 0; i < 10; ++i)
        screen.history->entries << item(i % 2 ? u"url"_qs : u"voiceMemo"_qs, u"Item %1"_qs.arg(i));
    auto model = screen.make();
    EXPECT_THAT(titles(*model->chats()), ElementsAre(u"New chat about rivers"_qs, u"Letters"_qs, u"Budget"_qs));
    EXPECT_THAT(titles(*model->libraryItems()), ElementsAre(u"Item 0"_qs, u"Item 1"_qs, u"Item 2"_qs));
    const AssistantRecentRow& chatRow = model->chats()->rows().front();
    EXPECT_EQ(chatRow.kindText, u"Conversation"_qs);
    // The key is the id in upper case without braces, the same form in which openLibraryItem
    // passes an entry on.
    EXPECT_EQ(chatRow.key, screen.store.chats[2].id.toString(QUuid::WithoutBraces).toUpper());
    // Only its presence is checked, so the wording of the date stays open.
    EXPECT_FALSE(chatRow.dateText.isEmpty());
    const AssistantRecentRow& memo = model->libraryItems()->rows().at(0);
    EXPECT_EQ((QStringList{memo.kindText, memo.symbol, memo.tint}),
              (QStringList{u"Voice Memo"_qs, u"mic.fill"_qs, u"success"_qs}));
    const AssistantRecentRow& link = model->libraryItems()->rows().at(1);
    EXPECT_EQ((QStringList{link.kindText, link.symbol, link.tint}), (QStringList{u"URL"_qs, u"link"_qs, u"accent"_qs}));
    EXPECT_FALSE(model->showsEmptyState());

    // Renaming the last chat to the automatic title takes it out of the strip.
    screen.store.chats[2].title = u"New chat"_qs;
    // The strip is filled again on this call. Oldest, cut off before, moves up into the free third
    // place.
    screen.store.publish();
    EXPECT_THAT(titles(*model->chats()), ElementsAre(u"Letters"_qs, u"Budget"_qs, u"Oldest"_qs));
}

TEST(AssistantStartScreenModelTest, ShowsTheEmptyLineUntilThereIsSomethingToContinue)
{
    StartScreen screen;
    // The only chat has the automatic title, so it gives the strip no row.
    screen.store.chats = {chat(u"New chat"_qs, 1)};
    // A model download alone does not fill the strip.
    screen.downloads.start({u"whisper"_qs, u"Whisper"_qs, std::nullopt, QString(), QString(), {}});
    auto model = screen.make();
    EXPECT_TRUE(model->showsEmptyState());
    EXPECT_EQ(model->tasks()->rowCount(), 0);

    QSignalSpy content(model.get(), &AssistantStartScreenModel::contentChanged);
    // Both fields change inside one update, and the strip announces the new content once.
    screen.batch.update([](FakeChannelBatchController& batch) {
        batch.running = true;
        batch.channel = u"Lectures"_qs;
    });
    EXPECT_FALSE(model->showsEmptyState());
    EXPECT_EQ(content.count(), 1);
}

TEST(AssistantStartScreenModelTest, OnlyTheAnsweringChatOpensWhileAnAnswerIsWritten)
{
    StartScreen screen;
    screen.store.chats = {chat(u"Budget"_qs, 3), chat(u"Letters"_qs, 2)};
    // The selected chat is the one being answered. While generating is set, its row alone stays
    // enabled.
    screen.store.selected = screen.store.chats[0].id;
    screen.store.generating = true;
    auto model = screen.make();
    QSignalSpy navigation(model.get(), &AssistantStartScreenModel::navigateRequested);
    ASSERT_EQ(model->chats()->rowCount(), 2);
    EXPECT_TRUE(model->chats()->rows().at(0).enabled);
    EXPECT_FALSE(model->chats()->rows().at(1).enabled);

    model->openChat(1); // disabled: nothing
    model->openChat(0); // the answering chat only goes home
    // Neither call selects a chat: the first is refused, and the second concerns the chat already
    // selected.
    EXPECT_TRUE(screen.store.selections.isEmpty());
    ASSERT_EQ(navigation.count(), 1);
    EXPECT_EQ(navigation.at(0).at(0).toString(), u"home"_qs);

    screen.store.generating = false;
    screen.store.publish();
    EXPECT_TRUE(model->chats()->rows().at(1).enabled);
    model->openChat(1);
    EXPECT_EQ(screen.store.selections, QList<QUuid>{screen.store.chats[1].id});
    // Opening another chat selects it and also navigates, which makes this the second request.
    EXPECT_EQ(navigation.count(), 2);
}

TEST(AssistantStartScreenModelTest, TilesAndLibraryRowsAskTheWindowToSwitch)
{
    StartScreen screen;
    screen.history->entries << item(u"file"_qs, u"Lecture.pdf"_qs);
    auto model = screen.make();
    QSignalSpy navigation(model.get(), &AssistantStartScreenModel::navigateRequested);
    QSignalSpy library(model.get(), &AssistantStartScreenModel::openLibraryRequested);
    for (const QString& section : {u"transcribe"_qs, u"translate"_qs, u"record"_qs, u"settings"_qs})
        model->openSection(section);
    ASSERT_EQ(navigation.count(), 3); // only the three quick actions
    EXPECT_EQ(navigation.at(2).at(0).toString(), u"record"_qs);

    model->openLibrary();
    model->openLibraryItem(0);
    // There is only one row, so index 5 is out of range and emits nothing. The two signals counted
    // come from openLibrary and from row 0.
    model->openLibraryItem(5);
    ASSERT_EQ(library.count(), 2);
    // An empty id opens the library without naming an item.
    EXPECT_EQ(library.at(0).at(0).toString(), QString());
    EXPECT_EQ(library.at(1).at(0).toString(), screen.history->entries[0].id.toString(QUuid::WithoutBraces).toUpper());
}

TEST(AssistantStartScreenModelTest, TheFoldIsKeptInTheSettings)
{
    StartScreen screen;
    {
        // This model is destroyed at the end of the inner scope, so the settings are all that
        // carries the fold over to the next one.
        auto model = screen.make();
        EXPECT_FALSE(model->recentCollapsed());
        EXPECT_EQ(model->collapseStateText(), u"Expanded"_qs);
        QSignalSpy folded(model.get(), &AssistantStartScreenModel::recentCollapsedChanged);
        model->toggleRecentCollapsed();
        EXPECT_TRUE(model->recentCollapsed());
        EXPECT_EQ(model->collapseStateText(), u"Collapsed"_qs);
        EXPECT_GE(folded.count(), 1);
    }
    EXPECT_TRUE(SettingsKeys::assistantRecentCollapsed.read(screen.defaults));
    EXPECT_TRUE(screen.make()->recentCollapsed()); // a new screen reads it back
}

} // namespace
} // namespace qm::test
