// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/AtomicFile.h"
#include "support/OrphanedTemporaryFiles.h"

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

// A file that cannot be opened reads as empty, so a comparison with non-empty text also proves
// that the file exists.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Looks at the entry itself, not at what a link points to. The mask drops the file type and keeps
// the permission, set-id and sticky bits. The struct starts zeroed, so a failed call yields mode
// 0.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

TEST(AtomicFile, WritesAndReplacesWithTheRequestedMode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("record.json");
    // Under this mask a plain creation with 0644 would end up as 0600, so the check below shows
    // that the requested mode holds whatever the umask. The mask belongs to the whole process and
    // is put back right after the write.
    const mode_t oldMask = ::umask(0077);
    writeFileAtomically(path, "one", 0644);
    ::umask(oldMask);
    EXPECT_EQ(readAll(path), "one");
    EXPECT_EQ(modeOf(path), 0644u);

    // Replacing the file also replaces its mode: the 0644 of the first write does not carry over
    // to the second.
    writeFileAtomically(path, "two", privateFileMode);
    EXPECT_EQ(readAll(path), "two");
    EXPECT_EQ(modeOf(path), 0600u);
    // No temporary files are left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"record.json"});
}

TEST(AtomicFile, RefusesASymbolicLinkAtTheDestination)
{
    QTemporaryDir dir;
    const QString victim = dir.filePath("victim");
    writeFileAtomically(victim, "keep");
    const QString link = dir.filePath("link.json");
    ASSERT_TRUE(QFile::link(victim, link));
    EXPECT_THROW(writeFileAtomically(link, "evil"), AtomicWriteError);
    EXPECT_EQ(readAll(victim), "keep");
    // The link must survive as a link. A write that renamed its file over the link would leave the
    // victim intact and still fail here.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST(AtomicFile, AWriteThroughAnOpenFolderStaysThereWhenItsPathBecomesALink)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The descriptor stays bound to the folder itself, not to its path, which is what lets the
    // write below follow the folder through the rename.
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    // The folder's path is swapped for a link to another folder after it was opened.
    ASSERT_TRUE(QDir(dir.path()).rename("out", "moved"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("elsewhere")));
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), folder));
    // The path in the last argument now leads through the link into "elsewhere", yet the file has
    // to land in "moved", the folder behind the descriptor.
    writeFileAtomicallyAt(descriptor, "result.txt", "done", 0644, folder + "/result.txt");
    EXPECT_EQ(readAll(dir.filePath("moved/result.txt")), "done");
    EXPECT_TRUE(QDir(dir.filePath("elsewhere")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // A link at the name, or a name that is a path, is refused.
    ASSERT_TRUE(QFile::link(dir.filePath("victim"), dir.filePath("moved/linked.txt")));
    EXPECT_THROW(writeFileAtomicallyAt(descriptor, "linked.txt", "evil"), AtomicWriteError);
    // The link's target was never created, so a write that followed the link would show up as a
    // new "victim".
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("victim")));
    EXPECT_THROW(writeFileAtomicallyAt(descriptor, "../escape.txt", "evil"), AtomicWriteError);
    // Seen from "moved", the parent folder is the temporary folder itself, so an escaped write
    // would appear here.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("escape.txt")));
    ::close(descriptor);
}

TEST(AtomicFile, MissingFolderIsAnErrorNamingThePath)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/record.json");
    // A try block instead of EXPECT_THROW, because the message has to be inspected as well as the
    // type.
    try {
        writeFileAtomically(path, "x");
        FAIL() << "expected an error";
    } catch (const AtomicWriteError& error) {
        EXPECT_NE(std::string(error.what()).find("missing/record.json"), std::string::npos);
    }
}

TEST(AtomicFile, EmptyContentsMakeAnEmptyFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("empty");
    writeFileAtomically(path, QByteArray());
    // Existence is checked apart from the size, since QFileInfo reports size 0 for a missing file
    // too.
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST(AtomicFile, WritesEveryNameTheFolderAcceptsWithAShortTemporaryName)
{
    QTemporaryDir dir;
    // Names of exactly 255 bytes, the longest a Linux folder takes.
    const QStringList names = {
        QString(251, u'a') + u".txt"_qs,
        QString(83, QChar(0x4F1A)) + u"ab.txt"_qs,        // three bytes a character
        u"\U0001F399"_qs.repeated(62) + u"abc.txt"_qs,     // four
        u"e"_qs + u"\u0301"_qs.repeated(125) + u".txt"_qs, // one letter, 125 marks
    };
    // The byte sums are 251 + 4, then 83 * 3 + 6, then 62 * 4 + 7, then 1 + 125 * 2 + 4, each 255.
    // The limit counts UTF-8 bytes, not characters, so the names differ widely in length as text.
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(name.toUtf8().size(), 255);
        const QString path = dir.filePath(name);
        EXPECT_NO_THROW(writeFileAtomically(path, "text"));
        EXPECT_EQ(readAll(path), "text");
        // Stands for a write that died before its rename: one temporary file for this destination
        // stays in the folder.
        const QStringList left = test::leftoversOfAKilledWrite(path);
        ASSERT_EQ(left.size(), 1);
        // The destination name already fills the 255 bytes, so a temporary name built by adding to
        // it would not fit. The bound of 40 shows that its length does not grow with the
        // destination's.
        EXPECT_LE(left.first().toUtf8().size(), 40);
        EXPECT_TRUE(left.first().startsWith(u'.'));
        // The sweep has to find the file from the destination path alone, although the short name
        // cannot contain the long one.
        EXPECT_EQ(removeOrphanedTemporaryFiles(path), 1);
    }
}

