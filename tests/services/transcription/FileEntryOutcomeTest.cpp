// SPDX-License-Identifier: GPL-3.0-or-later
// What the file entry answers and shows when its transcript, its readable copy
// or its media path meet the file system's limits.
#include "services/transcription/TranscriptionService.h"

#include "core/settings/SettingsKeys.h"
#include "library/HistoryStore.h"
#include "platform/StandardFolders.h"
#include "platform/UserDefaults.h"
#include "services/media/MediaPreparationError.h"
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

#include <climits>
#include <optional>
#include <stdexcept>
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

// A file under folders nested deeper than PATH_MAX, made one folder at a time
// (a single path that long cannot be used). Returns its path as text.
QString fileBeyondPathMax(const QString& root)
{
    const QByteArray component(250, 'd');
    int folder = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QByteArray path = QFile::encodeName(root);
    while (path.size() < PATH_MAX + 100) {
        EXPECT_EQ(::mkdirat(folder, component.constData(), 0755), 0);
        const int inner = ::openat(folder, component.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        folder = inner;
        path += '/' + component;
    }
    const int fd = ::openat(folder, "talk.wav", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0);
    ::close(fd);
    ::close(folder);
    return QFile::decodeName(path + "/talk.wav");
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

// A WAV transcribed from Documents keeps its path with its library item, so
// the subtitle editor can play it; the test home lies under /tmp, as a fresh
// session's may.
TEST_F(FileEntryOutcomeTest, AWavFromDocumentsKeepsItsAudioWithTheItem)
{
    makeService(folder.filePath(u"History"_qs));
    ASSERT_TRUE(QDir().mkpath(StandardFolders::documents()));
    const QString path = StandardFolders::documents() + u"/meeting.wav"_qs;
    QFile::remove(path);
    makeFile(QFile::encodeName(path));
    ASSERT_TRUE(transcribe(path));
    const TranscriptionState state = service->state();
    ASSERT_TRUE(state.lastSavedHistoryID);
    const auto& items = HistoryStore::shared().items();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front().id, *state.lastSavedHistoryID);
    EXPECT_EQ(items.front().audioPath, std::optional<QString>(path));
}

// Names that are not valid UTF-8 and paths over PATH_MAX come from folder
// drops: the file is there, but no text path opens it.
// A file's failure reaches the status with the cause its error carries, or,
// for an error that tells it only in words, the cause those words name; the
// cause holds only while the note is still the failure's.
TEST_F(FileEntryOutcomeTest, AFailuresCauseTravelsWithItsNoteUntilTheNoteChanges)
{
    makeService(folder.filePath(u"History"_qs));
    const QString talk = media(u"talk.wav"_qs);
    const auto carried = [](const QString& words) {
        return std::make_exception_ptr(MediaPreparationError(words, FailureCause::fileEmpty));
    };
    struct Case {
        const char* name;
        std::exception_ptr failure;
        std::optional<FailureCause> cause;
    };
    const Case cases[] = {
        {"an error made from its cause", std::make_exception_ptr(MediaPreparationError(FailureCause::fileEmpty)),
         FailureCause::fileEmpty},
        // Words that name no cause do not hide the one the error carries.
        {"a carried cause told in other words", carried(u"The recorder left nothing in this file."_qs),
         FailureCause::fileEmpty},
        {"a library's words that name a cause", std::make_exception_ptr(std::runtime_error("No speech was recognized.")),
         FailureCause::noSpeech},
        {"an error of no known cause", std::make_exception_ptr(std::runtime_error("unreadable media")), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engines->preparationFailure = c.failure;
        EXPECT_FALSE(transcribe(talk));
        EXPECT_TRUE(service->status().lastJobFailed());
        EXPECT_EQ(service->status().progressNoteCause(), c.cause);
    }
    // A later note is no longer the failure's, so its cause goes with it.
    engines->preparationFailure = carried(u"The recorder left nothing in this file."_qs);
    EXPECT_FALSE(transcribe(talk));
    service->status().setProgressNote(u"Transcribing…"_qs);
    test::drainMainThread();
    EXPECT_FALSE(service->status().progressNoteCause().has_value());
}

TEST_F(FileEntryOutcomeTest, AFileWhoseNameOrPathCannotBeOpenedIsSaidSoNotCalledGone)
{
    makeService(folder.filePath(u"History"_qs));
    const QString notUTF8 = folder.filePath(QFile::decodeName("caf\xe9.wav"));
    makeFile(QFile::encodeName(folder.path()) + "/caf\xe9.wav");
    // Valid UTF-8 holding U+FFFD opens as it is (in a folder of its own, or it
    // would be the file the Latin-1 name decodes to).
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"valid"_qs));
    const QString replacementInName = media(u"valid/caf\uFFFD.wav"_qs);
    const QString deep = fileBeyondPathMax(folder.path());
    struct Case {
        const char* name;
        QString path;
        std::optional<QString> reason; // none: transcribed
    };
    const Case cases[] = {
        {"Latin-1 name", notUTF8,
         u"The name of this file is not valid text, so it cannot be opened. Rename the file and try again."_qs},
        {"over PATH_MAX", deep,
         u"The path of this file is too long to open. Move the file to a folder with a shorter path and try again."_qs},
        {"replacement character in a real name", replacementInName, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engines->calls.clear();
        engines->convertedCopy.clear();
        const bool saved = transcribe(c.path);
        const TranscriptionState state = service->state();
        if (!c.reason) {
            EXPECT_TRUE(saved);
            EXPECT_EQ(state.progressNote, u"Done"_qs);
            continue;
        }
        EXPECT_FALSE(saved);
        EXPECT_TRUE(state.lastJobFailed);
        EXPECT_EQ(state.progressNote, u"Can't read this media: "_qs + *c.reason);
        EXPECT_TRUE(engines->calls.empty());
        EXPECT_TRUE(engines->convertedCopy.isEmpty()) << "the preparer was not reached";
    }
    // The interface languages have their own wording.
    UserDefaults::standard().setValue(u"ui.language"_qs, QJsonValue(u"ru"_qs));
    EXPECT_FALSE(transcribe(notUTF8));
    EXPECT_TRUE(service->state().progressNote.contains(u"Переименуйте файл"_qs))
        << service->state().progressNote.toStdString();
    UserDefaults::standard().setValue(u"ui.language"_qs, QJsonValue(u"en"_qs));
}

} // namespace
} // namespace qm
