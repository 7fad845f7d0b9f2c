// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/SettingsKeys.h"
#include "core/Localization.h"
#include "library/HistoryStore.h"
#include "library/export/SubtitleText.h"
#include "library/view/DetailEnvironment.h"
#include "library/view/HistoryDetailViewModel.h"
#include "library/view/TranscriptActionsModel.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/OrdinaryUserScope.h"
#include "support/TemporaryHome.h"
#include "support/fakes/FakeExportSaveDialog.h"
#include "support/fakes/FakeSpeechSynthesizerControl.h"
#include "support/fakes/FakeTranscriptFileReveal.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qm {
namespace {

// The detail as the editing mode drives it: a test switches the mode.
class EditableDetail : public HistoryDetailViewModel {
public:
    using HistoryDetailViewModel::HistoryDetailViewModel;
    using HistoryDetailViewModel::setEditing;
};

HistorySegment segment(float start, float end, const QString& text)
{
    HistorySegment result;
    result.start = start;
    result.end = end;
    result.text = text;
    return result;
}

HistoryItem plainItem()
{
    HistoryItem item;
    item.sourceName = QStringLiteral("talk.mp3");
    item.language = QStringLiteral("en");
    item.text = QStringLiteral("We met on Monday and agreed to ship the release on Friday.");
    return item;
}

HistoryItem timedItem()
{
    HistoryItem item = plainItem();
    item.segments = {segment(0, 2.5f, QStringLiteral("We met on Monday")),
                     segment(2.5f, 6, QStringLiteral("and agreed to ship the release on Friday."))};
    return item;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class TranscriptActionsModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("en"));
        SettingsKeys::showModelNames.write(UserDefaults::standard(), false);
    }

    HistoryDetailEnvironment environment()
    {
        HistoryDetailEnvironment result;
        result.readAloud = &speech;
        result.transcriptFiles = &files;
        result.saveDialog = &dialog;
        return result;
    }

    // Waits until the export started last has written or failed.
    void waitForExport(TranscriptActionsModel& actions)
    {
        ASSERT_TRUE(QM_PUMP_UNTIL(!actions.isExporting()));
    }

    test::FakeSpeechSynthesizerControl speech;
    test::FakeTranscriptFileReveal files;
    test::FakeExportSaveDialog dialog;
    ManualClock findClock;
    EditableDetail detail{test::detailEnvironment(findClock)};
};

TEST_F(TranscriptActionsModelTest, EditingDisablesEveryActionButSaveAndCancel)
{
    detail.setItem(timedItem());
    files.setHasFile(detail.item()->id, true);
    TranscriptActionsModel actions(detail, environment());
    ASSERT_TRUE(QM_PUMP_UNTIL(actions.revealShown()));
    EXPECT_TRUE(actions.actionsEnabled());
    EXPECT_TRUE(actions.meetingBriefEnabled());
    EXPECT_EQ(actions.copyTooltip(), QStringLiteral("Copy the transcript text"));
    EXPECT_EQ(actions.deleteTooltip(), QStringLiteral("Delete this transcript (Undo available)"));

    QSignalSpy changed(&actions, &TranscriptActionsModel::changed);
    detail.setEditing(true);
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(actions.isEditing());
    EXPECT_FALSE(actions.actionsEnabled());
    EXPECT_FALSE(actions.meetingBriefEnabled());
    EXPECT_EQ(actions.copyTooltip(), QStringLiteral("Save or cancel the edit first"));
    EXPECT_EQ(actions.deleteTooltip(), QStringLiteral("Save or cancel the edit first"));
    for (int row = 0; row < actions.exportFormats()->rowCount(); ++row)
        EXPECT_TRUE(actions.exportFormats()->index(row).data(TranscriptExportMenuModel::AvailableRole).toBool());

    // Nothing the disabled controls stand for happens, whoever calls them.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QSignalSpy dubbing(&actions, &TranscriptActionsModel::dubbingRequested);
    QSignalSpy brief(&actions, &TranscriptActionsModel::meetingBriefRequested);
    actions.copyTranscript();
    actions.toggleReadAloud();
    actions.startDubbing();
    actions.startMeetingBrief();
    actions.exportAs(0);
    actions.revealTranscript();
    actions.deleteItem();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_THAT(speech.calls(), ::testing::IsEmpty());
    EXPECT_THAT(files.calls(), ::testing::IsEmpty());
    EXPECT_EQ(dialog.asked, 0);
    EXPECT_EQ(dubbing.count() + brief.count(), 0);
}

