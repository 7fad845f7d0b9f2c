// SPDX-License-Identifier: GPL-3.0-or-later
// The digest and checked copy of research originals: a plain file's digest is
// its SHA-256; a package's covers what it holds and never its own name; the
// limits hold at their bounds; links and files swapped during the walk are
// refused.
#include "documents/DocumentExtractorError.h"
#include "research/import/ResearchOriginalSnapshot.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace qm::test {
namespace {

namespace Snapshot = ResearchOriginalSnapshot;
using DocumentExtractor::Error;

// Gives each test a temporary folder of its own, which Qt removes with the fixture. The helpers
// build originals inside it and turn a thrown refusal into text, so a test can compare the exact
// message.
class ResearchOriginalSnapshotTest : public ::testing::Test {
protected:
    QTemporaryDir folder;

    QString path(const QString& name) const { return folder.filePath(name); }

    // Makes missing parent folders first, so callers can name nested paths directly. The file
    // closes when out goes out of scope, which puts the bytes on disk before the caller takes a
    // digest. A failed ASSERT_TRUE leaves only this helper and not the calling test.
    static void write(const QString& file, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }

    // A package with a text, a picture in a subfolder and a hidden file.
    QString package(const QString& name)
    {
        // The contents are the same for every name, so two packages differ only in what a test
        // does to them afterwards. The sizes are 13, 300 and 1 bytes, and later expectations count
        // on them.
        const QString root = path(name);
        write(root + "/TXT.rtf", "{\\rtf1 hello}");
        write(root + "/pictures/a.png", QByteArray(300, 'x'));
        write(root + "/.hidden", "h");
        return root;
    }