TEST(AtomicFile, TemporaryNamesAreRecognisedInTheirCurrentAndEarlierShapes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"record.json"_qs);
    const QString written = test::leftoversOfAKilledWrite(path).value(0);
    // An id of 32 lowercase hex digits. The cases below break it by one digit too few or by upper
    // case.
    const QString id = u"0123456789abcdef0123456789abcdef"_qs;
    const std::pair<QString, bool> cases[] = {
        {written, true},
        {u".record.json.%1.tmp"_qs.arg(id), true},           // the earlier shape
        {u".a.%1.tmp"_qs.arg(id), true},
        {u"record.json"_qs, false},
        {written.mid(1), false},                               // not hidden
        {written.left(written.size() - 5) + u".tmp"_qs, false}, // one digit short
        {written + u".keep"_qs, false},
        {written.toUpper(), false},
        {u".record.json.%1.tmp"_qs.arg(id.toUpper()), false},
        {u".record.json.%1.tmp"_qs.arg(id.left(31)), false},
        {u"..%1.tmp"_qs.arg(id), false},                      // no destination name
        {u".qm-0123abcd-0123456789abcdef.tmp"_qs, true},
        {u".qm-0123abcd_0123456789abcdef.tmp"_qs, false},
        {u".qm-0123abcg-0123456789abcdef.tmp"_qs, false},
    };
    // In the last two cases an underscore replaces the hyphen between the digit groups, and a "g",
    // which is no hex digit, ends the first group.
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(isAtomicWriteTemporaryName(name), expected) << name.toStdString();
}

TEST(AtomicFile, SweepRemovesWhatAKilledWriteLeftAndNothingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("record.json");
    writeFileAtomically(path, "kept");
    // Two killed writes to one destination have to leave two files, so their temporary names must
    // differ.
    const QStringList orphans = test::leftoversOfAKilledWrite(path) + test::leftoversOfAKilledWrite(path);
    ASSERT_EQ(orphans.size(), 2);
    // What an earlier version's killed write left.
    QFile earlier(dir.filePath(u".record.json.0123456789abcdef0123456789abcdef.tmp"_qs));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    // These files resemble temporaries but must outlive the sweep, so they join the expected
    // listing below.
    QStringList lookalikes = test::makeLookalikeTemporaries(path);
    // Another destination's write in the same folder.
    lookalikes += test::leftoversOfAKilledWrite(dir.filePath(u"other.json"_qs));

    // Three files go: the two current orphans and the one of the earlier shape. The temporary file
    // of "other.json" stays, because the sweep is bound to one destination.
    EXPECT_EQ(removeOrphanedTemporaryFiles(path), 3);
    QStringList expected = lookalikes + QStringList{"record.json"};
    // Sorted to match the listing, which is in name order. The listing includes hidden and system
    // entries, so whatever is left in the folder counts, dot files too.
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                         QDir::Name),
              expected);
    EXPECT_EQ(readAll(path), "kept");
    // A folder that does not exist has nothing to sweep.
    EXPECT_EQ(removeOrphanedTemporaryFiles(dir.filePath("missing/record.json")), 0);
}

TEST(AtomicFile, TemporaryNamesOfAnyDestinationAreRecognisedAndNothingElse)
{
    QTemporaryDir dir;
    // A destination with spaces and a hyphen in its name; its temporary file must be recognised
    // without knowing the destination.
    const QStringList written = test::leftoversOfAKilledWrite(dir.filePath("01 - Talk.txt"));
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(isAtomicWriteTemporaryName(written.first()));

    const QString id = QStringLiteral("0123456789abcdef0123456789abcdef");
    // For the earlier shape a name needs a leading dot, a non-empty destination, a dot, 32
    // lowercase hex digits and a final ".tmp". Each false case breaks one of these.
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral(".record.json.%1.tmp").arg(id), true},
        {QStringLiteral(".a.%1.tmp").arg(id), true},
        {QStringLiteral("..%1.tmp").arg(id), false},                 // no destination
        {QStringLiteral("record.json.%1.tmp").arg(id), false},       // not hidden
        {QStringLiteral(".record.json.tmp"), false},                 // no id
        {QStringLiteral(".record.json.%1.tmp").arg(id.left(31)), false},
        {QStringLiteral(".record.json.%1.tmp").arg(id.toUpper()), false},
        {QStringLiteral(".record.json%1.tmp").arg(id), false},       // no separator before the id
        {QStringLiteral(".record.json.%1.tmp.keep").arg(id), false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(isAtomicWriteTemporaryName(name), expected) << name.toStdString();
}

} // namespace
} // namespace qm
