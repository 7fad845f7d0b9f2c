// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/SubtitlesPaneModel.h"
#include "core/Localization.h"

#include "FakeSubtitlesPaneWindow.h"
#include "TimedRecording.h"
#include "core/settings/SettingsKeys.h"
#include "library/HistoryStore.h"
#include "library/LibraryDateText.h"
#include "platform/UserDefaults.h"
#include "support/fakes/FakeTranslationJobControl.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeWindowRoles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::FakeSubtitlesPaneWindow;
using test::FakeTranslationJobControl;
using test::timedRecording;

struct SubtitlesPaneModelTest : ::testing::Test {
    QTemporaryDir folder;
    HistoryStore history{
        HistoryStore::Dependencies{.directory = folder.filePath("library"), .mirrorDirectory = folder.filePath("mirror")}};
    FakeSubtitlesPaneWindow window;
    std::shared_ptr<FakeTranslationJobControl> translation = std::make_shared<FakeTranslationJobControl>();

    void SetUp() override { ASSERT_TRUE(QM_PUMP_UNTIL(!history.isLoading())); }

    // Adds items so that the first listed is the newest, as the store lists them.
    void fill(const std::vector<HistoryItem>& items)
    {
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            history.insertAtFront(*it);
            ASSERT_TRUE(history.save(*it));
        }
    }
    QStringList offeredTitles(SubtitlesPaneModel& pane)
    {
        QStringList titles;
        auto* rows = pane.recordings();
        for (int row = 0; row < rows->rowCount(); ++row)
            titles << rows->data(rows->index(row), SubtitleRecordingListModel::TitleRole).toString();
        return titles;
    }
};

TEST_F(SubtitlesPaneModelTest, ThePickerOffersTheFirstThirtyRecordingsWithTimecodes)
{
    std::vector<HistoryItem> items;
    QStringList expected;
    for (int i = 0; i < 45; ++i) {
        // Text-only items between them are never offered.
        items.push_back(timedRecording(QStringLiteral("text %1").arg(i), 0));
        items.push_back(timedRecording(QStringLiteral("timed %1").arg(i), 2));
        if (i < 30)
            expected << QStringLiteral("timed %1").arg(i);
    }
    fill(items);
    SubtitlesPaneModel pane(window, history, translation);
    EXPECT_EQ(offeredTitles(pane), expected);
    EXPECT_FALSE(pane.showsEmptyState());
}

TEST_F(SubtitlesPaneModelTest, ALibraryWithoutTimecodesShowsTheEmptyState)
{
    SubtitlesPaneModel pane(window, history, translation);
    EXPECT_TRUE(pane.showsEmptyState());
    fill({timedRecording(QStringLiteral("note"), 0), timedRecording(QStringLiteral("memo"), 0)});
    EXPECT_TRUE(pane.showsEmptyState());
    EXPECT_EQ(pane.recordings()->rowCount(), 0);

    pane.openTranscribe();
    pane.openTranslate();
    EXPECT_EQ(window.opened, (QStringList{QStringLiteral("transcribe"), QStringLiteral("translate")}));
}

TEST_F(SubtitlesPaneModelTest, TheFactsLineNamesSegmentsLanguageAndDateOrAudio)
{
    struct Case {
        const char* name;
        HistoryItem item;
        bool withDate;
        QString facts;
    };
    const QString date = libraryDateText(timedRecording({}, 0).createdAt);
    const Case cases[] = {
        {"picker row", timedRecording("a", 42, QStringLiteral("ru")), true, QStringLiteral("42 segments · RU · ") + date},
        {"no language", timedRecording("a", 3, std::nullopt), true, QStringLiteral("3 segments · ") + date},
        {"empty language", timedRecording("a", 3, QString()), true, QStringLiteral("3 segments · ") + date},
        {"header with audio", timedRecording("a", 3, QStringLiteral("en"), QStringLiteral("/tmp/a.m4a")), false,
         QStringLiteral("3 segments · EN · synced with the source audio")},
        {"header without audio", timedRecording("a", 3), false, QStringLiteral("3 segments · EN")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SubtitleRecordingListModel::facts(c.item, c.withDate), c.facts);
    }
}