    // A run that throws nothing yields "no failure", so a missing refusal shows up as an ordinary
    // mismatch. System errors are reduced to their number because their text varies with the
    // platform. Exceptions of other types pass through and fail the test in GoogleTest.
    static QString failureOf(const std::function<void()>& run)
    {
        try {
            run();
        } catch (const Error& error) {
            return error.detail();
        } catch (const std::system_error& error) {
            return QStringLiteral("system error %1").arg(error.code().value());
        }
        return QStringLiteral("no failure");
    }
};

TEST_F(ResearchOriginalSnapshotTest, AFilesDigestIsTheSha256OfItsBytes)
{
    // Six Cyrillic letters take two bytes each in UTF-8, so the text has 17 characters but 23
    // bytes, and a count of characters would not match byteCount.
    const QByteArray bytes = "Привет, research\n";
    write(path("note.txt"), bytes);
    const Snapshot::Result result = Snapshot::digest(path("note.txt"));
    EXPECT_EQ(result.digest, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    EXPECT_FALSE(result.isPackage);
    EXPECT_EQ(result.byteCount, bytes.size());
    // Entries describe what a package holds, so a plain file has none.
    EXPECT_TRUE(result.entries.empty());
}

// Sparse files: the limit is checked on the recorded size, and exactly the
// limit is read through.
TEST_F(ResearchOriginalSnapshotTest, AFileOfExactlyTheLimitIsReadAndOneByteMoreIsRefused)
{
    // The size is part of the name, so both files stand side by side and are found again below by
    // the same expression. Resizing extends them without writing data, and the holes read back as
    // zeros.
    for (const qint64 size : {Snapshot::maximumBytes, Snapshot::maximumBytes + 1}) {
        QFile sparse(path(QStringLiteral("big-%1.bin").arg(size)));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.resize(size));
    }
    EXPECT_EQ(Snapshot::digest(path(QStringLiteral("big-%1.bin").arg(Snapshot::maximumBytes))).byteCount,
        Snapshot::maximumBytes);
    EXPECT_EQ(failureOf([&] { Snapshot::digest(path(QStringLiteral("big-%1.bin").arg(Snapshot::maximumBytes + 1))); }),
        "research originals must be at most 512 MB, including all RTFD attachments");
}

TEST_F(ResearchOriginalSnapshotTest, APackagesDigestCoversItsEntriesAndNeverItsName)
{
    // The digest of the untouched contents is the reference for the rest of this test.
    const QString base = Snapshot::digest(package("One.rtfd")).digest;
    // The suffix differs in case as well, so this also needs .RTFD to be accepted as a package.
    EXPECT_EQ(Snapshot::digest(package("Other name.RTFD")).digest, base) << "the folder's name is not hashed";

    const Snapshot::Result listed = Snapshot::digest(path("One.rtfd"));
    EXPECT_TRUE(listed.isPackage);
    // The text, the picture and the hidden file add up to 314 bytes; folders add nothing.
    EXPECT_EQ(listed.byteCount, 13 + 300 + 1);
    // Paths are relative to the package and sorted by character code: the dot comes before capital
    // T, and that before small p. An order that ignores case would put pictures ahead of TXT.rtf.
    // A folder stands before its contents, with size 0.
    const std::vector<Snapshot::Entry> expected{
        {".hidden", false, 1}, {"TXT.rtf", false, 13}, {"pictures", true, 0}, {"pictures/a.png", false, 300}};
    EXPECT_EQ(listed.entries, expected);

    // Each change of contents, names or kinds changes the digest.
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> changes{
        {"one byte", [](const QString& root) { write(root + "/TXT.rtf", "{\\rtf1 hellO}"); }},
        {"a renamed entry", [](const QString& root) { QFile::rename(root + "/pictures/a.png", root + "/pictures/b.png"); }},
        {"a hidden file gone", [](const QString& root) { QFile::remove(root + "/.hidden"); }},
        {"an added empty file", [](const QString& root) { write(root + "/empty", ""); }},
    };
    // Each change starts from a fresh package, so the effects do not add up. The changed byte
    // keeps the length at 13, the rename keeps all contents, and the empty file keeps the total at
    // 314, so neither sizes nor contents alone would tell all of them apart from base.
    for (const auto& [what, change] : changes) {
        const QString root = package(QStringLiteral("Changed %1.rtfd").arg(what));
        change(root);
        EXPECT_NE(Snapshot::digest(root).digest, base) << what;
    }
    // The two packages differ in one entry of the same name and size 0, once a file and once a
    // folder, so only the entry's kind can separate the digests.
    const QString withFile = package("File.rtfd");
    write(withFile + "/empty", "");
    const QString withFolder = package("Folder.rtfd");
    QDir().mkpath(withFolder + "/empty");
    EXPECT_NE(Snapshot::digest(withFile).digest, Snapshot::digest(withFolder).digest);
}

TEST_F(ResearchOriginalSnapshotTest, WhatIsNotAnOriginalIsRefusedWithItsReason)
{
    write(path("plain/a.txt"), "a");
    // A subfolder alone does not count as content: the package needs at least one file.
    QDir().mkpath(path("Empty.rtfd/only-a-folder"));
    // The link's target exists and is an ordinary file, so the refusal is due to the link itself
    // and not to a broken target.
    write(path("target.txt"), "t");
    ASSERT_EQ(::symlink(QFile::encodeName(path("target.txt")).constData(), QFile::encodeName(path("link.txt")).constData()), 0);
    const QString linked = package("Linked.rtfd");
    ASSERT_EQ(::symlink("/etc/hostname", QFile::encodeName(linked + "/pictures/x.png").constData()), 0);
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. The
    // refusal has to arrive without such a wait, or the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    const QString withPipe = package("Pipe.rtfd");
    ASSERT_EQ(::mkfifo(QFile::encodeName(withPipe + "/pipe").constData(), 0600), 0);

    // The same kind of obstacle has one message as the original itself and another inside a
    // package, so links and pipes appear twice.
    const std::vector<std::pair<QString, QString>> cases{
        {path("plain"), "select a document file or an RTFD document package"},
        {path("Empty.rtfd"), "the RTFD package contains no files"},
        {path("link.txt"), "symbolic links cannot be used as research originals"},
        {linked, "RTFD packages cannot contain symbolic links or files outside the package"},
        {path("pipe"), "select a document file or an RTFD document package"},
        {withPipe, "RTFD packages may contain only readable regular files and folders"},
        {path("missing.txt"), QStringLiteral("system error %1").arg(ENOENT)},
    };
    for (const auto& [original, message] : cases)
        EXPECT_EQ(failureOf([&] { Snapshot::digest(original); }), message) << original.toStdString();
}

TEST_F(ResearchOriginalSnapshotTest, TheEntryAndDepthLimitsHoldAtTheirBounds)
{
    const QString many = path("Many.rtfd");
    QDir().mkpath(many);
    // The files are empty, so the size limit cannot interfere with the entry limit.
    for (int i = 0; i < Snapshot::maximumEntries; ++i)
        write(many + QStringLiteral("/%1").arg(i), "");
    EXPECT_EQ(Snapshot::digest(many).entries.size(), std::size_t(Snapshot::maximumEntries));
    write(many + "/one more", "");
    EXPECT_EQ(failureOf([&] { Snapshot::digest(many); }), "RTFD package contains too many files or folders");

    QString deep = path("Deep.rtfd");
    for (int level = 0; level < Snapshot::maximumDepth; ++level)
        deep += "/d";
    // The write also creates the whole chain of folders above the leaf.
    write(deep + "/leaf.txt", "leaf"); // the file sits in the 32nd level
    EXPECT_NO_THROW(Snapshot::digest(path("Deep.rtfd")));
    // The extra folder is empty, yet it is refused: depth counts for folders too, not just for
    // files.
    QDir().mkpath(deep + "/d");
    EXPECT_EQ(failureOf([&] { Snapshot::digest(path("Deep.rtfd")); }), "RTFD package folders are nested too deeply");

    // Together the files pass the size limit at the one that crosses it.
    const QString heavy = path("Heavy.rtfd");
    // Each file alone is within the limit and only the sum exceeds it. With a limit of 100 each
    // would have 51 bytes, together 102.
    for (const char* name : {"a", "b"}) {
        write(heavy + "/" + name, "");
        // The file is resized by name without being opened, which needs it to exist; the empty
        // write above sees to that.
        QFile file(heavy + "/" + name);
        ASSERT_TRUE(file.resize(Snapshot::maximumBytes / 2 + 1));
    }
    EXPECT_EQ(failureOf([&] { Snapshot::digest(heavy); }),
        "research originals must be at most 512 MB, including all RTFD attachments");
}

// Between the listing and the hashing: a folder swapped for a link to files
// elsewhere is never entered, and a file that changed size is noticed.
TEST_F(ResearchOriginalSnapshotTest, ChangesBetweenTheListingAndTheHashingAreRefused)
{
    const QString root = package("Swapped.rtfd");
    // The decoy has the name and the size of the listed picture, so comparing sizes would not
    // reveal the swap.
    write(path("elsewhere/a.png"), QByteArray(300, 's'));
    const auto swapFolder = [&] {
        ASSERT_TRUE(QDir(root).rename("pictures", "moved"));
        ASSERT_EQ(::symlink(QFile::encodeName(path("elsewhere")).constData(), QFile::encodeName(root + "/pictures").constData()), 0);
    };
    EXPECT_EQ(failureOf([&] {
        Snapshot::digest(root, Snapshot::maximumBytes, Snapshot::maximumEntries, Snapshot::maximumDepth, {}, swapFolder);
    }),
        "RTFD packages cannot contain symbolic links or files outside the package");

    const QString grown = package("Grown.rtfd");
    EXPECT_EQ(failureOf([&] {
        // The text grows from the listed 13 bytes to 21.
        Snapshot::digest(grown, Snapshot::maximumBytes, Snapshot::maximumEntries, Snapshot::maximumDepth, {},
            [&] { write(grown + "/TXT.rtf", "{\\rtf1 hello, longer}"); });
    }),
        "the original changed during import; save it and try again");

    const QString relinked = package("Relinked.rtfd");
    EXPECT_EQ(failureOf([&] {
        Snapshot::digest(relinked, Snapshot::maximumBytes, Snapshot::maximumEntries, Snapshot::maximumDepth, {}, [&] {
            // The name must be free first, since symlink fails on an existing path.
            QFile::remove(relinked + "/TXT.rtf");
            ::symlink("/etc/hostname", QFile::encodeName(relinked + "/TXT.rtf").constData());
        });
    }),
        "the research original is not a regular readable file");
}

TEST_F(ResearchOriginalSnapshotTest, ACopyHasTheOriginalsDigestAndPrivatePermissionsWhateverTheUmask)
{
    const QString original = package("Report.rtfd");
    const Snapshot::Result described = Snapshot::digest(original);
    // With a umask of 0 no permission bit is masked out, so the modes checked below come from the
    // copy itself. The umask belongs to the whole process and is put back after the copies.
    const mode_t previous = ::umask(0);
    // The copy is given the byte count and entries of the earlier digest, so it can hold the
    // package to that listing.
    Snapshot::copyPackage(true, described.byteCount, described.entries, original, path("copy.rtfd"));
    write(path("single.txt"), "single");
    const Snapshot::Result single = Snapshot::digest(path("single.txt"));
    Snapshot::copyPackage(false, single.byteCount, single.entries, path("single.txt"), path("single copy.txt"));
    ::umask(previous);

    EXPECT_EQ(Snapshot::digest(path("copy.rtfd")).digest, described.digest);
    EXPECT_EQ(Snapshot::digest(path("single copy.txt")).digest, single.digest);
    const auto modeOf = [](const QString& file) {
        // lstat describes the path itself and does not follow a link. The mask drops the file type
        // and keeps the permission bits with setuid, setgid and sticky.
        struct stat status {};
        ::lstat(QFile::encodeName(file).constData(), &status);
        return status.st_mode & 07777;
    };
    EXPECT_EQ(modeOf(path("copy.rtfd")), 0700u);
    EXPECT_EQ(modeOf(path("copy.rtfd/pictures")), 0700u);
    EXPECT_EQ(modeOf(path("copy.rtfd/TXT.rtf")), 0600u);
    EXPECT_EQ(modeOf(path("single copy.txt")), 0600u);

    // An existing destination is an error and is not merged into or replaced.
    EXPECT_EQ(failureOf([&] {
        Snapshot::copyPackage(true, described.byteCount, described.entries, original, path("copy.rtfd"));
    }),
        QStringLiteral("system error %1").arg(EEXIST));
    // A file replaced by a link after the listing is not copied through.
    QFile::remove(original + "/TXT.rtf");
    ASSERT_EQ(::symlink("/etc/hostname", QFile::encodeName(original + "/TXT.rtf").constData()), 0);
    // The old listing still names TXT.rtf as a file of 13 bytes. The destination is a new name,
    // because copy.rtfd would already fail with EEXIST.
    EXPECT_EQ(failureOf([&] {
        Snapshot::copyPackage(true, described.byteCount, described.entries, original, path("second copy.rtfd"));
    }),
        "the RTFD package changed during import; save it and try again");
}

} // namespace
} // namespace qm::test
