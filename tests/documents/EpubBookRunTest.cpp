// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "base/Clock.h"
#include "documents/DocumentExtractor.h"
#include "documents/DocumentRepacker.h"
#include "documents/DocumentTestFiles.h"
#include "documents/ZipFixture.h"
#include "documents/archive/PackageReaders.h"
#include "documents/archive/ZipArchive.h"
#include "documents/repack/EPUBChapterLoop.h"
#include "documents/repack/EPUBResumeFolders.h"
#include "models/ArtifactIntegrity.h"
#include "support/LoggedText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <array>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <sys/stat.h>

namespace qm::DocumentRepacker {
namespace {

using DocumentArchiveExtractor::ArchiveIndex;

using test::contentsOf;
using test::writeBytes;

// Runs whole EPUB translations, and the chapter loop by itself, against books built in memory,
// with an upper-casing function in place of a translation model. A book is zipped to disk, an
// identity is taken from that file, and repackEPUB unpacks it to a scratch tree, translates the
// chapters and packs the output. Later runs with the same identity find the tree and the chapter
// markers of earlier ones, so the order of runs inside a test matters. Pauses go through a manual
// clock, which a test must advance from another thread.
QByteArray chapter(const QByteArray& body, const QByteArray& encoding = "UTF-8")
{
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
           "<head></head><body>" + body + "</body></html>";
}

test::ZipFixtureEntry entry(const QByteArray& name, const QByteArray& content)
{
    test::ZipFixtureEntry file;
    file.name = name;
    file.content = content;
    // Method 0 stores the bytes without compression, as the EPUB container format requires for the
    // mimetype entry.
    if (name == "mimetype")
        file.method = 0;
    return file;
}

// A book whose package lists ch1, ch2 and ch10 in reading order.
QList<test::ZipFixtureEntry> book(const QList<test::ZipFixtureEntry>& chapters)
{
    // The mimetype entry comes first, also a rule of the EPUB container. These four entries
    // precede the chapters, so a book of three chapters has seven.
    QList<test::ZipFixtureEntry> entries{
        entry("mimetype", "application/epub+zip"),
        entry("META-INF/container.xml",
              "<container><rootfiles><rootfile full-path=\"OEBPS/content.opf\"/></rootfiles></container>"),
        entry("OEBPS/content.opf",
              "<package><manifest><item id=\"c1\" href=\"Text/ch1.xhtml\"/><item id=\"c2\" href=\"Text/ch2.xhtml\"/>"
              "<item id=\"c10\" href=\"Text/ch10.xhtml\"/></manifest><spine><itemref idref=\"c1\"/>"
              "<itemref idref=\"c2\"/><itemref idref=\"c10\"/></spine></package>"),
        entry("OEBPS/style.css", "p { margin: 0 }")};
    entries += chapters;
    return entries;
}

// The archive order is 10, 1, 2, and sorting by plain name would give 1, 10, 2. Neither matches
// the reading order 1, 2, 10, so a run that follows the wrong one is noticed.
QList<test::ZipFixtureEntry> threeChapters()
{
    return book({entry("OEBPS/Text/ch10.xhtml", chapter("<p>ten pages</p>")),
                 entry("OEBPS/Text/ch1.xhtml", chapter("<p>one page</p>")),
                 entry("OEBPS/Text/ch2.xhtml", chapter("<p>two pages</p>"))});
}

// The archive comment changes the bytes but not the entries. Two comments of equal length give
// files of the same size with different hashes.
QByteArray archiveOf(const QList<test::ZipFixtureEntry>& entries, const QByteArray& comment = {})
{
    test::ZipFixture fixture;
    fixture.entries = entries;
    fixture.comment = comment;
    return fixture.build();
}

// The identity a job builds for the source as it is now.
EPUBResumeIdentity identityFor(const QString& source, const QString& output)
{
    struct stat status{};
    EXPECT_EQ(::stat(QFile::encodeName(source).constData(), &status), 0);
    EPUBResumeIdentity identity;
    identity.sourcePath = standardizedPath(source);
    identity.sourceSize = status.st_size;
    const qint64 nanoseconds = qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    // Nanoseconds are rounded to the nearest microsecond: 1499 becomes 1 and 1500 becomes 2. The
    // identity is compared with the source at the start of a run, so both sides have to round
    // alike.
    identity.sourceModificationTimeMicroseconds = (nanoseconds + 500) / 1000;
    identity.sourceSHA256 = ArtifactIntegrity::sha256OfFile(source);
    identity.outputPath = standardizedPath(output);
    identity.sourceLanguage = QStringLiteral("en");
    identity.targetLanguage = QStringLiteral("ru");
    identity.model = QStringLiteral("model");
    identity.runtimeIdentity = QStringLiteral("local");
    identity.style = QStringLiteral("natural");
    return identity;
}

// A transient failure as the translation engine reports one.
struct TransientFailure : std::runtime_error {
    TransientFailure() : std::runtime_error("connection lost") {}
};

// An exception_ptr does not reveal its type, so the exception is thrown again and caught by class.
// The pointer must not be null.
bool isTransient(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TransientFailure&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The upper-casing translation, recording what it was sent.
struct Translator {
    // Guards bodies, because the translate function may be called from a thread other than the
    // test's own.
    std::mutex mutex;
    QStringList bodies;
    std::function<void(const QString&)> before; // may throw to fail the call

    // The returned work keeps a pointer to this object and to the clock, so both must outlive the
    // run that uses it.
    EPUBChapterWork work(ManualClock& clock)
    {
        EPUBChapterWork work;
        work.translate = [this](const QString& body) {
            {
                // The body is recorded before the hook runs, so a call that fails is counted too.
                // The lock is released first, so a hook that throws or takes long does not hold
                // it.
                std::lock_guard lock(mutex);
                bodies.append(body);
            }
            if (before)
                before(body);
            return body.toUpper();
        };
        work.isTransientError = &isTransient;
        work.clock = &clock;
        return work;
    }
};

// One book run's files: the source, the output beside it, a scratch root.
struct BookRun {
    // Declared first because the three paths below are built from it as the members are
    // initialised. Its destruction removes the whole run's files.
    QTemporaryDir folder;
    QString source = folder.filePath(QStringLiteral("in/novel.epub"));
    QString output = folder.filePath(QStringLiteral("out/novel.epub"));
    QString root = folder.filePath(QStringLiteral("scratch"));
    EPUBResumeIdentity identity;
    ManualClock clock;

    explicit BookRun(const QList<test::ZipFixtureEntry>& entries, const QByteArray& comment = {})
    {
        writeBytes(source, archiveOf(entries, comment));
        QDir().mkpath(QFileInfo(output).path());
        // The identity reads size, time and hash from the source, so the file must already be on
        // disk.
        identity = identityFor(source, output);
    }

    bool run(Translator& translator) { return run(translator.work(clock)); }
    bool run(const EPUBChapterWork& work) { return repackEPUB(source, output, identity, root, work); }
    EPUBResumeLocations locations() const { return resumeLocations(identity, root); }

    QString outputChapter(const QString& name) const
    {
        // The archive is opened anew at each call, so a test sees the output of the latest run.
        const ArchiveIndex index = DocumentArchiveExtractor::openArchive(output);
        return QString::fromUtf8(DocumentArchiveExtractor::extractEntry(QStringLiteral("OEBPS/Text/") + name, output, index));
    }
};

// A translation that refuses the second chapter for good.
void refuseChapterTwo(const QString& body)
{
    // A runtime_error is not transient, so the chapter is given up at once. A transient one would
    // start a pause on the manual clock, which these tests do not advance.
    if (body.contains(u"two"))
        throw std::runtime_error("model refused");
}

TEST(EpubBookRunTest, AFreshRunTranslatesInReadingOrderPacksAValidBookAndCleansUp)
{
    BookRun book(threeChapters());
    Translator translator;
    std::vector<std::pair<int, int>> progress;
    EPUBChapterWork work = translator.work(book.clock);
    work.progress = [&](int number, int count) { progress.emplace_back(number, count); };
    EXPECT_TRUE(book.run(work));

    EXPECT_EQ(translator.bodies, QStringList({"<p>one page</p>", "<p>two pages</p>", "<p>ten pages</p>"}));
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(book.outputChapter(QStringLiteral("ch2.xhtml")), QString::fromUtf8(chapter("<P>TWO PAGES</P>")));
    const ArchiveIndex index = DocumentArchiveExtractor::checkEPUBEncryption(book.output);
    EXPECT_EQ(index.entryNames.first(), QStringLiteral("mimetype"));
    EXPECT_EQ(index.member(QStringLiteral("mimetype"))->method, 0);
    // Seven is the four fixed entries plus three chapters, so no working file of the run was
    // packed.
    EXPECT_EQ(index.entryNames.size(), 7);
    EXPECT_EQ(DocumentArchiveExtractor::extractEntry(QStringLiteral("OEBPS/style.css"), book.output, index),
              "p { margin: 0 }");
    EXPECT_EQ(DocumentExtractor::extractText(book.output), QStringLiteral("ONE PAGE\n\n\nTWO PAGES\n\n\nTEN PAGES"));

    // Complete: both folders are gone, and a second call starts afresh.
    EXPECT_FALSE(QFileInfo::exists(book.locations().scratchDirectory));
    EXPECT_FALSE(QFileInfo::exists(book.locations().stateDirectory));
    EXPECT_TRUE(test::loggedLines().contains(QStringLiteral("EPUB novel.epub: tree from source (fresh)")));
    EXPECT_TRUE(test::loggedLines().contains(
        QStringLiteral("EPUB novel.epub run done: translated=3 resumed=0 failed=0 → COMPLETE")));
}

TEST(EpubBookRunTest, ACancelledRunResumesFromItsTreeWithoutUnpacking)
{
    BookRun book(threeChapters());
    Translator translator;
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    EPUBChapterWork work = translator.work(book.clock);
    work.ownerCancelled = cancelled;
    // The flag is raised while the first chapter is being translated. That chapter is still
    // finished, and the run stops before the second.
    translator.before = [&](const QString&) { cancelled->store(true); };
    const QByteArray earlierOutput = "an earlier output";
    writeBytes(book.output, earlierOutput);
    EXPECT_THROW(book.run(work), CancellationError);
    // The chapter in work was written and marked; the output was not touched.
    EXPECT_EQ(translator.bodies.size(), 1);
    // One marker for the one finished chapter. It is what lets the next run skip it.
    EXPECT_EQ(visibleEntries(book.locations().stateDirectory).size(), 1);
    EXPECT_EQ(contentsOf(book.output), earlierOutput);

    // A file added to the tree survives: the tree is reused, not unpacked again.
    writeBytes(book.locations().scratchDirectory + QStringLiteral("/OEBPS/left-by-run.txt"), "kept");
    cancelled->store(false);
    // The hook would cancel the second run as well, and the old bodies would hide which chapters
    // are sent now.
    translator.before = nullptr;
    translator.bodies.clear();
    EXPECT_TRUE(book.run(work));
    // Chapter one is absent because its marker stands. Its translated text comes from the reused
    // tree, as the last check confirms.
    EXPECT_EQ(translator.bodies, QStringList({"<p>two pages</p>", "<p>ten pages</p>"}));
    const ArchiveIndex index = DocumentArchiveExtractor::openArchive(book.output);
    EXPECT_TRUE(index.entryNames.contains(QStringLiteral("OEBPS/left-by-run.txt")));
    EXPECT_EQ(book.outputChapter(QStringLiteral("ch1.xhtml")), QString::fromUtf8(chapter("<P>ONE PAGE</P>")));
}

TEST(EpubBookRunTest, APartialRunIsPackedAndALostTreeIsRebuiltFromItsOutput)
{
    BookRun book(threeChapters());
    Translator translator;
    translator.before = refuseChapterTwo;
    // False means that the book was packed but is incomplete. The refused chapter goes into the
    // output in its source text.
    EXPECT_FALSE(book.run(translator));
    EXPECT_EQ(book.outputChapter(QStringLiteral("ch1.xhtml")), QString::fromUtf8(chapter("<P>ONE PAGE</P>")));
    EXPECT_EQ(book.outputChapter(QStringLiteral("ch2.xhtml")), QString::fromUtf8(chapter("<p>two pages</p>")));
    EXPECT_TRUE(test::loggedLines().contains(QStringLiteral("translated=2 resumed=0 failed=1 → partial, run again")));

    // The tree is lost; the markers and the earlier output stay.
    ASSERT_TRUE(QDir(book.locations().scratchDirectory).removeRecursively());
    translator.before = nullptr;
    translator.bodies.clear();
    EXPECT_TRUE(book.run(translator));
    // Chapters 1 and 10 have markers, and their translations are taken from the earlier output.
    // Unpacking the source instead would bring back the untranslated text behind markers that call
    // it done.
    EXPECT_EQ(translator.bodies, QStringList({"<p>two pages</p>"}));
    EXPECT_EQ(book.outputChapter(QStringLiteral("ch1.xhtml")), QString::fromUtf8(chapter("<P>ONE PAGE</P>")));
    EXPECT_EQ(book.outputChapter(QStringLiteral("ch2.xhtml")), QString::fromUtf8(chapter("<P>TWO PAGES</P>")));
    EXPECT_TRUE(test::loggedLines().contains(QStringLiteral("EPUB novel.epub: tree from PARTIAL OUTPUT (resume, 2 markers)")));
}

TEST(EpubBookRunTest, AnUnprovenTreeOrAForeignManifestStartsAfresh)
{
    BookRun book(threeChapters());
    Translator translator;
    translator.before = refuseChapterTwo;
    EXPECT_FALSE(book.run(translator));
    const EPUBResumeLocations locations = book.locations();

    // A manifest of another run: both folders are cleared and every chapter is sent again.
    EPUBResumeIdentity other = book.identity;
    other.model = QStringLiteral("other");
    // The manifest is saved where this book's own run looks for it, but names another model. The
    // two finished chapters may then no longer be reused.
    saveResumeManifest(other, locations.manifestURL, QStringLiteral("test"));
    translator.before = nullptr;
    translator.bodies.clear();
    EXPECT_TRUE(book.run(translator));
    EXPECT_EQ(translator.bodies.size(), 3);

    // A run stopped before its first chapter leaves a tree without markers:
    // the next run discards it and unpacks the source again.
    auto cancelled = std::make_shared<std::atomic_bool>(true);
    EPUBChapterWork stopped = translator.work(book.clock);
    stopped.ownerCancelled = cancelled;
    EXPECT_THROW(book.run(stopped), CancellationError);
    // Makes sure that a tree was really left behind. Otherwise the next run would have nothing to
    // discard and the checks below would prove nothing.
    ASSERT_TRUE(QFileInfo::exists(locations.scratchDirectory + QStringLiteral("/META-INF/container.xml")));
    writeBytes(locations.scratchDirectory + QStringLiteral("/OEBPS/left-by-run.txt"), "stale");
    translator.bodies.clear();
    EXPECT_TRUE(book.run(translator));
    EXPECT_EQ(translator.bodies.size(), 3);
    // The added file is missing from the output, so the old tree was removed and not just unpacked
    // over.
    EXPECT_FALSE(DocumentArchiveExtractor::openArchive(book.output).entryNames.contains(QStringLiteral("OEBPS/left-by-run.txt")));
    EXPECT_TRUE(test::loggedLines().contains(
        QStringLiteral("EPUB novel.epub: discarded unproven scratch tree (0 chapter markers)")));
}

TEST(EpubBookRunTest, AChangedSourceOrIdentityFailsBeforeAnyFolderIsMade)
{
    BookRun book(threeChapters(), "a");
    Translator translator;
    // Returns the message of the Error, or an empty string when nothing was thrown, which then
    // differs from the expected message.
    auto failure = [&](const EPUBResumeIdentity& identity) -> QString {
        try {
            repackEPUB(book.source, book.output, identity, book.root, translator.work(book.clock));
        } catch (const Error& error) {
            return error.message();
        }
        return {};
    };
    const QString changed = QStringLiteral("source EPUB changed after translation started; start the job again");
    EPUBResumeIdentity unnormalized = book.identity;
    // The space and the capitals make this differ from the normalized "en", and the run refuses it
    // just as it refuses a source that changed.
    unnormalized.sourceLanguage = QStringLiteral(" EN");
    EXPECT_EQ(failure(unnormalized), changed);
    EPUBResumeIdentity blank = book.identity;
    blank.sourceLanguage = QString();
    EXPECT_EQ(failure(blank), changed);

    // Another modification time, then other bytes of the same size and time.
    struct stat status{};
    ASSERT_EQ(::stat(QFile::encodeName(book.source).constData(), &status), 0);
    // The first element is the access time, kept as it was, and the second is the modification
    // time, moved 60 seconds ahead. The bytes stay the same, so the time alone causes the refusal.
    const timespec later[2] = {status.st_atim, {status.st_mtim.tv_sec + 60, status.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(book.source).constData(), later, 0), 0);
    EXPECT_EQ(failure(book.identity), changed);
    writeBytes(book.source, archiveOf(threeChapters(), "b"));
    // Writing the file gave it a new modification time. The one saved before the first change is
    // put back, which leaves the hash as the sole difference.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(book.source).constData(), std::array{status.st_atim, status.st_mtim}.data(), 0), 0);
    // The comments "a" and "b" have equal length. If the sizes differed, the size would cause the
    // refusal and the hash would go untested.
    ASSERT_EQ(QFileInfo(book.source).size(), book.identity.sourceSize);
    EXPECT_EQ(failure(book.identity), changed);
    EXPECT_FALSE(QFileInfo::exists(book.root));
    EXPECT_TRUE(visibleEntries(QFileInfo(book.output).path()).isEmpty());
    // Hidden entries are listed too, so a state folder or temporary file with a leading dot beside
    // the output would be found.
    EXPECT_TRUE(QDir(QFileInfo(book.output).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(translator.bodies.isEmpty());
}

TEST(EpubBookRunTest, HostileBooksAreRefusedAndTheEarlierOutputStays)
{
    test::ZipFixtureEntry link = entry("OEBPS/Text/ch.xhtml", "/etc/passwd");
    link.host = 16;
    // The upper 16 bits hold the Unix mode, and 0120777 is that of a symbolic link. The entry's
    // content is then the link's target.
    link.externalAttributes = 0120777u << 16;
    test::ZipFixtureEntry liar = entry("OEBPS/Text/ch1.xhtml", chapter(QByteArray("<p>long chapter</p>").repeated(200)));
    // The content is 200 times 19 bytes plus the surrounding markup, far beyond the 100 bytes
    // declared, so unpacking must stop with an error.
    liar.declaredExpandedSize = 100;
    const struct {
        const char* name;
        QList<test::ZipFixtureEntry> entries;
        const char* message;
    } cases[] = {
        {"link from host 16", book({link}), "link"},
        {"entry past its size", book({liar, entry("OEBPS/Text/ch2.xhtml", chapter("<p>two</p>"))}), "exceeds its declared size"},
        {"hidden chapters only", book({entry("OEBPS/.hidden/ch1.xhtml", chapter("<p>one</p>"))}),
         "no XHTML chapters in source EPUB"},
    };
    for (const auto& [name, entries, message] : cases) {
        SCOPED_TRACE(name);
        BookRun book(entries);
        writeBytes(book.output, "earlier output");
        Translator translator;
        try {
            book.run(translator);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(message))) << error.message().toStdString();
            // A refused archive leaves no scratch tree. The book with hidden chapters is excepted:
            // it unpacks without error and fails later, when no chapter is found, so its tree may
            // remain.
            EXPECT_FALSE(QFileInfo::exists(book.locations().scratchDirectory) && std::string(name) != "hidden chapters only");
        }
        EXPECT_EQ(contentsOf(book.output), "earlier output");
        EXPECT_TRUE(translator.bodies.isEmpty());
        QStringList outside;
        // The walk includes hidden and system entries, since a stray temporary file or a broken
        // link would otherwise go unnoticed.
        QDirIterator walk(book.folder.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = walk.next();
            // The scratch root and the state folder belong to the run and may hold files. Anything
            // else that appears was written outside them.
            if (!path.startsWith(book.root) && !path.startsWith(book.locations().stateDirectory))
                outside.append(QDir(book.folder.path()).relativeFilePath(path));
        }
        outside.sort();
        EXPECT_EQ(outside, QStringList({"in", "in/novel.epub", "out", "out/novel.epub"}));
    }
}

// The chapter loop on its own, over a tree made in the test.
struct ChapterTree {
    QTemporaryDir tree;
    QTemporaryDir markers;
    ManualClock clock;

    QString add(const QString& name, const QByteArray& bytes)
    {
        const QString path = tree.filePath(name);
        writeBytes(path, bytes);
        return path;
    }
    QString marker(const QString& file) const { return chapterMarkerURL(file, tree.path(), markers.path()); }
    ChapterCounts run(const QStringList& chapters, const EPUBChapterWork& work)
    {
        return translateChapters(chapters, tree.path(), markers.path(), false, QStringLiteral("book.epub"), work);
    }
};

TEST(EpubChapterLoopTest, TransientFailuresGetOneMoreAttemptAfterThreeSeconds)
{
    ChapterTree tree;
    const QString file = tree.add(QStringLiteral("ch03.xhtml"), chapter("<p>three</p>"));
    Translator translator;
    int calls = 0;
    translator.before = [&](const QString&) {
        if (++calls == 1)
            throw TransientFailure();
    };
    // The loop sleeps on the manual clock during its pause, so it runs on another thread while
    // this one moves the time.
    auto counts = std::async(std::launch::async, [&] { return tree.run({file}, translator.work(tree.clock)); });
    // The clock may move only once the loop is asleep. Time advanced earlier would not count
    // toward the pause.
    ASSERT_TRUE(tree.clock.waitForSleepers(1));
    tree.clock.advance(std::chrono::milliseconds(2999));
    // At 2999 milliseconds the run must still be waiting. The 50 milliseconds are real time, given
    // to a loop that wakes too early so that it can finish and be caught.
    EXPECT_EQ(counts.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    tree.clock.advance(std::chrono::milliseconds(1));
    // The three counts are translated, resumed and failed. A chapter that succeeds at its second
    // attempt counts as translated once and not as failed.
    EXPECT_EQ(counts.get(), (ChapterCounts{1, 0, 0}));
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(QFile::exists(tree.marker(file)));
    const QString log = test::loggedLines();
    EXPECT_TRUE(log.contains(QStringLiteral("EPUB ch=ch03.xhtml attempt 1/2 FAILED [transient]: connection lost")));
    EXPECT_TRUE(log.contains(QStringLiteral("EPUB ch=ch03.xhtml attempt 2 OK out=")));

    // Two transient failures, or one terminal one (without a pause): given up, source kept, no marker.
    const struct {
        const char* name;
        std::function<void(const QString&)> failure;
        int attempts;
    } givingUp[] = {
        {"transient twice", [](const QString&) { throw TransientFailure(); }, 2},
        {"terminal", [](const QString&) { throw std::runtime_error("bad request"); }, 1},
    };
    for (const auto& c : givingUp) {
        SCOPED_TRACE(c.name);
        ChapterTree other;
        const QString source = other.add(QStringLiteral("ch.xhtml"), chapter("<p>kept text</p>"));
        Translator failing;
        failing.before = c.failure;
        auto result = std::async(std::launch::async, [&] { return other.run({source}, failing.work(other.clock)); });
        // Two attempts mean one pause, which has to be ended from here. The terminal failure never
        // sleeps, so waiting for a sleeper would fail.
        if (c.attempts == 2) {
            ASSERT_TRUE(other.clock.waitForSleepers(1));
            other.clock.advance(std::chrono::seconds(3));
        }
        EXPECT_EQ(result.get(), (ChapterCounts{0, 0, 1}));
        EXPECT_EQ(failing.bodies.size(), c.attempts);
        EXPECT_EQ(contentsOf(source), chapter("<p>kept text</p>"));
        EXPECT_FALSE(QFile::exists(other.marker(source)));
    }
}

TEST(EpubChapterLoopTest, StoppingDuringThePauseEndsTheLoopWithNothingWritten)
{
    ChapterTree tree;
    const QString file = tree.add(QStringLiteral("ch.xhtml"), chapter("<p>kept text</p>"));
    Translator translator;
    translator.before = [](const QString&) { throw TransientFailure(); };
    std::stop_source stop;
    EPUBChapterWork work = translator.work(tree.clock);
    work.token = stop.get_token();
    auto run = std::async(std::launch::async, [&] { return tree.run({file}, work); });
    ASSERT_TRUE(tree.clock.waitForSleepers(1));
    // The clock is not advanced, so the stop request itself has to wake the pause. If it did not,
    // the get below would wait without end.
    stop.request_stop();
    EXPECT_THROW(run.get(), CancellationError);
    EXPECT_EQ(translator.bodies.size(), 1);
    EXPECT_EQ(contentsOf(file), chapter("<p>kept text</p>"));
    EXPECT_FALSE(QFile::exists(tree.marker(file)));

    // A job that is gone stops nothing.
    auto owner = std::make_shared<std::atomic_bool>(true);
    EPUBChapterWork orphaned = translator.work(tree.clock);
    orphaned.ownerCancelled = owner;
    // The flag was true, but its last owner is released here. The work does not keep it alive, and
    // a vanished flag counts as not cancelled.
    owner.reset();
    EXPECT_FALSE(orphaned.cancelled());
}

TEST(EpubChapterLoopTest, MarkedShortAndUnwritableChaptersAreHandledInPlace)
{
    ChapterTree tree;
    const QString first = tree.add(QStringLiteral("a.xhtml"), chapter("<p>abc</p>"));
    const QString marked = tree.add(QStringLiteral("b.xhtml"), chapter("<p>never read</p>"));
    // Without tags and outer spaces two letters remain, which is too short to send. The three
    // letters of the first chapter are enough.
    const QString shortOne = tree.add(QStringLiteral("c.xhtml"), chapter("<p> ab </p><img src=\"x.png\"/>"));
    // With no body tags the whole file is taken as the body, so it is sent and replaced in full.
    const QString bare = tree.add(QStringLiteral("d.xhtml"), "<p>no body tags</p>");
    const QString unwritable = tree.add(QStringLiteral("e.xhtml"), chapter("<p>swapped for a link</p>"));
    // An empty marker is enough, since its existence is what tells the loop to skip the chapter.
    writeBytes(tree.marker(marked), "");
    Translator translator;
    translator.before = [&](const QString& body) {
        if (body.contains(u"swapped")) { // a link in its place: the write is refused, never followed
            // The swap happens after the chapter was read and before its translation is written.
            // The link points to the first chapter, so a write that followed it would overwrite
            // that finished text.
            QFile::remove(unwritable);
            QFile::link(first, unwritable);
        }
    };
    std::vector<std::pair<int, int>> progress;
    EPUBChapterWork work = translator.work(tree.clock);
    work.progress = [&](int number, int count) { progress.emplace_back(number, count); };
    // Two are translated, one is resumed and one fails. The short chapter enters none of the three
    // counts, though it does advance the progress.
    EXPECT_EQ(tree.run({first, marked, shortOne, bare, unwritable}, work), (ChapterCounts{2, 1, 1}));
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}))
        << "the marked chapter is neither translated nor counted";
    EXPECT_EQ(translator.bodies, QStringList({"<p>abc</p>", "<p>no body tags</p>", "<p>swapped for a link</p>"}));
    EXPECT_EQ(contentsOf(first), chapter("<P>ABC</P>"));
    EXPECT_EQ(contentsOf(bare), "<P>NO BODY TAGS</P>");
    EXPECT_EQ(contentsOf(shortOne), chapter("<p> ab </p><img src=\"x.png\"/>"));
    // The short chapter gets a marker although nothing was sent, so a later run skips it. The one
    // that could not be written gets none and is tried again.
    EXPECT_TRUE(QFile::exists(tree.marker(shortOne)));
    EXPECT_FALSE(QFile::exists(tree.marker(unwritable)));
    EXPECT_TRUE(QFileInfo(unwritable).isSymLink());
}

// The reader also reports its end after an error, so the loop finishes on broken input, and
// hasError then tells the two cases apart. A document cut short counts as an error.
bool wellFormed(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

TEST(EpubChapterLoopTest, ChaptersInOtherEncodingsComeBackAsWellFormedUtf8)
{
    ChapterTree tree;
    const QString russian = QStringLiteral("Глава первая");
    // Little-endian UTF-16 without a byte-order mark.
    const QString utf16Text = QString::fromUtf8(chapter(russian.toUtf8(), "UTF-16"));
    // Each UTF-16 unit takes two bytes, hence the doubled size. The bytes are copied in the
    // machine's own order, so they are little-endian where the machine is.
    const QByteArray utf16(reinterpret_cast<const char*>(utf16Text.utf16()), utf16Text.size() * 2);
    const QByteArray cp1251 = chapter(test::windows1251(russian), "windows-1251");
    // These are raw Latin-1 bytes and not valid UTF-8, so the chapter is readable only if the
    // declared encoding is followed.
    const QByteArray latin = chapter("<p>caf\xe9 cr\xe8me</p>", "ISO-8859-1");
    const QString a = tree.add(QStringLiteral("utf16.xhtml"), utf16);
    const QString b = tree.add(QStringLiteral("cp1251.xhtml"), cp1251);
    const QString c = tree.add(QStringLiteral("latin.xhtml"), latin);
    Translator translator;
    EXPECT_EQ(tree.run({a, b, c}, translator.work(tree.clock)), (ChapterCounts{3, 0, 0}));
    // The translator receives decoded text, the same Russian words from both encodings. The
    // conversion is therefore done before the body is sent.
    EXPECT_EQ(translator.bodies, QStringList({russian, russian, QStringLiteral("<p>café crème</p>")}));
    for (const QString& file : {a, b, c}) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray written = contentsOf(file);
        // The declaration must be rewritten along with the bytes. UTF-8 text that still announced
        // windows-1251 would be decoded wrongly by the next reader.
        EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << written.toStdString();
        EXPECT_TRUE(wellFormed(written));
    }
    EXPECT_TRUE(contentsOf(a).contains(russian.toUpper().toUtf8()));
    EXPECT_TRUE(contentsOf(b).contains(russian.toUpper().toUtf8()));
    EXPECT_TRUE(contentsOf(c).contains("CAFÉ CRÈME"));
}

} // namespace
} // namespace qm::DocumentRepacker
