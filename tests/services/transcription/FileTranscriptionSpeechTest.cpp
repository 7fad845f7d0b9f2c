// SPDX-License-Identifier: GPL-3.0-or-later
// The file entry end to end on real speech, through the process-wide service
// and the system speech engine: each test is its own process with a fresh
// home folder.
#include "services/transcription/TranscriptionService.h"

#include "core/AppFolders.h"
#include "core/settings/SettingsKeys.h"
#include "library/HistoryItem.h"
#include "library/HistoryStore.h"
#include "platform/UserDefaults.h"
#include "services/transcription/LibriVoxFixture.h"
#include "support/EventLoop.h"
#include "support/OnWorker.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace qm {
namespace {

QStringList filesUnder(const QString& folder, const QString& pattern)
{
    QStringList found;
    QDirIterator files(folder, {pattern}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        found << files.next();
    return found;
}

QStringList historyRecords()
{
    return filesUnder(appDataFolder(u"history"_qs), u"*.json"_qs);
}

QStringList readableCopies()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return filesUnder(documents + u"/Quillmarsh/History"_qs, u"*.txt"_qs);
}

QStringList convertedLeftovers()
{
    return filesUnder(appTemporaryFolder(), u"quillmarsh-media-*"_qs);
}

// The read sentences, once (about 25 s) where a transcribed file is all a case
// needs, twice (about 50 s, past the 100 words a readable copy needs) for the
// other formats, and three times (about 75 s) for the one case that takes a
// long file through the engine, whose work grows with the audio.
constexpr int longRounds = 3;
constexpr int copyRounds = 2;
constexpr int wordsPerRound = 71;

class FileTranscriptionSpeechTest : public ::testing::TestWithParam<const char*> {
protected:
    TranscriptionService& service = TranscriptionService::shared();
    QTemporaryDir folder;
    test::JoinedSpeech speech;
    QStringList notes;

    void SetUp() override
    {
        // GetParam() only in the cases over the formats.
        const int rounds = !isFormatCase() ? 1 : qstrcmp(GetParam(), "wav") == 0 ? longRounds : copyRounds;
        speech = test::joinedLibriVox(rounds);
        ASSERT_EQ(speech.reference.size(), wordsPerRound * rounds);
        UserDefaults& defaults = UserDefaults::standard();
        SettingsKeys::transcriptionEngineRaw.write(defaults, u"appleSpeech"_qs);
        SettingsKeys::languageRaw.write(defaults, u"en"_qs);
        QObject::connect(&service, &TranscriptionService::stateChanged, [this] {
            if (notes.isEmpty() || notes.last() != service.progressNote())
                notes << service.progressNote();
        });
    }
    void TearDown() override { test::drainMainThread(); }

    // The English cases over each format (the others run as plain tests).
    static bool isFormatCase()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return info != nullptr && info->value_param() != nullptr;
    }

    QString writeFixture(const QString& format)
    {
        const QString path = folder.filePath(u"Sense and Sensibility."_qs + format);
        test::writeSpeech(path, format, speech.samples);
        return path;
    }

    bool transcribe(const QString& path)
    {
        const bool saved = test::onWorker([&] { return service.transcribeMedia(path); });
        test::drainMainThread();
        return saved;
    }

    void expectNothingSaved()
    {
        EXPECT_TRUE(historyRecords().isEmpty());
        EXPECT_TRUE(readableCopies().isEmpty());
        EXPECT_TRUE(HistoryStore::shared().items().empty());
    }
};

TEST_P(FileTranscriptionSpeechTest, EnglishSpeechBecomesALibraryItemWithItsReadableCopy)
{
    const QString format = QString::fromLatin1(GetParam());
    const QString path = writeFixture(format);

    EXPECT_TRUE(transcribe(path)) << service.progressNote().toStdString();
    const TranscriptionState state = service.state();
    EXPECT_EQ(state.progressNote, u"Done"_qs);
    EXPECT_EQ(state.activeJobs, 0);
    EXPECT_FALSE(state.isBusy);
    EXPECT_TRUE(convertedLeftovers().isEmpty()) << convertedLeftovers().join(u' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));

    const QStringList records = historyRecords();
    ASSERT_EQ(records.size(), 1) << records.join(u' ').toStdString();
    ASSERT_EQ(HistoryStore::shared().items().size(), 1u);
    const HistoryItem& item = HistoryStore::shared().items().front();
    EXPECT_EQ(item.sourceName, u"Sense and Sensibility"_qs);
    EXPECT_EQ(item.language, u"en"_qs);
    EXPECT_EQ(item.sourceType, HistorySource::file);
    EXPECT_FALSE(item.segments.empty());
    EXPECT_TRUE(QFile(records.front()).open(QIODevice::ReadOnly));
    const double errorRate = test::wordErrorRate(speech.reference, item.text);
    std::cout << format.toStdString() << " word error rate: " << errorRate * 100 << "%\n";
    EXPECT_LE(errorRate, 0.40) << item.text.toStdString();

    const QStringList copies = readableCopies();
    ASSERT_EQ(copies.size(), 1);
    QFile copy(copies.front());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(copy.readAll()).contains(item.segments.front().text));
}

INSTANTIATE_TEST_SUITE_P(Formats, FileTranscriptionSpeechTest, ::testing::Values("wav", "m4a", "mp3"));

TEST_F(FileTranscriptionSpeechTest, ACancelAsSoonAsTranscribingShowsSavesNothing)
{
    const QString path = writeFixture(u"m4a"_qs);
    QObject::connect(&service, &TranscriptionService::stateChanged, [this] {
        if (service.progressNote() == u"Transcribing…"_qs)
            service.cancel();
    });
    EXPECT_FALSE(transcribe(path));
    EXPECT_EQ(service.state().progressNote, u"Cancelled"_qs);
    EXPECT_FALSE(service.state().lastJobFailed);
    EXPECT_EQ(service.state().activeJobs, 0);
    expectNothingSaved();
    EXPECT_TRUE(convertedLeftovers().isEmpty());
}

TEST_F(FileTranscriptionSpeechTest, RussianEndsWithTheNoModelMessageAndNoItem)
{
    SettingsKeys::languageRaw.write(UserDefaults::standard(), u"ru"_qs);
    EXPECT_FALSE(transcribe(writeFixture(u"wav"_qs)));
    const TranscriptionState state = service.state();
    EXPECT_TRUE(state.progressNote.startsWith(u"System speech (English) has no model for “ru” on this computer."_qs))
        << state.progressNote.toStdString();
    EXPECT_TRUE(state.lastJobFailed);
    EXPECT_EQ(state.activeJobs, 0);
    expectNothingSaved();
}

// The default kind is Whisper; with no Whisper model installed the system
// engine transcribes in its place.
TEST_F(FileTranscriptionSpeechTest, TheDefaultKindTakesTheSystemEngineAndSaysSo)
{
    SettingsKeys::transcriptionEngineRaw.write(UserDefaults::standard(),
                                               SettingsKeys::transcriptionEngineRaw.defaultValue());
    EXPECT_TRUE(transcribe(writeFixture(u"wav"_qs)));
    EXPECT_TRUE(notes.contains(u"No Whisper speech model is installed yet. Using the fallback engine…"_qs))
        << notes.join(u" | "_qs).toStdString();
    EXPECT_EQ(service.state().progressNote, u"Done"_qs);
    EXPECT_EQ(historyRecords().size(), 1);
}

} // namespace
} // namespace qm
