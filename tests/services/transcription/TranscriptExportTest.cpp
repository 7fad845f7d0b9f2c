// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/SettingsKeys.h"
#include "services/TimedSegments.h"
#include "services/transcription/AutoExport.h"
#include "services/transcription/SrtExport.h"
#include "support/LoggedText.h"
#include "support/TemporaryHome.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace qm {
namespace {

using test::timedSegment;

// Exercises the two ways a transcript reaches disk: exportSrtBesideMedia writes subtitles next to
// the media file, and autoExport writes text and subtitles into a folder taken from its options.
// Both fixtures work in a fresh temporary directory and compare the bytes on disk with one golden
// file rendered from the shared talk segments. Failures are provoked through the real file system,
// by a size limit or by a file standing where a folder is needed. Notes are expected in English
// unless a RussianInterface object is alive, and because settings outlive a test, whatever a test
// stores there has to be removed again.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    // The marker makes a file that cannot be opened show up in a failed comparison, where an empty
    // array would look like an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// WriteOnly truncates, so calling this on an existing file replaces its contents. The ASSERT
// leaves only this helper when opening fails, which is why it returns void; the calling test goes
// on with the failure recorded. The data is flushed when the QFile goes out of scope, so later
// reads see it.
void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// Hidden files are included so that a leftover dot file would break an expected listing. Sorting
// by name allows comparison with a fixed list. Subfolders are left out, and a folder that does not
// exist lists as empty.
QStringList listing(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The segments of the talk whose subtitles are tests/fixtures/transcription/talk.srt.
const std::vector<TranscriptionSegment> talk{
    timedSegment(0, 2.3f, QStringLiteral(" Welcome to the talk.")),
    timedSegment(2.3f, 5.75f, QStringLiteral("Today: subtitles, done right.\n")),
    timedSegment(3661.5f, 3664, QStringLiteral("Thank you.")),
};

QByteArray goldenTalk()
{
    return readFile(test::sourceDirectory() + QStringLiteral("/tests/fixtures/transcription/talk.srt"));
}

// Runs a test in the Russian interface and puts the language back after it.
class RussianInterface {
public:
    RussianInterface() { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("ru")); }
    // Removing the key returns to the default language; a value stored before the object was
    // created is not brought back.
    ~RussianInterface() { SettingsKeys::uiLanguageRaw.remove(UserDefaults::standard()); }
};

class SrtExportBesideMedia : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, so no test works on an
        // invalid folder.
        ASSERT_TRUE(folder.isValid());
        media = folder.filePath(QStringLiteral("talk.mp4"));
        writeFile(media, "media bytes");
    }

    QTemporaryDir folder;
    QString media;
};

TEST_F(SrtExportBesideMedia, WritesTheGoldenFileAndNeverReplacesOne)
{
    // The last argument names the file the segments came from. Passing the media path itself makes
    // it match.
    const SrtExportOutcome first = exportSrtBesideMedia(media, talk, media);
    EXPECT_TRUE(first.saved);
    EXPECT_EQ(first.path, folder.filePath(QStringLiteral("talk.srt")));
    EXPECT_EQ(first.note, QStringLiteral("SRT saved: talk.srt"));
    EXPECT_EQ(readFile(first.path), goldenTalk());

    writeFile(first.path, "edited by hand");
    // The source is spelled with "/./" and so differs from media as a string while naming the same
    // file. A plain string comparison would refuse this export.
    const SrtExportOutcome second = exportSrtBesideMedia(media, talk, QDir(folder.path()).filePath("./talk.mp4"));
    EXPECT_TRUE(second.saved);
    // The unnumbered name counts as the first, so numbering starts at 2 and takes the next free
    // number: 3 for the export below.
    EXPECT_EQ(second.note, QStringLiteral("SRT saved: talk (2).srt"));
    EXPECT_EQ(readFile(folder.filePath(QStringLiteral("talk.srt"))), QByteArray("edited by hand"));
    EXPECT_EQ(readFile(folder.filePath(QStringLiteral("talk (2).srt"))), goldenTalk());
    EXPECT_EQ(exportSrtBesideMedia(media, talk, media).path, folder.filePath(QStringLiteral("talk (3).srt")));
}