TEST_F(TranscriptActionsModelTest, MeetingBriefNeedsMoreThanFortyVisibleCharacters)
{
    const QString forty(40, u'a');
    // "e" with a combining accent is one character to the user, two code units.
    const QString decomposed = QStringLiteral("e\u0301");
    const struct {
        const char* name;
        QString text;
        bool enabled;
    } cases[] = {
        {"forty", forty, false},
        {"forty-one", forty + u'a', true},
        {"forty with spaces and line breaks around", QStringLiteral("  \n") + forty + QStringLiteral("\n\t "), false},
        {"forty-one with spaces and line breaks around", QStringLiteral("\n ") + forty + QStringLiteral("a \n"), true},
        {"twenty accented letters are twenty characters", decomposed.repeated(20) + QString(20, u'b'), false},
        {"empty", QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryItem item = plainItem();
        item.text = c.text;
        detail.setItem(item);
        TranscriptActionsModel actions(detail, environment());
        EXPECT_EQ(actions.meetingBriefEnabled(), c.enabled);
        EXPECT_EQ(actions.meetingBriefTooltip(), c.enabled ? QStringLiteral("Summarize this transcript into a meeting brief")
                                                           : QStringLiteral("Needs a longer transcript"));
        QSignalSpy brief(&actions, &TranscriptActionsModel::meetingBriefRequested);
        actions.startMeetingBrief();
        EXPECT_EQ(brief.count(), c.enabled ? 1 : 0);
    }
}

TEST_F(TranscriptActionsModelTest, DubAndEditFollowTheItem)
{
    const struct {
        const char* name;
        HistoryItem item;
        bool dub;
        const char* editTooltip;
    } cases[] = {
        {"plain text, no audio", plainItem(), false, "Edit the text"},
        {"segments, no audio", timedItem(), false, "Edit text and timing in the subtitle editor"},
        {"segments and audio",
         [] {
             HistoryItem item = timedItem();
             item.audioPath = QStringLiteral("/recordings/talk.mp3");
             return item;
         }(),
         true, "Edit text and timing in the subtitle editor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        detail.setItem(c.item);
        TranscriptActionsModel actions(detail, environment());
        EXPECT_EQ(actions.dubShown(), c.dub);
        EXPECT_EQ(actions.editTooltip(), QString::fromUtf8(c.editTooltip));
        QSignalSpy dubbing(&actions, &TranscriptActionsModel::dubbingRequested);
        actions.startDubbing();
        EXPECT_EQ(dubbing.count(), c.dub ? 1 : 0);
    }
}

TEST_F(TranscriptActionsModelTest, ReadAloudStartsWithTheItemsLanguageAndStopsWhileSpeaking)
{
    HistoryItem item = plainItem();
    detail.setItem(item);
    TranscriptActionsModel actions(detail, environment());
    EXPECT_EQ(actions.readAloudTitle(), QStringLiteral("Read aloud"));
    EXPECT_EQ(actions.readAloudSymbol(), QStringLiteral("speaker.wave.2"));

    QSignalSpy changed(&actions, &TranscriptActionsModel::changed);
    actions.toggleReadAloud();
    EXPECT_EQ(speech.calls(), QStringList{QStringLiteral("readAloud.speak(%1|en)").arg(item.text)});
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(actions.readAloudTitle(), QStringLiteral("Stop"));
    EXPECT_EQ(actions.readAloudSymbol(), QStringLiteral("stop.fill"));

    // Choosing it while speaking stops instead of starting again.
    actions.toggleReadAloud();
    EXPECT_EQ(speech.calls().last(), QStringLiteral("readAloud.stop"));
    EXPECT_EQ(speech.calls().size(), 2);

    // An item without a language gives none.
    item.language.reset();
    detail.setItem(item);
    speech.clearCalls();
    actions.toggleReadAloud();
    EXPECT_EQ(speech.calls(), QStringList{QStringLiteral("readAloud.speak(%1|)").arg(item.text)});
}

TEST_F(TranscriptActionsModelTest, CopyPutsOnlyTheTextOnTheClipboard)
{
    detail.setItem(timedItem());
    TranscriptActionsModel actions(detail, environment());
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    actions.copyTranscript();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), timedItem().text);
}

