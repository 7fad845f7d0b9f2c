// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/AtomicFile.h"
#include "support/OrphanedTemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qm {
namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
    const mode_t oldMask = ::umask(0077);
    writeFileAtomically(path, "one", 0644);
    ::umask(oldMask);
    EXPECT_EQ(readAll(path), "one");
    EXPECT_EQ(modeOf(path), 0644u);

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
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST(AtomicFile, MissingFolderIsAnErrorNamingThePath)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/record.json");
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
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST(AtomicFile, SweepRemovesWhatAKilledWriteLeftAndNothingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("record.json");
    writeFileAtomically(path, "kept");
    const QStringList orphans = test::leftoversOfAKilledWrite(path) + test::leftoversOfAKilledWrite(path);
    ASSERT_EQ(orphans.size(), 2);
    const QStringList lookalikes = test::makeLookalikeTemporaries(path);

    EXPECT_EQ(removeOrphanedTemporaryFiles(path), 2);
    QStringList expected = lookalikes + QStringList{"record.json"};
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
    const QStringList written = test::leftoversOfAKilledWrite(dir.filePath("01 - Talk.txt"));
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(isAtomicWriteTemporaryName(written.first()));

    const QString id = QStringLiteral("0123456789abcdef0123456789abcdef");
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
