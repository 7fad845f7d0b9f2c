// SPDX-License-Identifier: GPL-3.0-or-later
// What the file entry answers and shows when its transcript, its readable copy
// or its media path meet the file system's limits.
#include "services/transcription/TranscriptionService.h"

#include "core/settings/SettingsKeys.h"
#include "library/HistoryStore.h"
#include "platform/UserDefaults.h"
#include "services/output/TranscriptWriter.h"
#include "services/transcription/FakeFileTranscriptionEngines.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"
#include "support/OnWorker.h"
#include "support/services/TranscriptionDependencies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

// Enough words for a readable copy.
QString longTranscript()
{
    QStringList words;
    for (int i = 0; i < 120; ++i)
        words << u"word%1"_qs.arg(i);
    return words.join(u' ');
}

void makeFile(const QByteArray& nativePath)
{
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << nativePath.constData();
    ASSERT_EQ(::write(fd, "audio", 5), 5);
    ::close(fd);
}

class FileEntryOutcomeTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    std::shared_ptr<test::FakeFileTranscriptionEngines> engines = std::make_shared<test::FakeFileTranscriptionEngines>();
    std::unique_ptr<TranscriptWriter> writer;
    std::unique_ptr<HistoryStore> failingLibrary;
    std::unique_ptr<TranscriptionService> service;

    void SetUp() override
    {
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setValue(u"ui.language"_qs, QJsonValue(u"en"_qs));
        SettingsKeys::transcriptionEngineRaw.write(defaults, u"appleSpeech"_qs);
        SettingsKeys::languageRaw.write(defaults, u"en"_qs);
        SettingsKeys::gigaAMMultilingualModeRaw.write(defaults, QString());
        engines->spokenText = longTranscript();
    }
    void TearDown() override { test::drainMainThread(); }

    // The service over the test's engines, a readable mirror at `mirrorRoot`
    // and, when `libraryFails`, a library whose records cannot be written.
    void makeService(const QString& mirrorRoot, bool libraryFails = false)
    {
        writer = std::make_unique<TranscriptWriter>(TranscriptWriter::Dependencies{mirrorRoot, {}, nullptr});
        TranscriptionService::Dependencies deps = test::transcriptionDependencies();
        deps.fileEngines = engines;
        deps.transcriptWriter = writer.get();
        if (libraryFails) {
            // A plain file stands where the library's folder would be made.
            QFile blocker(folder.filePath(u"blocked"_qs));
            EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
            HistoryStore::Dependencies library;
            library.directory = folder.filePath(u"blocked/history"_qs);
            library.mirrorDirectory = mirrorRoot;
            failingLibrary = std::make_unique<HistoryStore>(library);
            deps.history = failingLibrary.get();
        }
        service = std::make_unique<TranscriptionService>(deps);
    }

    QString media(const QString& name)
    {
        const QString path = folder.filePath(name);
        makeFile(QFile::encodeName(path));
        return path;
    }

    bool transcribe(const QString& path, const std::optional<QString>& title = std::nullopt)
    {
        const bool saved = test::onWorker([&] { return service->transcribeMedia(path, title); });
        test::drainMainThread();
        return saved;
    }
};

TEST_F(FileEntryOutcomeTest, ATranscriptThatCouldNotBeSavedIsNoSuccessAndNoOtherEngineRunsAfterIt)
{
    struct Case {
        const char* name;
        QString engine;
        QString multilingualMode;
        QString language;
    };
    const Case cases[] = {
        {"system engine", u"appleSpeech"_qs, QString(), u"en"_qs},
        // A multilingual run that ends false would otherwise hand over to the fallback engine.
        {"multilingual run", u"whisper"_qs, u"compact220M"_qs, u"kk"_qs},
    };
    engines->installed = {{u"gigaam:compact220M"_qs, true}};
    makeService(folder.filePath(u"History"_qs), true);
    const QString path = media(u"talk.wav"_qs);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults& defaults = UserDefaults::standard();
        SettingsKeys::transcriptionEngineRaw.write(defaults, c.engine);
        SettingsKeys::gigaAMMultilingualModeRaw.write(defaults, c.multilingualMode);
        SettingsKeys::languageRaw.write(defaults, c.language);
        engines->calls.clear();

        EXPECT_FALSE(transcribe(path));
        EXPECT_EQ(engines->calls.size(), 1u);
        const TranscriptionState state = service->state();
        EXPECT_TRUE(state.lastJobFailed);
        EXPECT_TRUE(state.progressNote.startsWith(u"Failed: "_qs)) << state.progressNote.toStdString();
        EXPECT_FALSE(state.lastSavedHistoryID);
        EXPECT_EQ(state.activeJobs, 0);
        EXPECT_TRUE(failingLibrary->items().empty());
    }
}

TEST_F(FileEntryOutcomeTest, ALongNonLatinTitleGetsItsReadableCopyAndACopyThatCannotBeWrittenIsSaid)
{
    const QString title = QString(80, QChar(0x4F1A)); // 240 bytes
    struct Case {
        const char* name;
        bool mirrorWritable;
        QString note;
    };
    const Case cases[] = {
        {"writable mirror", true, u"Done"_qs},
        {"mirror under a plain file", false, u"Done · ⚠️ the readable copy in Documents could not be written"_qs},
    };
    const QString path = media(u"talk.wav"_qs);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = folder.filePath(QString::fromLatin1(c.name));
        if (!c.mirrorWritable) {
            QFile blocker(root);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        makeService(root + (c.mirrorWritable ? QString() : u"/History"_qs));

        EXPECT_TRUE(transcribe(path, title));
        EXPECT_EQ(service->state().progressNote, c.note);
        if (!c.mirrorWritable) {
            EXPECT_TRUE(test::loggedLines().contains(u"TranscriptWriter: could not write"_qs));
            continue;
        }
        const QStringList copies = QDir(root).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(copies.size(), 1) << copies.join(u", "_qs).toStdString();
        EXPECT_TRUE(title.startsWith(QFileInfo(copies.first()).completeBaseName()));
        EXPECT_LE(copies.first().toUtf8().size(), 255);
    }
}

} // namespace
} // namespace qm