TEST_F(TranscriptActionsModelTest, ShowInFolderOnlyForAnItemWhoseReadableFileExists)
{
    const HistoryItem withFile = plainItem();
    const HistoryItem without = timedItem();
    files.setHasFile(withFile.id, true);
    detail.setItem(withFile);
    TranscriptActionsModel actions(detail, environment());
    ASSERT_TRUE(QM_PUMP_UNTIL(actions.revealShown()));
    actions.revealTranscript();
    EXPECT_EQ(files.calls(), QStringList{QStringLiteral("transcriptFiles.reveal(talk.mp3)")});

    // Another item hides it at once, and it stays hidden for that item.
    detail.setItem(without);
    EXPECT_FALSE(actions.revealShown());
    ASSERT_TRUE(QM_PUMP_UNTIL(files.timesAsked(without.id) > 0));
    test::drainMainThread();
    EXPECT_FALSE(actions.revealShown());
    actions.revealTranscript();
    EXPECT_EQ(files.calls().size(), 1);

    // A file that appears is found the next time the bar asks.
    files.setHasFile(without.id, true);
    actions.refreshReadableFile();
    EXPECT_TRUE(QM_PUMP_UNTIL(actions.revealShown()));
}

TEST_F(TranscriptActionsModelTest, DeleteMovesTheItemToTheTrashWithAnUndo)
{
    const QString home = test::TemporaryHome::current().path();
    HistoryStore::Dependencies dependencies;
    dependencies.directory = home + QStringLiteral("/library/history");
    dependencies.mirrorDirectory = home + QStringLiteral("/Documents/Quillmarsh/History");
    HistoryStore store(dependencies);
    ASSERT_TRUE(QM_PUMP_UNTIL(!store.isLoading()));
    const HistoryItem item = plainItem();
    store.insertAtFront(item);
    ASSERT_TRUE(store.save(item));

    detail.setItem(item);
    HistoryDetailEnvironment given = environment();
    given.history = &store;
    TranscriptActionsModel actions(detail, given);
    actions.deleteItem();
    ASSERT_TRUE(QM_PUMP_UNTIL(!store.isRemoving()));
    EXPECT_EQ(store.itemCount(), 0);
    EXPECT_EQ(store.pendingUndoLabel(), QStringLiteral("Deleted “talk.mp3”"));
}