TEST_F(SubtitlesPaneModelTest, TheChosenRecordingFollowsTheLibraryAndTheWindowKeepsItsID)
{
    const HistoryItem talk = timedRecording(QStringLiteral("talk.mp3"), 4, QStringLiteral("en"), QStringLiteral("/a.m4a"));
    fill({talk, timedRecording(QStringLiteral("other"), 2)});
    SubtitlesPaneModel pane(window, history, translation);
    EXPECT_FALSE(pane.isEditorMode());

    pane.choose(talk.id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(window.itemID, talk.id);
    EXPECT_TRUE(pane.isEditorMode());
    EXPECT_EQ(pane.editorTitle(), QStringLiteral("talk.mp3"));
    EXPECT_EQ(pane.editorFacts(), QStringLiteral("4 segments · EN · synced with the source audio"));

    // Deleted elsewhere: the picker shows, the window keeps the id, and undo brings the editor back.
    ASSERT_TRUE(history.deleteItems({talk.id}, QStringLiteral("Deleted “talk.mp3”")));
    ASSERT_TRUE(QM_PUMP_UNTIL(!history.isRemoving()));
    EXPECT_FALSE(pane.isEditorMode());
    EXPECT_EQ(window.itemID, talk.id);
    history.undoLastDelete();
    ASSERT_TRUE(QM_PUMP_UNTIL(!history.isUndoing()));
    EXPECT_TRUE(pane.isEditorMode());

    pane.pickAnother();
    EXPECT_EQ(window.itemID, std::nullopt);
    EXPECT_FALSE(pane.isEditorMode());
}

TEST_F(SubtitlesPaneModelTest, DeletingFromThePaneRemovesExactlyThatRecordingWithAnUndoNamingIt)
{
    const HistoryItem first = timedRecording(QStringLiteral("first.wav"), 2);
    const HistoryItem second = timedRecording(QStringLiteral("second.mp4"), 2);
    fill({first, second});
    SubtitlesPaneModel pane(window, history, translation);

    pane.requestDelete(second.id.toString(QUuid::WithoutBraces));
    EXPECT_TRUE(pane.showsDeleteConfirmation());
    pane.cancelDelete();
    EXPECT_FALSE(pane.showsDeleteConfirmation());
    EXPECT_EQ(history.itemCount(), 2);

    pane.requestDelete(second.id.toString(QUuid::WithoutBraces));
    pane.confirmDelete();
    ASSERT_TRUE(QM_PUMP_UNTIL(!history.isRemoving()));
    EXPECT_FALSE(pane.showsDeleteConfirmation());
    ASSERT_EQ(history.itemCount(), 1);
    EXPECT_EQ(history.items().front().id, first.id);
    EXPECT_EQ(history.pendingUndoLabel(), QStringLiteral("Deleted “second.mp4”"));
    EXPECT_EQ(offeredTitles(pane), QStringList{QStringLiteral("first.wav")});

    // With nothing waiting, confirming deletes nothing.
    pane.confirmDelete();
    EXPECT_EQ(history.itemCount(), 1);
}

TEST_F(SubtitlesPaneModelTest, TranslateAllOpensActivityOnlyWhenAJobStarted)
{
    const QUuid id = QUuid::createUuid();
    struct Case {
        const char* name;
        bool running;
        SubtitleTranslationStart answer;
        QStringList requests;
        QStringList opened;
        QStringList failures;
    };
    const QString request = id.toString(QUuid::WithoutBraces) + QStringLiteral(" de");
    const Case cases[] = {
        {"a job runs already: nothing at all", true, SubtitleTranslationStart::started(), {}, {}, {}},
        {"started", false, SubtitleTranslationStart::started(), {request}, {QStringLiteral("activity")}, {}},
        {"nothing to start: stay", false, SubtitleTranslationStart::nothingToStart(), {request}, {}, {}},
        {"failed: reported, stay", false,
         SubtitleTranslationStart::failed(QStringLiteral("Could not write the SRT: disk full")), {request}, {},
         {QStringLiteral("Could not write the SRT: disk full")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSubtitlesPaneWindow caseWindow;
        translation->published.isRunning = c.running;
        translation->subtitleAnswer = c.answer;
        translation->subtitleRequests.clear();
        SubtitlesPaneModel pane(caseWindow, history, translation);
        pane.translateAll(id, QStringLiteral("de"));
        EXPECT_EQ(translation->subtitleRequests, c.requests);
        EXPECT_EQ(caseWindow.opened, c.opened);
        EXPECT_EQ(caseWindow.failures, c.failures);
    }
}

TEST_F(SubtitlesPaneModelTest, TextsFollowTheInterfaceLanguage)
{
    fill({timedRecording(QStringLiteral("a"), 7, std::nullopt)});
    SubtitlesPaneModel pane(window, history, translation);
    QSignalSpy texts(&pane, &SubtitlesPaneModel::textsChanged);
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("es"));
    EXPECT_TRUE(texts.count() > 0 || texts.wait(1000));
    EXPECT_EQ(localized(QStringLiteral("Pick a recording")), QStringLiteral("Elige una grabación"));
    const QString facts =
        pane.recordings()->data(pane.recordings()->index(0), SubtitleRecordingListModel::FactsRole).toString();
    EXPECT_TRUE(facts.startsWith(QStringLiteral("7 segmentos · "))) << facts.toStdString();
}

} // namespace
} // namespace qm
