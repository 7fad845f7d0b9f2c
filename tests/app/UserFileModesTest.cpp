// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/computer/ComputerFileOperations.h"
#include "assistant/tools/office/OfficeDocumentWriters.h"
#include "base/AtomicFile.h"
#include "documents/DocumentRepacker.h"
#include "library/HistoryItem.h"
#include "library/export/TranscriptExport.h"
#include "platform/media/WAVFile.h"
#include "services/output/TranscriptWriter.h"
#include "services/transcription/FreshFiles.h"
#include "translation/engine/BookContextBox.h"
#include "translation/jobs/PinnedGlossary.h"
#include "translation/jobs/TranslationOutputFolder.h"
#include "translation/jobs/TranslationResultDeletion.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <vector>

namespace qm {
namespace {

// Sets the process's umask for one write and puts the earlier one back. The
// umask is the whole process's: the writes run on this thread while it is
// set, and it is put back before anything else of the test runs.
class ScopedUmask {
public:
    // umask() sets the new mask and returns the old one in the same call, so the earlier value is
    // caught without a separate read.
    explicit ScopedUmask(mode_t mask) : m_earlier(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_earlier); }
    // A copy would put the earlier mask back at its own end, while the first object still counts
    // on the new one.
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_earlier;
};

HistoryItem talk()
{
    HistoryItem item;
    item.text = QStringLiteral("The marsh lay still.");
    item.segments = {HistorySegment{0, 2, item.text, std::nullopt, std::nullopt}};
    return item;
}

// Every writer of a file for the user leaves its mode to the user: a new
// file is 0666 less the umask (0600 under 077, 0644 under 022), and a file
// that was there keeps its mode; the app's own stores stay 0600 whatever
// the umask.
TEST(UserFileModes, NewFilesFollowTheUmaskAndReplacedOnesKeepTheirMode)
{
    using Writer = std::function<void(const QString& path)>;
    struct Case {
        const char* label;
        // A path below the temporary folder of the run. It may name subfolders, which the test
        // makes before the write.
        const char* name;
        // Returns nothing, which the ASSERT_ macros need of the function they stand in. They leave
        // only that function, so the test itself goes on to its own checks.
        Writer write;
    };
    const std::vector<Case> cases{
        {"a transcript beside its source", "talk.txt",
         [](const QString& path) { ASSERT_TRUE(TranscriptWriter::writeText(path, QStringLiteral("text"))); }},
        {"a new transcript's claimed file", "talk.srt",
         [](const QString& path) { freshfiles::fillClaimedFile(path, "1\n"); }},
        {"a library export", "talk.md",
         [](const QString& path) { writeTranscriptExport(path, talk(), TranscriptExportFormat::markdown); }},
        {"translated subtitles", "talk.ru.srt",
         [](const QString& path) {
             // This writer takes the folder and the file name separately, so the path is split and
             // has to come together again as the file that is checked.
             TranslationOutputFolder(QFileInfo(path).absolutePath()).write(QFileInfo(path).fileName(), "1\n");
         }},
        {"a translated document", "book.rtf",
         [](const QString& path) { DocumentRepacker::repack(QStringLiteral("Текст"), path); }},
        {"a translated Word document", "book.docx",
         [](const QString& path) { DocumentRepacker::repack(QStringLiteral("Texto"), path); }},
        {"the assistant's write_file", "notes.md",
         [](const QString& path) { ComputerFileOperations::writeTextAtomically(path, QStringLiteral("notes")); }},
        {"a spreadsheet", "table.xlsx",
         [](const QString& path) { OfficeDocumentWriters::writeXlsx({{QStringLiteral("a"), QStringLiteral("1")}}, path); }},
        {"an Office document", "letter.docx",
         [](const QString& path) { OfficeDocumentWriters::writeDocx({QStringLiteral("Dear reader")}, path); }},
        {"a book's glossary, written or extended", "book.ru.glossary.txt",
         [](const QString& path) {
             TranslationEngine::BookContextBox box;
             box.mergeGlossary({{QStringLiteral("Ivan"), QStringLiteral("Иван")}});
             // Given the path of the translated book, not of the glossary: the glossary's name is
             // derived from it, so book.ru.txt has to lead to the book.ru.glossary.txt of this
             // row.
             writeGlossaryFile(box, QFileInfo(path).dir().filePath(QStringLiteral("book.ru.txt")));
         }},
        {"the receipt beside a translated output", "translate/ru/book.txt.quillmarsh-result.json",
         [](const QString& path) {
             const QDir language = QFileInfo(path).dir();
             const QString output = language.filePath(QStringLiteral("book.txt"));
             const QString source = QFileInfo(language.absolutePath() + QStringLiteral("/../..")).canonicalFilePath()
                                    + QStringLiteral("/book.txt");
             // The receipt tells of a source and an output, so both are made first. They are
             // written under the changed umask too, but only the receipt's mode is checked.
             writeFileAtomically(source, "text", 0644);
             writeFileAtomically(output, "текст", 0644);
             TranslationResultDeletion::writeReceipt(source, output);
         }},
        {"a WAV file", "voice.wav",
         [](const QString& path) {
             // 160 samples at 16,000 a second are 10 ms of sound, enough for a file with content.
             const std::vector<float> samples(160, 0.25f);
             writeWAVFile(path, samples, 16'000);
         }},
    };
    struct Umask {
        mode_t mask;
        mode_t newFile;
    };
    // One mask would not do: a writer with a fixed 0600 passes under 077 and is caught under 022,
    // and one with a fixed 0644 the other way round.
    const Umask masks[] = {{077, 0600}, {022, 0644}};
    constexpr mode_t userChosen = 0640; // neither umask gives it
    for (const Case& c : cases) {
        for (const Umask& umask : masks) {
            for (const bool replaces : {false, true}) {
                // The mask is spelled out by hand because std::to_string() writes decimal, and 077
                // would appear as 63.
                SCOPED_TRACE(std::string(c.label) + (replaces ? ", replaced" : ", new") + ", umask 0"
                             + std::to_string(umask.mask == 077 ? 77 : 22));
                // A new folder for each combination, so a file from the run before cannot turn a
                // new file into a replaced one.
                QTemporaryDir folder;
                ASSERT_TRUE(folder.isValid());
                const QString path = folder.filePath(QString::fromLatin1(c.name));
                ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
                if (replaces) {
                    writeFileAtomically(path, "earlier", userChosen);
                    // Confirms the starting mode, without which the check after the write would
                    // say nothing about keeping it.
                    ASSERT_EQ(permissionsOf(path), userChosen);
                }
                {
                    // Covers the write alone; the earlier mask is back before the checks and
                    // before the folder is removed.
                    const ScopedUmask set(umask.mask);
                    c.write(path);
                }
                // Tells a writer that made no file, or one under another name, from a writer that
                // gave the wrong mode.
                ASSERT_TRUE(QFileInfo::exists(path));
                EXPECT_EQ(permissionsOf(path), replaces ? userChosen : umask.newFile);
            }
        }
    }
}

TEST(UserFileModes, TheAppsOwnStoresStayPrivateWhateverTheUmask)
{
    // 077 alone would prove little, as it turns 0666 into 0600 by itself. Under 0 nothing is taken
    // away, so the private mode has to come from the write.
    for (const mode_t mask : {mode_t(077), mode_t(022), mode_t(0)}) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("store.json"));
        {
            const ScopedUmask set(mask);
            writeFileAtomically(path, "{}", privateFileMode);
            // The mask is printed in decimal, so 077 shows as 63 and 022 as 18.
            EXPECT_EQ(permissionsOf(path), privateFileMode) << "new, umask " << mask;
            // chmod() ignores the umask, so the file is now readable by others. The next write has
            // to bring it back to the private mode, where a user's file would have kept 0644.
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
            writeFileAtomically(path, "{}", privateFileMode);
        }
        EXPECT_EQ(permissionsOf(path), privateFileMode) << "replaced, umask " << mask;
    }
}

} // namespace
} // namespace qm