TEST_F(SrtExportBesideMedia, RefusesWithoutSegmentsOrForAnotherFilesResult)
{
    // The source matches here, so the missing segments are the only ground for refusal.
    const SrtExportOutcome empty = exportSrtBesideMedia(media, {}, media);
    EXPECT_FALSE(empty.saved);
    EXPECT_EQ(empty.note, QStringLiteral("SRT export failed: The latest transcript has no timed segments to export."));

    const QString other = folder.filePath(QStringLiteral("other.mp4"));
    writeFile(other, "other media");
    // Covers a source that is a different existing file and a source that is unknown; both are
    // refused with the same note.
    for (const std::optional<QString>& source : {std::optional<QString>(other), std::optional<QString>()}) {
        const SrtExportOutcome foreign = exportSrtBesideMedia(media, talk, source);
        EXPECT_FALSE(foreign.saved);
        EXPECT_EQ(foreign.note, QStringLiteral("SRT export failed: The latest transcript is not from this file."));
    }
    // A refusal must come before any file is claimed, so no talk.srt may appear, not even an empty
    // one.
    EXPECT_EQ(listing(folder.path()), (QStringList{"other.mp4", "talk.mp4"}));
}

TEST_F(SrtExportBesideMedia, AFailedWriteLeavesNoPartialFile)
{
    // Files may not grow past 16 bytes: the claim (empty) succeeds, the write does not.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit small = original;
    // Only the soft limit goes down, because an unprivileged process may raise it again up to the
    // unchanged hard limit. With SIGXFSZ ignored, writing past the limit returns an error instead
    // of ending the test process.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const SrtExportOutcome outcome = exportSrtBesideMedia(media, talk, media);
    // The limit holds for the whole process, so it is lifted before anything is checked; otherwise
    // it would also hit files written by later tests.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &original), 0);

    EXPECT_FALSE(outcome.saved);
    // Only the beginning is compared, since the reason after the colon is left open.
    EXPECT_TRUE(outcome.note.startsWith(QStringLiteral("SRT export failed: The file talk.srt could not be written: ")))
        << outcome.note.toStdString();
    EXPECT_EQ(listing(folder.path()), QStringList{"talk.mp4"});
}

TEST_F(SrtExportBesideMedia, AnUnwritableFolderGivesTheFailureNoteInTheInterfaceLanguage)
{
    const RussianInterface russian;
    // A file stands where the media's folder should be, so nothing can be created in it.
    const QString blocked = folder.filePath(QStringLiteral("blocked"));
    writeFile(blocked, "not a folder");
    const QString unreachable = blocked + QStringLiteral("/talk.mp4");
    // The same path serves as media and source, so the source check passes and the failure comes
    // from creating the file.
    const SrtExportOutcome outcome = exportSrtBesideMedia(unreachable, talk, unreachable);
    EXPECT_FALSE(outcome.saved);
    EXPECT_TRUE(outcome.note.startsWith(
        QStringLiteral("Не удалось экспортировать SRT: Не удалось записать файл talk.srt: ")))
        << outcome.note.toStdString();
    EXPECT_EQ(listing(folder.path()), (QStringList{"blocked", "talk.mp4"}));
}

class AutomaticExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        options.writeText = true;
        options.writeSubtitles = true;
        // Neither level exists yet, so a successful export has to create both "exports" and
        // "nested".
        options.folder = folder.filePath(QStringLiteral("exports/nested"));
    }

    QTemporaryDir folder;
    AutoExportOptions options;
};

TEST_F(AutomaticExport, ARepeatedTitleTakesTheFirstFreeNumberedPair)
{
    // autoExport returns a note only on failure, so an empty optional means success. The colon in
    // the title is dropped from the file names.
    EXPECT_FALSE(autoExport(QStringLiteral("First text"), talk, QStringLiteral("Talk: part 1"), options));
    EXPECT_EQ(listing(options.folder), (QStringList{"Talk part 1.srt", "Talk part 1.txt"}));
    EXPECT_EQ(readFile(options.folder + QStringLiteral("/Talk part 1.txt")), QByteArray("First text"));
    EXPECT_EQ(readFile(options.folder + QStringLiteral("/Talk part 1.srt")), goldenTalk());

    EXPECT_FALSE(autoExport(QStringLiteral("Second text"), talk, QStringLiteral("Talk: part 1"), options));
    EXPECT_EQ(readFile(options.folder + QStringLiteral("/Talk part 1.txt")), QByteArray("First text"));
    EXPECT_EQ(readFile(options.folder + QStringLiteral("/Talk part 1 (2).txt")), QByteArray("Second text"));
    EXPECT_EQ(readFile(options.folder + QStringLiteral("/Talk part 1 (2).srt")), goldenTalk());

    // Half of the next pair is taken by someone else: the pair moves on together.
    writeFile(options.folder + QStringLiteral("/Talk part 1 (3).srt"), "someone else's");
    EXPECT_FALSE(autoExport(QStringLiteral("Third text"), talk, QStringLiteral("Talk: part 1"), options));
    EXPECT_EQ(readFile(options.folder + QStringLiteral("/Talk part 1 (3).srt")), QByteArray("someone else's"));
    EXPECT_EQ(readFile(options.folder + QStringLiteral("/Talk part 1 (4).txt")), QByteArray("Third text"));
    // Three pairs (unnumbered, 2 and 4) make six files and the foreign .srt is the seventh, which
    // proves that no "(3).txt" was written.
    EXPECT_EQ(listing(options.folder).size(), 7);
}

