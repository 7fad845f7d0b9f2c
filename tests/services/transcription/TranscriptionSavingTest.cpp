// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/TranscriptionService.h"

#include "core/AppFolders.h"
#include "core/settings/SettingsKeys.h"
#include "library/HistoryItem.h"
#include "library/HistoryItemFile.h"
#include "library/HistoryStore.h"
#include "platform/StandardFolders.h"
#include "services/transcription/MediaJobRequest.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/services/TranscriptionDependencies.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Which media paths a saved item keeps, so that the subtitle editor and the
// player find the audio again. The test home lies under /tmp, as a fresh
// session's may: a file in its Documents is the user's own and is kept.
TEST(MediaJobRequestAudio, TheUsersFilesAreKeptAndTemporaryCopiesAreNot)
{
    QTemporaryDir outside; // the system temporary folder, beside the home
    // The rows mean something only under this condition: with the home under /tmp, a rule that
    // dropped each path starting there would also drop the user's Documents.
    ASSERT_TRUE(QDir::homePath().startsWith(u"/tmp/"_qs)) << "the test home is a temporary folder";
    const QString documents = StandardFolders::documents() + u"/talk.wav"_qs;
    const QString copy = appTemporaryFolder() + u"/converted.wav"_qs;
    // The second row guards against matching a folder merely by the name "tmp", the last against
    // keeping only what lies in the home. The test creates none of these files, so the path alone
    // has to decide.
    const struct {
        const char* name;
        QString path;
        bool kept;
    } rows[] = {
        {"a WAV in Documents", documents, true},
        {"a folder named tmp in the home", QDir::homePath() + u"/Music/tmp/talk.wav"_qs, true},
        {"this application's temporary copy", copy, false},
        {"the system temporary folder", outside.filePath(u"talk.wav"_qs), false},
        {"a folder outside the home", u"/srv/media/talk.wav"_qs, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const MediaJobRequest request{.mediaPath = row.path};
        EXPECT_EQ(request.keptAudioPath(), row.kept ? std::optional<QString>(row.path) : std::nullopt);
    }
}


// Builds a result of exactly that many distinct words; zero gives an empty text. Nine words have 8
// gaps of three characters, so a count that took each separator as a word break would find 25
// pieces and wrongly pass the limit of ten.
PublishedResult resultOf(int words)
{
    QStringList pieces;
    for (int i = 0; i < words; ++i)
        pieces.append(u"word%1"_qs.arg(i));
    // Words are counted across runs of spaces and line breaks.
    PublishedResult result;
    result.text = pieces.join(u"  \n"_qs);
    result.language = u"en"_qs;
    return result;
}

bool listed(const QUuid& id)
{
    const auto& items = HistoryStore::shared().items();
    return std::any_of(items.begin(), items.end(), [&](const HistoryItem& item) { return item.id == id; });
}

class TranscriptionSavingTest : public ::testing::Test {
protected:
    TranscriptionService service{test::transcriptionDependencies()};
    const QString historyFolder = QDir(appDataFolder(u"history"_qs)).filePath(u"history"_qs);

    // Runs before the members are destroyed, so work still queued for the main thread finds the
    // service alive.
    void TearDown() override { test::drainMainThread(); }
};

TEST_F(TranscriptionSavingTest, ShortVoiceNotesAndDictationsAreKeptOnlyByTheirRules)
{
    struct Case {
        HistorySource kind;
        int words;
        bool keepDictations;
        bool saved;
    };
    const Case cases[] = {
        {HistorySource::dictation, 9, true, false},  {HistorySource::dictation, 10, true, true},
        {HistorySource::dictation, 50, false, false}, {HistorySource::voiceMemo, 9, true, false},
        {HistorySource::voiceMemo, 10, false, true},  {HistorySource::file, 1, false, true},
    };
    for (const Case& c : cases) {
        SettingsKeys::keepDictationsInHistory.write(UserDefaults::standard(), c.keepDictations);
        // The rows share one service, so the ID of an earlier save is still there; a refused row
        // must leave it untouched.
        const auto before = service.state().lastSavedHistoryID;
        // The title is "Dictation" for each row, so the rule must go by the kind passed and not by
        // the name.
        const bool saved = service.saveToHistory(resultOf(c.words), c.kind, u"Dictation"_qs, true);
        test::drainMainThread();
        EXPECT_EQ(saved, c.saved) << historySourceRawValue(c.kind).toStdString() << ' ' << c.words;
        const auto id = service.state().lastSavedHistoryID;
        if (!c.saved) {
            EXPECT_EQ(id, before);
            continue;
        }
        // Being set is not enough, as the ID could be an earlier row's. The ASSERT also protects
        // the dereferences below.
        ASSERT_TRUE(id && id != before);
        EXPECT_TRUE(listed(*id));
        EXPECT_TRUE(QFileInfo::exists(historyfile::filePath(historyFolder, *id)));
    }
}

TEST_F(TranscriptionSavingTest, AHistoryFolderThatCannotBeWrittenFailsTheSaveAndListsNothing)
{
    // A plain file where the folder should be: no record can be written,
    // whoever runs the test.
    QDir(historyFolder).removeRecursively();
    // The parent folder must exist, or the blocking file could not be created.
    QDir().mkpath(QFileInfo(historyFolder).path());
    QFile blocker(historyFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    PublishedResult result = resultOf(12);
    // Published before the failing save, so that the last check can tell whether the failure wiped
    // the transcript.
    service.publishResult(result);
    // The store is shared by the process and may already hold items, so the count is compared with
    // this one and not with zero.
    const std::size_t listedBefore = HistoryStore::shared().items().size();
    EXPECT_FALSE(service.saveToHistory(result, HistorySource::file, u"talk.mp4"_qs, true));
    test::drainMainThread();

    const TranscriptionState state = service.state();
    EXPECT_TRUE(state.progressNote.startsWith(u"Failed: "_qs)) << state.progressNote.toStdString();
    // "Failed: " is 8 characters long, so a longer note has a cause after the prefix.
    EXPECT_GT(state.progressNote.size(), 8);
    EXPECT_TRUE(state.lastJobFailed);
    EXPECT_FALSE(state.lastSavedHistoryID);
    EXPECT_EQ(HistoryStore::shared().items().size(), listedBefore);
    // The published result stays.
    EXPECT_EQ(state.latestTranscript, result.text);
    // Clears the path, so that later tests can create the history folder there again.
    QFile::remove(historyFolder);
}

} // namespace
} // namespace qm