TEST_F(TranscriptActionsModelTest, SubtitleFormatsNeedSegments)
{
    const struct {
        const char* name;
        HistoryItem item;
        bool subtitles;
    } cases[] = {{"without segments", plainItem(), false}, {"with segments", timedItem(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        detail.setItem(c.item);
        TranscriptActionsModel actions(detail, environment());
        TranscriptExportMenuModel& menu = *actions.exportFormats();
        ASSERT_EQ(menu.rowCount(), 4);
        const QStringList titles{QStringLiteral("Text (.txt)"), QStringLiteral("Markdown (.md)"),
                                 QStringLiteral("Subtitles (.srt)"), QStringLiteral("Subtitles (.vtt)")};
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(menu.index(row).data(TranscriptExportMenuModel::TitleRole).toString(), titles.at(row));
            EXPECT_EQ(menu.index(row).data(TranscriptExportMenuModel::AvailableRole).toBool(), row < 2 || c.subtitles);
        }
        // A disabled format asks nothing even when called.
        const int before = dialog.asked;
        actions.exportAs(2);
        EXPECT_EQ(dialog.asked, before + (c.subtitles ? 1 : 0));
        if (dialog.isOpen())
            dialog.cancel();
    }
}

TEST_F(TranscriptActionsModelTest, AnExportNamedWithFolderPartsIsOneFileInTheChosenFolder)
{
    QTemporaryDir root;
    const QString chosen = root.filePath(QStringLiteral("chosen"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    HistoryItem item = timedItem();
    item.sourceName = QStringLiteral("../a/b");
    detail.setItem(item);
    TranscriptActionsModel actions(detail, environment());

    actions.exportAs(2);
    ASSERT_TRUE(dialog.isOpen());
    EXPECT_TRUE(actions.isExporting());
    EXPECT_FALSE(dialog.last.proposedName.contains(u'/')) << dialog.last.proposedName.toStdString();
    EXPECT_TRUE(dialog.last.proposedName.endsWith(QStringLiteral(".srt")));
    EXPECT_EQ(dialog.last.nameFilters, QStringList{QStringLiteral("SRT (*.srt)")});
    dialog.chooseIn(chosen);
    waitForExport(actions);

    EXPECT_EQ(QDir(chosen).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{dialog.last.proposedName});
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("chosen")});
    EXPECT_EQ(contentsOf(QDir(chosen).filePath(dialog.last.proposedName)), srtText(item).toUtf8());
    EXPECT_FALSE(actions.exportFailureShown());
}

TEST_F(TranscriptActionsModelTest, ACancelledDialogWritesNothingAndShowsNothing)
{
    detail.setItem(plainItem());
    TranscriptActionsModel actions(detail, environment());
    actions.exportAs(0);
    // A second export while the first waits for its dialog is ignored.
    actions.exportAs(1);
    EXPECT_EQ(dialog.asked, 1);
    dialog.cancel();
    EXPECT_FALSE(actions.isExporting());
    EXPECT_FALSE(actions.exportFailureShown());
    actions.exportAs(1);
    EXPECT_EQ(dialog.asked, 2);
    EXPECT_EQ(dialog.last.proposedName, QStringLiteral("talk.mp3.md"));
}

TEST_F(TranscriptActionsModelTest, AnExportIntoAReadOnlyFolderShowsExportFailedAndKeepsTheOldFile)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("exports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/talk.mp3.txt");
    const QByteArray old("an older export, longer than the new one and then some");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    ::chmod(QFile::encodeName(root.path()).constData(), 0755);
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    detail.setItem(plainItem());
    TranscriptActionsModel actions(detail, environment());
    QSignalSpy failure(&actions, &TranscriptActionsModel::exportFailureChanged);
    {
        test::OrdinaryUserScope ordinaryUser;
        ASSERT_TRUE(ordinaryUser.ok());
        actions.exportAs(0);
        dialog.choose(path);
        waitForExport(actions);
    }

    ASSERT_TRUE(actions.exportFailureShown());
    EXPECT_EQ(failure.count(), 1);
    EXPECT_EQ(actions.exportFailureTitle(), QStringLiteral("Export failed"));
    EXPECT_EQ(actions.exportFailureText(),
              QStringLiteral("Could not write talk.mp3.txt. Check permissions and free disk space, then try again."));
    EXPECT_EQ(contentsOf(path), old);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("talk.mp3.txt")});

    // With technical detail shown the alert gives the system's reason.
    SettingsKeys::showModelNames.write(UserDefaults::standard(), true);
    EXPECT_THAT(actions.exportFailureText().toStdString(), ::testing::StartsWith("Could not write talk.mp3.txt: "));
    EXPECT_THAT(actions.exportFailureText().toStdString(), ::testing::HasSubstr("ermission denied"));

    actions.dismissExportFailure();
    EXPECT_FALSE(actions.exportFailureShown());
    EXPECT_EQ(actions.exportFailureText(), QString());

    // Once the folder can be written, the same export replaces the old file.
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    actions.exportAs(0);
    dialog.choose(path);
    waitForExport(actions);
    EXPECT_FALSE(actions.exportFailureShown());
    EXPECT_EQ(contentsOf(path), plainItem().text.toUtf8());
}

TEST_F(TranscriptActionsModelTest, TextsFollowTheInterfaceLanguage)
{
    detail.setItem(plainItem());
    TranscriptActionsModel actions(detail, environment());
    const struct {
        const char* language;
        const char* copy;
        const char* exportTitle;
        const char* subtitles;
    } cases[] = {
        {"ru", "Копировать", "Экспорт", "Субтитры (.srt)"},
        {"es", "Copiar", "Exportar", "Subtítulos (.srt)"},
        {"en", "Copy", "Export", "Subtitles (.srt)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        QSignalSpy changed(&actions, &TranscriptActionsModel::changed);
        QSignalSpy rows(actions.exportFormats(), &QAbstractItemModel::dataChanged);
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromLatin1(c.language));
        EXPECT_GE(changed.count(), 1);
        EXPECT_GE(rows.count(), 1);
        EXPECT_EQ(localized(QStringLiteral("Copy")), QString::fromUtf8(c.copy));
        EXPECT_EQ(localized(QStringLiteral("Export")), QString::fromUtf8(c.exportTitle));
        EXPECT_EQ(actions.exportFormats()->index(2).data(TranscriptExportMenuModel::TitleRole).toString(),
                  QString::fromUtf8(c.subtitles));
    }
}

} // namespace
} // namespace qm