TEST_F(AutomaticExport, ABlankTitleIsExportedAsTranscript)
{
    EXPECT_FALSE(autoExport(QStringLiteral("Text"), talk, QStringLiteral("  "), options));
    EXPECT_EQ(listing(options.folder), (QStringList{"Transcript.srt", "Transcript.txt"}));
}

TEST_F(AutomaticExport, WritesOnlyWhatTheSettingsAskFor)
{
    options.writeText = false;
    EXPECT_FALSE(autoExport(QStringLiteral("Text"), {}, QStringLiteral("No segments"), options));
    // An absent folder also lists as empty, so this does not tell whether the folder was created.
    EXPECT_TRUE(listing(options.folder).isEmpty()) << "subtitles without segments write nothing and report nothing";

    options.writeSubtitles = false;
    // A new folder name keeps the existence check below independent of the call above.
    options.folder = folder.filePath(QStringLiteral("never"));
    EXPECT_FALSE(autoExport(QStringLiteral("Text"), talk, QStringLiteral("Off"), options));
    EXPECT_FALSE(QFileInfo::exists(options.folder)) << "with both off nothing is touched";
}

TEST_F(AutomaticExport, AnUnwritableFolderGivesTheLocalisedFailureNote)
{
    // A plain file named "exports" blocks the creation of "exports/nested".
    writeFile(folder.filePath(QStringLiteral("exports")), "not a folder");
    const std::optional<QString> english = autoExport(QStringLiteral("Text"), talk, QStringLiteral("Title"), options);
    EXPECT_EQ(english, QStringLiteral("Auto-export failed: The folder %1 could not be created.").arg(options.folder));
    EXPECT_TRUE(test::loggedLines().contains(QStringLiteral("Auto-export failed: The folder ")));

    const RussianInterface russian;
    EXPECT_EQ(autoExport(QStringLiteral("Text"), talk, QStringLiteral("Title"), options),
              QStringLiteral("Не удалось выполнить автоэкспорт: Не удалось создать папку %1.").arg(options.folder));
}

TEST(AutoExportOptions, ReadTheSettingsAndDefaultToTheDocumentsFolder)
{
    UserDefaults& defaults = UserDefaults::standard();
    // These checks need the export keys to be unset, which is why the test removes them at its
    // end.
    EXPECT_FALSE(AutoExportOptions::fromSettings().writeText);
    EXPECT_FALSE(AutoExportOptions::fromSettings().writeSubtitles);
    const QString fallback = AutoExportOptions::fromSettings().folder;
    // The default folder must lie inside the temporary home, so that a test relying on it stays
    // out of the user's own documents.
    EXPECT_TRUE(fallback.startsWith(test::TemporaryHome::current().path())) << fallback.toStdString();
    EXPECT_TRUE(fallback.endsWith(QStringLiteral("/Auto Exports"))) << fallback.toStdString();

    SettingsKeys::autoExportTXT.write(defaults, true);
    SettingsKeys::autoExportSRT.write(defaults, true);
    SettingsKeys::autoExportFolderPath.write(defaults, QStringLiteral("/somewhere/else"));
    const AutoExportOptions chosen = AutoExportOptions::fromSettings();
    EXPECT_TRUE(chosen.writeText);
    EXPECT_TRUE(chosen.writeSubtitles);
    EXPECT_EQ(chosen.folder, QStringLiteral("/somewhere/else"));
    SettingsKeys::autoExportTXT.remove(defaults);
    SettingsKeys::autoExportSRT.remove(defaults);
    SettingsKeys::autoExportFolderPath.remove(defaults);
}

} // namespace
} // namespace qm
